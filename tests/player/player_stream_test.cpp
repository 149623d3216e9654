// Streaming through the virtual board: what reaches the decoder, how a run
// ends, and what the live keys do to the registers, the screen and the sound.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cmath>
#include <string>

#include "VS1001.h"
#include "player/clock_display.h"
#include "player/kuvo.h"
#include "player/playback.h"
#include "runtime/host/host_files.h"
#include "runtime/pc.h"
#include "support/audio.h"
#include "support/board_log.h"
#include "support/fixtures.h"
#include "support/player_rig.h"
#include "support/screen.h"

using support::BoardEvent;
using support::events_named;
using support::fixture;
using support::parse_board_log;
using support::PlayerRig;
using support::ProgramEnd;
using support::sdi_segments;
using support::short_audio;
using support::untagged;

namespace {

// Built by count, since a literal "\0\0" would give an empty string. The expected tracks start
// with these two bytes, which the track reset sends ahead of the file.
const std::string kZeros(2, '\0');

std::string Repeat(const std::string& bytes, int times) {
    std::string out;
    for (int i = 0; i < times; i++) out += bytes;
    return out;
}

// About six seconds of 44.1 kHz stereo.
std::string LongSong() { return Repeat(untagged(fixture("stereo-44k-128.mp3")), 3); }

// The last segment: this run's reset zeros and stream bytes.
std::string LastTrack(PlayerRig& rig) {
    std::vector<std::string> tracks = sdi_segments(rig.board_log(), rig.sdi_dump());
    return tracks.empty() ? std::string() : tracks.back();
}

// Events after the last soft reset of the log.
std::vector<BoardEvent> SinceLastReset(const std::string& log) {
    std::vector<BoardEvent> all = parse_board_log(log), out;
    // Clearing at each reset leaves what followed the last one; a log without a reset comes back
    // whole.
    for (const BoardEvent& e : all) {
        if (e.event == "softreset") out.clear();
        else out.push_back(e);
    }
    return out;
}

// Values written to register `reg`, repeats of the same value merged.
std::vector<std::string> Writes(const std::vector<BoardEvent>& events, const std::string& reg) {
    // Only neighbouring repeats merge, so a value that returns later is kept: 0505 0808 0505 stays
    // three entries. Register and value are compared as the log's text, hence "11" and not 11.
    std::vector<std::string> out;
    for (const BoardEvent& e : events_named(events, "sci-write"))
        if (e.fields.size() == 2 && e.fields[0] == reg && (out.empty() || out.back() != e.fields[1]))
            out.push_back(e.fields[1]);
    return out;
}

class Stream : public support::RigOverTree {};

struct SizeCase {
    const char* what;
    size_t bytes;  // 0: the whole fixture
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.what; }

class StreamSizes : public Stream, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StreamSizes, DecoderGetsTheResetZerosThenTheWholeFile) {
    std::string mp3 = untagged(fixture("stereo-44k-128.mp3"));
    if (GetParam().bytes) mp3.resize(GetParam().bytes);
    d.file("SONG.MP3", mp3);
    rig.start();

    ProgramEnd end = rig.play("SONG.MP3");

