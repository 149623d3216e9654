/*
 * Manages the arena through control blocks in guest memory alone; the host side remembers just
 * where the chain starts. A control block takes one paragraph at segment s and its memory follows,
 * so the next one is at s + 1 + size. Owner 0 marks a free block. free() only clears the owner;
 * neighbours are joined when allocate() or resize() next runs merge_free(), which also checks the
 * chain before they rely on it.
 */
#include "dosvm/dos_memory.h"

namespace dosvm {

namespace {
constexpr int owner_at = 1, size_at = 3, name_at = 8;
constexpr int max_blocks = 0xA000;  // more links than paragraphs: a loop
}  // namespace

DosMemory::DosMemory(const GuestMemory& memory, uint16_t first, uint16_t end) : m_(memory), first_(first) {
    uint32_t a = mcb(first);
    m_.write8(a, 'Z');
    m_.write16(a + owner_at, 0);
    // The control block's own paragraph is not counted: from 0x0100 to 0xA000 the size is 0x9EFF.
    m_.write16(a + size_at, uint16_t(end - first - 1));
    memset(m_.bytes + a + 5, 0, 11);
}

bool DosMemory::valid(uint16_t segment) const {
    uint8_t kind = m_.read8(mcb(segment));
    return kind == 'M' || kind == 'Z';
}

bool DosMemory::merge_free() {
    uint16_t s = first_;
    for (int i = 0; i < max_blocks; ++i) {
        if (!valid(s)) return false;
        uint32_t a = mcb(s);
        if (m_.read8(a) == 'Z') return true;
        uint16_t next = uint16_t(s + 1 + m_.read16(a + size_at));
        if (!valid(next)) return false;
        uint32_t b = mcb(next);
        if (m_.read16(a + owner_at) == 0 && m_.read16(b + owner_at) == 0) {
            // Taking over the second block's kind keeps the chain's end right if that was the 'Z'.
            // Its control paragraph becomes usable memory: sizes 10 and 5 join to 16.
            m_.write8(a, m_.read8(b));
            m_.write16(a + size_at, uint16_t(m_.read16(a + size_at) + 1 + m_.read16(b + size_at)));
            // Stays on the same block, since the one now behind it may be free too.
            continue;
        }
        s = next;
    }
    return false;
}

void DosMemory::split(uint16_t s, uint16_t paragraphs) {
    uint32_t a = mcb(s);
    uint16_t size = m_.read16(a + size_at);
    // An exact fit needs no split. With one paragraph to spare, the rest is a control block of
    // size 0.
    if (size <= paragraphs) return;
    uint16_t rest = uint16_t(s + 1 + paragraphs);
    uint32_t b = mcb(rest);
    // Copied before the front block becomes 'M', so that the rest is the chain's end if the whole
    // was.
    m_.write8(b, m_.read8(a));
    m_.write16(b + owner_at, 0);
    m_.write16(b + size_at, uint16_t(size - paragraphs - 1));
    memset(m_.bytes + b + 5, 0, 11);
    m_.write8(a, 'M');
    m_.write16(a + size_at, paragraphs);
}

uint16_t DosMemory::allocate(uint16_t paragraphs, uint16_t owner, uint16_t* error, uint16_t* largest) {
    *largest = 0;
    if (!merge_free()) {
        *error = error_arena;
        return 0;
    }
    uint16_t s = first_;
    for (int i = 0; i < max_blocks; ++i) {
        uint32_t a = mcb(s);
        uint16_t size = m_.read16(a + size_at);
        if (m_.read16(a + owner_at) == 0) {
            if (size >= paragraphs) {
                split(s, paragraphs);
                m_.write16(a + owner_at, owner);
                return uint16_t(s + 1);
            }
            if (size > *largest) *largest = size;
        }
        if (m_.read8(a) == 'Z') break;
        s = uint16_t(s + 1 + size);
    }
    *error = error_memory;
    return 0;
}

uint16_t DosMemory::allocate_largest(uint16_t owner, uint16_t* size) {
    uint16_t error, largest;
    // Asks for more than the arena holds in order to learn the largest free size, which the second
    // call then takes.
    uint16_t s = allocate(0xFFFF, owner, &error, &largest);
    if (s) return s;
    if (error != error_memory || largest == 0) return 0;
    *size = largest;
    return allocate(largest, owner, &error, &largest);
}

bool DosMemory::free(uint16_t segment, uint16_t* error) {
    uint16_t s = uint16_t(segment - 1);
    if (segment == 0 || !valid(s)) {
        *error = error_block;
        return false;
    }
    m_.write16(mcb(s) + owner_at, 0);
    return true;
}

bool DosMemory::resize(uint16_t segment, uint16_t paragraphs, uint16_t* error, uint16_t* largest) {
    uint16_t s = uint16_t(segment - 1);
    if (segment == 0 || !valid(s)) {
        *error = error_block;
        return false;
    }
    if (!merge_free()) {
        *error = error_arena;
        return false;
    }
    uint32_t a = mcb(s);
    uint16_t size = m_.read16(a + size_at);
    // Wider than the sizes, so that the sum cannot wrap.
    uint32_t room = size;
    if (m_.read8(a) == 'M') {
        uint16_t next = uint16_t(s + 1 + size);
        uint32_t b = mcb(next);
        // After merge_free() no two free blocks are neighbours, so looking one block ahead finds
        // all the room.
        if (valid(next) && m_.read16(b + owner_at) == 0) room += 1u + m_.read16(b + size_at);
    }
    if (paragraphs > room) {
        *error = error_memory;
        *largest = uint16_t(room);
        return false;
    }
    if (paragraphs > size) {  // take the free block behind whole, then give back the rest
        uint16_t next = uint16_t(s + 1 + size);
        uint32_t b = mcb(next);
        m_.write8(a, m_.read8(b));
        m_.write16(a + size_at, uint16_t(room));
    }
    // Growing from 10 to 15 with 20 free behind: the block first becomes 31, then splits into 15
    // and a free 15.
    split(s, paragraphs);
    // After shrinking, the part given back may lie right before another free block.
    merge_free();
    return true;
}

void DosMemory::set_name(uint16_t segment, const char* name8) {
    uint32_t a = mcb(uint16_t(segment - 1)) + name_at;
    memset(m_.bytes + a, 0, 8);
    // Shorter names are padded with zeros; one of eight characters has no terminator.
    for (int i = 0; i < 8 && name8[i]; ++i) m_.write8(a + uint32_t(i), uint8_t(name8[i]));
}

}  // namespace dosvm
