/*
 * Turns scan codes into key words in a ring buffer held in guest memory, and answers int 16h from
 * it. store() either updates the shift flags or builds a word that put() adds at the tail; peek()
 * reads at the head, and take() also moves it on. Equal head and tail mean an empty buffer. The
 * one state kept outside guest memory is extended_, which ties an 0xE0 to the byte after it.
 */
#include "dosvm/keyboard_bios.h"

#include "dosvm/bios_setup.h"

namespace dosvm {

namespace {

// Set-1 make codes 0x00-0x39: ASCII plain and shifted (0: none).
constexpr char plain[] =
    "\0\x1b"
    "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
constexpr char shifted[] =
    "\0\x1b"
    "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";

enum : uint8_t { right_shift = 0x01, left_shift = 0x02, ctrl = 0x04, alt = 0x08 };

uint8_t modifier_bit(uint8_t make) {
    switch (make) {
    case 0x36: return right_shift;
    case 0x2A: return left_shift;
    case 0x1D: return ctrl;
    case 0x38: return alt;
    default: return 0;
    }
}

}  // namespace

uint8_t KeyboardBios::shift_flags() const { return m_.read8(bda(bda_shift_flags)); }

bool KeyboardBios::put(uint16_t key) {
    uint16_t start = m_.read16(bda(bda_key_start)), end = m_.read16(bda(bda_key_end));
    uint16_t head = m_.read16(bda(bda_key_head)), tail = m_.read16(bda(bda_key_tail));
    uint16_t next = uint16_t(tail + 2);
    if (next >= end) next = start;
    // One slot stays unused, since a full ring with head equal to tail would read as empty: 16
    // slots hold 15 keys.
    if (next == head) return false;  // full: the BIOS beeps and drops it
    m_.write16(bda(tail), key);
    m_.write16(bda(bda_key_tail), next);
    return true;
}

void KeyboardBios::store(uint8_t scan) {
    if (scan == 0xE0) {
        extended_ = true;
        return;
    }
    bool extended = extended_;
    // The prefix covers just the next byte, so it is cleared before the returns below.
    extended_ = false;
    bool release = scan & 0x80;
    uint8_t make = scan & 0x7F;
    uint8_t flags = shift_flags();
    // Modifiers come before the release test because letting go must clear the bit: 0xAA is make
    // 0x2A released, which drops 0x02.
    if (uint8_t bit = modifier_bit(make)) {
        m_.write8(bda(bda_shift_flags), release ? uint8_t(flags & ~bit) : uint8_t(flags | bit));
        return;
    }
    if (release) return;
    bool shift = flags & (left_shift | right_shift);
    uint8_t ascii = 0;
    if (!extended && make < sizeof plain - 1) ascii = uint8_t(shift ? shifted[make] : plain[make]);
    // With Ctrl, 'c' (0x63) becomes 0x03; digits and Space lie below 0x40 and keep their code.
    if (ascii && (flags & ctrl) && ascii >= 0x40) ascii &= 0x1F;
    if (flags & alt) ascii = 0;
    if (extended && make == 0x1C) ascii = '\r';  // the keypad's Enter
    if (extended && make == 0x35) ascii = '/';
    put(uint16_t(make << 8 | ascii));
}

bool KeyboardBios::peek(uint16_t* key) const {
    uint16_t head = m_.read16(bda(bda_key_head)), tail = m_.read16(bda(bda_key_tail));
    if (head == tail) return false;
    *key = m_.read16(bda(head));
    return true;
}

bool KeyboardBios::take(uint16_t* key) {
    if (!peek(key)) return false;
    uint16_t start = m_.read16(bda(bda_key_start)), end = m_.read16(bda(bda_key_end));
    uint16_t head = uint16_t(m_.read16(bda(bda_key_head)) + 2);
    if (head >= end) head = start;
    m_.write16(bda(bda_key_head), head);
    return true;
}

bool KeyboardBios::int16(ServiceCall& call, bool* waiting) {
    uint16_t key;
    *waiting = false;
    switch (call.ah()) {
    case 0x00:
    case 0x10:
        if (!take(&key)) {
            *waiting = true;
            // IP steps back with AX untouched, so the same request is made again instead of
            // blocking here.
            call.repeat();
            return true;
        }
        call.set(ServiceCall::Reg::ax, key);
        return true;
    case 0x01:
    case 0x11: {
        bool any = peek(&key);
        if (any) call.set(ServiceCall::Reg::ax, key);
        call.set_flag(vpc::RealModeCpu::zero, !any);
        return true;
    }
    case 0x02:
    case 0x12:
        call.set_al(shift_flags());
        return true;
    default:
        return false;
    }
}

}  // namespace dosvm
