// The screen operations against reference renderings made with the drawing
// primitives on a scratch screen.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "player/clock_display.h"
#include "player/screen.h"
#include "runtime/pc.h"
#include "support/player_rig.h"
#include "support/screen.h"

using support::console_cells;
using support::graphics_screen;
using support::no_board;
using support::PlayerRig;
using support::same_pixels;

namespace {

// Drawing calls take no screen argument and land on the rig's display, read back through screen().
// References are separate Vga objects, so building one leaves the screen under test alone.
class PlayerScreen : public ::testing::Test {
protected:
    PlayerScreen() : rig("", no_board()) { rig.graphics(); }
    vpc::Vga& screen() { return rig.vga(); }
    PlayerRig rig;
};

// The clock box as the primitives draw it: blank, framed, the text at size 4.
std::unique_ptr<vpc::Vga> ClockReference(const char* text) {
    auto ref = graphics_screen();
    ref->settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 4);
    ref->setfillstyle(pc::SOLID_FILL, pc::BLACK);
    // Depth 0 and no top flag make bar3d a filled rectangle with an outline: the blanking and the
    // frame in one call.
    ref->bar3d(477, 7, 638, 41, 0, 0);
    ref->outtextxy(480, 10, text);
    return ref;
}

struct ClockCase {
    int16_t seconds;
    const char* shown;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.seconds << " s as " << c.shown; }

class PlayerClock : public PlayerScreen, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(PlayerClock, ShowsMinutesAndSecondsOverTheLastTime) {
    OutClock(3599);  // a wider time first: the box must be blanked
    OutClock(GetParam().seconds);
    EXPECT_TRUE(same_pixels(screen(), *ClockReference(GetParam().shown)));
}

// Pairs sit on both sides of a carry: 9 and 10, 59 and 60, 599 and 600. 5999 is 99 * 60 + 59, the
// last time whose minutes fit two digits.
INSTANTIATE_TEST_SUITE_P(Times, PlayerClock,
                         ::testing::Values(ClockCase{0, "00:00"}, ClockCase{9, "00:09"},
                                           ClockCase{10, "00:10"}, ClockCase{59, "00:59"},
                                           ClockCase{60, "01:00"}, ClockCase{65, "01:05"},
                                           ClockCase{599, "09:59"}, ClockCase{600, "10:00"},
                                           ClockCase{754, "12:34"}, ClockCase{5999, "99:59"},
                                           // A decoder answering 0xFFFF, or worse.
                                           ClockCase{-1, "00:00"}, ClockCase{-32768, "00:00"}),
                         [](const auto& test) {
                             int16_t seconds = test.param.seconds;
                             // gtest accepts only letters, digits and underscores in these names,
                             // so the sign is spelled out: -1 becomes "Minus1s". Negating as int
                             // gives room for 32768.
                             return (seconds < 0 ? "Minus" + std::to_string(-int(seconds)) : std::to_string(seconds)) + "s";
                         });

TEST_F(PlayerScreen, ClockFromHundredMinutesKeepsOffTheColonAndInsideTheBox) {
    struct Case {
        int16_t seconds;
        const char* minutes;
        const char* secs;
    };
    // 6000 is 100 minutes exactly; 32767, the largest int16_t, is 546 * 60 + 7.
    for (Case c : {Case{6000, "100", "00"}, Case{32767, "546", "07"}}) {
        SCOPED_TRACE(c.seconds);
        OutClock(c.seconds);
        // Empty text yields the blank framed box and leaves size 4 set for the colon and the
        // seconds. Those keep their places from a five-character time: 480 + 2 * 32 = 544 and 480
        // + 3 * 32 = 576.
        auto ref = ClockReference("");
        ref->outtextxy(544, 10, ":");
        ref->outtextxy(576, 10, c.secs);
        ref->settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 2);
        // At size 2 a character is 16 pixels square. Three of them fill 496 to 543, ending right
        // before the colon, and y = 18 centres them against the 32-pixel digits that start at y =
        // 10.
        ref->outtextxy(544 - 16 * 3, 18, c.minutes);
        EXPECT_TRUE(same_pixels(screen(), *ref));
    }
}

TEST_F(PlayerScreen, ClockLeavesSizeOneTextInWhite) {
    auto ref = graphics_screen();
    ref->outtextxy(100, 400, "Ag");
    // 65 takes the normal layout, 6000 the one with minutes at size 2. The text is drawn with
    // whatever state the clock left, and comparing from row 380 down keeps the clock box out of
    // it.
    for (int16_t seconds : {65, 6000}) {
        SCOPED_TRACE(seconds);
        OutClock(seconds);
        pc::outtextxy(100, 400, "Ag");
        EXPECT_TRUE(same_pixels(screen(), *ref, 0, 380, 639, 479));
    }
}

