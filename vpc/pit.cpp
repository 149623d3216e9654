/*
 * Computes a counter's value and output on demand from the ticks since it was loaded, so nothing
 * runs between accesses. A command write other than a latch stops the counter and sets its access
 * and mode; the data write that completes the reload value restarts it at that tick. Reads serve a
 * latched status first, then a latched count, then the live count. For IRQ0 the caller alternates
 * next_irq_us() and take_irq(), which share irq_index_.
 */
#include "vpc/pit.h"

#include "vpc/pc_ports.h"

namespace vpc {

Pit::Pit() {
    counters_[0].mode = 3;
    // Counter 1 refreshes memory, counter 2 waits for a program (the speaker).
    counters_[1].reload = 18;
    counters_[2].loaded = false;
}

uint16_t Pit::count(const Counter& c, uint64_t tick) const {
    if (!c.loaded) return uint16_t(c.reload);
    uint64_t phase = (tick - c.start_tick) % c.reload;
    if (c.mode == 3 && c.reload >= 2) {
        // Mode 3 counts down by two and runs through the range twice a period: with reload 100,
        // phases 0 to 49 give 100 to 2, and phase 50 gives 100 again.
        uint32_t half = c.reload / 2;
        return uint16_t(c.reload - 2 * (phase % half));
    }
    return uint16_t(c.reload - phase);
}

bool Pit::output(const Counter& c, uint64_t tick) const {
    if (!c.loaded) return true;
    uint64_t phase = (tick - c.start_tick) % c.reload;
    if (c.mode == 3) return phase < (c.reload + 1) / 2;
    return phase != c.reload - 1;  // mode 2: low for the clock before reload
}

uint8_t Pit::status_of(const Counter& c, uint64_t tick) const {
    // Bit 7 is the output, bit 6 a count not yet loaded, bits 4-5 the access and bits 1-3 the
    // mode: counter 0 as constructed gives 0xB6 at tick 0.
    return uint8_t((output(c, tick) ? 0x80 : 0) | (c.loaded ? 0 : 0x40) | c.access << 4 | c.mode << 1);
}

void Pit::latch_count(Counter& c, uint64_t tick) {
    if (c.latched_bytes) return;  // a latched count stays until read
    c.latch = count(c, tick);
    c.latched_bytes = c.access == 3 ? 2 : 1;
}

uint8_t Pit::read(uint16_t port, uint64_t now_us) {
    if (port == port::pit_control) return 0xFF;
    Counter& c = counters_[port - port::pit_counter0];
    uint64_t tick = ticks(now_us);
    if (c.status_latched) {
        c.status_latched = false;
        return c.status;
    }
    uint16_t value;
    if (c.latched_bytes) {
        value = c.latch;
        --c.latched_bytes;
        if (c.access == 3 && c.latched_bytes == 1) return uint8_t(value);
        return c.access == 2 || c.access == 3 ? uint8_t(value >> 8) : uint8_t(value);
    }
    value = count(c, tick);
    if (c.access == 1) return uint8_t(value);
    if (c.access == 2) return uint8_t(value >> 8);
    c.read_high = !c.read_high;
    return c.read_high ? uint8_t(value) : uint8_t(value >> 8);
}

void Pit::write(uint16_t port, uint8_t value, uint64_t now_us) {
    uint64_t tick = ticks(now_us);
    if (port == port::pit_control) {
        int select = value >> 6;
        if (select == 3) {  // read-back: bit 5 clear latches counts, bit 4 clear the status
            for (int i = 0; i < 3; ++i) {
                if (!(value & (2 << i))) continue;
                Counter& c = counters_[i];
                if (!(value & 0x10) && !c.status_latched) {
                    c.status = status_of(c, tick);
                    c.status_latched = true;
                }
                if (!(value & 0x20)) latch_count(c, tick);
            }
            return;
        }
        Counter& c = counters_[select];
        int access = (value >> 4) & 3;
        if (access == 0) {
            latch_count(c, tick);
            return;
        }
        c.access = uint8_t(access);
        uint8_t mode = (value >> 1) & 7;
        c.mode = mode > 5 ? uint8_t(mode - 4) : mode;  // 6 and 7 are 2 and 3
        // Stopped until a whole reload value is written; for counter 0, next_irq_us() gives
        // UINT64_MAX meanwhile.
        c.loaded = false;
        c.write_high = c.read_high = false;
        c.latched_bytes = 0;
        c.status_latched = false;
        return;
    }
    int index = port - port::pit_counter0;
    Counter& c = counters_[index];
    uint16_t reload;
    if (c.access == 1) {
        reload = value;
    } else if (c.access == 2) {
        reload = uint16_t(value << 8);
    } else if (!c.write_high) {
        c.partial = value;
        c.write_high = true;
        return;
    } else {
        c.write_high = false;
        reload = uint16_t(c.partial | value << 8);
    }
    // 0 means 65536, which also keeps the modulo in count() and output() off zero.
    c.reload = reload ? reload : 65536;
    c.start_tick = tick;
    c.loaded = true;
    // The first edge is one full reload after this load.
    if (index == 0) irq_index_ = 1;
}

uint64_t Pit::next_irq_us() const {
    const Counter& c = counters_[0];
    if (!c.loaded) return UINT64_MAX;
    uint64_t edge = c.start_tick + irq_index_ * c.reload;
    // Rounded up because ticks() rounds down: edge 65536 gives 54926 us, where ticks() is 65536;
    // at 54925 us it is still 65535.
    return (edge * 1000000 + hz - 1) / hz;  // the first microsecond at or after the edge
}

void Pit::take_irq() { ++irq_index_; }

}  // namespace vpc
