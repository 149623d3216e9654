// LPT1 (vpc/pc_ports.h): the data and control latches of the PC's port, and
// the one device plugged into it (nothing, until one is).
#pragma once
#include <stdint.h>
#include "vpc/invariant.h"
#include "vpc/lpt_device.h"
#include "vpc/pc_ports.h"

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
    void unplug();

    // A call a write or a read, or a call a run of data writes (a device that
    // takes runs in one go keeps the virtual call off each write).
    void write_data(uint8_t value, uint64_t now_us) {
        data_ = value;
        socket_.device->write_data(value, now_us);
    }
    void write_data_run(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
        data_ = values[count - 1];
        socket_.device->write_data_run(values, count, now_us, step_us);
    }
    uint8_t write_data_run_then_status(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
        data_ = values[count - 1];
        return socket_.device->write_data_run_then_status(values, count, now_us, step_us);
    }
    // The same to the device plugged in, named by its own (final) class by an
    // owner that knows it: a direct call, not a virtual one.
    template <class Device>
    uint8_t write_data_run_then_status(Device& plugged, const uint8_t* values, int count, uint64_t now_us,
                                       uint64_t step_us) {
        KUVO_ASSERT(socket_.device == &plugged);
        data_ = values[count - 1];
        return plugged.write_data_run_then_status(values, count, now_us, step_us);
    }
    void write_control(uint8_t value, uint64_t now_us) {
        control_ = value;
        socket_.device->write_control(value, now_us);
    }
    uint8_t read_status(uint64_t now_us) { return socket_.device->read_status(now_us); }
    uint8_t read_data(uint64_t now_us) { return socket_.device->read_data(data_, now_us); }
    uint8_t read_control(uint64_t now_us) { return socket_.device->read_control(control_, now_us); }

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
