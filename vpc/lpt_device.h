// What hangs on the PC's parallel port, as the port's registers reach it:
// data write, control write and status read, each at the virtual time of the
// access. The data and control registers read back the port's own latches
// unless the device answers them itself (a real port reads its own). A device
// leaves the port it is plugged into when it goes.
#pragma once
#include <stdint.h>

namespace vpc {

struct LptSocket;

class LptDevice {
public:
    LptDevice() = default;
    LptDevice(const LptDevice&) = delete;
    LptDevice& operator=(const LptDevice&) = delete;
    virtual ~LptDevice();

    virtual void write_data(uint8_t value, uint64_t now_us) = 0;
    // `count` (at least 1) data writes, the first at `now_us`, each `step_us`
    // after the one before; a device that takes them faster together says so.
    virtual void write_data_run(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
        for (int i = 0; i < count; ++i) write_data(values[i], now_us + uint64_t(i) * step_us);
    }
    // The same run, then the status register read a step after its last write
    // (a stream's byte and its poll). The device may look at `values` later:
    // the caller leaves them as they are until its next call of another kind,
    // or through as many more of these as the device says it may answer
    // before it looks (the board: vs1001::StreamWindow::max_polls).
    virtual uint8_t write_data_run_then_status(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
        write_data_run(values, count, now_us, step_us);
        return read_status(now_us + uint64_t(count) * step_us);
    }
    virtual void write_control(uint8_t value, uint64_t now_us) = 0;
    virtual uint8_t read_status(uint64_t now_us) = 0;
    virtual uint8_t read_data(uint8_t latch, uint64_t) { return latch; }
    virtual uint8_t read_control(uint8_t latch, uint64_t) { return latch; }

private:
    friend class ParallelPort;
    friend struct LptSocket;
    LptSocket* socket_ = nullptr;  // where it is plugged in
};

// Nothing on the port: writes go nowhere and every register reads 0xFF, as
// on a PC without the port.
class NothingConnected final : public LptDevice {
public:
    void write_data(uint8_t, uint64_t) override {}
    void write_control(uint8_t, uint64_t) override {}
    uint8_t read_status(uint64_t) override { return 0xFF; }
    uint8_t read_data(uint8_t, uint64_t) override { return 0xFF; }
    uint8_t read_control(uint8_t, uint64_t) override { return 0xFF; }
};

// The port's side of the plug.
struct LptSocket {
    LptSocket() = default;
    LptSocket(const LptSocket&) = delete;
    LptSocket& operator=(const LptSocket&) = delete;

    void empty() { device = &nothing; }

    NothingConnected nothing;
    LptDevice* device = &nothing;
};

// Defined here, not in a library, so every device's own library has it.
inline LptDevice::~LptDevice() {
    if (socket_) socket_->empty();
}

}  // namespace vpc
