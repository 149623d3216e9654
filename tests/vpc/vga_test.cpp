// The virtual VGA against the pixels and cells it must produce.
#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/fonts.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "vpc/vga.h"

namespace {

using support::console_line;
using support::count_pixels;
using support::graphics_screen;
using support::read_png_indices;
using vpc::Vga;

constexpr int W = Vga::width, H = Vga::height;

// All four edges are inclusive, so {5, 7, 5, 7} holds exactly one pixel, and a rectangle with
// right < left holds none.
struct Rect {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Every pixel inside `r` is `inside`, every other pixel is `outside`.
testing::AssertionResult only_rect(const Vga& vga, Rect r, uint8_t inside, uint8_t outside) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The whole screen is compared, not just the rectangle, so a stray pixel anywhere
            // fails the check and is reported with its position.
            uint8_t want = r.contains(x, y) ? inside : outside;
            if (vga.pixel(x, y) != want)
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                   << int(vga.pixel(x, y)) << ", want " << int(want);
        }
    return testing::AssertionSuccess();
}

// ---- bar ---------------------------------------------------------------------

struct BarCase {
    const char* name;
    int left, top, right, bottom;
    Rect expected;  // right < left: nothing drawn
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarTest : public testing::TestWithParam<BarCase> {};

TEST_P(BarTest, FillsTheInclusiveRectangleClippedToTheScreen) {
    const BarCase& c = GetParam();
    auto vga = graphics_screen();
    // Colour 3 differs from the 0 expected outside the bar, so both a missing and an extra pixel
    // show.
    vga->setfillstyle(1, 3);
    vga->bar(c.left, c.top, c.right, c.bottom);
    EXPECT_TRUE(only_rect(*vga, c.expected, 3, 0));
}

// Left exceeds right and top exceeds bottom, so contains() is false for every pixel and
// only_rect() then demands an untouched screen.
const Rect nothing{1, 1, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Corners, BarTest,
    testing::Values(BarCase{"Inclusive", 10, 20, 12, 25, {10, 20, 12, 25}},
                    BarCase{"OnePixel", 5, 7, 5, 7, {5, 7, 5, 7}},
                    BarCase{"WholeScreen", 0, 0, 639, 479, {0, 0, 639, 479}},
                    BarCase{"ClippedTopLeft", -5, -9, 2, 3, {0, 0, 2, 3}},
                    BarCase{"ClippedBottomRight", 630, 470, 700, 500, {630, 470, 639, 479}},
                    BarCase{"OffScreen", -10, -10, -1, -1, nothing},
                    BarCase{"BelowTheScreen", 0, 480, 639, 600, nothing},
                    BarCase{"Inverted", 20, 20, 19, 30, nothing},
                    BarCase{"ExtremeCoordinates", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {0, 0, 639, 479}}),
    [](const auto& test) { return test.param.name; });

TEST(BarFill, EmptyPatternFillsBlackAnyOtherPatternSolid) {
    // Pattern 0 ignores the colour and gives 0 even with colour 15. Pattern 7 stands for the other
    // patterns: it must fill solid, just as pattern 1 does.
    struct {
        int pattern, color;
        uint8_t expected;
    } cases[] = {{0, 15, 0}, {1, 15, 15}, {1, 0, 0}, {1, 9, 9}, {7, 4, 4}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " colour " << c.color);
        auto vga = graphics_screen();
        // The screen is first painted in 5, a colour no case expects, so that a black fill can be
        // told from a bar that drew nothing.
        vga->setfillstyle(1, 5);
        vga->bar(0, 0, 639, 479);
        vga->setfillstyle(c.pattern, c.color);
        vga->bar(100, 100, 110, 110);
        EXPECT_TRUE(only_rect(*vga, {100, 100, 110, 110}, c.expected, 5));
    }
}

// ---- bar3d -------------------------------------------------------------------

