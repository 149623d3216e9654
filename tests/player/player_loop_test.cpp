// The player's start-up and main loop: start values and furniture, the
// pacing of browser keys, and whole-program runs with keys on the clock.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "VS1001.h"
#include "player/keys.h"
#include "player/kuvo.h"
#include "runtime/pc.h"
#include "support/board_log.h"
#include "support/browser_screen.h"
#include "support/player_rig.h"
#include "support/screen.h"
#include "support/temp_dir.h"

using support::browser_shows;
using support::console_cells;
using support::dotdot;
using support::graphics_screen;
using support::Highlight;
using support::listing_entries;
using support::no_board;
using support::PlayerRig;
using support::same_pixels;
using support::TempDir;
using Names = std::vector<std::string>;

namespace {

// A file the header report accepts (MPEG 1 layer III, 128 kbit/s, 44.1 kHz)
// and short enough for the prefill to send whole.
std::string ShortStream() {
    std::string bytes = "\xFF\xFB\x90";
    bytes.resize(1000, '\0');
    return bytes;
}

TEST(PlayerStartUp, SetsStartValuesAndDrawsTheFurnitureAndTheRoot) {
    TempDir tree;
    tree.dir("MUSIC");
    tree.file("A.MP3");
    PlayerRig rig(tree.root());
    Player& s = rig.state();
    // Whatever an earlier run left behind.
    memset(&s, 0x55, sizeof s);
    s.fp = nullptr;
    mode = 0x81;
    rig.start();

    EXPECT_EQ(s.key, 0);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.w, 0u);
    EXPECT_EQ(s.vol, 0);
    EXPECT_EQ(s.f, 0);
    EXPECT_EQ(s.g, 0);
    EXPECT_EQ(s.b, 0);
    EXPECT_EQ(s.c, 0);
    for (int16_t v : {s.l, s.k, s.n, s.kold, s.u, s.x, s.z}) EXPECT_EQ(v, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(listing_entries(s), (Names{dotdot, "MUSIC", "A.MP3"}));
    EXPECT_EQ(s.m, 2);

    const vpc::Vga& vga = rig.vga();
    EXPECT_TRUE(vga.graphics());
    EXPECT_EQ(console_cells(vga, 6, 68, 75), "VOL: 12 ");
    auto labels = graphics_screen();
    labels->setcolor(pc::DARKGRAY);
    labels->outtextxy(480, 48, "bass/treble enhancer");
    labels->outtextxy(492, 60, "virtual surround");
    // No clock box yet; the labels dark grey.
    EXPECT_TRUE(same_pixels(vga, *labels, 256, 0, 639, 79));
    EXPECT_TRUE(browser_shows(vga, "D:\\", {dotdot, "MUSIC", "A.MP3"}, 0, Highlight::Wide));

    // The decoder gets its start sequence and neither a volume nor the mode word.
    auto events = support::parse_board_log(rig.board_log());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().event, "hwreset");
    EXPECT_EQ(support::sci_writes(events), (std::vector<std::string>{"0 0004", "3 9bf7"}));
    EXPECT_EQ(rig.sdi_dump(), std::string(2, '\0'));
}

// Passes until a held key acts, counted from the current pass.
long PassesUntil(PlayerRig& rig, const std::function<bool()>& acted, long limit) {
    for (long pass = 1; pass <= limit; pass++) {
        BrowserPass(&rig.state());
        if (acted()) return pass;
    }
    return -1;
}

TEST(BrowserPacing, NoBrowserKeyActsBefore49001PassesHaveGoneBy) {
    struct Case {
        const char* what;
        uint8_t key;
        int rights;  // moves made first (each then waits its own pacing)
    };
    TempDir tree;
    tree.dir("SUB");
    for (int i = 0; i < 12; i++) tree.file("F" + std::to_string(i) + ".TXT");
    for (Case c : {Case{"Down", KEY_DOWN, 0}, Case{"Right", KEY_RIGHT, 0},
                   Case{"Enter on SUB", KEY_ENTER, 1}, Case{"2, the playlist", KEY_2, 0}}) {
        SCOPED_TRACE(c.what);
        PlayerRig rig(tree.root(), no_board());
        rig.start();
        for (int i = 0; i < c.rights; i++) rig.browser_key(KEY_RIGHT);
        rig.state().w = 0;  // as start-up leaves it
        Player& s = rig.state();
        auto before = std::make_unique<vpc::Vga>(rig.vga());
        rig.hold(c.key);
        // Every acting key leaves w at 0 and the pass makes it 1.
        uint16_t before_pass = s.w;
        auto reset = [&] {
            bool acted = before_pass > 49000 && s.w == 1;
            before_pass = s.w;
            return acted;
        };
        long acted = PassesUntil(rig, reset, 60000);
        EXPECT_EQ(acted, 49002);
        EXPECT_FALSE(same_pixels(rig.vga(), *before));
    }
}

