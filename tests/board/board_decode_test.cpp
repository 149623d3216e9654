// The virtual board decoding real streams in virtual time: audio length and
// rate, DECODE_TIME, DREQ and the FIFO, overflow, soft reset, underrun.
#include <gtest/gtest.h>

#include <random>

#include "VS1001.h"
#include "support/audio.h"
#include "support/board_rig.h"
#include "support/fixtures.h"

using support::BoardRig;
using support::fixture;
using support::stream;
using support::stream_facts;

namespace {

uint64_t now_us(BoardRig& rig) { return rig.machine->clock().now(); }

// Lets `ms` pass, looking only at DREQ now and then, as a player between files.
void play_for(unsigned ms) {
    for (unsigned i = 0; i < ms; i += 100) {
        pc::delay(100);
        DREQ();
    }
}

// What the board has played so far, handed to the sink.
size_t frames_now(BoardRig& rig) {
    rig.board().sync(now_us(rig));
    return rig.audio.frames();
}

struct Tones {
    const char* file;
    unsigned left_hz, right_hz;
};

const Tones fixtures[] = {
    {"stereo-44k-128.mp3", 440, 660}, {"stereo-48k-320.mp3", 1000, 1500}, {"stereo-22k-64-id3.mp3", 500, 700},
    {"mono-16k-32.mp3", 1000, 1000},  {"mono-8k-vbr.mp3", 300, 300},
};

// The tone in the middle of a channel, from its upward zero crossings over 0.5 s.
double tone_hz(const std::vector<int16_t>& x, unsigned rate) {
    size_t from = x.size() / 2 - rate / 4;
    return double(support::rising_crossings(x, from, from + rate / 2)) * 2.0;
}

}  // namespace

TEST(BoardDecode, FixturesPlayWholeAtTheirRate) {
    for (const Tones& t : fixtures) {
        SCOPED_TRACE(t.file);
        BoardRig rig;
        auto bytes = fixture(t.file);
        auto facts = stream_facts(bytes);
        stream(bytes);
        play_for(unsigned(facts.samples() * 1000 / facts.rate) + 500);
        rig.finish();
        EXPECT_EQ(rig.audio.rates, std::vector<unsigned>{facts.rate});
        EXPECT_NEAR(double(rig.audio.frames()), double(facts.samples()), double(facts.samples_per_frame));
        EXPECT_NEAR(tone_hz(rig.audio.channel(0), facts.rate), t.left_hz, t.left_hz * 0.02);
        EXPECT_NEAR(tone_hz(rig.audio.channel(1), facts.rate), t.right_hz, t.right_hz * 0.02);
        EXPECT_TRUE(rig.events("underrun").empty()) << rig.log.text();
        EXPECT_TRUE(rig.events("overflow").empty());
        // Every byte of the file went in, in order.
        EXPECT_TRUE(rig.dump.text() == bytes);
    }
}

TEST(BoardDecode, AFewBytesAreDecodedWithoutMoreComing) {
    // One 144-byte frame and a piece of the next: fewer bytes than the decoder takes at once.
    auto bytes = fixture("mono-16k-32.mp3");
    bytes.resize(200);
    BoardRig rig;
    stream(bytes);
    play_for(1000);
    rig.finish();
    EXPECT_EQ(rig.audio.frames(), 576u);
}

TEST(BoardDecode, RateChangeInOneStreamLosesNothing) {
    BoardRig rig;
    auto first = fixture("stereo-44k-128.mp3"), second = fixture("mono-16k-32.mp3");
    auto a = stream_facts(first), b = stream_facts(second);
    stream(first);
    stream(second);
    play_for(6000);
    rig.finish();
    EXPECT_EQ(rig.audio.rates, (std::vector<unsigned>{44100, 16000}));
    EXPECT_EQ(rig.audio.frames(), a.samples() + b.samples());
    double seconds = double(a.samples()) / 44100 + double(b.samples()) / 16000;
    EXPECT_EQ(ReadDecodeTime(), int(seconds));
    EXPECT_TRUE(rig.events("underrun").empty()) << rig.log.text();
}

