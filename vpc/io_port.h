// A real parallel port reached with in/out instructions after ioperm (root,
// x86 only): the three registers at base, base + 1, base + 2.
#pragma once
#include <stdint.h>
#include <memory>
#include <string>
#include "vpc/external_port.h"

namespace vpc {

class IoPort final : public ExternalPort {
public:
    using Ioperm = int (*)(unsigned long from, unsigned long count, int turn_on);

    // Null, with `error` naming the ports and the reason, when access is
    // refused. `ioperm` stands in for the system's (tests).
    static std::unique_ptr<IoPort> open(uint16_t base, std::string* error, Ioperm ioperm = nullptr);

    ~IoPort() override;  // gives the ports back

    uint8_t read(int offset) override;
    void write(int offset, uint8_t value) override;  // the status register is read-only

private:
    IoPort(uint16_t base, Ioperm ioperm) : base_(base), ioperm_(ioperm) {}
    uint16_t base_;
    Ioperm ioperm_;
};

}  // namespace vpc