TEST_F(PlayerScreen, VolumeTextLeavesNoStrayDigit) {
    struct Case {
        uint16_t before, after;
        const char* shown;
    };
    // Two trailing blanks wipe what a longer number left. After 10 the digit 0 stands in column
    // 74; "VOL: 9  " starts at 68 and puts its first blank there.
    for (Case c : {Case{10, 9, "VOL: 9  "}, Case{12, 1, "VOL: 1  "}, Case{9, 10, "VOL: 10  "}}) {
        OutVolume(c.before);
        OutVolume(c.after);
        EXPECT_EQ(console_cells(screen(), 6, 68, 67 + (int)std::string(c.shown).size()), c.shown);
        EXPECT_EQ(console_cells(screen(), 6, 1, 67), std::string(67, ' '));
    }
}

TEST_F(PlayerScreen, EffectLabelsRecolourTheSamePixels) {
    struct Case {
        void (*draw)(int16_t on);
        const char* text;
        int x, y;
    };
    for (Case c : {Case{OutEnhancer, "bass/treble enhancer", 480, 48},
                   Case{OutSurround, "virtual surround", 492, 60}}) {
        SCOPED_TRACE(c.text);
        auto off = graphics_screen(), on = graphics_screen();
        off->setcolor(pc::DARKGRAY);
        off->outtextxy(c.x, c.y, c.text);
        on->outtextxy(c.x, c.y, c.text);

        // Built after the fixture's rig, this one is expected to receive the draws. A new one per
        // case keeps the other label off the screen, which is compared whole.
        PlayerRig fresh("", no_board());
        fresh.graphics();
        c.draw(0);
        EXPECT_TRUE(same_pixels(fresh.vga(), *off));
        c.draw(1);
        EXPECT_TRUE(same_pixels(fresh.vga(), *on));
        c.draw(0);
        EXPECT_TRUE(same_pixels(fresh.vga(), *off));
    }
}

TEST_F(PlayerScreen, ClearReportBlanksOnlyTheReportColumns) {
    // The X block is one row taller and nine columns wider than the area ClearReport may blank
    // (rows 1 to 9, columns 1 to 31), so clearing too much shows as well as too little.
    for (int row = 1; row <= 10; row++) {
        pc::gotoxy(1, row);
        pc::printf("%s", std::string(40, 'X').c_str());
    }
    ClearReport();
    for (int row = 1; row <= 9; row++) {
        EXPECT_EQ(console_cells(screen(), row, 1, 31), std::string(31, ' ')) << row;
        EXPECT_EQ(console_cells(screen(), row, 32, 40), std::string(9, 'X')) << row;
    }
    EXPECT_EQ(console_cells(screen(), 10, 1, 40), std::string(40, 'X'));
    EXPECT_EQ(screen().cursor_col(), 1);
    EXPECT_EQ(screen().cursor_row(), 1);
}

struct CellCase {
    int16_t cell;
    int16_t width;
    int right;  // bar's right edge from the cell origin
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << "cell " << c.cell << (c.width == CELL_WIDE ? " wide" : " narrow"); }

class PlayerCell : public PlayerScreen, public ::testing::WithParamInterface<CellCase> {};

TEST_P(PlayerCell, MarkDrawsTheBarAndUnmarkLeavesOnlyTheName) {
    const CellCase c = GetParam();
    const char* name = "NAMEDNAME.MP3";  // 13 characters: the widest entry
    // Five cells to a row, 112 pixels apart, rows 8 pixels high: cell 57 is column 2, row 11, at
    // (234, 248), and cell 99 is column 4, row 19, at (458, 312).
    int left = 10 + 112 * (c.cell % 5), top = 160 + 8 * (c.cell / 5);

    ClearPanel();
    OutEntry(c.cell, name);
    auto before = std::make_unique<vpc::Vga>(screen());

    MarkCell(c.cell, name, c.width);
    auto marked = graphics_screen();
    marked->setfillstyle(pc::SOLID_FILL, pc::WHITE);
    marked->bar(left, top, left + c.right, top + 7);
    marked->setcolor(pc::BLACK);
    marked->outtextxy(left, top, name);
    EXPECT_TRUE(same_pixels(screen(), *marked, left - 2, top, left + 111, top + 7));

    // UnmarkCell is not told the width, so it has to erase the wide bar as well as the narrow one.
    // The whole screen is compared to catch damage to the panel around the cell.
    UnmarkCell(c.cell, name);
    EXPECT_TRUE(same_pixels(screen(), *before));
}

