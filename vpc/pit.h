// The PC's interval timer (8253/8254) at 1.193182 MHz, counted from virtual
// time: three counters with the mode/command register's programming, the
// counter latch and read-back commands, modes 2 and 3 (the others count as
// mode 2). Counter 0's output is IRQ0; its edges are at times the timer
// states (next_irq_us), so the machine can deliver them at fixed points.
#pragma once
#include <stdint.h>

namespace vpc {

class Pit {
public:
    static constexpr uint64_t hz = 1193182;

    Pit();  // counter 0 as the BIOS leaves it: mode 3, 65536, counting from time 0

    uint8_t read(uint16_t port, uint64_t now_us);
    void write(uint16_t port, uint8_t value, uint64_t now_us);

    // When counter 0's output next raises IRQ0 (after the last taken).
    uint64_t next_irq_us() const;
    // Called once the time has reached next_irq_us(): the edge is taken.
    void take_irq();

private:
    struct Counter {
        uint8_t mode = 2, access = 3;   // access: 1 low byte, 2 high byte, 3 low then high
        uint32_t reload = 65536;
        uint64_t start_tick = 0;        // when the count was loaded
        bool loaded = true;
        uint16_t latch = 0;
        int latched_bytes = 0;          // 2: low next, 1: high next
        bool status_latched = false;
        uint8_t status = 0;
        bool write_high = false, read_high = false;
        uint16_t partial = 0;
    };
    static uint64_t ticks(uint64_t us) { return us * hz / 1000000; }
    uint16_t count(const Counter& c, uint64_t tick) const;
    bool output(const Counter& c, uint64_t tick) const;
    void latch_count(Counter& c, uint64_t tick);
    uint8_t status_of(const Counter& c, uint64_t tick) const;

    Counter counters_[3];
    uint64_t irq_index_ = 1;  // the next edge: counter 0's start + index * reload
};

}  // namespace vpc
