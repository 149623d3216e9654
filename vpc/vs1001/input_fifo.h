// The chip's 2048-byte input FIFO between the SDI receiver and the decoder.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "vpc/invariant.h"

namespace vpc::vs1001 {

class InputFifo {
public:
    static constexpr int capacity = 2048;

    int level() const { return count_; }
    int free() const { return capacity - count_; }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == capacity; }

    void put(uint8_t byte) {
        bytes_[(head_ + count_) & (capacity - 1)] = byte;
        ++count_;
    }

    // `count` bytes at once; there is room for them.
    void put_all(const uint8_t* bytes, int count) {
        KUVO_ASSERT(count >= 0 && count <= free());
        int tail = (head_ + count_) & (capacity - 1);
        int first = capacity - tail;
        if (first > count) first = count;
        memcpy(bytes_ + tail, bytes, size_t(first));
        memcpy(bytes_, bytes + first, size_t(count - first));
        count_ += count;
    }

    // The oldest bytes that lie in one piece, at most `limit` of them.
    const uint8_t* front(int limit, int* count) const {
        int run = capacity - head_;
        if (run > count_) run = count_;
        if (run > limit) run = limit;
        *count = run;
        return bytes_ + head_;
    }

    void drop_front(int count) {
        head_ = (head_ + count) & (capacity - 1);
        count_ -= count;
    }

    void clear() { head_ = count_ = 0; }

private:
    uint8_t bytes_[capacity];
    int head_ = 0;
    int count_ = 0;
};

}  // namespace vpc::vs1001
