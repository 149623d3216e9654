// The ways out of the player: the 1 key during any run, and a refused stream
// header, also in the middle of a playlist.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "player/browser.h"
#include "player/playlist.h"
#include "player/settings.h"
#include "runtime/pc.h"
#include "support/board_log.h"
#include "support/fixtures.h"
#include "support/player_rig.h"
#include "support/screen.h"
#include "support/temp_dir.h"

using support::fixture;
using support::id3v1_tag;
using support::PlayerRig;
using support::ProgramEnd;
using support::sdi_segments;
using support::short_audio;
using support::untagged;

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = (char)std::toupper((unsigned char)c);
    return text;
}

// The current directory of drive D, seen without changing the current drive.
std::string DriveDDirectory(vpc::Drives& drives) {
    int current = drives.current_drive();
    drives.setdisk(3);
    char cwd[80] = "";
    drives.getcwd(cwd, sizeof cwd);
    drives.setdisk(current);
    return cwd;
}

std::string LongSong() {
    std::string mp3 = untagged(fixture("stereo-44k-128.mp3"));
    return mp3 + mp3;
}

// The 1 key leaves drive C current and drive D in the exit directory.
void ExpectLeftByTheOneKey(ProgramEnd end, vpc::Drives& drives) {
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(drives.current_drive(), 2);
    EXPECT_EQ(DriveDDirectory(drives), Upper(EXIT_DIR));
}

class Exit : public support::RigOverTree {};

TEST_F(Exit, OneKeyDuringASingleRun) {
    std::string song = LongSong();
    d.file("MUSIC/SONG.MP3", song);
    rig.start();
    ASSERT_EQ(pc::chdir("MUSIC"), 0);
    rig.keys("1s 1");

    ProgramEnd end = rig.play("SONG.MP3");

    ExpectLeftByTheOneKey(end, rig.machine().drives());
    std::string sent = sdi_segments(rig.board_log(), rig.sdi_dump()).back();
    EXPECT_GT(sent.size(), 2u + 2048u);
    EXPECT_LT(sent.size(), song.size());
    EXPECT_EQ(sent, std::string(2, '\0') + song.substr(0, sent.size() - 2));
}

TEST_F(Exit, OneKeyDuringAPlaylist) {
    d.file("LIST/A.MP3", LongSong() + id3v1_tag("A", "X"));
    d.file("LIST/B.MP3", LongSong() + id3v1_tag("B", "X"));
    rig.start();
    ASSERT_EQ(pc::chdir("LIST"), 0);
    // Refresh the listing the playlist reads: the browser's own walk.
    rig.state().d = 0;
    ScanDir(&rig.state(), nullptr);
    rig.keys("5s 1");  // during the second entry

    ProgramEnd end = rig.call([&] { RunPlaylist(&rig.state()); });

    ExpectLeftByTheOneKey(end, rig.machine().drives());
    EXPECT_EQ(rig.state().k, 1);
    EXPECT_EQ(rig.state().l, 1) << "the playlist never reached its end";
}

TEST_F(Exit, RefusedHeaderInTheMiddleOfAPlaylist) {
    std::string good = short_audio() + id3v1_tag("Good", "X");
    std::string bad = std::string("\xFF\x00\x00", 3) + std::string(500, 'z') + id3v1_tag("Bad", "X");
    d.file("LIST/A.MP3", good);
    d.file("LIST/B.MP3", bad);
    d.file("LIST/C.MP3", good);
    rig.start();
    ASSERT_EQ(pc::chdir("LIST"), 0);
    rig.state().d = 0;
    ScanDir(&rig.state(), nullptr);

    ProgramEnd end = rig.call([&] { RunPlaylist(&rig.state()); });

    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(support::console_line(rig.vga(), 2), "Wrong format of a stream.");
    // Drive and directory stay as they were.
    EXPECT_EQ(rig.machine().drives().current_drive(), 3);
    EXPECT_EQ(DriveDDirectory(rig.machine().drives()), "D:\\LIST");
    rig.finish();
    std::vector<std::string> tracks = sdi_segments(rig.board_log(), rig.sdi_dump());
    ASSERT_EQ(tracks.size(), 3u) << "start-up, A, B; C never starts";
    EXPECT_EQ(tracks[1], std::string(2, '\0') + good + std::string(2048, '\0')) << "A and its tail";
    EXPECT_EQ(tracks[2], std::string(2, '\0'));
}

TEST(ExitProgram, OneKeyAfterEnterOnAFileEndsTheWholeProgram) {
    support::TempDir d;
    d.file("MUSIC/SONG.MP3", LongSong());
    PlayerRig rig(d.root());
    // Into MUSIC (cell 1), then onto SONG.MP3 (cell 1) and play it.
    ProgramEnd end = rig.run_program("300ms Right 200ms Enter 300ms Right 200ms Enter 1s 1 1s");
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1);
    vpc::Drives& drives = rig.machine().drives();
    EXPECT_EQ(drives.current_drive(), 2);
    EXPECT_EQ(DriveDDirectory(drives), Upper(EXIT_DIR));
}

}  // namespace
