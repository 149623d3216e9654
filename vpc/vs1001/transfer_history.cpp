/*
 * Keeps the newest runs of equal transfers in a ring, which note() fills and copy_to() unrolls.
 */
#include "vpc/vs1001/transfer_history.h"

namespace vpc::vs1001 {

void TransferHistory::note(bool write, int address, uint16_t value, uint64_t now) {
    ++count_;
    if (runs_) {
        // Only the newest entry is compared, so transfers A, B, A make three entries.
        SciTransfer& last = transfers_[(runs_ - 1) % BoardStatus::history];
        if (last.write == write && last.address == address && last.value == value) {
            last.at_us = now;
            if (last.repeats < UINT32_MAX) ++last.repeats;
            return;
        }
    }
    transfers_[runs_ % BoardStatus::history] = SciTransfer{now, write, uint8_t(address), value, 1};
    ++runs_;
}

void TransferHistory::copy_to(BoardStatus* out) const {
    BoardStatus& b = *out;
    b.sci_count = count_;
    int kept = runs_ < BoardStatus::history ? int(runs_) : BoardStatus::history;
    b.sci_kept = kept;
    // With a history of 8, ten runs start at slot 2, the oldest one left.
    for (int i = 0; i < kept; ++i) b.sci[i] = transfers_[(runs_ - uint64_t(kept) + uint64_t(i)) % BoardStatus::history];
    for (int i = kept; i < BoardStatus::history; ++i) b.sci[i] = SciTransfer{};
}

}  // namespace vpc::vs1001
