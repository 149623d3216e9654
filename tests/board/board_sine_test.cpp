// The sine test and the audio path after the decoder: volume per channel,
// differential output, the enhancer, and the clock word's speed and pitch.
#include <gtest/gtest.h>

#include <math.h>

#include "VS1001.h"
#include "support/attached_machine.h"
#include "support/audio.h"
#include "support/board_rig.h"
#include "support/fixtures.h"

using support::BoardRig;

namespace {

void send(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) SDIWrite(b);
}
void sine_start(uint8_t n) { send({0x53, 0xEF, 0x6E, n, 0, 0, 0, 0}); }
void sine_exit() { send({0x45, 0x78, 0x69, 0x74, 0, 0, 0, 0}); }

// A second of tone `n` through whatever registers were set before.
void one_second_of(BoardRig& rig, uint8_t n) {
    sine_start(n);
    pc::delay(1000);
    sine_exit();
    rig.finish();
}

}  // namespace

TEST(BoardSine, StartSequenceChoosesRateAndTone) {
    struct Case {
        uint8_t n;
        unsigned rate, tone;
    };
    // k = n - 48: rate k mod 9, tone rate * (k div 9 + 1) / 32.
    const Case cases[] = {{0x3E, 16000, 1000}, {48, 44100, 1378}, {49, 48000, 1500},
                          {76, 48000, 6000},   {119, 8000, 2000}, {54, 11025, 344}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.n));
        BoardRig rig;
        sine_start(c.n);
        EXPECT_TRUE(rig.board().sine_active());
        EXPECT_EQ(DREQ(), 0);
        // Bytes in sine mode are not queued.
        send({1, 2, 3, 4, 5});
        EXPECT_EQ(rig.board().fifo_level(), 0);
        pc::delay(1000);
        sine_exit();
        EXPECT_FALSE(rig.board().sine_active());
        rig.finish();

        auto on = rig.events("sine-on");
        ASSERT_EQ(on.size(), 1u) << rig.log.text();
        char nn[4];
        snprintf(nn, sizeof nn, "%02x", c.n);
        EXPECT_EQ(on[0].fields, (std::vector<std::string>{nn, std::to_string(c.rate), std::to_string(c.tone)}));
        EXPECT_EQ(rig.events("sine-off").size(), 1u);

        EXPECT_EQ(rig.audio.rates, std::vector<unsigned>{c.rate});
        auto left = rig.audio.channel(0);
        EXPECT_NEAR(double(left.size()), double(c.rate), c.rate / 500.0);
        EXPECT_NEAR(double(support::rising_crossings(left, 0, left.size())), double(c.tone), 2.0);
        EXPECT_EQ(rig.audio.channel(1), left);
        EXPECT_EQ(support::peak(left, 0, left.size()), 16384);  // -6 dBFS
    }
}