// A screen of colour 2 with a bar3d drawn on it in colour 15, fill colour 0.
std::unique_ptr<Vga> bar3d_on_green(int left, int top, int right, int bottom, int depth, int topflag) {
    auto vga = graphics_screen();
    vga->setfillstyle(1, 2);
    vga->bar(0, 0, 639, 479);
    vga->setfillstyle(1, 0);
    vga->setcolor(15);
    vga->bar3d(left, top, right, bottom, depth, topflag);
    return vga;
}

// True for the one-pixel border only: the pixel must lie inside the rectangle and also on one of
// its edge lines. Without the contains() test the edges would run on across the whole screen.
bool on_frame(Rect r, int x, int y) {
    return r.contains(x, y) && (x == r.left || x == r.right || y == r.top || y == r.bottom);
}

// Depth 0 or 1: the front face alone, framed and filled, whatever the top flag;
// with depth 1 the faces recede by (1, 0): one more white column at right + 1
// from top to bottom, nothing above the top edge.
struct Bar3dCase {
    const char* name;
    Rect r;
    int depth, topflag;
};

void PrintTo(const Bar3dCase& c, std::ostream* os) { *os << c.name; }

class Bar3dTest : public testing::TestWithParam<Bar3dCase> {};

TEST_P(Bar3dTest, FramesTheFilledRectangleAndItsRightFace) {
    const Bar3dCase& c = GetParam();
    const Rect& r = c.r;
    auto vga = bar3d_on_green(r.left, r.top, r.right, r.bottom, c.depth, c.topflag);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The side face counts for depth 1 only. For the panel that ends at x = 639 it would
            // fall on x = 640, which the loop never reaches, so there the test asks that the
            // column be clipped away.
            bool face = c.depth == 1 && x == r.right + 1 && y >= r.top && y <= r.bottom;
            // The || binds tighter than ?:, so this reads as frame or face 15, else interior 0,
            // else background 2. The frame must be tested first because contains() is true for it
            // as well.
            uint8_t want = on_frame(r, x, y) || face ? 15 : r.contains(x, y) ? 0 : 2;
            ASSERT_EQ(vga->pixel(x, y), want) << "at (" << x << ", " << y << ")";
        }
}

// The depth 0 cases end at x = 638, which leaves column 639 on the screen to reveal a side face
// drawn by mistake. With depth 1 the rise is 1 * 3 / 4 = 0 in integer arithmetic, which is why the
// top flag adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Shallow, Bar3dTest,
    testing::Values(Bar3dCase{"DepthZero", {477, 7, 638, 41}, 0, 0},
                    Bar3dCase{"DepthZeroWithTop", {477, 7, 638, 41}, 0, 1},
                    Bar3dCase{"DepthOneWithTop", {100, 50, 140, 70}, 1, 1},
                    Bar3dCase{"PanelAtTheScreenEdge", {0, 158, 639, 322}, 1, 1}),
    [](const auto& test) { return test.param.name; });

