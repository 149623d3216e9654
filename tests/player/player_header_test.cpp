// The stream header report: what row 1 shows for the first three bytes of a
// file, and how a refused stream ends the program before the decoder sees it.
#include <gtest/gtest.h>

#include <string>

#include "support/board_log.h"
#include "support/player_rig.h"
#include "support/screen.h"
#include "support/temp_dir.h"

using support::PlayerRig;
using support::ProgramEnd;
using support::sdi_segments;

namespace {

// Runs one tiny file per case through the player and compares the first console rows, the
// program's end state and the bytes that reached the decoder. Each case carries its file and the
// expected outcome, and one parameterised test body checks them all, branching on whether the
// stream is refused. A separate test plays two files on the same rig, because leftovers on row 1
// only show up across runs.
const char* const kRefusal = "Wrong format of a stream.";

struct HeaderCase {
    const char* what;
    // Its length matters too: some cases have fewer than three bytes, others bytes after the
    // header.
    std::string bytes;  // the whole file
    // For a refused stream this holds just the fields accepted before the bad one, so a bad layer
    // still leaves "mpeg 1".
    const char* row1;   // as the console dump shows it
    bool refused;
};

// Takes ints because values such as 0xFB would be a narrowing error in a list of signed chars.
// Appending one by one also keeps zero bytes, where a C string would end.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back((char)b);
    return s;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeaderCase; failures then show the case name.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

class HeaderReport : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderReport, RowOneAndTheDecoder) {
    const HeaderCase& c = GetParam();
    // Declared before the rig so that the directory outlives it.
    support::TempDir d;
    d.file("MUSIC/H.MP3", c.bytes);
    PlayerRig rig(d.root());
    rig.start();
    ASSERT_EQ(pc::chdir("MUSIC"), 0);

    ProgramEnd end = rig.play("H.MP3");

    EXPECT_EQ(support::console_line(rig.vga(), 1), c.row1);
    std::vector<std::string> tracks = sdi_segments(rig.board_log(), rig.sdi_dump());
    // Fatal on mismatch, since tracks[1] is indexed below.
    ASSERT_EQ(tracks.size(), 2u) << "start-up and this run, one reset each";
    if (c.refused) {
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(support::console_line(rig.vga(), 2), kRefusal);
        EXPECT_EQ(tracks[1], std::string(2, '\0')) << "no byte of a refused file is sent";
        // Drive and directory stay as the browser left them.
        EXPECT_EQ(rig.machine().drives().current_drive(), 3);
        char cwd[80];
        ASSERT_TRUE(rig.machine().drives().getcwd(cwd, sizeof cwd));
        EXPECT_STREQ(cwd, "D:\\MUSIC");
    } else {
        EXPECT_FALSE(end.exited);
        EXPECT_EQ(support::console_line(rig.vga(), 2), "");
        // The two zeros sent after the reset come first, then the file unchanged, with nothing
        // added behind it.
        EXPECT_EQ(tracks[1], std::string(2, '\0') + c.bytes);
    }
}

