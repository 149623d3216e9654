// A parallel port that records every access, for the link's own tests.
#pragma once
#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

#include "vpc/external_port.h"

namespace support {

// One access of the port: 'R' or 'W', register offset (0 data, 1 status,
// 2 control), the value read or written.
struct PortAccess {
    char op;
    int offset;
    uint8_t value;
    bool operator==(const PortAccess&) const = default;
};

// "W0:03" per access, separated by spaces: readable in a failure message.
std::string to_string(const std::vector<PortAccess>& accesses);

// Data and control read back their latches; status reads come from the
// answer queue, then `status`.
class FakePort : public vpc::ExternalPort {
public:
    uint8_t data = 0x00;
    uint8_t control = 0x01;
    uint8_t status = 0x00;
    std::vector<PortAccess> log;

    // The next sixteen status reads carry `value` as a register read sees it:
    // most significant bit first, each bit complemented on status bit 6.
    void answer_register(uint16_t value);

    uint8_t read(int offset) override;
    void write(int offset, uint8_t value) override;

    int count(char op, int offset) const;
    std::vector<uint8_t> written(int offset) const;

private:
    std::deque<uint8_t> answers_;
};

}  // namespace support