TEST(Bar3d, DeeperFacesRecedeUpAndRight) {
    // depth 8: the back edges are 8 to the right and 8 * 3 / 4 = 6 up.
    Rect r{200, 200, 260, 240};
    const int d = 8, up = 6;
    // Both flag values share the checks of the front and right faces; the branch at the end of the
    // loop covers the top face, the one part that may differ.
    for (int topflag : {0, 1}) {
        SCOPED_TRACE(topflag);
        auto vga = bar3d_on_green(r.left, r.top, r.right, r.bottom, d, topflag);
        // The conversion to int makes gtest print a colour index as a number rather than as a
        // character.
        auto at = [&](int x, int y) { return int(vga->pixel(x, y)); };
        // Front face as with depth 0.
        EXPECT_EQ(count_pixels(*vga, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0),
                  (r.right - r.left - 1) * (r.bottom - r.top - 1));
        // Both ends are inclusive, so the edge from 200 to 260 has 61 pixels.
        EXPECT_EQ(count_pixels(*vga, r.left, r.top, r.right, r.top, 15), r.right - r.left + 1);
        // The back right edge, joined to both right corners by diagonals.
        EXPECT_EQ(count_pixels(*vga, r.right + d, r.top - up, r.right + d, r.bottom - up, 15),
                  r.bottom - r.top + 1);
        // Half way along a diagonal the offset is (4, 3). The lower one runs from (260, 240) to
        // (268, 234) and must pass through (264, 237); the upper one passes through (264, 197).
        EXPECT_EQ(at(r.right + d / 2, r.bottom - up / 2), 15);
        EXPECT_EQ(at(r.right + d / 2, r.top - up / 2), 15);
        // Nothing beyond the back edges.
        EXPECT_EQ(count_pixels(*vga, r.right + d + 1, 0, 639, 479, 15), 0);
        // The highest row drawn is 200 - 6 = 194, so rows 0 to 193 must hold no line colour.
        EXPECT_EQ(count_pixels(*vga, 0, 0, 639, r.top - up - 1, 15), 0);
        EXPECT_EQ(count_pixels(*vga, 0, r.bottom + 1, 639, 479, 15), 0);
        // The top face only with the flag: back top edge and left diagonal.
        int back_top = count_pixels(*vga, r.left + d, r.top - up, r.right + d, r.top - up, 15);
        if (topflag) {
            EXPECT_EQ(back_top, r.right - r.left + 1);
            EXPECT_EQ(at(r.left + d / 2, r.top - up / 2), 15);
        } else {
            EXPECT_EQ(back_top, 1);  // just the back right corner
            // The area stops at right - 1 because the right diagonal starts at the corner x = 260
            // and is drawn with either flag value.
            EXPECT_EQ(count_pixels(*vga, r.left, r.top - up, r.right - 1, r.top - 1, 15), 0);
        }
    }
}

// ---- outtextxy ---------------------------------------------------------------

// Whether the 8x8 glyph pixel under (x, y) is set for text drawn at (x0, y0).
bool glyph_pixel(const char* text, int x0, int y0, int size, int x, int y) {
    // Pixels left of the text must be rejected before the division below: integer division rounds
    // towards zero, so x - x0 = -1 would give index 0 and be taken for the first glyph.
    if (x < x0 || y < y0 || y >= y0 + 8 * size) return false;
    size_t index = size_t((x - x0) / (8 * size));
    if (index >= strlen(text)) return false;
    // Each font pixel covers a size by size block. For size 4 and x0 = 480, x = 515 is 35 pixels
    // in: index 35 / 32 = 1, column 35 % 32 / 4 = 0.
    int col = (x - x0) % (8 * size) / size, row = (y - y0) / size;
    // The cast keeps bytes from 0x80 up from becoming negative indices where char is signed. The
    // top bit of a font row is its leftmost pixel.
    return gfx::font8x8[uint8_t(text[index])][row] & (0x80 >> col);
}

struct TextCase {
    const char* name;
    const char* text;
    int x, y, charsize, size;  // size: the size charsize must draw with
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextTest, SetsOnlyGlyphPixelsAndRecoloursInPlace) {
    const TextCase& c = GetParam();
    auto vga = graphics_screen();
    vga->setfillstyle(1, 2);
    vga->bar(0, 0, 639, 479);
    vga->settextstyle(0, 0, c.charsize);
    // The second pass draws the same text over the first. Every glyph pixel must turn from 15 to 8
    // while the gaps stay 2, which shows that outtextxy leaves the background alone, unlike the
    // console.
    for (uint8_t color : {15, 8}) {
        SCOPED_TRACE(int(color));
        vga->setcolor(color);
        vga->outtextxy(c.x, c.y, c.text);
        int glyph_pixels = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool set = glyph_pixel(c.text, c.x, c.y, c.size, x, y);
                glyph_pixels += set;
                ASSERT_EQ(vga->pixel(x, y), set ? color : 2) << "at (" << x << ", " << y << ")";
            }
        // Guards against an empty pass: if glyph_pixel() were false everywhere, a call that drew
        // nothing would satisfy the loop above.
        EXPECT_GT(glyph_pixels, 0);
    }
}

