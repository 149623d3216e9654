// The board monitor's words for what it sees, and the watch that tells the
// window title which file is playing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <memory>
#include <string>
#include <vector>
#include "app/board_monitor.h"
#include "app/sdl_audio.h"
#include "app/stream_watch.h"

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
