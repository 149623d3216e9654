// The ID3v1 tag display on console rows 3 to 8, against the console dump.
#include <gtest/gtest.h>

#include <string>

#include "player/screen.h"
#include "player/tag.h"
#include "runtime/pc.h"
#include "support/fixtures.h"
#include "support/player_rig.h"
#include "support/screen.h"
#include "support/temp_dir.h"

using support::id3v1_tag;
using support::PlayerRig;

namespace {

// Thirty characters each, so every field fills its width.
const std::string kTitle = "Title of a song in thirty char";
const std::string kArtist = "An artist with a thirty name..";
const std::string kAlbum = "The album, thirty characters .";
const std::string kComment = "Comment: thirty characters ok!";

// The report area of a console row: columns 1-60, trailing spaces removed
// (the volume text sits at column 68).
std::string Report(PlayerRig& rig, int row) {
    std::string text = support::console_line(rig.vga(), row).substr(0, 60);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class TagDisplay : public support::RigOverTree {
protected:
    TagDisplay() { rig.start(); }

    // A playback run's report area: blanked, then the tag of `bytes`.
    void Show(const std::string& bytes) {
        d.file("T.MP3", bytes);
        Player& s = rig.state();
        s.fp = pc::fopen("T.MP3", "rb");
        ASSERT_NE(s.fp, nullptr);
        ClearReport();
        OutTag(&s);
        pc::fclose(s.fp);
        s.fp = nullptr;
    }
    // A display of an earlier file: every field of 'x'.
    void ShowEarlier() {
        std::string x(30, 'x');
        Show("audio" + id3v1_tag(x, x, x, "xxxx", x, 140));
    }
};

TEST_F(TagDisplay, FullTagTakesRowsThreeToEightAtFullWidth) {
    ShowEarlier();
    Show("audio bytes" + id3v1_tag(kTitle, kArtist, kAlbum, "1999", kComment, 17));
    EXPECT_EQ(Report(rig, 2), "");
    EXPECT_EQ(Report(rig, 3), "nasvanie: " + kTitle);
    EXPECT_EQ(Report(rig, 4), "ispolnitel: " + kArtist);
    EXPECT_EQ(Report(rig, 5), "albom: " + kAlbum);
    EXPECT_EQ(Report(rig, 6), "god: 1999");
    EXPECT_EQ(Report(rig, 7), "kommentariy: " + kComment);
    EXPECT_EQ(Report(rig, 8), "ganr: Rock");
    EXPECT_EQ(Report(rig, 9), "");
}

TEST_F(TagDisplay, NulFillShowsAsSpacesOverTheEarlierDisplay) {
    ShowEarlier();
    Show(id3v1_tag("Song", "Band", "", "", "", 0, '\0'));
    EXPECT_EQ(Report(rig, 3), "nasvanie: Song");
    EXPECT_EQ(Report(rig, 4), "ispolnitel: Band");
    // Columns 11-40 of row 3 hold the title field; the earlier 'x' past
    // column 31 is overwritten too.
    for (int col = 15; col <= 40; col++) EXPECT_EQ(rig.vga().cell(col, 3), ' ') << col;
    for (int col = 8; col <= 37; col++) EXPECT_EQ(rig.vga().cell(col, 5), ' ') << col;
}

TEST_F(TagDisplay, ControlBytesShowAsSpacesInTheirCells) {
    for (char control : {'\n', '\r', '\b', '\a', '\t', '\x01', '\x1b', '\x1f'}) {
        SCOPED_TRACE((int)control);
        const std::string c(1, control);
        Show(id3v1_tag("AB" + c + "CD", "Art" + c + c + "ist", "Album" + c, c + "001", "No" + c + "te", 0));
        EXPECT_EQ(Report(rig, 3), "nasvanie: AB CD");
        EXPECT_EQ(Report(rig, 4), "ispolnitel: Art  ist");
        EXPECT_EQ(Report(rig, 5), "albom: Album");
        EXPECT_EQ(Report(rig, 6), "god:  001");
        EXPECT_EQ(Report(rig, 7), "kommentariy: No te");
        EXPECT_EQ(Report(rig, 8), "ganr: Blues");
        EXPECT_EQ(rig.vga().cell(13, 3), ' ') << "a space, not the control byte's glyph";
    }
}

TEST_F(TagDisplay, GenreByteNamesFromTheTable) {
    struct Case {
        int genre;
        const char* shown;
    };
    for (Case c : {Case{0, "Blues"}, Case{19, "Industial"}, Case{48, "Echnic"}, Case{89, "Bluegras"},
                   Case{118, "Rhitmic Soul"}, Case{140, "Contemporary Christian"},
                   Case{147, "Synthpop"}, Case{148, "Not Present"}, Case{255, "Not Present"}}) {
        SCOPED_TRACE(c.genre);
        Show(id3v1_tag("t", "a", "b", "1", "c", c.genre));
        EXPECT_EQ(Report(rig, 8), std::string("ganr: ") + c.shown);
    }
}

TEST_F(TagDisplay, NoTagShowsNothingAndLeavesTextPastColumn31) {
    const std::string earlier_tail(9, 'x');  // columns 32-40 of the title row
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string tab = id3v1_tag(kTitle, kArtist);
    tab[2] = 'B';
    std::string lower = id3v1_tag(kTitle, kArtist);
    lower[0] = 't';
    for (const Case& c : {Case{"TAB", "audio" + tab}, Case{"lower case", lower},
                          Case{"no tag", std::string(3000, 'U')}, Case{"empty", ""},
                          // Under 128 bytes: nothing before the start to read.
                          Case{"short TAG file", "TAG" + std::string(100, 'y')},
                          Case{"127 bytes", id3v1_tag(kTitle, kArtist).substr(0, 127)}}) {
        SCOPED_TRACE(c.what);
        ShowEarlier();
        Show(c.bytes);
        EXPECT_EQ(Report(rig, 3), std::string(31, ' ') + earlier_tail);
        EXPECT_EQ(Report(rig, 6), "");
        EXPECT_EQ(Report(rig, 8), "");
    }
}

TEST_F(TagDisplay, FileOfExactlyATagIsShown) {
    Show(id3v1_tag(kTitle, kArtist, kAlbum, "1999", kComment, 1));
    EXPECT_EQ(Report(rig, 3), "nasvanie: " + kTitle);
    EXPECT_EQ(Report(rig, 8), "ganr: Classic Rock");
}

TEST(TagInARun, ShownUnderTheHeaderReport) {
    support::TempDir d;
    d.file("SONG.MP3", support::short_audio() + id3v1_tag(kTitle, kArtist, kAlbum, "1999", kComment, 17));
    PlayerRig rig(d.root());
    rig.start();
    ASSERT_FALSE(rig.play("SONG.MP3").exited);
    EXPECT_EQ(Report(rig, 1), "mpeg 1 layer III 128 kbps 44100 Hz");
    EXPECT_EQ(Report(rig, 3), "nasvanie: " + kTitle);
    EXPECT_EQ(Report(rig, 8), "ganr: Rock");
}

// Line feeds in every field: the report rows show the labels, and the browser,
// the clock, the effect labels and the volume stay where they were.
TEST(TagInARun, LineFeedsLeaveTheRestOfTheScreenAlone) {
    support::TempDir d;
    const std::string lines(30, '\n');
    d.file("SONG.MP3", support::short_audio() + id3v1_tag(lines, lines, lines, "\n\n\n\n", lines, 17));
    d.file("OTHER.MP3", support::short_audio());
    PlayerRig rig(d.root());
    rig.start();
    const vpc::Vga before = rig.vga();

    ASSERT_FALSE(rig.play("SONG.MP3").exited);

    // Everything but the report area, console rows 1-9 and columns 1-60.
    EXPECT_TRUE(support::same_pixels(rig.vga(), before, 0, 144, 639, 479));
    EXPECT_TRUE(support::same_pixels(rig.vga(), before, 480, 0, 639, 143));
    EXPECT_EQ(Report(rig, 1), "mpeg 1 layer III 128 kbps 44100 Hz");
    EXPECT_EQ(Report(rig, 3), "nasvanie:");
    EXPECT_EQ(Report(rig, 4), "ispolnitel:");
    EXPECT_EQ(Report(rig, 7), "kommentariy:");
    EXPECT_EQ(Report(rig, 8), "ganr: Rock");
    EXPECT_EQ(Report(rig, 9), "");
}

}  // namespace