// The clipped cases need part of the text on the screen. "wxyz" from x = 620 has its third glyph
// at 636, cut after four columns, and its fourth at 644, wholly outside. "0123" from x = -20 loses
// two glyphs, and the third, at -4, shows its right half.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, TextTest,
    testing::Values(TextCase{"Size1", "bass/treble", 480, 48, 1, 1},
                    TextCase{"Size4", "01:05", 480, 10, 4, 4},
                    TextCase{"SizeZeroIsOne", "Ab", 3, 3, 0, 1},
                    TextCase{"SizeCappedAtTen", "W", 100, 100, 12, 10},
                    TextCase{"Cp866", "\x92\xa5\xe1\xe2", 10, 328, 1, 1},
                    TextCase{"ClippedAtTheRightEdge", "wxyz", 620, 200, 1, 1},
                    TextCase{"ClippedAtTheBottom", "00:", 560, 460, 4, 4},
                    TextCase{"StartingLeftOfTheScreen", "0123", -20, 30, 1, 1}),
    [](const auto& test) { return test.param.name; });

TEST(Text, RunsOffTheScreenWithoutWrapping) {
    auto vga = graphics_screen();
    // 200 glyphs of 8 pixels are 1600 pixels wide, far beyond the 40 left from x = 600. Text that
    // wrapped would leave colour 15 below row 7 or left of x = 600, which the last two counts rule
    // out.
    std::string wide(200, 'M');
    vga->outtextxy(600, 0, wide.c_str());
    EXPECT_GT(count_pixels(*vga, 600, 0, 639, 7, 15), 0);
    EXPECT_EQ(count_pixels(*vga, 0, 8, 639, 479, 15), 0);
    EXPECT_EQ(count_pixels(*vga, 0, 0, 599, 7, 15), 0);
}

// ---- console -----------------------------------------------------------------

testing::AssertionResult cell_shows(const Vga& vga, int col, int row, uint8_t ch) {
    // Console columns and rows count from 1, so cell (3, 2) has its top left pixel at (16, 16).
    int x0 = 8 * (col - 1), y0 = 16 * (row - 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // A cell is opaque: its clear font bits must be 0 as well, not whatever was there
            // before. The glyph itself is colour 7.
            uint8_t want = gfx::font8x16[ch][y] & (0x80 >> x) ? 7 : 0;
            if (vga.pixel(x0 + x, y0 + y) != want)
                return testing::AssertionFailure() << "cell (" << col << ", " << row << ") pixel (" << x
                                                   << ", " << y << ") is " << int(vga.pixel(x0 + x, y0 + y));
        }
    return testing::AssertionSuccess();
}

TEST(Console, WritesWholeCellsOverGraphics) {
    auto vga = graphics_screen();
    vga->bar(0, 0, 639, 479);  // solid white
    vga->gotoxy(3, 2);
    vga->write("A ", 2);
    EXPECT_TRUE(cell_shows(*vga, 3, 2, 'A'));
    EXPECT_TRUE(cell_shows(*vga, 4, 2, ' '));  // a space blanks its cell
    // The rectangle spans both written cells, so no white may be left behind the glyph or under
    // the space.
    EXPECT_EQ(count_pixels(*vga, 16, 16, 31, 31, 15), 0);
    // Neighbouring cells keep the graphics.
    EXPECT_EQ(count_pixels(*vga, 0, 0, 639, 15, 15), 640 * 16);
    // Two characters written from column 3 end before column 5, whose first pixel is x = 32; the
    // rest of that text row must still be white.
    EXPECT_EQ(count_pixels(*vga, 32, 16, 639, 31, 15), (640 - 32) * 16);
    EXPECT_EQ(vga->cell(3, 2), 'A');
    EXPECT_EQ(vga->cursor_col(), 5);
    EXPECT_EQ(vga->cursor_row(), 2);
}

