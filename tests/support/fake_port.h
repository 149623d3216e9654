// A parallel port that records every access, for the link's own tests.
#pragma once
#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

#include "vpc/lpt_device.h"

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
class FakePort : public vpc::LptDevice {
public:
    uint8_t data = 0x00;
    uint8_t control = 0x01;
    uint8_t status = 0x00;
    std::vector<PortAccess> log;

    // The next sixteen status reads carry `value` as a register read sees it:
    // most significant bit first, each bit complemented on status bit 6.
    void answer_register(uint16_t value);

    void write_data(uint8_t value, uint64_t) override { write(0, value); }
    void write_control(uint8_t value, uint64_t) override { write(2, value); }
    uint8_t read_status(uint64_t) override { return read(1); }
    uint8_t read_data(uint8_t, uint64_t) override { return read(0); }
    uint8_t read_control(uint8_t, uint64_t) override { return read(2); }

    int count(char op, int offset) const;
    std::vector<uint8_t> written(int offset) const;

private:
    uint8_t read(int offset);
    void write(int offset, uint8_t value);
    std::deque<uint8_t> answers_;
};

}  // namespace support
