// The timer and the interrupt controller a DOS binary's CPU sees on the port bus.
#include <gtest/gtest.h>

#include "vpc/pic.h"
#include "vpc/pit.h"

namespace {

uint16_t latched(vpc::Pit& pit, uint64_t t) {
    pit.write(0x43, 0x00, t);  // latch counter 0
    uint8_t low = pit.read(0x40, t + 5);
    return uint16_t(low | pit.read(0x40, t + 9) << 8);
}

// Counter 0 as the BIOS leaves it (mode 3, 65536) counts down by two, twice a
// period; a latched count holds while time goes on; read-back gives the mode.
TEST(Pit, CountsFromVirtualTimeAndLatches) {
    vpc::Pit pit;
    struct Case {
        uint64_t us;
        uint16_t count;
    };
    // 1.193182 ticks a microsecond: 1000 us are 1193 ticks.
    // 27000 us: 32215 ticks, near the end of the first half; 27500 us: 32812,
    // 44 into the second.
    for (Case c : {Case{0, 0}, Case{1000, 63150}, Case{27000, 1106}, Case{27500, 65448}})
        EXPECT_EQ(latched(pit, c.us), c.count) << c.us;
    pit.write(0x43, 0xE2, 0);  // read-back: the status of counter 0
    EXPECT_EQ(pit.read(0x40, 0) & 0x3F, 0x36);
}

TEST(Pit, ProgrammedInMode2GivesIrq0AtItsRate) {
    vpc::Pit pit;
    EXPECT_EQ(pit.next_irq_us(), 54926u);  // 65536 ticks end at 54925.4 us
    pit.write(0x43, 0x34, 1000);           // counter 0, low then high, mode 2
    pit.write(0x40, 0x9C, 1000);
    pit.write(0x40, 0x2E, 1000);  // 11932: 100 Hz
    uint64_t start_tick = 1000 * 1193182 / 1000000;
    EXPECT_EQ(pit.next_irq_us(), ((start_tick + 11932) * 1000000 + 1193181) / 1193182);
    uint64_t first = pit.next_irq_us();
    pit.take_irq();
    EXPECT_NEAR(double(pit.next_irq_us() - first), 10000.0, 1.0);
    pit.write(0x43, 0xE2, 2000);
    EXPECT_EQ(pit.read(0x40, 2000) & 0x0E, 0x04);  // mode 2
    // Mode 2 counts down by one.
    EXPECT_EQ(latched(pit, 2000), uint16_t(11932 - (2000ull * 1193182 / 1000000 - start_tick)));
}

TEST(Pic, MaskPriorityAndEoi) {
    vpc::Pic pic;
    pic.raise(1);
    pic.raise(0);
    EXPECT_EQ(pic.pending(), 0);  // IRQ0 first
    EXPECT_EQ(pic.acknowledge(0), 0x08);
    EXPECT_EQ(pic.pending(), -1);  // nothing below one in service
    pic.write(0x20, 0x20, 0);      // non-specific EOI
    EXPECT_EQ(pic.pending(), 1);
    pic.write(0x21, 0x02, 0);  // IRQ1 masked
    EXPECT_EQ(pic.pending(), -1);
    EXPECT_EQ(pic.read(0x21, 0), 0x02);
    pic.write(0x21, 0x00, 0);
    EXPECT_EQ(pic.acknowledge(pic.pending()), 0x09);
    pic.write(0x20, 0x0B, 0);  // OCW3: read ISR
    EXPECT_EQ(pic.read(0x20, 0), 0x02);
    pic.write(0x20, 0x61, 0);  // specific EOI for IRQ1
    EXPECT_EQ(pic.read(0x20, 0), 0x00);
}

}  // namespace