    EXPECT_FALSE(end.exited);
    EXPECT_EQ(LastTrack(rig), kZeros + mp3);
    EXPECT_TRUE(events_named(parse_board_log(rig.board_log()), "overflow").empty()) << rig.board_log();
    ASSERT_NE(rig.state().fp, nullptr) << "the file stays open after its run";
    EXPECT_TRUE(pc::feof(rig.state().fp));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StreamSizes,
                         ::testing::Values(SizeCase{"Short", 1500}, SizeCase{"Exactly2048", 2048},
                                           SizeCase{"Longer", 0}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(Stream, FileWithBothTagsIsSentUnchanged) {
    std::string mp3 = fixture("stereo-22k-64-id3.mp3");
    d.file("TAGGED.MP3", mp3);
    rig.start();
    ASSERT_FALSE(rig.play("TAGGED.MP3").exited);
    EXPECT_EQ(LastTrack(rig), kZeros + mp3);
}

TEST_F(Stream, FileThatCannotBeOpenedStartsNoRun) {
    std::string mp3 = short_audio();
    d.file("SONG.MP3", mp3);
    d.dir("DIR.MP3");
    rig.start();
    ASSERT_FALSE(rig.play("SONG.MP3").exited);
    // Taken after a good run: a later soft reset or a change in row 1 would show that a failed
    // open still began a track.
    const std::string row1 = support::console_line(rig.vga(), 1);
    const size_t resets = events_named(parse_board_log(rig.board_log()), "softreset").size();
    Player& s = rig.state();

    for (const char* name : {"DIR.MP3", "GONE.MP3"}) {
        SCOPED_TRACE(name);
        // A key left from the run before would hide one set by StartPlayback. The passes also
        // differ in fp: the song's file is still open on the first, and fp is already null on the
        // second.
        s.key = 0;
        StartPlayback(&s, name);
        EXPECT_EQ(s.start, 0);
        EXPECT_EQ(s.key, 0);
        EXPECT_EQ(s.fp, nullptr) << "the file held before is closed";
        LoopPass(&s);  // the loop head finds no start command
        EXPECT_EQ(events_named(parse_board_log(rig.board_log()), "softreset").size(), resets);
        EXPECT_EQ(support::console_line(rig.vga(), 1), row1) << "the report area is untouched";
    }
}

// A host file that fails one read at `fail_at`, then carries on.
struct Flaky {
    std::string data;
    size_t pos = 0;
    size_t fail_at = 0;
    bool failed = false;

    static ssize_t Read(void* cookie, char* buf, size_t size) {
        auto* f = static_cast<Flaky*>(cookie);
        // The error comes once, when the position stands exactly on fail_at. Later reads deliver
        // data again, so a player that read on after the error would send extra bytes and be
        // caught.
        if (!f->failed && f->pos == f->fail_at) {
            f->failed = true;
            return -1;
        }
        size_t end = std::min(f->data.size(), f->pos + size);
        // A read that would cross fail_at is cut short there, or the position would jump over it
        // and the error would not come: with fail_at 1000 a 4096-byte read returns 1000 bytes and
        // the next call returns -1.
        if (!f->failed && f->pos < f->fail_at) end = std::min(end, f->fail_at);
        memcpy(buf, f->data.data() + f->pos, end - f->pos);
        ssize_t n = (ssize_t)(end - f->pos);
        f->pos = end;
        return n;
    }
    static int Seek(void* cookie, off64_t* offset, int whence) {
        auto* f = static_cast<Flaky*>(cookie);
        off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off64_t)f->pos : (off64_t)f->data.size();
        off64_t to = base + *offset;
        if (to < 0) return -1;
        f->pos = std::min((size_t)to, f->data.size());
        *offset = (off64_t)f->pos;
        return 0;
    }
};

TEST_F(Stream, ReadErrorEndsTheRunAsTheEndOfTheFileDoes) {
    std::string mp3 = LongSong();
    for (size_t fail_at : {1000u, 5000u}) {  // in the prefill, while streaming
        SCOPED_TRACE(fail_at);
        rig.start();
        // The FILE calls back into this object, so the object must outlive it; the pc::fclose at
        // the end of the pass runs before it goes out of scope.
        Flaky flaky{mp3, 0, fail_at, false};
        cookie_io_functions_t io{};
        io.read = &Flaky::Read;
        io.seek = &Flaky::Seek;
        FILE* host = fopencookie(&flaky, "rb", io);
        ASSERT_NE(host, nullptr);
        Player& s = rig.state();
        // Putting the file straight into the state skips StartPlayback, so TrackReset is called
        // here; it sends the zeros that the expected track begins with.
        s.fp = pc::host::adopt_file(host);
        TrackReset(&s);
        ProgramEnd end = rig.call([&] { PlayStream(&s); });
        EXPECT_FALSE(end.exited);
        EXPECT_TRUE(pc::ferror(s.fp));
        EXPECT_EQ(LastTrack(rig), kZeros + mp3.substr(0, fail_at)) << "nothing after the failed read";
        pc::fclose(s.fp);
        s.fp = nullptr;
    }
}

TEST_F(Stream, EscStopsAtOnceAndTheBrowserResumes) {
    std::string mp3 = LongSong();
    d.file("SONG.MP3", mp3);
    rig.start();
    rig.keys("1s Esc");
    ASSERT_FALSE(rig.play("SONG.MP3").exited);
    std::string sent = LastTrack(rig);
    // More than the zeros and 2048 bytes shows that streaming was under way; less than half the
    // file shows that Esc cut it short.
    ASSERT_GT(sent.size(), 2u + 2048u);
    EXPECT_LT(sent.size(), mp3.size() / 2);
    EXPECT_EQ(sent, kZeros + mp3.substr(0, sent.size() - 2));
    ASSERT_NE(rig.state().fp, nullptr);
    EXPECT_FALSE(pc::feof(rig.state().fp));
}

TEST_F(Stream, UpAndDownDoNothingInASingleRun) {
    std::string mp3 = LongSong();
    d.file("SONG.MP3", mp3);
    rig.start();
    // The presses fall about 1, 1.3 and 1.6 seconds into a six-second song, so a key that stopped
    // or skipped the track would shorten what is sent.
    rig.keys("1s Up 300ms Down 300ms Up");
    ASSERT_FALSE(rig.play("SONG.MP3").exited);
    EXPECT_EQ(LastTrack(rig), kZeros + mp3);
    EXPECT_EQ(rig.state().k, 0);
}

TEST_F(Stream, ClockShowsTheDecodeTime) {
    d.file("SONG.MP3", LongSong());
    rig.start();
    rig.keys("3500ms Esc");
    ASSERT_FALSE(rig.play("SONG.MP3").exited);
    int16_t decoded = ReadDecodeTime();
    EXPECT_GE(decoded, 2);
    EXPECT_EQ(rig.state().f, decoded);
    // Drawing that time again changes no pixel of the box.
    vpc::Vga before = rig.vga();
    OutClock(decoded);
    EXPECT_TRUE(support::same_pixels(rig.vga(), before, 477, 7, 638, 41));
}

// Root mean square of one channel over [from, to) seconds.
double Rms(const support::CapturedAudio& audio, int channel, double from, double to) {
    // Samples are interleaved left and right, so a frame number is doubled to get an index: 0.2 s
    // at 44100 Hz is frame 8820, sample 17640. Adding `channel` (0 or 1) and stepping by 2 stays
    // on one channel.
    size_t a = 2 * (size_t)(from * audio.rate()), b = 2 * (size_t)(to * audio.rate());
    b = std::min(b, audio.samples.size());
    double sum = 0;
    size_t n = 0;
    for (size_t i = a + channel; i < b; i += 2, n++) sum += (double)audio.samples[i] * audio.samples[i];
    return n ? std::sqrt(sum / n) : 0;
}

TEST_F(Stream, VolumeKeysWriteTheVolumeRegisterAndQuietenTheSound) {
    d.file("SONG.MP3", LongSong());
    rig.start();
    // Four taps quieter, one louder, then held quieter to the bottom.
    rig.keys("1s U 200ms U 200ms U 200ms U 200ms I 500ms +U 1500ms -U");
    ASSERT_FALSE(rig.play("SONG.MP3").exited);
    rig.finish();

    std::vector<std::string> vol = Writes(SinceLastReset(rig.board_log()), "11");
    EXPECT_EQ(vol, (std::vector<std::string>{"0202", "0303", "0505", "0808", "0505", "0808", "0c0c",
                                             "1414", "2121", "3737", "5a5a", "9494", "fefe"}));
    EXPECT_EQ(rig.state().vol, 11);
    EXPECT_EQ(support::console_line(rig.vga(), 6).substr(67), "VOL: 1");

    const support::CapturedAudio& audio = rig.audio();
    ASSERT_GT(audio.rate(), 0u);
    // The first window ends before the first key at 1 s; the second starts after the hold, which
    // runs from about 2.3 to 3.8 s. The floor of 500 keeps a silent capture from passing the
    // ratio.
    double loud = Rms(audio, 0, 0.2, 0.9), quiet = Rms(audio, 0, 4.5, 5.5);
    EXPECT_GT(loud, 500);
    EXPECT_LT(quiet, loud / 100);
}

TEST_F(Stream, EffectKeysWriteTheModeWordAndRedrawTheirLabels) {
    d.file("SONG.MP3", LongSong());
    rig.start();
    // L sets 0x80, P sets 0x01, K clears 0x80 and O clears 0x01, so the word goes 0080, 0081, 0081
    // again (merged by Writes), 0001, 0000, 0001.
    rig.keys("1s L 200ms P 200ms L 200ms K 200ms O 200ms P 300ms Esc");
    ASSERT_FALSE(rig.play("SONG.MP3").exited);
    // L again rewrites the same word; K and O change only their own bit.
    EXPECT_EQ(Writes(SinceLastReset(rig.board_log()), "0"),
              (std::vector<std::string>{"0080", "0081", "0001", "0000", "0001"}));
    EXPECT_EQ(mode, 0x01);
    // Surround on (white), enhancer off (dark grey).
    EXPECT_GT(support::count_pixels(rig.vga(), 492, 60, 619, 67, 15), 0);
    // The boxes are the labels' extents at 8 pixels a character: 16 characters from 492 end at
    // 619, 20 from 480 end at 639. Requiring none of the other colour catches a label redrawn only
    // in part.
    EXPECT_EQ(support::count_pixels(rig.vga(), 492, 60, 619, 67, 8), 0);
    EXPECT_GT(support::count_pixels(rig.vga(), 480, 48, 639, 55, 8), 0);
    EXPECT_EQ(support::count_pixels(rig.vga(), 480, 48, 639, 55, 15), 0);
}

// Energy of left + right against left - right over [from, to) seconds.
void SumAndDifference(const support::CapturedAudio& audio, double from, double to, double* sum,
                      double* difference) {
    size_t a = 2 * (size_t)(from * audio.rate()), b = std::min(2 * (size_t)(to * audio.rate()), audio.samples.size());
    *sum = *difference = 0;
    // Equal channels put the energy in the sum, opposite ones in the difference: l = r = 100 adds
    // 40000 and 0, while l = 100 with r = -100 adds 0 and 40000.
    for (size_t i = a; i + 1 < b; i += 2) {
        double l = audio.samples[i], r = audio.samples[i + 1];
        *sum += (l + r) * (l + r);
        *difference += (l - r) * (l - r);
    }
}

TEST_F(Stream, SurroundInvertsTheLeftChannel) {
    // A mono stream: both channels equal until the surround is on.
    d.file("MONO.MP3", Repeat(untagged(fixture("mono-16k-32.mp3")), 2));
    rig.start();
    rig.keys("2500ms P");
    ASSERT_FALSE(rig.play("MONO.MP3").exited);
    rig.finish();
    ASSERT_GT(rig.audio().rate(), 0u);
    double sum, difference;
    SumAndDifference(rig.audio(), 0.3, 2.0, &sum, &difference);
    EXPECT_LT(difference, sum / 100) << "before: in phase";
    SumAndDifference(rig.audio(), 3.5, 5.5, &sum, &difference);
    EXPECT_LT(sum, difference / 100) << "after: left inverted";
}

TEST_F(Stream, HeldVolumeKeyStepsOnceInSixServicePasses) {
    d.file("SONG.MP3", LongSong());
    rig.start();
    // Set before the run, so the track reset sends step 11 and the hold has the full way down to
    // 0.
    rig.state().vol = 11;
    rig.keys("1s +I 1500ms -I");
    ASSERT_FALSE(rig.play("SONG.MP3").exited);

    // A service pass reads the decode time once, after its key tests.
    std::vector<int> reads_between;
    // -1 means no volume write seen yet, and reads before it are not counted. Each later write
    // closes a gap and restarts the count at 0.
    int reads = -1;
    for (const BoardEvent& e : SinceLastReset(rig.board_log())) {
        if (e.event == "sci-read" && !e.fields.empty() && e.fields[0] == "4" && reads >= 0) reads++;
        if (e.event == "sci-write" && !e.fields.empty() && e.fields[0] == "11") {
            if (reads >= 0) reads_between.push_back(reads);
            reads = 0;
        }
    }
    // The first write is the reset's own (step 11); then eleven steps to 0.
    ASSERT_EQ(reads_between.size(), 11u);
    // Gap 0 runs from the reset's write to the first step and includes the second before the key
    // press, so its length is not fixed; the ten gaps between steps are.
    for (size_t i = 1; i < reads_between.size(); i++) EXPECT_EQ(reads_between[i], 6) << i;
    EXPECT_EQ(rig.state().vol, 0);
    EXPECT_EQ(support::console_line(rig.vga(), 6).substr(67), "VOL: 12");
}

TEST_F(Stream, EffectsAndVolumeAreSentAgainAfterEachTrackReset) {
    std::string mp3 = untagged(fixture("stereo-44k-128.mp3"));
    d.file("A.MP3", mp3);
    d.file("B.MP3", mp3.substr(0, 1500));
    rig.start();
    // Start-up sends neither.
    EXPECT_TRUE(Writes(parse_board_log(rig.board_log()), "11").empty());
    EXPECT_EQ(Writes(parse_board_log(rig.board_log()), "0"), std::vector<std::string>{"0004"});

    // Nothing to restore: the reset alone.
    ASSERT_FALSE(rig.play("B.MP3").exited);
    EXPECT_TRUE(Writes(SinceLastReset(rig.board_log()), "11").empty());
    EXPECT_TRUE(Writes(SinceLastReset(rig.board_log()), "0").empty());

    // L leaves mode 0x80 and U volume step 1, the state the next track's reset has to bring back.
    rig.keys("500ms L 200ms U 200ms Esc");
    ASSERT_FALSE(rig.play("A.MP3").exited);
    ASSERT_EQ(mode, 0x80);
    ASSERT_EQ(rig.state().vol, 1);
    ASSERT_FALSE(rig.play("B.MP3").exited);
    rig.finish();

    // Right after the reset's clock word and zero bytes, before the stream.
    std::vector<BoardEvent> after = SinceLastReset(rig.board_log());
    std::vector<std::string> seen;
    for (const BoardEvent& e : after) {
        std::string line = e.event;
        for (const std::string& f : e.fields) line += " " + f;
        seen.push_back(line);
        if (seen.size() == 5) break;
    }
    // The order is the point: mode and volume must be in place before stream data arrives. 0202 is
    // volume step 1, and the 1500 bytes of B.MP3 go out as one burst.
    EXPECT_EQ(seen, (std::vector<std::string>{"sci-write 3 9bf7", "sdi 2", "sci-write 0 0080",
                                              "sci-write 11 0202", "sdi 1500"}));
}

// A header the report accepts, then zeros: the decoder takes every byte in
// hunting for a frame and never drops its data request. Twenty seconds of
// port time to send whole.
std::string Swallowed() { return std::string("\xFF\xFB\x90\x64", 4) + std::string(1 << 20, '\0'); }

struct SwallowedCase {
    const char* name;
    const char* key;
    bool exits;          // the 1 key ends the program
    const char* reg;     // else the register it writes, or null when it stops the run
    unsigned within_ms;  // from the press; the volume keys wait for six service passes
};

void PrintTo(const SwallowedCase& c, std::ostream* os) { *os << c.name; }

class KeysWhileTheDecoderSwallows : public Stream, public ::testing::WithParamInterface<SwallowedCase> {};

TEST_P(KeysWhileTheDecoderSwallows, ActInBoundedTime) {
    const SwallowedCase& c = GetParam();
    const std::string mp3 = Swallowed();
    d.file("ZEROS.MP3", mp3);
    rig.start();
    // The clock counts microseconds: 200000 is the 200 ms wait before the press. It has to be read
    // before play() moves time on.
    const uint64_t pressed = rig.machine().clock().now() + 200000;
    // The key stays down for 5 s, longer than the 4.5 s the volume case may take. The Esc after
    // it, at about 5.4 s, ends the run for keys that do not, well before the whole file could be
    // sent.
    rig.keys(std::string("200ms +") + c.key + " 5s -" + c.key + " 200ms +Esc 1500ms -Esc");

    ProgramEnd end = rig.play("ZEROS.MP3");
    const uint64_t ended = rig.machine().clock().now();

    EXPECT_EQ(end.exited, c.exits);
    if (c.exits) {
        EXPECT_EQ(end.status, 1);
    }
    // A key that ends the run has acted when play() returns; for the others it is the first write
    // to their register since the reset. With no effect or volume set, the reset writes neither
    // register, so that write is the key's.
    uint64_t acted = ended;
    if (c.reg) {
        acted = 0;
        for (const BoardEvent& e : events_named(SinceLastReset(rig.board_log()), "sci-write"))
            if (!e.fields.empty() && e.fields[0] == c.reg) {
                acted = e.t;
                break;
            }
        ASSERT_GT(acted, pressed) << "never acted";
    }
    // The arithmetic is unsigned: an `acted` before the press would wrap to a huge number and fail
    // too.
    EXPECT_LT(acted - pressed, 1000ull * c.within_ms);
    EXPECT_LT(LastTrack(rig).size(), mp3.size() / 2) << "the rest is not sent";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysWhileTheDecoderSwallows,
                         ::testing::Values(SwallowedCase{"Esc", "Esc", false, nullptr, 1000},
                                           SwallowedCase{"One", "1", true, nullptr, 1000},
                                           SwallowedCase{"Enhancer", "L", false, "0", 1000},
                                           SwallowedCase{"Volume", "U", false, "11", 4500}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
