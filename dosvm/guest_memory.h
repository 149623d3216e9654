// The guest's first megabyte as the DOS and BIOS services see it: bytes,
// little-endian words and ASCIZ strings at segment:offset.
#pragma once
#include <stdint.h>
#include <string.h>

#include <string>

namespace dosvm {

struct GuestMemory {
    uint8_t* bytes;
    static constexpr uint32_t size = 0x110000;

    static uint32_t linear(uint16_t segment, uint16_t offset) { return uint32_t(segment) * 16 + offset; }
    uint8_t* at(uint16_t segment, uint16_t offset) const { return bytes + linear(segment, offset); }

    uint8_t read8(uint32_t a) const { return bytes[a]; }
    uint16_t read16(uint32_t a) const { return uint16_t(bytes[a] | bytes[a + 1] << 8); }
    uint32_t read32(uint32_t a) const { return read16(a) | uint32_t(read16(a + 2)) << 16; }
    void write8(uint32_t a, uint8_t v) const { bytes[a] = v; }
    void write16(uint32_t a, uint16_t v) const {
        bytes[a] = uint8_t(v);
        bytes[a + 1] = uint8_t(v >> 8);
    }
    void write32(uint32_t a, uint32_t v) const {
        write16(a, uint16_t(v));
        write16(a + 2, uint16_t(v >> 16));
    }

    // An ASCIZ string of at most `limit` bytes (DOS paths are short); false
    // when no terminator comes within it.
    bool string(uint16_t segment, uint16_t offset, std::string* out, size_t limit = 128) const {
        out->clear();
        for (size_t i = 0; i < limit; ++i) {
            uint8_t c = bytes[linear(segment, uint16_t(offset + i))];
            if (!c) return true;
            out->push_back(char(c));
        }
        return false;
    }
    // Bytes in and out of a buffer that may wrap at the end of its segment,
    // as a real-mode pointer does.
    void copy_out(uint16_t segment, uint16_t offset, const void* from, size_t n) const {
        const uint8_t* p = static_cast<const uint8_t*>(from);
        for (size_t i = 0; i < n; ++i) bytes[linear(segment, uint16_t(offset + i))] = p[i];
    }
    void copy_in(uint16_t segment, uint16_t offset, void* to, size_t n) const {
        uint8_t* p = static_cast<uint8_t*>(to);
        for (size_t i = 0; i < n; ++i) p[i] = bytes[linear(segment, uint16_t(offset + i))];
    }
};

}  // namespace dosvm
