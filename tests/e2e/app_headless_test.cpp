#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "support/files.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace {

using support::bin;
using support::read_file;
using support::run_process;
using support::TempDir;

std::vector<std::string> lines_with(const std::string& text, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& line : support::lines(text))
        if (line.find(word) != std::string::npos) found.push_back(line);
    return found;
}

// The console as start-up leaves it: "VOL: 12" at column 68 of row 6, the rest blank.
const std::string startup_console = std::string(5, '\n') + std::string(67, ' ') + "VOL: 12\n" + std::string(24, '\n');

bool is_png(const std::string& bytes, int width, int height) {
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return bytes.size() > 24 && bytes.compare(1, 3, "PNG") == 0 && bytes.compare(12, 4, "IHDR") == 0 &&
           be32(16) == uint32_t(width) && be32(20) == uint32_t(height);
}

TEST(HeadlessRun, BenchProgramEndsByItselfWithItsLogs) {
    TempDir dir;
    auto r = run_process(bin("regblink"), {"--headless", "--board-log", "board.log", "--wire", "wire.log"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string log = read_file(dir.path("board.log"));
    EXPECT_EQ(lines_with(log, " sci-write ").size(), 10u) << log;
    EXPECT_EQ(lines_with(log, " end").size(), 1u) << "the board's last word is written at the end";
    EXPECT_FALSE(read_file(dir.path("wire.log")).empty());
}

TEST(HeadlessRun, SameInputsSameOutputs) {
    // A fast run is deterministic: playing a file twice gives the same logs,
    // audio and screen, byte for byte.
    TempDir a, b;
    std::vector<std::string> args = {"--headless", "--keys", "300ms Down 300ms Enter 1s", "--board-log",
                                     "board.log", "--wav", "out.wav", "--screenshot", "s.png"};
    ASSERT_EQ(run_process(bin("kuvo"), args, a).status, 0);
    ASSERT_EQ(run_process(bin("kuvo"), args, b).status, 0);
    for (const char* name : {"board.log", "out.wav", "s.png"}) {
        EXPECT_FALSE(read_file(a.path(name)).empty()) << name;
        EXPECT_TRUE(read_file(a.path(name)) == read_file(b.path(name))) << name << " differs";
    }
    EXPECT_GT(read_file(a.path("out.wav")).size(), 44u) << "the file played";
}

TEST(HeadlessRun, PlayerStopsAtItsFirstKeyRead) {
    // No script: the start-up screen, then the run ends with status 0.
    TempDir dir;
    auto r = run_process(bin("kuvo"), {"--headless", "--screenshot", "s.png", "--console-dump", "c.txt"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(is_png(read_file(dir.path("s.png")), 640, 480));
    EXPECT_EQ(read_file(dir.path("c.txt")), startup_console);
}

TEST(HeadlessRun, ScriptShotsComeAtTheirTimes) {
    // Down moves the browser's highlight, so the screen before and after differs,
    // in the listing panel only; the end-of-run screenshot is the last one the
    // script took.
    TempDir dir;
    auto r = run_process(bin("kuvo"),
                         {"--headless", "--keys", "300ms shot:before.png Down 300ms shot:after.png dump:after.txt",
                          "--screenshot", "end.png"},
                         dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string before = read_file(dir.path("before.png")), after = read_file(dir.path("after.png"));
    EXPECT_TRUE(is_png(before, 640, 480));
    EXPECT_TRUE(is_png(after, 640, 480));
    EXPECT_EQ(read_file(dir.path("end.png")), after);
    std::vector<uint8_t> before_pixels, after_pixels;
    ASSERT_TRUE(support::read_png_indices(dir.path("before.png"), before_pixels));
    ASSERT_TRUE(support::read_png_indices(dir.path("after.png"), after_pixels));
    EXPECT_FALSE(support::same_pixels(after_pixels.data(), before_pixels.data(), 0, 158, 639, 322));
    EXPECT_TRUE(support::same_pixels(after_pixels.data(), before_pixels.data(), 0, 0, 639, 157));
    EXPECT_TRUE(support::same_pixels(after_pixels.data(), before_pixels.data(), 0, 323, 639, 479));
    EXPECT_EQ(read_file(dir.path("after.txt")), startup_console) << "Down writes no console text";
}

TEST(HeadlessRun, ProgramsOwnStatusComesThrough) {
    // A stream the header report refuses ends the player with status 1,
    // before the script is over.
    TempDir dir;
    dir.file("drive/BAD.MP3", std::string(4096, '\0'));
    std::string drive = dir.path("drive");
    auto r = run_process(bin("kuvo"), {"--headless", "--drive-d", drive, "--keys", "300ms Right 300ms Enter 2s",
                                       "--console-dump", "c.txt"},
                         dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(read_file(dir.path("c.txt")).find("Wrong format of a stream."), std::string::npos)
        << "the screen is written even when the program ends the run";
    EXPECT_EQ(r.err, "kuvo: ended with status 1: stream refused: Wrong format of a stream.\n");
}

TEST(HeadlessRun, SaysHowTheRunEnded) {
    // One line on stderr, the reason told from what the machine saw.
    TempDir dir;
    dir.file("drive/A.MP3", support::fixture("stereo-44k-128.mp3"));
    std::string drive = dir.path("drive");
    const struct {
        const char* keys;
        int status;
        const char* err;
    } cases[] = {
        {"300ms Right 300ms Enter 1s 1 1s", 1, "kuvo: ended with status 1: quit with the 1 key\n"},
        {"300ms Right 300ms Enter 1s", 0, "kuvo: ended with status 0: the key script ended\n"},
    };
    for (const auto& c : cases) {
        auto r = run_process(bin("kuvo"), {"--headless", "--drive-d", drive, "--keys", c.keys}, dir);
        EXPECT_EQ(r.status, c.status) << c.keys << r.err;
        EXPECT_EQ(r.err, c.err) << c.keys;
    }
}

TEST(HeadlessRun, AFullListingSaysOnceHowManyEntriesItLeftOut) {
    // The root holds "..", a directory and 600 files: 102 do not fit. Into
    // the directory and back lists the root again, which says nothing new.
    TempDir dir;
    dir.file("d/SUB/ONE.MP3", "x");
    char name[16];
    for (int i = 0; i < 600; ++i) {
        snprintf(name, sizeof name, "d/F%03d.MP3", i);
        dir.file(name, "");
    }
    auto r = run_process(bin("kuvo"), {"--headless", "--drive-d", "d", "--keys", "500ms Right 200ms Enter 500ms Enter 500ms"},
                         dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "kuvo: D:\\: 102 entries left out of the listing, which holds 500\n"
                     "kuvo: ended with status 0: the key script ended\n");
}

}  // namespace