struct ConsoleCase {
    const char* name;
    int col, row;        // gotoxy before writing
    // A std::string with its own length rather than a C string, because one case writes a NUL
    // byte.
    std::string bytes;
    std::vector<std::string> lines;  // console_text from row `row` on
    int end_col, end_row;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class ConsoleTest : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleTest, PlacesBytesAndCursor) {
    const ConsoleCase& c = GetParam();
    auto vga = graphics_screen();
    vga->gotoxy(c.col, c.row);
    vga->write(c.bytes.data(), int(c.bytes.size()));
    // Only the rows listed are compared, so an empty string in `lines` is a real check that the
    // row is blank.
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(console_line(*vga, c.row + int(i)), c.lines[i]) << "row " << c.row + int(i);
    EXPECT_EQ(vga->cursor_col(), c.end_col);
    EXPECT_EQ(vga->cursor_row(), c.end_row);
}

// The split literal "a\x07" "b" keeps the b from being read as a third hex digit. A new line also
// returns to column 1, and a glyph in column 80 moves the cursor to the next row at once, not with
// the next byte. Trimming affects the text read back but not the cursor: the eight bytes of "VOL:
// 9  " still end at column 9.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ConsoleTest,
    testing::Values(
        ConsoleCase{"NewLineGoesToColumnOne", 5, 1, "ab\ncd", {"    ab", "cd"}, 3, 2},
        ConsoleCase{"CarriageReturnOverwrites", 1, 4, "abc\rX", {"Xbc"}, 2, 4},
        ConsoleCase{"BackspaceMovesBack", 1, 1, "ab\bX", {"aX"}, 3, 1},
        ConsoleCase{"BackspaceStopsAtColumnOne", 1, 2, "\b\bZ", {"Z"}, 2, 2},
        ConsoleCase{"BellIsIgnored", 1, 1, "a\x07" "b", {"ab"}, 3, 1},
        ConsoleCase{"WrapsPastColumn80", 79, 1, "xyz", {std::string(78, ' ') + "xy", "z"}, 2, 2},
        ConsoleCase{"Column80MovesOnAtOnce", 80, 5, "q", {std::string(79, ' ') + "q", ""}, 1, 6},
        ConsoleCase{"ControlBytesShowAsSpaces", 1, 1, std::string("\x01\x00\x7f" "x", 4), {"   x"}, 5, 1},
        ConsoleCase{"TrailingSpacesTrimmed", 1, 3, "VOL: 9  ", {"VOL: 9"}, 9, 3},
        ConsoleCase{"Cp866AsUtf8", 1, 1, "\x92\xa5\xe1\xe2 \xc9\xcd\xbb \xf0\xff!",
                    {"Тест ╔═╗ Ё\u00a0!"}, 13, 1}),
    [](const auto& test) { return test.param.name; });

TEST(Console, GotoxyClampsToTheScreen) {
    // Each axis is clamped on its own: (-5, 100) becomes (1, 30), and (40, -1) keeps its column.
    struct {
        int col, row, want_col, want_row;
    } cases[] = {{1, 1, 1, 1}, {80, 30, 80, 30}, {0, 0, 1, 1}, {81, 31, 80, 30}, {-5, 100, 1, 30}, {40, -1, 40, 1}};
    auto vga = graphics_screen();
    for (auto& c : cases) {
        vga->gotoxy(c.col, c.row);
        EXPECT_EQ(vga->cursor_col(), c.want_col) << c.col << "," << c.row;
        EXPECT_EQ(vga->cursor_row(), c.want_row) << c.col << "," << c.row;
    }
}