TEST(BoardSine, OnlyAHuntingDecoderTakesTheStartSequence) {
    struct Case {
        const char* name;
        uint8_t n;
        bool after_stream;
    };
    const Case cases[] = {{"n below the range", 47, false},
                          {"n above the range", 120, false},
                          {"after a frame was decoded", 0x3E, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig;
        if (c.after_stream) {
            auto bytes = support::fixture("mono-8k-vbr.mp3");
            support::stream(bytes, 0, 4000);
        }
        sine_start(c.n);
        EXPECT_FALSE(rig.board().sine_active());
        EXPECT_TRUE(rig.events("sine-on").empty());
    }
}

// A board with nothing watching its bytes takes them on its quickest path;
// the exit pattern must still end the test there.
TEST(BoardSine, TheExitEndsTheTestWhateverWatchesTheBytes) {
    struct Case {
        const char* name;
        bool dump, vcd;
    };
    const Case cases[] = {{"nothing", false, false}, {"an SDI dump", true, false}, {"a waveform", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::MemFile log, dump, vcd;
        vpc::MachineConfig config;
        config.board_log = log.get();
        config.sdi_dump = c.dump ? dump.get() : nullptr;
        config.vcd = c.vcd ? vcd.get() : nullptr;
        config.text_out = nullptr;
        support::AttachedMachine machine(config);
        sine_start(0x3E);
        ASSERT_TRUE(machine->board()->sine_active());
        // The exit's bytes one short, then among others.
        send({0x45, 0x78, 0x69, 0x74, 0, 0, 0, 1, 0x45, 0x78, 0x69, 0x74, 0, 0, 0});
        EXPECT_TRUE(machine->board()->sine_active());
        send({0, 0x11, 0x22});
        EXPECT_FALSE(machine->board()->sine_active());
        machine->finish();
        auto off = support::events_named(support::parse_board_log(log.text()), "sine-off");
        EXPECT_EQ(off.size(), 1u) << log.text();
    }
}

TEST(BoardSine, AfterTheExitAStreamDecodes) {
    BoardRig rig;
    sine_start(0x3E);
    pc::delay(200);
    sine_exit();
    // The exit's writes reach the board and what played reaches the sink before it is counted.
    rig.board().sync(rig.machine->clock().now());
    size_t sine_frames = rig.audio.frames();
    auto bytes = support::fixture("mono-8k-vbr.mp3");
    auto facts = support::stream_facts(bytes);
    support::stream(bytes);
    pc::delay(2500);
    rig.finish();
    EXPECT_EQ(rig.audio.rates, (std::vector<unsigned>{16000, 8000}));
    EXPECT_NEAR(double(rig.audio.frames() - sine_frames), double(facts.samples()), 576.0);
}

TEST(BoardAudio, VolumeAttenuatesEachChannel) {
    struct Case {
        uint16_t vol;
        int left, right;
    };
    // The tone's 16384 less 0.5 dB a step: 1 step 15467, 12 steps (6 dB) 8211,
    // 40 steps (20 dB) 1638, 253 steps nothing that rounds above 0.
    const Case cases[] = {
        {0x0000, 16384, 16384}, {0x0C00, 8211, 16384}, {0x0028, 16384, 1638}, {0x0101, 15467, 15467},
        {0xFD00, 0, 16384},     {0x00FE, 16384, 0},    {0xFEFE, 0, 0},        {0xFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vol);
        BoardRig rig;
        SCIWrite(REG_VOL, c.vol);
        one_second_of(rig, 0x3E);
        auto left = rig.audio.channel(0), right = rig.audio.channel(1);
        ASSERT_GT(left.size(), 15000u);
        EXPECT_NEAR(support::peak(left, 0, left.size()), c.left, 1);
        EXPECT_NEAR(support::peak(right, 0, right.size()), c.right, 1);
    }
}

TEST(BoardAudio, VolumeChangesTakeEffectWhenWritten) {
    BoardRig rig;
    sine_start(0x3E);
    pc::delay(500);
    SCIWrite(REG_VOL, 0xFEFE);
    pc::delay(500);
    sine_exit();
    rig.finish();
    auto left = rig.audio.channel(0);
    ASSERT_NEAR(double(left.size()), 16000.0, 40.0);
    EXPECT_EQ(support::peak(left, 0, 7990), 16384);
    EXPECT_EQ(support::peak(left, 8010, left.size()), 0);
}

TEST(BoardAudio, DifferentialOutputInvertsTheLeftChannel) {
    for (uint16_t setting : {uint16_t(0), uint16_t(MODE_SURROUND)}) {
        SCOPED_TRACE(setting);
        BoardRig rig;
        SCIWrite(REG_MODE, setting);
        one_second_of(rig, 0x3E);
        auto left = rig.audio.channel(0), right = rig.audio.channel(1);
        ASSERT_EQ(left.size(), right.size());
        ASSERT_GT(left.size(), 0u);
        size_t mismatches = 0;
        for (size_t i = 0; i < left.size(); ++i)
            mismatches += left[i] != (setting ? int16_t(-right[i]) : right[i]);
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST(BoardAudio, EnhancerLiftsBassAndTrebleMoreThanTheMiddle) {
    // Peaks of the second half of each channel, without and with the enhancer.
    struct Peaks {
        int left, right;
    };
    auto peaks = [](bool on, auto&& play) {
        BoardRig rig;
        SCIWrite(REG_MODE, on ? MODE_ENHANCER : 0);
        play(rig);
        auto l = rig.audio.channel(0), r = rig.audio.channel(1);
        return Peaks{support::peak(l, l.size() / 2, l.size()), support::peak(r, r.size() / 2, r.size())};
    };
    auto lift = [](int with, int without) { return 20 * log10(double(with) / without); };

    // 80 Hz left, 1 kHz right, decoded.
    auto stream = [](BoardRig& rig) {
        support::stream(support::fixture("bass-22k-64.mp3"));
        pc::delay(1200);
        rig.finish();
    };
    Peaks plain = peaks(false, stream), lifted = peaks(true, stream);
    EXPECT_GT(lift(lifted.left, plain.left), 4.0);
    EXPECT_NEAR(lift(lifted.right, plain.right), 0.0, 1.0);

    // 12 kHz at 48 kHz from the sine test.
    auto treble = [](BoardRig& rig) { one_second_of(rig, 48 + 9 * 7 + 1); };
    plain = peaks(false, treble);
    lifted = peaks(true, treble);
    EXPECT_GT(lift(lifted.left, plain.left), 3.0);
}

TEST(BoardAudio, ClockWordSetsSpeedAndPitch) {
    // Speed and pitch scale by the 14.318 MHz crystal over the clock the word
    // claims (its low fifteen bits in 2 kHz units; 0 claims 24.576 MHz; the
    // doubler bit changes nothing); the model plays a word far below the
    // crystal at most four times too fast, so a second of it stays some 64000
    // samples, not 10^8.
    struct Case {
        uint16_t clockf;
        unsigned sine_heard;    // the 16 kHz sine test as played with this word
        unsigned stream_heard;  // a 44.1 kHz stream; 0: not fed, the port cannot keep up
    };
    const Case cases[] = {{0x9BF7, 16000, 44100}, {0x1BF7, 16000, 44100}, {0x0000, 9322, 25693},
                          {0x37EE, 8000, 22050},  {0x0DFC, 31996, 88188}, {0x0800, 55930, 0},
                          {0x06FE, 63991, 0},     {0x0001, 63991, 0},     {0x8001, 63991, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockf);
        {
            SCOPED_TRACE("sine test");
            BoardRig rig;
            SCIWrite(REG_CLOCKF, c.clockf);
            one_second_of(rig, 0x3E);
            EXPECT_EQ(rig.audio.rates, std::vector<unsigned>{c.sine_heard});
            auto left = rig.audio.channel(0);
            EXPECT_NEAR(double(left.size()), double(c.sine_heard), c.sine_heard / 500.0);
            // The tone's period in samples stays: its pitch moves with the speed.
            EXPECT_NEAR(double(support::rising_crossings(left, 0, left.size())), left.size() / 16.0, 2.0);
        }
        if (!c.stream_heard) continue;
        SCOPED_TRACE("stream");
        BoardRig rig;
        SCIWrite(REG_CLOCKF, c.clockf);
        auto bytes = support::fixture("stereo-44k-128.mp3");
        auto facts = support::stream_facts(bytes);
        uint64_t start = rig.machine->clock().now();
        support::stream(bytes);
        // Play on until the audio stops growing; how long that took is the speed.
        uint64_t done = 0;
        size_t frames = 0;
        for (int i = 0; i < 1000 && !done; ++i) {
            pc::delay(10);
            rig.board().sync(rig.machine->clock().now());
            if (rig.audio.frames() == frames && frames >= facts.samples() - facts.samples_per_frame)
                done = rig.machine->clock().now();
            frames = rig.audio.frames();
        }
        ASSERT_NE(done, 0u);
        EXPECT_EQ(rig.audio.rates, std::vector<unsigned>{c.stream_heard});
        EXPECT_NEAR(double(frames), double(facts.samples()), double(facts.samples_per_frame));
        double seconds = double(done - start) / 1e6;
        EXPECT_NEAR(seconds, double(frames) / c.stream_heard, 0.05);
        // DECODE_TIME keeps counting the stream's own seconds.
        EXPECT_EQ(ReadDecodeTime(), int(frames / 44100));
    }
}
