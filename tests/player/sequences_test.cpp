// The decoder's register sequences as the virtual board sees them.
#include <gtest/gtest.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "VS1001.h"
#include "support/board_log.h"
#include "support/board_rig.h"

namespace {

using support::BoardEvent;
using support::BoardRig;
using support::events_named;
using support::sci_writes;

// The whole log once the board has had its last word.
std::vector<BoardEvent> finished(BoardRig& rig) {
    // The log is read only after finish, because the board logs some events, such as the count of
    // data bytes, at the very end.
    rig.finish();
    return rig.events();
}

// Returns a pointer into `events`, so the vector has to outlive it, or null when nothing matches.
// Empty `fields` accept the first event of that name whatever its fields are.
const BoardEvent* first(const std::vector<BoardEvent>& events, const std::string& event,
                        const std::vector<std::string>& fields = {}) {
    for (const BoardEvent& e : events)
        if (e.event == event && (fields.empty() || e.fields == fields)) return &e;
    return nullptr;
}

// The time of a register write includes the transfer's own few dozen accesses.
void expect_gap(uint64_t from, uint64_t to, uint64_t delay_us) {
    // The times are unsigned: if `to` came before `from`, the difference would wrap to a huge
    // value and the upper bound below would fail. A delay of 1000 accepts 1000 to 1199.
    EXPECT_GE(to - from, delay_us);
    EXPECT_LT(to - from, delay_us + 200);
}

TEST(Sequences, InitDecoder) {
    BoardRig rig;
    InitDecoder();
    std::vector<BoardEvent> events = finished(rig);
    std::string log = rig.log.text();
    SCOPED_TRACE(log);

    EXPECT_EQ(sci_writes(events), (std::vector<std::string>{"0 0004", "3 9bf7"}));
    EXPECT_TRUE(events_named(events, "sci-read").empty());
    const BoardEvent* reset = first(events, "hwreset");
    const BoardEvent* mode = first(events, "sci-write", {"0", "0004"});
    const BoardEvent* soft = first(events, "softreset");
    const BoardEvent* clock = first(events, "sci-write", {"3", "9bf7"});
    const BoardEvent* sdi = first(events, "sdi");
    // All five pointers are dereferenced below, so a missing event has to stop the test here.
    ASSERT_TRUE(reset && mode && soft && clock && sdi);
    EXPECT_EQ(events_named(events, "hwreset").size(), 1u);
    EXPECT_LE(reset->t, 2u);  // the pulse is the first thing on the wire
    expect_gap(reset->t, mode->t, 1000);
    // The soft reset may carry the same time as the mode write that causes it, but the clock word
    // has to come strictly later.
    EXPECT_LE(mode->t, soft->t);
    EXPECT_LT(soft->t, clock->t);
    expect_gap(mode->t, clock->t, 100000);
    // The two zero bytes come 10 ms after the clock word and are logged at the end.
    EXPECT_EQ(sdi->fields, std::vector<std::string>{"2"});
    EXPECT_GE(sdi->t, clock->t + 10000);
    // The length is given because a string built from the bare literal would end at its first zero
    // byte.
    EXPECT_EQ(rig.dump.text(), std::string("\0\0", 2));
    EXPECT_EQ(rig.board().reg(REG_CLOCKF), 0x9BF7);
}

// The same two register writes as in InitDecoder, but the mode write is due within 100 us of the
// start, as there is no pulse to wait for.
TEST(Sequences, SoftResetHasNoResetPulse) {
    BoardRig rig;
    SoftReset();
    std::vector<BoardEvent> events = finished(rig);
    SCOPED_TRACE(rig.log.text());
    EXPECT_TRUE(events_named(events, "hwreset").empty());
    EXPECT_EQ(sci_writes(events), (std::vector<std::string>{"0 0004", "3 9bf7"}));
    const BoardEvent* mode = first(events, "sci-write", {"0", "0004"});
    const BoardEvent* clock = first(events, "sci-write", {"3", "9bf7"});
    ASSERT_TRUE(mode && clock);
    EXPECT_LT(mode->t, 100u);
    expect_gap(mode->t, clock->t, 100000);
    EXPECT_EQ(events_named(events, "softreset").size(), 1u);
    EXPECT_EQ(rig.dump.text(), std::string("\0\0", 2));
}

// The mode functions work on the global `mode` and write the whole word to register 0, even when
// no bit changes. Clearing the enhancer of 0x81 leaves 0x01, logged as "0 0001".
TEST(Sequences, ModeBits) {
    struct Case {
        const char* name;
        int16_t mode_before;
        std::function<void()> run;
        std::vector<std::string> writes;
        int16_t mode_after;
    };
    const Case cases[] = {
        {"clear the enhancer of both", 0x81, [] { ClearModeBits(MODE_ENHANCER); }, {"0 0001"}, 0x01},
        {"clear what is already clear", 0x00, [] { ClearModeBits(MODE_SURROUND); }, {"0 0000"}, 0x00},
        {"set twice", 0x00,
         [] {
             SetModeBits(MODE_ENHANCER);
             SetModeBits(MODE_ENHANCER);
         },
         {"0 0080", "0 0080"}, 0x80},
        {"soft reset keeps the effect copy", 0x80,
         [] {
             // SoftReset writes 0004 to the register but leaves `mode` at 0x80, so the next
             // SetModeBits sends 0x80 and 0x01 together as 0081.
             SoftReset();
             EXPECT_EQ(mode, 0x80);
             SetModeBits(MODE_SURROUND);
         },
         {"0 0004", "3 9bf7", "0 0081"}, 0x81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig;
        // Only the global is set, not the board's register, so the expected writes show that the
        // new word is worked out from the copy.
        mode = c.mode_before;
        c.run();
        EXPECT_EQ(mode, c.mode_after);
        EXPECT_EQ(sci_writes(finished(rig)), c.writes) << rig.log.text();
        EXPECT_EQ(rig.board().reg(REG_MODE), uint16_t(c.mode_after));
    }
    // `mode` outlives each rig, so it is put back for the tests that follow.
    mode = 0;
}

TEST(Sequences, VolumeSteps) {
    // Both channels get the step's attenuation, step 0 the loudest.
    const uint16_t registers[12] = {0x0101, 0x0202, 0x0303, 0x0505, 0x0808, 0x0C0C,
                                    0x1414, 0x2121, 0x3737, 0x5A5A, 0x9494, 0xFEFE};
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        BoardRig rig;
        // Step 3, for example, has to give one write, logged as "11 0505", with the same
        // attenuation in both bytes.
        SetVolume(step);
        char logged[16];
        snprintf(logged, sizeof logged, "11 %04x", registers[step]);
        EXPECT_EQ(sci_writes(finished(rig)), std::vector<std::string>{logged});
        EXPECT_EQ(rig.board().reg(REG_VOL), registers[step]);
    }
}

TEST(Sequences, DecodeTimeIsARegisterRead) {
    BoardRig rig;
    EXPECT_EQ(ReadDecodeTime(), 0);  // fresh board, nothing played
    std::vector<BoardEvent> events = finished(rig);
    std::vector<BoardEvent> reads = events_named(events, "sci-read");
    // Exactly one read, checked before reads[0] is touched. Its fields are the register and the
    // value read.
    ASSERT_EQ(reads.size(), 1u) << rig.log.text();
    EXPECT_EQ(reads[0].fields, (std::vector<std::string>{"4", "0000"}));
    EXPECT_TRUE(events_named(events, "sci-write").empty());
}

}  // namespace