TEST(Console, ANewRowPastRow30ScrollsTheWholeScreen) {
    // Either way onto a new row: a new line, or a glyph in the last cell.
    struct {
        const char* name;
        int col;
        char byte;
        // Row 29 is the old row 30 after the scroll. For the glyph case it is full: 4 letters, 75
        // spaces and the new glyph in column 80, written here as UTF-8.
        std::string row29;
    } cases[] = {{"new line", 5, '\n', "last"}, {"last cell", 80, '\x80', "last" + std::string(75, ' ') + "А"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool glyph = c.byte != '\n';
        auto vga = graphics_screen();
        vga->setfillstyle(1, 4);
        // Coloured bars on both text rows show that the scroll moves pixels and not just
        // characters; a redraw from the cells alone would lose them.
        vga->bar(100, 16, 200, 31);  // graphics on text row 2
        vga->bar(0, 470, 639, 479);  // and on the last row
        vga->gotoxy(1, 2);
        vga->write("second", 6);
        vga->gotoxy(1, 30);
        vga->write("last", 4);
        // A snapshot of the state just before the byte that scrolls, to compare the shifted pixels
        // with.
        auto before = std::make_unique<Vga>(*vga);

        vga->gotoxy(c.col, 30);
        vga->put(uint8_t(c.byte));

        EXPECT_EQ(vga->cursor_col(), 1);
        EXPECT_EQ(vga->cursor_row(), 30);
        EXPECT_EQ(console_line(*vga, 1), "second");
        EXPECT_EQ(console_line(*vga, 29), c.row29);
        EXPECT_EQ(console_line(*vga, 30), "");
        // The stored cells must scroll along with the pixels: the s written on row 2 is now in row
        // 1, and the last row holds spaces.
        EXPECT_EQ(vga->cell(1, 1), 's');
        EXPECT_EQ(vga->cell(1, 30), ' ');
        // Pixels moved up 16 rows (the new glyph's cell aside), the last text row black.
        for (int y = 0; y < 464; ++y)
            for (int x = 0; x < W; ++x) {
                // The new glyph is drawn before the scroll, so it ends up in column 80 of row 29,
                // from (632, 448). The snapshot does not have it; cell_shows() checks that cell
                // below.
                if (glyph && x >= 632 && y >= 448) continue;
                ASSERT_EQ(vga->pixel(x, y), before->pixel(x, y + 16)) << "at (" << x << ", " << y << ")";
            }
        if (glyph) {
            EXPECT_TRUE(cell_shows(*vga, 80, 29, 0x80));
        }
        EXPECT_EQ(count_pixels(*vga, 0, 464, 639, 479, 0), 640 * 16);
    }
}

TEST(Console, EmptyScreenIsThirtyEmptyLines) {
    auto vga = graphics_screen();
    // Every row ends with a newline even when nothing is left of it after trimming.
    EXPECT_EQ(vga->console_text(), std::string(30, '\n'));
}

TEST(Fonts, Cp866BytesHaveTheirGlyphs) {
    // Cyrillic letters look like their Latin twins; the box drawing characters
    // sit where code page 866 puts them.
    struct {
        uint8_t byte, twin;
    } twins[] = {{0x92, 'T'}, {0x80, 'A'}, {0x8D, 'H'}, {0xA0, 'a'}, {0xE0, 'p'}, {0xE1, 'c'}};
    // Comparing whole glyphs with a known twin catches a table that is shifted or ordered by
    // another code page, which a mere test for non-blank glyphs would let through.
    for (auto& t : twins) {
        EXPECT_EQ(memcmp(gfx::font8x8[t.byte], gfx::font8x8[t.twin], 8), 0) << std::hex << int(t.byte);
        EXPECT_EQ(memcmp(gfx::font8x16[t.byte], gfx::font8x16[t.twin], 16), 0) << std::hex << int(t.byte);
    }
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(gfx::font8x16[0xDB][row], 0xFF);                    // full block
        EXPECT_EQ(gfx::font8x16[0xB3][row], gfx::font8x16[0xB3][0]);  // vertical line
        EXPECT_EQ(gfx::font8x16[0xDF][row], row < 8 ? 0xFF : 0x00);   // upper half
    }
    // The check above only says that all rows are alike, which a blank glyph would satisfy too.
    EXPECT_NE(gfx::font8x16[0xB3][0], 0);
    // Every printable byte has a glyph; NUL and the space are blank.
    for (int b = 0; b < 256; ++b) {
        auto blank = [](const uint8_t* rows, int n) {
            for (int i = 0; i < n; ++i)
                if (rows[i]) return false;
            return true;
        };
        // 0x7F and 0xFF are left out of the range, and since neither they nor the control codes
        // 0x01 to 0x1F pass the test below, nothing is asked of their glyphs.
        bool printable = (b > 0x20 && b < 0x7F) || (b >= 0x80 && b < 0xFF);
        if (printable || b == 0 || b == ' ') {
            EXPECT_EQ(blank(gfx::font8x8[b], 8), !printable) << std::hex << b;
            EXPECT_EQ(blank(gfx::font8x16[b], 16), !printable) << std::hex << b;
        }
    }
}

