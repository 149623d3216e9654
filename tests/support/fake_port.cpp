/*
 * Simulates the three port registers and logs each access in order. Reads and writes go through
 * one pair of functions keyed by offset, and the log they fill is what count() and written()
 * search.
 */
#include "support/fake_port.h"

#include <stdio.h>

namespace support {

std::string to_string(const std::vector<PortAccess>& accesses) {
    std::string s;
    // An entry such as "W0:03" takes five characters and the terminating null.
    char item[8];
    for (const PortAccess& a : accesses) {
        snprintf(item, sizeof item, "%c%d:%02x", a.op, a.offset, unsigned(a.value));
        if (!s.empty()) s += ' ';
        s += item;
    }
    return s;
}

void FakePort::answer_register(uint16_t value) {
    for (int bit = 15; bit >= 0; --bit) {
        bool one = (value >> bit) & 1;
        // A one is sent as bit 6 clear, a zero as bit 6 set: 0x8000 queues one answer with the bit
        // clear, then fifteen with it set. The other bits are those of `status` at the time of
        // queueing, so later changes to it do not reach queued answers.
        answers_.push_back(uint8_t(one ? status & ~0x40 : status | 0x40));
    }
}

uint8_t FakePort::read(int offset) {
    uint8_t value = 0xFF;
    if (offset == 0) {
        value = data;
    } else if (offset == 2) {
        value = control;
    } else if (!answers_.empty()) {
        value = answers_.front();
        answers_.pop_front();
    } else {
        value = status;
    }
    log.push_back({'R', offset, value});
    return value;
}

// A write to the status offset is logged but changes no latch.
void FakePort::write(int offset, uint8_t value) {
    if (offset == 0) data = value;
    if (offset == 2) control = value;
    log.push_back({'W', offset, value});
}

int FakePort::count(char op, int offset) const {
    int n = 0;
    for (const PortAccess& a : log) n += a.op == op && a.offset == offset;
    return n;
}

std::vector<uint8_t> FakePort::written(int offset) const {
    std::vector<uint8_t> values;
    for (const PortAccess& a : log)
        if (a.op == 'W' && a.offset == offset) values.push_back(a.value);
    return values;
}

}  // namespace support
