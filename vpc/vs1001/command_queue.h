// Requests from the emulation's thread to the decode worker, in order: a byte
// ring with one writer and one reader. The writer fills records and makes
// them visible in batches (publish); either side sleeps only when it has to
// wait for the other, and a wake-up costs a lock only when someone sleeps.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "vpc/invariant.h"

namespace vpc::vs1001 {

// One thread waits until a condition holds that another thread makes true by
// a store to an atomic; every atomic in the condition is sequentially
// consistent, so a waker sees the sleeper or the sleeper sees the store.
class Sleeper {
public:
    // Tests `ready` first for up to `spins` rounds, a pause between two.
    template <class Ready>
    void wait(Ready ready, int spins = 0) {
        if (ready()) return;
        for (int i = 0; i < spins; ++i) {
            __builtin_ia32_pause();
            if (ready()) return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        sleeping_.store(true);
        cond_.wait(lock, ready);
        sleeping_.store(false);
    }
    void wake() {
        if (!sleeping_.load()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        cond_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    std::atomic<bool> sleeping_{false};
};

template <size_t capacity = size_t(1) << 18>
class CommandQueue {
    static_assert((capacity & (capacity - 1)) == 0, "a power of two");

public:
    // The reader spins this many rounds before it sleeps (0: it sleeps at
    // once): where the writer runs flat out, its next batch mostly comes
    // before the round ends, and the writer then never pays for a wake-up.
    void set_reader_spin(int rounds) { reader_spin_ = rounds; }

    // The writer's side: a record and the bytes that go with it, which the
    // reader takes in two steps. They go in whole: a record shown to the
    // reader while the writer waits for room for its bytes would be read with
    // bytes not yet there.
    void put(const void* record, size_t record_count, const void* bytes = nullptr, size_t byte_count = 0) {
        size_t count = record_count + byte_count;
        // More than the whole ring would wait for room for ever.
        KUVO_ASSERT(count <= capacity);
        // The reader's position is looked at only when the last one seen
        // leaves too little room: its line then stays with the reader.
        if (capacity - (tail_ - read_seen_) < count) [[unlikely]] {
            read_seen_ = read_.load();
            if (capacity - (tail_ - read_seen_) < count) {
                publish();
                writer_.wait([&] {
                    read_seen_ = read_.load();
                    return capacity - (tail_ - read_seen_) >= count;
                });
            }
        }
        copy_in(record, record_count);
        tail_ += record_count;
        if (byte_count) {
            copy_in(bytes, byte_count);
            tail_ += byte_count;
        }
    }
    // Everything put so far is for the reader to take.
    void publish() {
        if (shown_ == tail_) return;
        shown_ = tail_;
        published_.store(tail_);
        reader_.wake();
    }
    size_t unpublished() const { return size_t(tail_ - shown_); }
    // Waits until the reader has done everything put so far.
    void settle() {
        publish();
        writer_.wait([&] { return done_.load() == tail_; });
    }

    // The reader's side: waits for records (false: stop asked and none left).
    // What it took and did so far is shown to the writer first.
    bool wait_for_records(const std::atomic<bool>& stop) {
        report();
        reader_.wait([&] { return published_.load() != head_ || stop.load(); }, reader_spin_);
        published_seen_ = published_.load();
        return published_seen_ != head_;
    }
    // When none is left, what was taken and done is shown to the writer.
    bool has_records() {
        if (published_seen_ != head_) return true;
        published_seen_ = published_.load(std::memory_order_acquire);
        if (published_seen_ != head_) return true;
        report();
        return false;
    }
    void get(void* data, size_t count) {
        copy_out(data, count);
        head_ += count;
        // A writer waiting for room learns of it a quarter of the ring on.
        if (head_ - reported_ >= capacity / 4) report();
    }
    // The records taken so far have been acted on.
    void done() { done_head_ = head_; }
    void wake_reader() { reader_.wake(); }

private:
    void report() {
        if (reported_ == head_ && reported_done_ == done_head_) return;
        reported_ = head_;
        reported_done_ = done_head_;
        read_.store(head_);
        done_.store(done_head_);
        writer_.wake();
    }
    void copy_in(const void* data, size_t count) {
        size_t at = size_t(tail_) & (capacity - 1);
        size_t first = count < capacity - at ? count : capacity - at;
        memcpy(bytes_ + at, data, first);
        memcpy(bytes_, static_cast<const uint8_t*>(data) + first, count - first);
    }
    void copy_out(void* data, size_t count) {
        size_t at = size_t(head_) & (capacity - 1);
        size_t first = count < capacity - at ? count : capacity - at;
        memcpy(data, bytes_ + at, first);
        memcpy(static_cast<uint8_t*>(data) + first, bytes_, count - first);
    }

    uint8_t bytes_[capacity];
    // Each side's own counters, and each atomic that one side stores and the
    // other loads, lie on cache lines of their own.
    alignas(64) uint64_t tail_ = 0;  // the writer's own
    uint64_t shown_ = 0;             // the last tail published
    uint64_t read_seen_ = 0;         // the reader's position when last looked at
    alignas(64) std::atomic<uint64_t> published_{0};  // up to here the reader may take
    alignas(64) uint64_t head_ = 0;                   // the reader's own
    uint64_t done_head_ = 0;                          // up to here acted on
    uint64_t published_seen_ = 0;
    uint64_t reported_ = 0, reported_done_ = 0;  // shown to the writer so far
    int reader_spin_ = 0;
    alignas(64) std::atomic<uint64_t> read_{0};  // up to here the writer may reuse
    std::atomic<uint64_t> done_{0};              // up to here everything was acted on
    alignas(64) Sleeper reader_;
    alignas(64) Sleeper writer_;
};

}  // namespace vpc::vs1001