TEST(Console, Cp866GlyphDrawnInItsCell) {
    auto vga = graphics_screen();
    vga->gotoxy(10, 5);
    vga->put(0x92);  // Т
    EXPECT_TRUE(cell_shows(*vga, 10, 5, 0x92));
    // Cell (10, 5) covers x 72 to 79 and y 64 to 79. The count is needed because cell_shows()
    // would also accept a blank glyph drawn as a blank cell.
    EXPECT_GT(count_pixels(*vga, 72, 64, 79, 79, 7), 0);
}

// ---- initgraph ---------------------------------------------------------------

TEST(Initgraph, ClearsScreenAndResetsTheDrawingState) {
    auto vga = std::make_unique<Vga>();
    EXPECT_FALSE(vga->graphics());
    vga->initgraph();
    // From here to the write, each piece of state is moved away from what the second initgraph()
    // must restore: colours, fill, text size, pixels, cells and cursor.
    vga->setcolor(4);
    vga->setfillstyle(0, 3);
    vga->settextstyle(0, 0, 4);
    // A solid colour replaces the empty pattern because a black bar would leave nothing for the
    // clearing check to detect.
    vga->setfillstyle(1, 9);
    vga->bar(0, 0, 639, 479);
    vga->gotoxy(20, 20);
    vga->write("x", 1);

    vga->initgraph();
    EXPECT_TRUE(vga->graphics());
    EXPECT_EQ(count_pixels(*vga, 0, 0, 639, 479, 0), W * H);
    EXPECT_EQ(vga->console_text(), std::string(30, '\n'));
    EXPECT_EQ(vga->cursor_col(), 1);
    EXPECT_EQ(vga->cursor_row(), 1);
    // No setfillstyle() comes before this bar, so it shows the fill that initgraph() itself set.
    vga->bar(0, 0, 9, 9);  // solid white fill
    EXPECT_EQ(count_pixels(*vga, 0, 0, 9, 9, 15), 100);
    // Blackens the square again, so that the white pixels counted afterwards can only come from
    // the text.
    vga->setfillstyle(1, 0);
    vga->bar(0, 0, 9, 9);
    vga->outtextxy(0, 0, "|");  // colour 15, size 1
    EXPECT_GT(count_pixels(*vga, 0, 0, 7, 7, 15), 0);
    // At size 1 the glyph fits in 8 by 8 pixels; a leftover size of 4 would stretch it over 32 by
    // 32.
    EXPECT_EQ(count_pixels(*vga, 8, 0, 639, 479, 15), 0);
    EXPECT_EQ(count_pixels(*vga, 0, 8, 639, 479, 15), 0);
}