// FF FB 90 shows the decoding: FB is 111 11 01 1, giving sync, version 1 and layer III; 90 holds
// bit-rate index 9 (128 kbps) and sample-rate index 0 (44100 Hz). "ID3" is read the same way: 0x44
// gives version 2.5 and layer II, 0x33 gives index 3, 24 kbps. An empty file reports what FF FF FF
// would: layer I, then index 15 refused. The names become test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    FirstThreeBytes, HeaderReport,
    ::testing::Values(
        HeaderCase{"Mpeg1Layer3", B({0xFF, 0xFB, 0x90}), "mpeg 1 layer III 128 kbps 44100 Hz", false},
        HeaderCase{"Mpeg2", B({0xFF, 0xF3, 0x90}), "mpeg 2 layer III 80 kbps 22050 Hz", false},
        HeaderCase{"Mpeg25", B({0xFF, 0xE3, 0x90}), "mpeg 2.5 layer III 80 kbps 11025 Hz", false},
        HeaderCase{"Mpeg1Layer2", B({0xFF, 0xFD, 0x90}), "mpeg 1 layer II 160 kbps 44100 Hz", false},
        HeaderCase{"Mpeg1Layer1", B({0xFF, 0xFF, 0x90}), "mpeg 1 layer I 288 kbps 44100 Hz", false},
        HeaderCase{"Mpeg2Layer1", B({0xFF, 0xF7, 0x90}), "mpeg 2 layer I 144 kbps 22050 Hz", false},
        HeaderCase{"Mpeg2Layer2", B({0xFF, 0xF5, 0x90}), "mpeg 2 layer II 80 kbps 22050 Hz", false},
        HeaderCase{"BitRateIndex0", B({0xFF, 0xFB, 0x00}), "mpeg 1 layer III 0 kbps 44100 Hz", false},
        HeaderCase{"BitRateIndex14Layer1", B({0xFF, 0xFF, 0xE0}), "mpeg 1 layer I 448 kbps 44100 Hz", false},
        HeaderCase{"BitRateIndex14Layer2", B({0xFF, 0xFD, 0xE0}), "mpeg 1 layer II 384 kbps 44100 Hz", false},
        HeaderCase{"BitRateIndex14Layer3", B({0xFF, 0xFB, 0xE0}), "mpeg 1 layer III 320 kbps 44100 Hz", false},
        HeaderCase{"BitRateIndex14Mpeg2Layer1", B({0xFF, 0xF7, 0xE0}), "mpeg 2 layer I 256 kbps 22050 Hz", false},
        HeaderCase{"BitRateIndex14Mpeg25Layer2", B({0xFF, 0xE5, 0xE0}), "mpeg 2.5 layer II 160 kbps 11025 Hz", false},
        HeaderCase{"Mpeg1At48000", B({0xFF, 0xFB, 0x94}), "mpeg 1 layer III 128 kbps 48000 Hz", false},
        HeaderCase{"Mpeg1At32000", B({0xFF, 0xFB, 0x98}), "mpeg 1 layer III 128 kbps 32000 Hz", false},
        HeaderCase{"Mpeg2At24000", B({0xFF, 0xF3, 0x94}), "mpeg 2 layer III 80 kbps 24000 Hz", false},
        HeaderCase{"Mpeg2At16000", B({0xFF, 0xF3, 0x98}), "mpeg 2 layer III 80 kbps 16000 Hz", false},
        HeaderCase{"Mpeg25At12000", B({0xFF, 0xE3, 0x94}), "mpeg 2.5 layer III 80 kbps 12000 Hz", false},
        HeaderCase{"Mpeg25At8000", B({0xFF, 0xE3, 0x98}), "mpeg 2.5 layer III 80 kbps 8000 Hz", false},
        // Protection, padding, private bits and what follows change nothing.
        HeaderCase{"OtherBitsIgnored", B({0xFF, 0xFA, 0x93, 0x12, 0x34}), "mpeg 1 layer III 128 kbps 44100 Hz", false},
        HeaderCase{"Id3v2Start", B({'I', 'D', '3', 0x03, 0x00}), "mpeg 2.5 layer II 24 kbps 11025 Hz", false},
        HeaderCase{"SyncRefused", B({0xFF, 0xDF, 0x90}), "", true},
        HeaderCase{"VersionRefused", B({0xFF, 0xEB, 0x90}), "", true},
        HeaderCase{"LayerRefused", B({0xFF, 0xF9, 0x90}), "mpeg 1", true},
        HeaderCase{"BitRateIndex15Refused", B({0xFF, 0xFB, 0xF0}), "mpeg 1 layer III", true},
        HeaderCase{"SampleRateIndex3Refused", B({0xFF, 0xFB, 0x9C}), "mpeg 1 layer III 128 kbps", true},
        HeaderCase{"EmptyFile", "", "mpeg 1 layer I", true},
        HeaderCase{"OneByteFF", B({0xFF}), "", true}),
    [](const ::testing::TestParamInfo<HeaderCase>& test) { return std::string(test.param.what); });

// The long report must come first. The short one overwrites 32 of its 35 characters, so the old
// last three, " Hz", remain and the row ends in "Hz Hz".
TEST(HeaderReportScreen, ShorterReportLeavesTheOldTextBeyondColumn31) {
    support::TempDir d;
    d.file("LONG.MP3", B({0xFF, 0xE3, 0x90}));  // 35 characters
    d.file("SHORT.MP3", B({0xFF, 0xFB, 0x00}));  // 32 characters
    PlayerRig rig(d.root());
    rig.start();
    ASSERT_FALSE(rig.play("LONG.MP3").exited);
    ASSERT_FALSE(rig.play("SHORT.MP3").exited);
    EXPECT_EQ(support::console_line(rig.vga(), 1), "mpeg 1 layer III 0 kbps 44100 Hz Hz");
}

}  // namespace