TEST(BoardDecode, DecodeTimeCountsWholeSecondsPlayed) {
    BoardRig rig;
    auto bytes = fixture("mono-16k-32.mp3");  // 3.1 s
    size_t sent = 0;
    std::vector<int> seen;
    while (now_us(rig) < 4000000) {
        // Feed like the player: bytes while DREQ asks, otherwise read the time and wait.
        if (sent < bytes.size() && DREQ() == 0) {
            SDIWrite(bytes[sent++]);
            continue;
        }
        rig.board().sync(now_us(rig));
        size_t before = rig.audio.frames();
        int t = ReadDecodeTime();
        rig.board().sync(now_us(rig));
        size_t after = rig.audio.frames();
        EXPECT_GE(t, int(before / 16000));
        EXPECT_LE(t, int(after / 16000));
        if (seen.empty() || seen.back() != t) seen.push_back(t);
        pc::delay(6);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

TEST(BoardDecode, DreqFollowsTheFreeSpaceAndFullFifoLosesBytes) {
    BoardRig rig;
    auto bytes = fixture("stereo-48k-320.mp3");
    stream(bytes, 0, 20000);  // the feed outruns 320 kbit/s, so the FIFO fills
    size_t sent = 20000;
    bool saw_low = false, saw_high = false;
    size_t lost_before = 0;
    // Without looking at DREQ, until some bytes have been lost.
    for (int more = 200; more > 0 && sent < bytes.size(); ++sent) {
        bool asks = DREQ() == 0;  // brings the board up to now; the level is as of then
        int free = 2048 - rig.board().fifo_level();
        EXPECT_EQ(asks, free >= 32) << "free " << free;
        (asks ? saw_high : saw_low) = true;
        if (rig.board().overflow_bytes()) --more;
        else lost_before = sent;
        SDIWrite(bytes[sent]);
    }
    EXPECT_TRUE(saw_high);
    EXPECT_TRUE(saw_low);
    uint64_t lost = rig.board().overflow_bytes();
    EXPECT_GT(lost, 0u);
    EXPECT_LE(lost, sent - lost_before);
    EXPECT_LE(rig.board().fifo_level(), 2048);
    // Decoding drains it again.
    pc::delay(100);
    EXPECT_EQ(DREQ(), 0);
    EXPECT_LT(rig.board().fifo_level(), 2048 - 32);
    rig.finish();
    uint64_t logged = 0;
    for (auto& e : rig.events("overflow")) logged += std::stoull(e.fields.at(0));
    EXPECT_EQ(logged, lost);
    // The lost bytes are in the dump all the same.
    EXPECT_EQ(rig.dump.text().size(), sent);
}

TEST(BoardDecode, SoftResetClearsTheStreamAndKeepsVolumeAndClock) {
    BoardRig rig;
    auto first = fixture("stereo-44k-128.mp3");
    SCIWrite(REG_VOL, 0x2020);
    stream(first, 0, first.size() * 3 / 4);
    ASSERT_GE(ReadDecodeTime(), 1);
    ASSERT_GT(rig.board().fifo_level(), 0);
    SCIWrite(REG_MODE, MODE_RESET);
    EXPECT_EQ(rig.board().fifo_level(), 0);
    EXPECT_EQ(ReadDecodeTime(), 0);
    SoftReset();
    EXPECT_EQ(RegPeek(REG_VOL), 0x2020);
    EXPECT_EQ(uint16_t(RegPeek(REG_CLOCKF)), CLOCK_WORD);
    EXPECT_EQ(RegPeek(REG_MODE), 0) << "the reset bit clears itself";
    SCIWrite(REG_MODE, MODE_RESET | MODE_ENHANCER);
    EXPECT_EQ(RegPeek(REG_MODE), MODE_ENHANCER);
    SCIWrite(REG_MODE, 0);
    // Nothing of the old stream plays on.
    size_t frames = frames_now(rig);
    play_for(500);
    EXPECT_EQ(frames_now(rig), frames);
    // The next stream starts from scratch.
    auto second = fixture("mono-16k-32.mp3");
    auto facts = stream_facts(second);
    stream(second);
    play_for(3500);
    frames_now(rig);
    EXPECT_EQ(rig.audio.rates, (std::vector<unsigned>{44100, 16000}));
    EXPECT_NEAR(double(rig.audio.frames() - frames), double(facts.samples()), 576.0);
    EXPECT_EQ(ReadDecodeTime(), 3);
    auto events = rig.events();
    size_t resets = 0;
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].event == "softreset") {
            ++resets;
            EXPECT_EQ(events[i - 1].event, "sci-write");
            EXPECT_EQ(events[i - 1].fields.at(0), "0");
        }
    EXPECT_EQ(resets, 3u);
}

TEST(BoardDecode, HuntsThroughWhatIsNotAFrame) {
    struct Case {
        const char* name;
        std::string before;
    };
    std::mt19937 random(7);
    std::string junk(3000, '\0');
    for (char& b : junk) b = char(random());
    const Case cases[] = {{"zeros", std::string(3000, '\0')}, {"random bytes", junk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig;
        auto bytes = fixture("stereo-22k-64-id3.mp3");
        auto facts = stream_facts(bytes);
        stream(c.before);
        stream(bytes);
        play_for(2600);
        rig.finish();
        ASSERT_FALSE(rig.audio.rates.empty());
        EXPECT_EQ(rig.audio.rates.back(), 22050u);
        EXPECT_GE(double(rig.audio.frames()), double(facts.samples() - facts.samples_per_frame));
        EXPECT_NEAR(tone_hz(rig.audio.channel(0), 22050), 500, 10);
    }
}

TEST(BoardDecode, UnderrunIsLoggedWhenDataComesBack) {
    BoardRig rig;
    auto bytes = fixture("stereo-44k-128.mp3");
    auto facts = stream_facts(bytes);
    stream(bytes, 0, bytes.size() / 2);
    pc::delay(700);  // the sender stalls; about 170 ms are buffered
    stream(bytes, bytes.size() / 2, bytes.size());
    play_for(2000);
    rig.finish();
    auto underruns = rig.events("underrun");
    ASSERT_EQ(underruns.size(), 1u) << rig.log.text();
    int ms = std::stoi(underruns[0].fields.at(0));
    EXPECT_GT(ms, 450);
    EXPECT_LT(ms, 700);
    // Audio only waited: nothing lost, nothing filled in.
    EXPECT_NEAR(double(rig.audio.frames()), double(facts.samples()), double(facts.samples_per_frame));
}
