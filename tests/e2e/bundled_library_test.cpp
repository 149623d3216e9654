// The music library the build makes for drive D, as a user meets it: each
// piece found through the browser, its stream header and its ID3v1 tag on the
// player's screen, Cyrillic tags as CP866 shows them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using support::bin;
using support::read_file;
using support::run_process;
using support::TempDir;
using testing::HasSubstr;
using testing::StartsWith;

struct Piece {
    const char* name;
    const char* keys;    // from D:\ to the piece: the root lists . BACH BEETHOVN FOLK MOZART, then RUSSIAN TEST
    const char* header;  // the player's report of the first frame
    const char* title;
    const char* artist;
};

void PrintTo(const Piece& p, std::ostream* os) { *os << p.name; }

class BundledLibrary : public testing::TestWithParam<Piece> {};

TEST_P(BundledLibrary, EachPiecePlaysWithItsTag) {
    const Piece& p = GetParam();
    TempDir dir;
    auto r = run_process(bin("kuvo"),
                         {"--headless", "--drive-d", KUVO_SAMPLES, "--keys", std::string("500ms ") + p.keys + " 2s",
                          "--console-dump", "c.txt", "--board-log", "b.log"},
                         dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string console = read_file(dir.path("c.txt"));
    EXPECT_THAT(console, StartsWith(std::string(p.header) + "\n")) << console;
    EXPECT_THAT(console, HasSubstr(std::string("\nnasvanie: ") + p.title + "\n")) << console;
    EXPECT_THAT(console, HasSubstr(std::string("\nispolnitel: ") + p.artist + "\n")) << console;
    // The board took in a good part of a second of the stream and never ran dry.
    std::string log = read_file(dir.path("b.log"));
    EXPECT_THAT(log, HasSubstr(" sdi "));
    EXPECT_THAT(log, testing::Not(HasSubstr(" underrun ")));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, BundledLibrary,
    testing::Values(
        Piece{"Bach", "Right 200ms Enter 500ms Right 200ms Enter", "mpeg 1 layer III 128 kbps 44100 Hz",
              "Prelude in C major, BWV 846", "Johann Sebastian Bach"},
        Piece{"Beethoven", "Right 200ms Right 200ms Enter 500ms Right 200ms Enter",
              "mpeg 1 layer III 192 kbps 48000 Hz", "Ode to Joy", "Ludwig van Beethoven"},
        Piece{"Mozart", "Right 200ms Right 200ms Right 200ms Right 200ms Enter 500ms Right 200ms Enter",
              "mpeg 1 layer III 96 kbps 32000 Hz", "Sonata in C major, K. 545", "Wolfgang Amadeus Mozart"},
        // VBR: the first frame (the one that says so) is what the player reports.
        Piece{"FrereJacques", "Right 200ms Right 200ms Right 200ms Enter 500ms Right 200ms Enter",
              "mpeg 2 layer III 64 kbps 24000 Hz", "Frere Jacques (a round)", "Traditional"},
        // The ID3v2 tag in front misleads the player's header report; it plays all the same.
        Piece{"Greensleeves", "Right 200ms Right 200ms Right 200ms Enter 500ms Right 200ms Right 200ms Enter",
              "mpeg 2.5 layer II 24 kbps 11025 Hz", "Greensleeves", "Traditional"},
        Piece{"Bereza", "Down 200ms Enter 500ms Right 200ms Enter", "mpeg 2 layer III 32 kbps 16000 Hz",
              "Во поле берёза стояла", "Русская народная песня"},
        Piece{"Korobeiniki", "Down 200ms Enter 500ms Right 200ms Right 200ms Enter",
              "mpeg 1 layer III 128 kbps 44100 Hz", "Коробейники", "Русская народная песня"}),
    [](const testing::TestParamInfo<Piece>& test) { return std::string(test.param.name); });

// The ID3v2 tag is really there, in front, and the ID3v1 tag the player reads at the end.
TEST(BundledLibraryFiles, GreensleevesCarriesBothTags) {
    std::string bytes = read_file(std::string(KUVO_SAMPLES) + "/FOLK/GREENSLV.MP3");
    ASSERT_GT(bytes.size(), 128u);
    EXPECT_EQ(bytes.substr(0, 3), "ID3");
    EXPECT_EQ(bytes.substr(bytes.size() - 128, 3), "TAG");
}

}  // namespace