// The window redraws only when the change count moved: every call that can
// alter a pixel must step it, and calls that draw nothing need not.
TEST(Changes, EveryDrawingCallStepsTheCount) {
    struct Case {
        const char* what;
        // A plain function pointer is enough since none of the lambdas captures anything.
        void (*draw)(Vga&);
    };
    const Case cases[] = {
        {"initgraph", [](Vga& v) { v.initgraph(); }},
        {"bar", [](Vga& v) { v.bar(0, 0, 9, 9); }},
        {"bar3d", [](Vga& v) { v.bar3d(0, 0, 9, 9, 2, 1); }},
        {"outtextxy", [](Vga& v) { v.outtextxy(0, 0, "A"); }},
        {"console byte", [](Vga& v) { v.put('A'); }},
        {"console line", [](Vga& v) { v.write("A\n", 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto vga = graphics_screen();
        uint64_t before = vga->changes();
        c.draw(*vga);
        // Only growth is required, not a step of one, so a call may raise the count several times.
        EXPECT_GT(vga->changes(), before);
    }
}

// ---- PNG ---------------------------------------------------------------------

class PngTest : public testing::Test {
protected:
    // gtest builds a new fixture object for each test, so the tests do not share a directory.
    support::TempDir dir;
};

TEST_F(PngTest, RoundTripKeepsEveryColourIndex) {
    auto vga = graphics_screen();
    // Sixteen strips of 40 pixels fill the 640 columns exactly, so every index from 0 to 15
    // appears in the file.
    for (int c = 0; c < 16; ++c) {
        vga->setfillstyle(1, c);
        vga->bar(40 * c, 0, 40 * c + 39, 479);
    }
    vga->setcolor(0);
    vga->outtextxy(5, 200, "round trip");
    vga->gotoxy(1, 30);
    vga->write("\x92\xa5\xe1\xe2", 4);
    std::string path = dir.path("s.png");
    ASSERT_TRUE(vga->write_png(path));

    std::vector<uint8_t> indices;
    int width = 0, height = 0;
    ASSERT_TRUE(read_png_indices(path, indices, &width, &height));
    EXPECT_EQ(width, W);
    EXPECT_EQ(height, H);
    ASSERT_EQ(indices.size(), size_t(W * H));
    EXPECT_TRUE(support::same_pixels(indices.data(), vga->pixels(), 0, 0, W - 1, H - 1));

    // An 8-bit palette image whose palette is the 16 VGA colours.
    std::string bytes = support::read_file(path);
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for its length, 4 for its
    // type, 13 of data and 4 of checksum. The fixed offsets below lie inside them.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(uint8_t(bytes[24]), 8);  // bit depth
    EXPECT_EQ(uint8_t(bytes[25]), 3);  // palette colour type
    size_t plte = bytes.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    // The chunk length stands in the four bytes before its type, high byte first: 0x30 = 48, three
    // bytes for each of 16 colours. The explicit length 4 keeps the leading NULs in the string.
    EXPECT_EQ(bytes.substr(plte - 4, 4), std::string("\0\0\0\x30", 4));
    EXPECT_EQ(memcmp(bytes.data() + plte + 4, vpc::vga_palette, 48), 0);
}

TEST_F(PngTest, FailureIsFalseWithErrno) {
    auto vga = graphics_screen();
    struct {
        std::string path;
        int error;
    } cases[] = {{dir.path("missing/s.png"), ENOENT}, {dir.root(), EISDIR}};
    for (auto& c : cases) {
        // Successful calls do not reset errno, so without this a value left by the previous case
        // could pass for this one's.
        errno = 0;
        EXPECT_FALSE(vga->write_png(c.path)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    // On Linux this device opens normally but fails every write for lack of space, so it tests an
    // error after the open, where the cases above fail on opening. The check is skipped where the
    // device is absent.
    if (access("/dev/full", W_OK) == 0) {
        errno = 0;
        EXPECT_FALSE(vga->write_png("/dev/full"));
        EXPECT_EQ(errno, ENOSPC);
    }
}

TEST_F(PngTest, ReadingWhatIsNoPngFails) {
    std::vector<uint8_t> indices;
    EXPECT_FALSE(read_png_indices(dir.path("none.png"), indices));
    dir.file("text.png", "not an image");
    EXPECT_FALSE(read_png_indices(dir.path("text.png"), indices));
}

}  // namespace
