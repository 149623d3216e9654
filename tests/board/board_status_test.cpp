// What an instrument sees of the board through its status: the lines, the
// FIFO, the format its decoder found, the registers, the counts of trouble
// and the last SCI transfers.
#include <gtest/gtest.h>

#include "VS1001.h"
#include "support/board_rig.h"
#include "support/fixtures.h"

using support::BoardRig;
using support::fixture;
using support::stream;
using vpc::vs1001::BoardStatus;
using vpc::vs1001::SciTransfer;

namespace {

BoardStatus status_of(BoardRig& rig) {
    BoardStatus s;
    rig.board().status(&s);
    return s;
}

}  // namespace

TEST(BoardStatus, PowerOnAndReset) {
    {
        BoardRig warm;
        BoardStatus s = status_of(warm);
        EXPECT_FALSE(s.in_reset);
        EXPECT_TRUE(s.dreq);
        EXPECT_EQ(s.fifo_level, 0);
        EXPECT_EQ(s.fifo_capacity, 2048);
        EXPECT_FALSE(s.playing);
        EXPECT_FALSE(s.format.known);
        EXPECT_EQ(s.clockf, 0x9BF7);
        EXPECT_EQ(s.sci_count, 0u);
    }
    BoardRig cold(true);
    BoardStatus s = status_of(cold);
    EXPECT_TRUE(s.in_reset);
    EXPECT_FALSE(s.dreq);
    EXPECT_EQ(s.clockf, 0);
}

TEST(BoardStatus, KeepsTheLastSciTransfersInOrder) {
    BoardRig rig;
    SCIWrite(REG_VOL, 0x3039);
    RegPeek(REG_VOL);
    RegPeek(REG_DECODE_TIME);
    BoardStatus s = status_of(rig);
    ASSERT_EQ(s.sci_count, 3u);
    ASSERT_EQ(s.sci_kept, 3);
    const struct {
        bool write;
        int address;
        uint16_t value;
    } first[] = {{true, REG_VOL, 0x3039}, {false, REG_VOL, 0x3039}, {false, REG_DECODE_TIME, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.sci[i].write, first[i].write) << i;
        EXPECT_EQ(s.sci[i].address, first[i].address) << i;
        EXPECT_EQ(s.sci[i].value, first[i].value) << i;
    }
    EXPECT_LE(s.sci[0].at_us, s.sci[1].at_us);
    // Past the history, the newest are kept, oldest first.
    for (uint16_t v = 1; v <= 20; ++v) SCIWrite(REG_VOL, v);
    s = status_of(rig);
    EXPECT_EQ(s.sci_count, 23u);
    ASSERT_EQ(s.sci_kept, BoardStatus::history);
    for (int i = 0; i < BoardStatus::history; ++i) EXPECT_EQ(s.sci[i].value, 20 - BoardStatus::history + 1 + i);
    // The same transfer again and again is one entry that counts them.
    for (int i = 0; i < 50; ++i) RegPeek(REG_DECODE_TIME);
    SCIWrite(REG_VOL, 20);
    s = status_of(rig);
    EXPECT_EQ(s.sci_count, 74u);
    const SciTransfer& polls = s.sci[BoardStatus::history - 2];
    EXPECT_FALSE(polls.write);
    EXPECT_EQ(polls.address, REG_DECODE_TIME);
    EXPECT_EQ(polls.repeats, 50u);
    EXPECT_EQ(s.sci[BoardStatus::history - 1].repeats, 1u) << "a write after the reads is an entry of its own";
    EXPECT_EQ(s.sci[BoardStatus::history - 3].value, 20) << "older entries move up";
}

TEST(BoardStatus, FormatAsTheDecoderFoundIt) {
    const struct {
        const char* file;
        int version, layer, channels;
        unsigned kbps, rate;  // kbps 0: it varies
    } cases[] = {
        {"stereo-44k-128.mp3", 10, 3, 2, 128, 44100},
        {"stereo-48k-320.mp3", 10, 3, 2, 320, 48000},
        // An ID3v2 tag in front: the decoder finds the stream behind it.
        {"stereo-22k-64-id3.mp3", 20, 3, 2, 64, 22050},
        {"mono-16k-32.mp3", 20, 3, 1, 32, 16000},
        {"mono-8k-vbr.mp3", 25, 3, 1, 0, 8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        BoardRig rig;
        auto bytes = fixture(c.file);
        stream(bytes, 0, bytes.size() / 2);
        BoardStatus s = status_of(rig);
        EXPECT_TRUE(s.playing);
        ASSERT_TRUE(s.format.known);
        EXPECT_EQ(s.format.version, c.version);
        EXPECT_EQ(s.format.layer, c.layer);
        EXPECT_EQ(s.format.channels, c.channels);
        if (c.kbps) {
            EXPECT_EQ(s.format.bitrate_kbps, c.kbps);
        }
        EXPECT_GT(s.format.bitrate_kbps, 0u);
        EXPECT_EQ(s.format.rate, c.rate);
        // A soft reset forgets the stream.
        SCIWrite(REG_MODE, 4);
        s = status_of(rig);
        EXPECT_FALSE(s.format.known);
        EXPECT_FALSE(s.playing);
        EXPECT_EQ(s.fifo_level, 0);
    }
}

TEST(BoardStatus, CountsUnderrunsAndLostBytes) {
    BoardRig rig;
    auto bytes = fixture("stereo-44k-128.mp3");
    stream(bytes, 0, bytes.size() / 2);
    pc::delay(700);  // longer than the buffered audio lasts
    DREQ();          // the status is as of the board's last access
    EXPECT_FALSE(status_of(rig).playing);
    stream(bytes, bytes.size() / 2, bytes.size() / 2 + 4000);
    BoardStatus s = status_of(rig);
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.underruns, 1u);
    EXPECT_EQ(s.overflow_bytes, 0u);
    // Bytes sent without looking at DREQ overrun the FIFO.
    for (int i = 0; i < 3000; ++i) SDIWrite(0);
    s = status_of(rig);
    EXPECT_GT(s.overflow_bytes, 0u);
    EXPECT_EQ(s.overflow_bytes, rig.board().overflow_bytes());
}
