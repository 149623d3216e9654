// LPT1 (vpc/pc_ports.h): the data and control latches of the PC's port, and
// the one device plugged into it (nothing, until one is).
#pragma once
#include <stdint.h>
#include "vpc/lpt_device.h"
#include "vpc/pc_ports.h"
#include "vpc/vs1001/board.h"

namespace vpc {

class ParallelPort {
public:
    explicit ParallelPort(bool cold);
    ~ParallelPort();  // the device is left unplugged
    ParallelPort(const ParallelPort&) = delete;
    ParallelPort& operator=(const ParallelPort&) = delete;

    // One device at a time: plugging one in unplugs the one before, and takes
    // it out of any other port.
    void plug(LptDevice& device);
    void plug(vs1001::Board& board);
    void unplug();

    // The board's handlers are called directly, the inline data write and the
    // runs of held writes among them; other devices through the interface.
    void write_data(uint8_t value, uint64_t now_us) {
        data_ = value;
        if (socket_.board) socket_.board->write_data(value, now_us);
        else socket_.device->write_data(value, now_us);
    }
    // Data writes one after another, `step_us` apart.
    void write_data_run(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
        data_ = uint8_t(values[count - 1]);
        if (socket_.board) {
            socket_.board->write_data_run(values, count, now_us, step_us);
        } else {
            for (int i = 0; i < count; ++i)
                socket_.device->write_data(uint8_t(values[i]), now_us + uint64_t(i) * step_us);
        }
    }
    // The board's step for a stream's byte and its poll; false when there is
    // no board or it did not take the writes as one byte.
    bool sdi_byte_then_status(const uint8_t* writes, uint64_t now_us, uint64_t step_us, uint8_t* status) {
        if (!socket_.board || !socket_.board->sdi_byte_then_status(writes, now_us, step_us, status)) return false;
        data_ = uint8_t(writes[17]);
        return true;
    }
    void write_control(uint8_t value, uint64_t now_us) {
        control_ = value;
        if (socket_.board) socket_.board->write_control(value, now_us);
        else socket_.device->write_control(value, now_us);
    }
    uint8_t read_status(uint64_t now_us) {
        if (socket_.board) return socket_.board->read_status(now_us);
        return socket_.device->read_status(now_us);
    }
    uint8_t read_data(uint64_t now_us) {
        if (socket_.board) return socket_.board->read_data(data_, now_us);
        return socket_.device->read_data(data_, now_us);
    }
    uint8_t read_control(uint64_t now_us) {
        if (socket_.board) return socket_.board->read_control(control_, now_us);
        return socket_.device->read_control(control_, now_us);
    }

    // On the port bus: the three registers, the status lines read only.
    uint8_t read(uint16_t port, uint64_t now_us) {
        if (port == port::lpt1_status) return read_status(now_us);
        return port == port::lpt1_data ? read_data(now_us) : read_control(now_us);
    }
    void write(uint16_t port, uint8_t value, uint64_t now_us) {
        if (port == port::lpt1_data) write_data(value, now_us);
        else if (port == port::lpt1_control) write_control(value, now_us);
    }

private:
    uint8_t data_ = 0;
    uint8_t control_;
    LptSocket socket_;
};

}  // namespace vpc
