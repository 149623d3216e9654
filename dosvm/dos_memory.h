// DOS's memory arena: a chain of memory control blocks in guest memory
// ('M' / 'Z', owner, size in paragraphs), so a program that walks it sees
// what DOS would. int 21h 48h, 49h and 4Ah, first fit.
#pragma once
#include <stdint.h>

#include "dosvm/guest_memory.h"

namespace dosvm {

class DosMemory {
public:
    enum : uint16_t { error_arena = 7, error_memory = 8, error_block = 9 };

    // One free block from `first` (its control block) to below `end`.
    DosMemory(const GuestMemory& memory, uint16_t first, uint16_t end);

    // A block of `paragraphs` for `owner`: its segment (past its control
    // block), or 0 with the error and, for error_memory, the largest free.
    uint16_t allocate(uint16_t paragraphs, uint16_t owner, uint16_t* error, uint16_t* largest);
    // The largest block there is, whole, for `owner` (a program's load).
    uint16_t allocate_largest(uint16_t owner, uint16_t* size);
    bool free(uint16_t segment, uint16_t* error);
    // Grows or shrinks in place; on error_memory `largest` is the most it can be.
    bool resize(uint16_t segment, uint16_t paragraphs, uint16_t* error, uint16_t* largest);
    void set_name(uint16_t segment, const char* name8);

private:
    uint32_t mcb(uint16_t segment) const { return GuestMemory::linear(segment, 0); }
    bool valid(uint16_t mcb_segment) const;
    // Joins each free block with the free blocks right after it; false if the chain is broken.
    bool merge_free();
    void split(uint16_t mcb_segment, uint16_t paragraphs);

    GuestMemory m_;
    uint16_t first_;
};

}  // namespace dosvm