INSTANTIATE_TEST_SUITE_P(Cells, PlayerCell,
                         ::testing::Values(CellCase{0, CELL_WIDE, 104}, CellCase{0, CELL_NARROW, 94},
                                           CellCase{4, CELL_WIDE, 104}, CellCase{4, CELL_NARROW, 94},
                                           CellCase{57, CELL_NARROW, 94},
                                           CellCase{99, CELL_WIDE, 104},
                                           CellCase{99, CELL_NARROW, 94}),
                         [](const auto& test) {
                             return "Cell" + std::to_string(test.param.cell) +
                                    (test.param.width == CELL_WIDE ? "Wide" : "Narrow");
                         });

TEST_F(PlayerScreen, PlayRowMarkAndUnmark) {
    for (int16_t row : {0, 31}) {
        SCOPED_TRACE(row);
        const char* label = "Artist  Song ";
        ClearLower();
        OutPlayRow(row, label);
        auto plain = graphics_screen();
        plain->outtextxy(10, 160 + 10 * row, label);
        EXPECT_TRUE(same_pixels(screen(), *plain, 0, 158, 639, 479));

        MarkPlayRow(row, label);
        auto marked = graphics_screen();
        marked->setfillstyle(pc::SOLID_FILL, pc::WHITE);
        // The bar is ten pixels high, starting one above the text, and rows are ten apart, so
        // neighbouring bars touch without overlapping. Row 31 covers 469 to 478, just inside the
        // 480-line screen.
        marked->bar(9, 159 + 10 * row, 491, 168 + 10 * row);
        marked->setcolor(pc::BLACK);
        marked->outtextxy(10, 160 + 10 * row, label);
        EXPECT_TRUE(same_pixels(screen(), *marked, 0, 158, 639, 479));

        UnmarkPlayRow(row, label);
        EXPECT_TRUE(same_pixels(screen(), *plain, 0, 158, 639, 479));
    }
}

TEST_F(PlayerScreen, ClearLowerRemovesPanelPathAndRowsButNothingAbove) {
    OutEnhancer(0);
    OutClock(65);
    ClearPanel();
    OutPath("D:\\MUSIC");
    MarkCell(3, "SONG.MP3", CELL_WIDE);
    MarkPlayRow(31, "a label");
    ClearLower();

    auto ref = ClockReference("01:05");
    // ClockReference leaves text size 4 set; the label needs size 1.
    ref->settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
    ref->setcolor(pc::DARKGRAY);
    ref->outtextxy(480, 48, "bass/treble enhancer");
    EXPECT_TRUE(same_pixels(screen(), *ref));
}

TEST_F(PlayerScreen, PathLineReplacesALongerPath) {
    ClearPanel();
    OutPath("D:\\MUSIC\\ROCK\\SEVENTIES");
    OutPath("D:\\");
    auto ref = graphics_screen();
    ref->outtextxy(10, 328, "D:\\");
    EXPECT_TRUE(same_pixels(screen(), *ref, 0, 324, 639, 479));
}

TEST_F(PlayerScreen, EveryOperationLeavesWhiteAsTheDrawingColour) {
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"OutEnhancer off", [] { OutEnhancer(0); }},
        {"OutSurround off", [] { OutSurround(0); }},
        {"OutClock", [] { OutClock(61); }},
        {"ClearPanel", [] { ClearPanel(); }},
        {"OutPath", [] { OutPath("D:\\"); }},
        {"MarkCell", [] { MarkCell(7, "X.MP3", CELL_NARROW); }},
        {"UnmarkCell", [] { UnmarkCell(7, "X.MP3"); }},
        {"ClearLower", [] { ClearLower(); }},
        {"MarkPlayRow", [] { MarkPlayRow(2, "x"); }},
        {"UnmarkPlayRow", [] { UnmarkPlayRow(2, "x"); }},
    };
    auto ref = graphics_screen();
    ref->outtextxy(300, 420, "#");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw();
        // The bar wipes the '#' of the pass before. It paints with the fill colour, so it cannot
        // hide a wrong drawing colour; the '#' is then drawn in whatever colour the operation
        // left.
        pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
        pc::bar(290, 410, 330, 440);
        pc::outtextxy(300, 420, "#");
        EXPECT_TRUE(same_pixels(screen(), *ref, 290, 410, 330, 440));
    }
}

}  // namespace
