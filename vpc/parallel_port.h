// LPT1 at 0x378: the data and control latches of the PC's port, and the one
// device plugged into it (nothing, until one is).
#pragma once
#include <stdint.h>
#include "vpc/lpt_device.h"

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
    void write_control(uint8_t value, uint64_t now_us) {
        control_ = value;
        socket_.device->write_control(value, now_us);
    }
    uint8_t read_status(uint64_t now_us) { return socket_.device->read_status(now_us); }
    uint8_t read_data(uint64_t now_us) { return socket_.device->read_data(data_, now_us); }
    uint8_t read_control(uint64_t now_us) { return socket_.device->read_control(control_, now_us); }

private:
    uint8_t data_ = 0;
    uint8_t control_;
    LptSocket socket_;
};

}  // namespace vpc
