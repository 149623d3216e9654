// The decoder link's port traffic, access by access, on a recording port.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "VS1001.h"
#include "support/attached_machine.h"
#include "support/fake_port.h"

namespace {

using support::AttachedMachine;
using support::FakePort;

// "07 05" n times, space separated.
std::string rep(const std::string& pair, int n) {
    // The separator goes in front of each pair but the first, so the result can be joined to other
    // pieces with one space. For n = 0 it is empty.
    std::string s;
    for (int i = 0; i < n; ++i) s += (s.empty() ? "" : " ") + pair;
    return s;
}

// Data-port writes "03 07" as trace items "W0:03 W0:07".
std::string data_writes(const std::string& hex) {
    std::string s;
    for (size_t i = 0; i < hex.size();) {
        // Spaces are skipped one at a time, so the double spaces used to group bits in the
        // expected strings do no harm. What is left must be two-digit values, since two characters
        // are taken at a time.
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        s += (s.empty() ? "W0:" : " W0:") + hex.substr(i, 2);
        i += 2;
    }
    return s;
}

// Puts a recording port behind an attached machine for one operation. The link functions take no
// machine argument, so a Rig has to be alive while they run.
struct Rig {
    // Declared before the machine, which holds its address, so that it is destroyed after it.
    FakePort port;
    std::unique_ptr<AttachedMachine> machine;
    explicit Rig(uint8_t data = 0x00, uint8_t control = 0x01, uint8_t status = 0x00) {
        port.data = data;
        port.control = control;
        port.status = status;
        vpc::MachineConfig config;
        config.port = vpc::PortKind::Io;  // a real port, stood in for by the recording one
        config.real_port = &port;
        machine = std::make_unique<AttachedMachine>(config);
    }
    // Items read "R0:00": the direction, the register's offset (0 data, 1 status, 2 control) and
    // the value in hex.
    std::string trace() const { return support::to_string(port.log); }
};

// One operation, what the data port holds beforehand, and the full trace it must leave.
struct TraceCase {
    const char* name;
    uint8_t data_before;
    std::function<void()> run;
    std::string expected;
};

// The bit pairs of the SCI write instruction 0x02 and the read instruction 0x03.
const std::string write_instruction = rep("07 05", 6) + " 06 04 07 05";
// A bit is two writes with bit 1 high, then low. Bit 0 carries the data inverted: "07 05" sends a
// 0 and "06 04" a 1. So 0x03, 0000 0011, is six zero pairs and two one pairs. Bit 2 stays high
// between the "03" that opens an operation and the "03" that ends it.
const std::string read_instruction = rep("07 05", 6) + " 06 04 06 04";
// Register 11 = 0000 1011.
const std::string address_11 = rep("07 05", 4) + " 06 04 07 05 06 04 06 04";
// 0x9BF7 = 1001 1011 1111 0111.
const std::string clock_word_bits =
    "06 04 07 05 07 05 06 04  06 04 07 05 06 04 06 04  "
    "06 04 06 04 06 04 06 04  07 05 06 04 06 04 06 04";

// Whole traces are compared, so an extra, missing or reordered access fails. SDI bytes use other
// lines: "18 08" is a 0 and "10 00" a 1, highest bit first, and a last pair repeats the final bit
// with 0x20 added. For 0x53, 0101 0011, the final bit is 1, so the trace ends in "30 20".
TEST(Link, PortTrafficOfEachOperation) {
    const TraceCase cases[] = {
        {"SCIWrite(0, 4)", 0x00, [] { SCIWrite(0, 4); },
         "R0:00 " + data_writes("03 " + write_instruction + " " + rep("07 05", 8) + " " + rep("07 05", 13) +
                                " 06 04 07 05 07 05 07 03")},
        {"SCIWrite(0, 4) with the SCI bits found high", 0x07, [] { SCIWrite(0, 4); },
         "R0:07 " + data_writes("03 " + write_instruction + " " + rep("07 05", 8) + " " + rep("07 05", 13) +
                                " 06 04 07 05 07 05 07 03")},
        {"SCIWrite(0x10B, 0) sends register 11", 0x00, [] { SCIWrite(0x10B, 0); },
         "R0:00 " + data_writes("03 " + write_instruction + " " + address_11 + " " + rep("07 05", 16) + " 07 03")},
        {"SCIWrite(3, 0x9BF7) unsigned", 0x00, [] { SCIWrite(3, 0x9BF7); },
         "R0:00 " + data_writes("03 " + write_instruction + " " + rep("07 05", 6) + " 06 04 06 04 " +
                                clock_word_bits + " 07 03")},
        {"SCIWrite(3, 0x9BF7) from a negative int16_t", 0x00,
         [] {
             // 65536 - 25609 is 39927, or 0x9BF7. Sign extension beyond 16 bits must not reach the
             // wire.
             int16_t negative = -25609;  // the same 16 bits as 0x9BF7
             SCIWrite(3, negative);
         },
         "R0:00 " + data_writes("03 " + write_instruction + " " + rep("07 05", 6) + " 06 04 06 04 " +
                                clock_word_bits + " 07 03")},
        {"SDIWrite(0x53)", 0x00, [] { SDIWrite(0x53); },
         data_writes("18 08 10 00 18 08 10 00 18 08 18 08 10 00 10 00 30 20")},
        {"SDIWrite(0)", 0x00, [] { SDIWrite(0); }, data_writes(rep("18 08", 8) + " 38 28")},
        {"SDIWrite(0x1FF) sends 0xFF", 0x00, [] { SDIWrite(0x1FF); }, data_writes(rep("10 00", 8) + " 30 20")},
        {"SDIWrite(0x100) sends 0x00", 0x00, [] { SDIWrite(0x100); }, data_writes(rep("18 08", 8) + " 38 28")},
        {"SDIWrite ignores what the data port held", 0xFF, [] { SDIWrite(0x01); },
         data_writes(rep("18 08", 7) + " 10 00 30 20")},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.data_before);
        c.run();
        EXPECT_EQ(rig.trace(), c.expected);
    }
}

