// The decode worker's requests cross from the emulation's thread to the
// worker's through a ring of bytes; a record and its bytes go in whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "vpc/vs1001/command_queue.h"

namespace {

using vpc::vs1001::CommandQueue;

struct Head {
    uint32_t seq;
    uint32_t count;  // bytes that follow
};

uint8_t byte_of(uint32_t seq, uint32_t i) { return uint8_t(seq * 31 + i * 7 + 1); }

// A small ring, records of every size up to a whole ring, and a reader that
// falls behind now and then and catches up at once: the writer keeps waiting
// for room with a record ready, and the reader keeps reaching the newest
// record the moment it is shown. What it reads must be that record's bytes.
TEST(CommandQueue, ARecordIsReadWithItsBytesWhileTheWriterWaitsForRoom) {
    for (int spin : {0, 200}) {
        SCOPED_TRACE("reader spins " + std::to_string(spin));
        constexpr size_t ring = 256;
        constexpr uint32_t records = 5000;
        CommandQueue<ring> queue;
        queue.set_reader_spin(spin);
        std::atomic<bool> writer_done{false};
        std::thread writer([&] {
            std::vector<uint8_t> bytes(ring);
            for (uint32_t seq = 0; seq < records; ++seq) {
                Head head{seq, uint32_t(1 + seq * 37 % (ring - sizeof(Head)))};
                for (uint32_t i = 0; i < head.count; ++i) bytes[i] = byte_of(seq, i);
                queue.put(&head, sizeof head, bytes.data(), head.count);
                queue.publish();
            }
            writer_done.store(true);
        });

        std::atomic<bool> stop{false};
        std::vector<uint8_t> got(ring);
        uint32_t next = 0;
        std::string wrong;
        while (next < records && wrong.empty() && queue.wait_for_records(stop)) {
            while (queue.has_records() && wrong.empty()) {
                Head head;
                queue.get(&head, sizeof head);
                if (head.seq != next || head.count == 0 || head.count > ring - sizeof(Head)) {
                    wrong = "record " + std::to_string(next) + " came as " + std::to_string(head.seq) + " with " +
                            std::to_string(head.count) + " bytes";
                    break;
                }
                queue.get(got.data(), head.count);
                for (uint32_t i = 0; i < head.count && wrong.empty(); ++i)
                    if (got[i] != byte_of(head.seq, i))
                        wrong = "record " + std::to_string(head.seq) + ": byte " + std::to_string(i) + " of " +
                                std::to_string(head.count) + " is not its own";
                queue.done();
                ++next;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(10));
        }
        // After a wrong read the ring's order is lost: take bytes until the writer
        // is through, so that it does not wait for room for ever.
        while (!writer_done.load()) {
            uint8_t scrap;
            if (queue.has_records()) queue.get(&scrap, 1);
        }
        writer.join();
        EXPECT_EQ(wrong, "");
        EXPECT_EQ(next, records);
    }
}

// The reader shows what it has done only now and then; settle must still
// return once, and only once, every record put has been acted on, whether
// the reader sleeps or spins between batches.
TEST(CommandQueue, SettleReturnsWhenEveryRecordIsDone) {
    for (int spin : {0, 5000}) {
        SCOPED_TRACE("reader spins " + std::to_string(spin));
        CommandQueue<1024> queue;
        queue.set_reader_spin(spin);
        std::atomic<uint32_t> acted{0};
        std::atomic<bool> stop{false};
        std::thread reader([&] {
            while (queue.wait_for_records(stop)) {
                while (queue.has_records()) {
                    uint32_t seq;
                    queue.get(&seq, sizeof seq);
                    if (seq % 97 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
                    acted.fetch_add(1);
                    queue.done();
                }
            }
        });
        uint32_t put = 0;
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 1 + round * 13; ++i, ++put) queue.put(&put, sizeof put);
            queue.settle();
            ASSERT_EQ(acted.load(), put) << "round " << round;
        }
        stop.store(true);
        queue.wake_reader();
        reader.join();
    }
}

}  // namespace
