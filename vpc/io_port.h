// A real parallel port reached with in/out instructions after ioperm (root,
// x86 only): the three registers at base, base + 1, base + 2.
#pragma once
#include <stdint.h>
#include <memory>
#include <string>
#include "vpc/lpt_device.h"

namespace vpc {

class IoPort final : public LptDevice {
public:
    using Ioperm = int (*)(unsigned long from, unsigned long count, int turn_on);

    // Null, with `error` naming the ports and the reason, when access is
    // refused. `ioperm` stands in for the system's (tests).
    static std::unique_ptr<IoPort> open(uint16_t base, std::string* error, Ioperm ioperm = nullptr);

    ~IoPort() override;  // gives the ports back

    void write_data(uint8_t value, uint64_t now_us) override;
    void write_control(uint8_t value, uint64_t now_us) override;
    uint8_t read_status(uint64_t now_us) override;
    uint8_t read_data(uint8_t latch, uint64_t now_us) override;
    uint8_t read_control(uint8_t latch, uint64_t now_us) override;

private:
    IoPort(uint16_t base, Ioperm ioperm) : base_(base), ioperm_(ioperm) {}
    uint8_t in(int offset);
    void out(int offset, uint8_t value);
    uint16_t base_;
    Ioperm ioperm_;
};

}  // namespace vpc
