// The invariants the fast paths rely on without testing them: in the builds
// that check them (Debug, sanitizers), breaking one stops the run at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "support/audio.h"
#include "vpc/held_writes.h"
#include "vpc/vs1001/command_queue.h"
#include "vpc/vs1001/decode_worker.h"
#include "vpc/vs1001/input_fifo.h"
#include "vpc/vs1001/stream_window.h"

namespace {

// Pushes the held-write buffer, stream window, FIFO, command queue and decode worker just past
// their limits, then takes most of them exactly up to those limits. Each entry here pairs a label
// with a call that must kill the process. The loop runs it as a death test, so the damage stays in
// a child process and the next entry starts unaffected. The second test makes its calls in the
// test process itself, where a broken invariant would end the whole run.
struct Case {
    const char* name;
    std::function<void()> breaks;
};

TEST(Invariants, ABrokenOneStopsTheRun) {
#if !KUVO_ASSERTS
    // Returns from the test, so a build without the checks never makes the calls below.
    GTEST_SKIP() << "invariants are checked in the Debug and sanitizer builds";
#endif
    // The child runs the program afresh up to its own death statement instead of carrying on from
    // a fork, so the function statics below start unused there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<Case> cases = {
        {"a run of no writes", [] { vpc::HeldWrites().open_run(0); }},
        {"a run longer than the buffer", [] { vpc::HeldWrites().open_run(vpc::HeldWrites::capacity + 1); }},
        {"a string longer than a byte's",
         [] {
             vpc::HeldWrites held;
             held.open_run(vpc::HeldWrites::capacity);
             held.keep_string(vpc::HeldWrites::string_max + 1);
         }},
        {"a stream window opened over one that holds writes",
         [] {
             static const uint8_t writes[18] = {};
             vpc::vs1001::StreamWindow window;
             window.open(writes, 0, 1, 0x80, 1, 100);
             // Nothing has emptied the window since the first open, so this call breaks the rule.
             window.open(writes, 19, 1, 0x80, 1, 100);
         }},
        {"a stream window of more polls than it keeps",
         [] {
             static const uint8_t writes[18] = {};
             vpc::vs1001::StreamWindow().open(writes, 0, 1, 0x80, vpc::vs1001::StreamWindow::max_polls + 1, 100);
         }},
        {"more bytes at once than the FIFO has room for",
         [] {
             static vpc::vs1001::InputFifo fifo;
             static const uint8_t bytes[16] = {};
             // Leaves room for 8 bytes, so the 9 put next are one too many.
             for (int i = 0; i < vpc::vs1001::InputFifo::capacity - 8; ++i) fifo.put(0);
             fifo.put_all(bytes, 9);
         }},
        {"a put larger than the queue",
         [] {
             static vpc::vs1001::CommandQueue<64> queue;
             uint8_t bytes[64] = {};
             uint32_t head = 0;
             // 4 bytes of head and 64 of payload make 68, over the queue's 64, though either part
             // alone would fit.
             queue.put(&head, sizeof head, bytes, sizeof bytes);
         }},
        {"a feed larger than a record counts",
         [] {
             support::CapturedAudio sink;
             // Megabytes of ring: not on the stack.
             auto worker = std::make_unique<vpc::vs1001::DecodeWorker>(&sink, false);
             std::vector<uint8_t> bytes(UINT16_MAX + 1);
             worker->fed(bytes.data(), bytes.size());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dying is not enough: the child's error output must contain this text, so a crash from
        // another cause fails the case.
        EXPECT_DEATH(c.breaks(), "invariant broken");
    }
}

// Within the limits nothing stops: the largest of each.
TEST(Invariants, TheLargestAllowedPass) {
    vpc::HeldWrites held;
    held.open_run(vpc::HeldWrites::capacity);
    EXPECT_TRUE(held.keep_string(vpc::HeldWrites::string_max));
    held.open_run(1);
    vpc::vs1001::CommandQueue<64> queue;
    uint8_t bytes[60] = {};
    uint32_t head = 0;
    // 4 + 60 fills the 64 bytes exactly.
    queue.put(&head, sizeof head, bytes, sizeof bytes);
    EXPECT_EQ(queue.unpublished(), 64u);
    static const uint8_t writes[18] = {};
    vpc::vs1001::StreamWindow window;
    window.open(writes, 0, 1, 0x80, vpc::vs1001::StreamWindow::max_polls, 100);
    EXPECT_TRUE(window.holds());
    vpc::vs1001::InputFifo fifo;
    std::vector<uint8_t> all(vpc::vs1001::InputFifo::capacity, 0x5A);
    fifo.put_all(all.data(), int(all.size()));
    EXPECT_TRUE(fifo.full());
}

}  // namespace
