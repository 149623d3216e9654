// The board monitor's words for what it sees, when its panel changes, and
// the watch that tells the window title which file is playing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <memory>
#include <string>
#include <vector>
#include "app/audio/sdl_audio.h"
#include "app/window/board_monitor.h"
#include "app/window/stream_watch.h"

namespace {

using app::BoardMonitor;
using vpc::vs1001::BoardStatus;

TEST(BoardMonitorText, StateFormatVolumeAndTransfers) {
    BoardStatus s;
    EXPECT_EQ(BoardMonitor::state_text(nullptr, "no board"), "no board");
    s.in_reset = true;
    s.playing = true;
    EXPECT_EQ(BoardMonitor::state_text(&s, "no board"), "board held in reset");
    s.in_reset = false;
    EXPECT_EQ(BoardMonitor::state_text(&s, "no board"), "playing");
    s.playing = false;
    EXPECT_EQ(BoardMonitor::state_text(&s, "no board"), "board silent");
    s.sine = true;
    EXPECT_EQ(BoardMonitor::state_text(&s, "no board"), "sine test");

    vpc::vs1001::StreamFormat f;
    EXPECT_EQ(BoardMonitor::format_line(f), "no stream found");
    EXPECT_EQ(BoardMonitor::rate_line(f), "");
    f = {true, 10, 3, 2, 128, 44100};
    EXPECT_EQ(BoardMonitor::format_line(f), "MPEG 1 Layer III");
    EXPECT_EQ(BoardMonitor::rate_line(f), "128 kbit/s 44100 Hz stereo");
    f = {true, 25, 2, 1, 8, 8000};
    EXPECT_EQ(BoardMonitor::format_line(f), "MPEG 2.5 Layer II");
    EXPECT_EQ(BoardMonitor::rate_line(f), "8 kbit/s 8000 Hz mono");

    const std::pair<uint8_t, const char*> volumes[] = {
        {0, "0.0 dB"}, {1, "-0.5 dB"}, {12, "-6.0 dB"}, {254 - 1, "-126.5 dB"}, {254, "mute"}, {255, "mute"}};
    for (auto [step, text] : volumes) EXPECT_EQ(BoardMonitor::volume_text(step), text);

    const struct {
        vpc::vs1001::SciTransfer t;
        const char* text;
    } transfers[] = {
        {{0, true, 11, 0x3039}, "W VOL 0x3039"},
        {{0, false, 4, 7}, "R DECODE_TIME 0x0007"},
        {{0, true, 0, 0x0804}, "W MODE 0x0804"},
        {{0, false, 3, 0x9BF7}, "R CLOCKF 0x9BF7"},
        {{0, true, 5, 1}, "W SCI5 0x0001"},
        {{0, false, 200, 0}, "R SCI200 0x0000"},
    };
    for (const auto& c : transfers) EXPECT_EQ(BoardMonitor::transfer_text(c.t), c.text);
    EXPECT_EQ(BoardMonitor::dropouts_text(0), "Host audio dropouts 0");
    EXPECT_EQ(BoardMonitor::dropouts_text(12), "Host audio dropouts 12");
}

TEST(HostAudio, AQueueThatRanDryIsADropout) {
    // SDL's dummy device plays at the rate, into nothing: audio that stops
    // coming for a while runs it dry once; audio that keeps coming, never.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<app::SdlAudioSink> sink = app::SdlAudioSink::open(&error);
    ASSERT_NE(sink, nullptr) << error;
    std::vector<int16_t> tenth(2 * 4410, 100);
    for (int i = 0; i < 3; ++i) sink->write(tenth.data(), 4410, 44100);
    EXPECT_EQ(sink->dropouts(), 0u);
    timespec pause{1, 0};
    nanosleep(&pause, nullptr);
    sink->write(tenth.data(), 4410, 44100);
    EXPECT_EQ(sink->dropouts(), 1u);
}

// The window shows the panel again only when update says it changed: an idle
// board must settle to no change, and anything it shows must count.
TEST(BoardMonitorFrames, ChangedOnlyWhenWhatItShowsChanges) {
    BoardMonitor m("no board");
    BoardStatus s;
    s.fifo_capacity = 2048;
    s.dreq = true;
    const int quiet[2] = {0, 0};
    EXPECT_TRUE(m.update(&s, quiet, 0.016, true, false)) << "the first frame";
    EXPECT_FALSE(m.update(&s, quiet, 0.016, false, false)) << "nothing moved";
    // The strip chart fills a column a frame, then scrolls the same columns.
    int changed = 0;
    for (int i = 0; i < BoardMonitor::chart_columns + 10; ++i) changed += m.update(&s, quiet, 0.016, true, false);
    EXPECT_EQ(changed, BoardMonitor::chart_columns - 1) << "a full chart of one level is the same picture";

    const struct {
        const char* what;
        void (*change)(BoardStatus&);
    } changes[] = {
        {"DREQ", [](BoardStatus& b) { b.dreq = false; }},
        {"FIFO", [](BoardStatus& b) { b.fifo_level = 100; }},
        {"decode time", [](BoardStatus& b) { b.decode_time = 3; }},
        {"volume", [](BoardStatus& b) { b.vol = 0x1010; }},
        {"an SCI transfer", [](BoardStatus& b) { b.sci_count = 1; b.sci_kept = 1; b.sci[0] = {5000, true, 11, 0x3039}; }},
    };
    for (const auto& c : changes) {
        BoardStatus t = s;
        c.change(t);
        EXPECT_TRUE(m.update(&t, quiet, 0.016, false, false)) << c.what;
        EXPECT_TRUE(m.update(&s, quiet, 0.016, false, false)) << c.what << " back";
    }
    const int loud[2] = {20000, 20000};
    EXPECT_TRUE(m.update(&s, loud, 0.016, false, false)) << "the level meters";
    EXPECT_TRUE(m.update(&s, quiet, 0.5, false, false)) << "the meters falling";
    for (int i = 0; i < 200; ++i) m.update(&s, quiet, 0.1, false, false);
    EXPECT_FALSE(m.update(&s, quiet, 0.1, false, false)) << "the meters at rest";
    EXPECT_TRUE(m.update(&s, quiet, 0.016, false, true)) << "paused shows";
    EXPECT_FALSE(m.update(&s, quiet, 0.016, false, true));
    EXPECT_TRUE(m.update(&s, quiet, 0.016, false, false)) << "resumed shows";
}

TEST(BoardMonitorFrames, PausedInTheHeadingAndTheChartsLegend) {
    // The words in their cells: each glyph cell of a row holds some lit pixels
    // where text is, so a row is compared as the monitor's own canvas text.
    BoardMonitor m("no board"), reference("no board");
    BoardStatus s;
    s.fifo_capacity = 2048;
    const int quiet[2] = {0, 0};
    m.update(&s, quiet, 0, false, true);
    app::Canvas expected(BoardMonitor::width, 16, 1);
    expected.text(8, 0, "BOARD MONITOR", 15, 1);
    expected.text(BoardMonitor::width - 8 - 6 * 8, 0, "paused", 14, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < BoardMonitor::width; ++x)
            ASSERT_EQ(m.canvas().pixel(x, y), expected.pixel(x, y)) << "heading at " << x << "," << y;
    // The legend under the chart names its two lines in their colours.
    app::Canvas legend(BoardMonitor::width, 16, 0);
    int x = legend.text(20, 0, "FIFO fill", 7, 0);
    legend.text(x + 28, 0, "DREQ (up: wants data)", 7, 0);
    for (int y = 0; y < 16; ++y)
        for (int px = 20; px < 300; ++px) {
            uint8_t got = m.canvas().pixel(px, 128 + y), want = legend.pixel(px, y);
            if (px >= x && px < x + 28) continue;  // the DREQ swatch
            ASSERT_EQ(got, want) << "legend at " << px << "," << y;
        }
    EXPECT_EQ(m.canvas().pixel(10, 128 + 7), 2) << "the FIFO's swatch is the chart's green";
    EXPECT_EQ(m.canvas().pixel(x + 18, 128 + 5), 14) << "DREQ's swatch is the chart's yellow";
}

TEST(StreamWatch, TheFileWhosePositionMovesIsPlaying) {
    app::StreamWatch watch;
    using Open = std::vector<pc::host::OpenStream>;
    const uint64_t ms = 1000;
    EXPECT_EQ(watch.look({}, 0), "");
    // Just opened: nothing moved yet.
    EXPECT_EQ(watch.look(Open{{"/d/MUSIC/Song One.mp3", 0}}, 10 * ms), "");
    EXPECT_EQ(watch.look(Open{{"/d/MUSIC/Song One.mp3", 2048}}, 20 * ms), "Song One.mp3");
    // A short stand-still is still playing; a long one, or a closed file, is not.
    EXPECT_EQ(watch.look(Open{{"/d/MUSIC/Song One.mp3", 2048}}, 400 * ms), "Song One.mp3");
    EXPECT_EQ(watch.look(Open{{"/d/MUSIC/Song One.mp3", 2048}}, 600 * ms), "");
    EXPECT_EQ(watch.look(Open{{"/d/MUSIC/Song One.mp3", 4096}}, 610 * ms), "Song One.mp3");
    EXPECT_EQ(watch.look({}, 620 * ms), "");
    // Of two open files, the one being read.
    EXPECT_EQ(watch.look(Open{{"/d/A.MP3", 100}, {"/d/B.MP3", 0}}, 700 * ms), "");
    EXPECT_EQ(watch.look(Open{{"/d/A.MP3", 100}, {"/d/B.MP3", 10}}, 710 * ms), "B.MP3");
}

}  // namespace
