// The last SCI transfers the chip took, for an instrument to show: a run of
// the same transfer is one entry with a count (a player polling DECODE_TIME
// would fill any history alone). Written on the SCI path only, which is slow anyway.
#pragma once
#include <stdint.h>

#include "vpc/vs1001/board_status.h"

namespace vpc::vs1001 {

class TransferHistory {
public:
    void note(bool write, int address, uint16_t value, uint64_t now);
    // The count and the kept entries, oldest first, into the status.
    void copy_to(BoardStatus* out) const;

private:
    SciTransfer transfers_[BoardStatus::history];
    uint64_t count_ = 0;  // transfers ever taken
    uint64_t runs_ = 0;   // entries ever written to `transfers_`
};

}  // namespace vpc::vs1001