// The operations read the data port first and carry its upper five bits through their writes. With
// 0xE8 found there, the opening 0x03 becomes 0xEB and the closing 0x07 and 0x03 become 0xEF and
// 0xEB.
TEST(Link, SciOperationsKeepTheUpperDataBitsTheyFind) {
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"SCIWrite", [] { SCIWrite(11, 0x1234); }},
        {"RegPeek", [] { RegPeek(11); }},
    };
    for (const auto& [name, run] : operations) {
        SCOPED_TRACE(name);
        Rig rig(0xE8);
        run();
        std::vector<uint8_t> writes = rig.port.written(0);
        // Guards the front, back and size() - 2 accesses below.
        ASSERT_GE(writes.size(), 3u);
        for (uint8_t w : writes) EXPECT_EQ(w & 0xF8, 0xE8) << int(w);
        EXPECT_EQ(writes.front(), 0xEB);
        EXPECT_EQ(writes[writes.size() - 2], 0xEF);
        EXPECT_EQ(writes.back(), 0xEB);
    }
}

// SCIWrite sends 8 + 8 + 16 bits at two writes each, plus one opening and two closing writes: 64 +
// 3 = 67. RegPeek adds one write between the address and the answer, which makes 68.
TEST(Link, AccessCounts) {
    struct Case {
        const char* name;
        std::function<void()> run;
        int data_writes, data_reads, status_reads;
    };
    const Case cases[] = {
        {"SCIWrite", [] { SCIWrite(11, 12345); }, 67, 1, 0},
        {"RegPeek", [] { RegPeek(11); }, 68, 1, 16},
        {"SDIWrite", [] { SDIWrite(0xA5); }, 18, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.run();
        EXPECT_EQ(rig.port.count('W', 0), c.data_writes);
        EXPECT_EQ(rig.port.count('R', 0), c.data_reads);
        EXPECT_EQ(rig.port.count('R', 1), c.status_reads);
        EXPECT_EQ(rig.port.count('W', 2) + rig.port.count('R', 2), 0);
        // The log's total must equal the three counts, so no access of another kind can slip by.
        EXPECT_EQ(rig.port.log.size(), size_t(c.data_writes + c.data_reads + c.status_reads));
    }
}

// The status must be read after the clock has gone low (05) and before it rises again (07), once
// for each bit.
TEST(Link, RegPeekSamplesStatusBetweenTheClockEdges) {
    Rig rig;
    rig.port.answer_register(12345);  // 0011 0000 0011 1001
    EXPECT_EQ(RegPeek(11), 12345);

    // The lone "07" after the address raises the clock, so that the first pass of the loop can
    // lower it.
    std::string expected = "R0:00 " + data_writes("03 " + read_instruction + " " + address_11 + " 07");
    const char* bits = "0011000000111001";
    for (int i = 0; i < 16; ++i)
        expected += std::string(" W0:05 R1:") + (bits[i] == '1' ? "00" : "40") + " W0:07";
    expected += " " + data_writes("07 03");
    EXPECT_EQ(rig.trace(), expected);
}

// The 16 bits read are taken as two's complement: 0x8000 comes back as -32768 and 0xFFFF as -1.
TEST(Link, RegPeekResultIsSigned16Bits) {
    const std::pair<uint16_t, int16_t> cases[] = {
        {0xFFFF, -1}, {12345, 12345}, {0x0000, 0}, {0x8000, -32768}, {0x7FFF, 32767}, {0x0001, 1},
    };
    for (auto [held, expected] : cases) {
        SCOPED_TRACE(held);
        Rig rig(0x00, 0x01, 0x80);  // DREQ high must not leak into the bits
        rig.port.answer_register(held);
        EXPECT_EQ(RegPeek(4), expected);
    }
}

// The pulse reads the control port, clears bit 0, then sets it, leaving the other seven bits
// alone: 0xCE is written back as 0xCE and then as 0xCF. The bit ends high even when it was found
// low.
TEST(Link, ResetPulseWritesBackTheOtherControlBits) {
    const std::pair<uint8_t, std::string> cases[] = {
        {0x01, "R2:01 W2:00 W2:01"},
        {0x00, "R2:00 W2:00 W2:01"},  // already low: stays low, then rises
        {0xCE, "R2:ce W2:ce W2:cf"},
        {0xFF, "R2:ff W2:fe W2:ff"},
    };
    for (const auto& [control, expected] : cases) {
        SCOPED_TRACE(int(control));
        Rig rig(0x00, control);
        xReset();
        EXPECT_EQ(rig.trace(), expected);
        // Three port accesses of 1 us, then the 1 ms wait.
        EXPECT_EQ((*rig.machine)->clock().now(), 3u + 1000u);
    }
}

// The line is inverted in the status register: bit 7 clear gives 1 and set gives 0, whatever the
// lower bits hold. 0x7F gives 1 and 0x80 gives 0.
TEST(Link, DataRequestFollowsStatusBit7) {
    const std::pair<uint8_t, int> cases[] = {{0x7F, 1}, {0x80, 0}, {0x00, 1}, {0xFF, 0}, {0xC0, 0}, {0x40, 1}};
    for (auto [status, expected] : cases) {
        SCOPED_TRACE(int(status));
        Rig rig(0x00, 0x01, status);
        EXPECT_EQ(DREQ(), expected);
        // The answer takes a single status read and touches nothing else. The lambda formats the
        // byte as two hex digits, and the third char is for the terminator.
        EXPECT_EQ(rig.trace(), "R1:" + [&] {
            char hex[3];
            snprintf(hex, sizeof hex, "%02x", status);
            return std::string(hex);
        }());
    }
}

}  // namespace
