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
    template <class Ready>
    void wait(Ready ready) {
        if (ready()) return;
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
    // The writer's side: a record and the bytes that go with it, which the
    // reader takes in two steps. They go in whole: a record shown to the
    // reader while the writer waits for room for its bytes would be read with
    // bytes not yet there.
    void put(const void* record, size_t record_count, const void* bytes = nullptr, size_t byte_count = 0) {
        size_t count = record_count + byte_count;
        // More than the whole ring would wait for room for ever.
        KUVO_ASSERT(count <= capacity);
        if (capacity - (tail_ - read_.load()) < count) {
            publish();
            writer_.wait([&] { return capacity - (tail_ - read_.load()) >= count; });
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
        if (published_.load(std::memory_order_relaxed) == tail_) return;
        published_.store(tail_);
        reader_.wake();
    }
    size_t unpublished() const { return size_t(tail_ - published_.load(std::memory_order_relaxed)); }
    // Waits until the reader has done everything put so far.
    void settle() {
        publish();
        writer_.wait([&] { return done_.load() == tail_; });
    }

    // The reader's side: waits for records (false: stop asked and none left).
    bool wait_for_records(const std::atomic<bool>& stop) {
        reader_.wait([&] { return published_.load() != head_ || stop.load(); });
        return published_.load() != head_;
    }
    bool has_records() const { return published_.load(std::memory_order_acquire) != head_; }
    void get(void* data, size_t count) {
        copy_out(data, count);
        head_ += count;
        read_.store(head_);
        writer_.wake();
    }
    // The records taken so far have been acted on.
    void done() {
        done_.store(head_);
        writer_.wake();
    }
    void wake_reader() { reader_.wake(); }

private:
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
    // The writer's counters and the reader's lie on cache lines of their
    // own: each side stores to its own many times a second.
    alignas(64) uint64_t tail_ = 0;       // the writer's own
    std::atomic<uint64_t> published_{0};  // up to here the reader may take
    alignas(64) uint64_t head_ = 0;       // the reader's own
    std::atomic<uint64_t> read_{0};       // up to here the writer may reuse
    std::atomic<uint64_t> done_{0};       // up to here everything was acted on
    alignas(64) Sleeper reader_, writer_;
};

}  // namespace vpc::vs1001