TEST(BrowserPacing, HeldKeyRepeatsEvery49001PassesAndStopsOnRelease) {
    TempDir tree;
    for (int i = 0; i < 30; i++) tree.file("F" + std::to_string(i) + ".TXT");
    PlayerRig rig(tree.root(), no_board());
    rig.start();
    Player& s = rig.state();
    rig.hold(KEY_DOWN);
    int16_t x = s.x;
    auto moved = [&] {
        if (s.x == x) return false;
        x = s.x;
        return true;
    };
    EXPECT_EQ(PassesUntil(rig, moved, 60000), 49002);
    EXPECT_EQ(s.x, 5);
    EXPECT_EQ(PassesUntil(rig, moved, 60000), 49001);
    EXPECT_EQ(PassesUntil(rig, moved, 60000), 49001);
    EXPECT_EQ(s.x, 15);
    rig.hold(KEY_DOWN + 0x80);
    EXPECT_EQ(PassesUntil(rig, moved, 200000), -1);
    EXPECT_EQ(s.w, 49001u);  // capped: it cannot wrap
}

// Whole runs over a drive D of MUSIC/ROCK and A.MP3: the browser where the keys
// left it, and whether A.MP3 went to the board (once, after its reset's zeros)
// or only the start-up zeros did.
struct ProgramCase {
    const char* name;
    const char* keys;
    std::string path;
    Names names;
    int cell;
    Highlight highlight;
    bool played;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class PlayerProgram : public ::testing::TestWithParam<ProgramCase> {
protected:
    PlayerProgram() {
        tree.dir("MUSIC/ROCK");
        tree.file("A.MP3", ShortStream());
    }
    TempDir tree;
};

TEST_P(PlayerProgram, EndsInTheBrowserTheKeysLeadTo) {
    const ProgramCase& c = GetParam();
    PlayerRig rig(tree.root());
    auto end = rig.run_program(c.keys);
    EXPECT_FALSE(end.exited) << "exit status " << end.status;
    EXPECT_TRUE(browser_shows(rig.vga(), c.path, c.names, c.cell, c.highlight));
    const std::string zeros(2, '\0');
    if (c.played) {
        EXPECT_NE(console_cells(rig.vga(), 1, 1, 31), std::string(31, ' ')) << "the run's report stays";
        EXPECT_EQ(rig.sdi_dump(), zeros + zeros + ShortStream());
    } else {
        EXPECT_EQ(console_cells(rig.vga(), 1, 1, 31), std::string(31, ' '));
        EXPECT_EQ(rig.sdi_dump(), zeros);
    }
}

const Names root = {dotdot, "MUSIC", "A.MP3"};

INSTANTIATE_TEST_SUITE_P(
    Runs, PlayerProgram,
    ::testing::Values(
        ProgramCase{"NoKeysStayInTheBrowser", "5s", "D:\\", root, 0, Highlight::Wide, false},
        // Into MUSIC, into ROCK, back up with ROCK highlighted narrow.
        ProgramCase{"ArrowsAndEnterWalkTheTree", "300ms Right 150ms Enter 150ms Right 150ms Enter 150ms Enter 300ms",
                    "D:\\MUSIC", {dotdot, "ROCK"}, 1, Highlight::Narrow, false},
        // Start-up itself takes ~111 ms of decoder waits; a tap right after it
        // falls inside the first 49000 passes.
        ProgramCase{"KeyTooSoonAfterStartUpDoesNothing", "112ms Right 500ms", "D:\\", root, 0, Highlight::Wide, false},
        // A.MP3 plays to its end; its file stays open there. The 1 key in the
        // browser must not replay it (its header would now read as end of file).
        ProgramCase{"OneKeyAfterARunStartsNothing", "300ms Right 150ms Right 150ms Enter 1s 1 150ms +1 300ms -1 500ms",
                    "D:\\", root, 2, Highlight::Wide, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
