// The directory browser on drive D trees made by each test: listings, the
// moves and their guards, Enter on each kind of entry, and the screen.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "VS1001.h"
#include "player/browser.h"
#include "player/keys.h"
#include "player/kuvo.h"
#include "player/text.h"
#include "runtime/pc.h"
#include "support/browser_screen.h"
#include "support/player_rig.h"
#include "support/screen.h"
#include "support/temp_dir.h"

using support::browser_shows;
using support::dotdot;
using support::Highlight;
using support::listing_entries;
using support::no_board;
using support::PlayerRig;
using support::TempDir;
using Names = std::vector<std::string>;

namespace {

// The zero padding makes name order equal number order (D009 before D010), so lists built in a
// counting loop match the sorted listing.
std::string Numbered(const char* stem, int i, const char* ext = "") {
    char name[16];
    snprintf(name, sizeof name, "%s%03d%s", stem, i, ext);
    return name;
}

// Each test fills the tree, calls Start, then presses keys and compares the player's state and the
// picture. The tree has to be filled first, since starting the player scans the root.
class Browser : public ::testing::Test {
protected:
    void Start() {
        rig = std::make_unique<PlayerRig>(tree.root(), no_board());
        rig->start();
    }
    Player& s() { return rig->state(); }
    // The index in the whole listing, at five entries a row: z = 1 and x = 95 select entry 100.
    int Selected() { return 5 * s().z + s().x; }
    // Asks the runtime rather than the player, so a test can tell when the real working directory
    // and the player's curdir differ.
    std::string Cwd() {
        char path[80];
        return pc::getcwd(path, sizeof path) ? path : "(none)";
    }
    // The visible part of `names`, from the view's first row.
    Names View(const Names& names) {
        // A view that starts beyond the list gives an empty one instead of an invalid iterator.
        size_t first = 5 * (size_t)s().z;
        return first < names.size() ? Names(names.begin() + first, names.end()) : Names();
    }
    // Takes the full list of names and compares what is visible from the current scroll position,
    // with the highlight at the current cell.
    testing::AssertionResult Screen(const std::string& path, const Names& names, Highlight highlight) {
        return browser_shows(rig->vga(), path, View(names), s().x, highlight);
    }
    void Key(uint8_t code, int times = 1) {
        for (int i = 0; i < times; i++) rig->browser_key(code);
    }
    // Enters the directory-group entry `index` of the first screen by moves.
    void Enter(int index) {
        // Counts from entry 0, so the highlight must be there. Entry 7 takes one Down and two
        // Rights.
        Key(KEY_DOWN, index / 5);
        Key(KEY_RIGHT, index % 5);
        Key(KEY_ENTER);
    }

    // Declared before the rig, so the directory outlives the player that reads it.
    TempDir tree;
    std::unique_ptr<PlayerRig> rig;
};

// The files are created out of order to show that directories and files are sorted separately,
// directories first. The expected 3 counts ".." and the two directories.
TEST_F(Browser, RootListsDotDotThenDirectoriesThenFiles) {
    tree.dir("TALKS");
    tree.dir("MUSIC");
    tree.file("Z.MP3");
    tree.file("A.MP3");
    tree.file("README.TXT");
    Start();
    const Names listing = {dotdot, "MUSIC", "TALKS", "A.MP3", "README.TXT", "Z.MP3"};
    EXPECT_EQ(listing_entries(s()), listing);
    EXPECT_EQ(s().m, 3);
    EXPECT_EQ(s().x, 0);
    EXPECT_EQ(s().z, 0);
    EXPECT_STREQ(s().curdir, "D:\\");
    EXPECT_EQ(Cwd(), "D:\\");
    EXPECT_TRUE(Screen("D:\\", listing, Highlight::Wide));
}

// The directory's one entry is still highlighted, so Enter can lead back out.
TEST_F(Browser, EmptyDirectoriesListDotDotAlone) {
    tree.dir("EMPTY");
    Start();
    EXPECT_EQ(listing_entries(s()), (Names{dotdot, "EMPTY"}));
    Enter(1);
    EXPECT_EQ(listing_entries(s()), Names{dotdot});
    EXPECT_EQ(s().m, 1);
    EXPECT_TRUE(Screen("D:\\EMPTY", {dotdot}, Highlight::Wide));
}

// The expected list has a single "..", the browser's own first entry, and no ".". TOP.MP3 must be
// gone too, as it belongs to the parent.
TEST_F(Browser, SubdirectoryLeavesOutItsOwnDotEntries) {
    tree.dir("MUSIC/ROCK");
    tree.file("MUSIC/B.MP3");
    tree.file("TOP.MP3");
    Start();
    Enter(1);
    const Names listing = {dotdot, "ROCK", "B.MP3"};
    EXPECT_EQ(listing_entries(s()), listing);
    EXPECT_EQ(s().m, 2);
    EXPECT_STREQ(s().curdir, "D:\\MUSIC");
    EXPECT_TRUE(Screen("D:\\MUSIC", listing, Highlight::Wide));
}

TEST_F(Browser, ParentHighlightsTheDirectoryLeftWithTheNarrowBar) {
    tree.dir("ALPHA");
    tree.dir("MUSIC/JAZZ");
    tree.dir("MUSIC/ROCK/SEVENTIE");
    tree.file("MUSIC/ROCK/SONG.MP3");
    Start();
    Enter(2);  // MUSIC
    Enter(2);  // ROCK
    EXPECT_EQ(Cwd(), "D:\\MUSIC\\ROCK");

    // A newly entered directory starts on entry 0, so Enter alone goes back up.
    Key(KEY_ENTER);  // ".."
    const Names music = {dotdot, "JAZZ", "ROCK"};
    EXPECT_EQ(listing_entries(s()), music);
    // ROCK is entry 2 of its parent: going up lands on the directory just left, not on "..".
    EXPECT_EQ(s().x, 2);
    EXPECT_TRUE(Screen("D:\\MUSIC", music, Highlight::Narrow));

    // Back from ROCK to "..", to go up once more.
    Key(KEY_LEFT, 2);
    Key(KEY_ENTER);
    const Names root = {dotdot, "ALPHA", "MUSIC"};
    EXPECT_EQ(listing_entries(s()), root);
    EXPECT_EQ(s().x, 2);
    EXPECT_EQ(Cwd(), "D:\\");
    EXPECT_TRUE(Screen("D:\\", root, Highlight::Narrow));
}

// There is no directory to have come from, so the highlight falls on entry 0. The narrow bar, in
// place of the wide one drawn at the start, shows that Enter did redraw the listing.
TEST_F(Browser, ParentOfTheRootListsTheRootAgain) {
    tree.dir("MUSIC");
    tree.file("A.MP3");
    Start();
    Key(KEY_ENTER);
    const Names root = {dotdot, "MUSIC", "A.MP3"};
    EXPECT_EQ(listing_entries(s()), root);
    EXPECT_EQ(s().x, 0);
    EXPECT_TRUE(Screen("D:\\", root, Highlight::Narrow));
}

TEST_F(Browser, ParentScrollsToADirectoryLeftBeyondTheFirstScreen) {
    Names root = {dotdot};
    for (int i = 0; i < 150; i++) {
        tree.dir(Numbered("D", i));
        root.push_back(Numbered("D", i));
    }
    tree.file("D120/INSIDE.TXT");
    Start();
    // Twenty rows are visible, so reaching row 24 scrolls the list by five.
    Key(KEY_DOWN, 24);  // entry 120, one row scrolled off
    Key(KEY_RIGHT);     // entry 121: D120
    Key(KEY_ENTER);
    EXPECT_EQ(Cwd(), "D:\\D120");
    EXPECT_EQ(s().z, 0);
    Key(KEY_ENTER);

    EXPECT_EQ(Selected(), 121);
    EXPECT_LT(s().x, 100);
    // Entry 121 is in row 24. With that row last on screen the view starts at row 5, and 5 * 5 +
    // 96 = 121.
    EXPECT_EQ(s().x, 96);  // the entry's row is the last visible row
    EXPECT_TRUE(Screen("D:\\", root, Highlight::Narrow));
    // Enters again to show that the entry acted on is the one highlighted after the scroll.
    Key(KEY_ENTER);
    EXPECT_EQ(Cwd(), "D:\\D120");
    EXPECT_EQ(listing_entries(s()), (Names{dotdot, "INSIDE.TXT"}));
}

TEST_F(Browser, EnterWhileScrolledEntersThatDirectoryAndStartsAtTheTop) {
    for (int i = 0; i < 120; i++) tree.dir(Numbered("D", i));
    tree.file("D107/X.TXT");
    Start();
    Key(KEY_DOWN, 21);  // entry 105, z = 2
    Key(KEY_RIGHT, 3);  // entry 108: D107
    // Entry 108 is then at cell 98, as 5 * 2 + 98 = 108. Using the cell alone would enter D097
    // instead of D107.
    ASSERT_EQ(s().z, 2);
    Key(KEY_ENTER);
    EXPECT_EQ(Cwd(), "D:\\D107");
    EXPECT_EQ(s().z, 0);
    EXPECT_TRUE(Screen("D:\\D107", {dotdot, "X.TXT"}, Highlight::Wide));
}

// Files F000.TXT ... so the listing holds `entries` entries, ".." included.
Names FillFiles(TempDir& tree, int entries) {
    Names names = {dotdot};
    // The ".." takes one place: 8 entries make seven files, F000 to F006.
    for (int i = 0; i + 1 < entries; i++) {
        tree.file(Numbered("F", i, ".TXT"));
        names.push_back(Numbered("F", i, ".TXT"));
    }
    return names;
}

// A hundred entries fill the grid of 20 rows by 5 exactly, so the view must stay at the top.
TEST_F(Browser, HundredEntriesNeverScroll) {
    Names names = FillFiles(tree, 100);
    Start();
    Key(KEY_DOWN, 19);
    EXPECT_EQ(s().x, 95);
    Key(KEY_DOWN, 3);  // to the last entry, then in place
    EXPECT_EQ(s().z, 0);
    EXPECT_EQ(s().x, 99);
    EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide));
}

TEST_F(Browser, HundredAndFirstEntryShowsAfterOneScroll) {
    Names names = FillFiles(tree, 101);
    Start();
    Key(KEY_DOWN, 19);
    EXPECT_EQ(s().z, 0);
    EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide));
    // The twentieth Down goes to row 20, the first below the grid. The view moves one row and the
    // highlight stays in the bottom row: 5 * 1 + 95 = 100.
    Key(KEY_DOWN);
    EXPECT_EQ(s().z, 1);
    EXPECT_EQ(s().x, 95);
    EXPECT_EQ(Selected(), 100);
    EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide));

    // Up from the top visible row scrolls back.
    Key(KEY_UP, 19);
    // Nineteen Ups reach the top visible row without scrolling. The next one moves the view back
    // instead of the highlight.
    EXPECT_EQ(s().z, 1);
    EXPECT_EQ(s().x, 0);
    Key(KEY_UP);
    EXPECT_EQ(s().z, 0);
    EXPECT_EQ(s().x, 0);
    EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide));
}

TEST_F(Browser, DownFromTheBottomRowOntoAShortNextRowScrolls) {
    Names names = FillFiles(tree, 103);  // entries 100-102 in the row below the grid
    Start();
    Key(KEY_DOWN, 19);
    Key(KEY_RIGHT, 4);
    ASSERT_EQ(Selected(), 99);
    Key(KEY_DOWN);
    // Straight below entry 99 would be 104, which does not exist, so the move lands on the last
    // entry, 102. Its row is below the grid, so the view still scrolls by one, and 5 + 97 = 102.
    EXPECT_EQ(Selected(), 102);
    EXPECT_EQ(s().z, 1);
    EXPECT_EQ(s().x, 97);
    EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide));
    // Nothing drawn between the grid's last row and the panel's frame.
    auto blank = support::graphics_screen();
    EXPECT_TRUE(support::same_pixels(rig->vga(), *blank, 1, 320, 638, 321));
}

TEST_F(Browser, DownWithoutAnEntryBelowLandsOnTheLastEntry) {
    struct Case {
        int rights;  // from entry 0
        int landed;
    };
    Names names = FillFiles(tree, 8);  // entries 0-4 in the first row, 5-7 in the second
    Start();
    // From entry 1 the cell below is 6 and exists. From 3 and 4 it would be 8 and 9, so both land
    // on entry 7.
    for (Case c : {Case{1, 6}, Case{3, 7}, Case{4, 7}}) {
        SCOPED_TRACE(c.rights);
        // Up and four Lefts return to entry 0 from either row; those that cannot act change
        // nothing.
        Key(KEY_UP);
        Key(KEY_LEFT, 4);
        Key(KEY_RIGHT, c.rights);
        Key(KEY_DOWN);
        EXPECT_EQ(s().x, c.landed);
        EXPECT_EQ(s().w, 1u);  // it acted
        EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide));
    }
    // On the last entry, Down redraws it in place and still acts.
    Key(KEY_DOWN);
    EXPECT_EQ(s().x, 7);
    EXPECT_EQ(s().w, 1u);
    EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide));
}

// Each case walks to a cell at an edge and then presses the key that has nowhere to go from it.
TEST_F(Browser, MovesThatCannotActChangeNothing) {
    struct Case {
        const char* what;
        int downs, rights;
        uint8_t key;
    };
    // Entries 0-4 in the first row, 5-7 in the second.
    const Case cases[] = {
        {"Right on column 4", 0, 4, KEY_RIGHT},
        {"Right on the last entry", 1, 2, KEY_RIGHT},
        {"Left on column 0", 1, 0, KEY_LEFT},
        {"Up in the first row", 0, 3, KEY_UP},
    };
    FillFiles(tree, 8);
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns to entry 0 from wherever the last case ended, before walking to this one's cell.
        Key(KEY_UP, 2);
        Key(KEY_LEFT, 4);
        Key(KEY_DOWN, c.downs);
        Key(KEY_RIGHT, c.rights);
        int x = s().x;
        // A full copy of the display, taken after the walk, so that a single changed pixel shows.
        auto before = std::make_unique<vpc::Vga>(rig->vga());
        rig->hold(c.key);
        // Set by hand just before a single pass, so a reset by that pass would be visible. That is
        // why BrowserPass is called here directly and not through Key.
        s().w = 49001;
        BrowserPass(&s());
        EXPECT_EQ(s().x, x);
        EXPECT_EQ(s().z, 0);
        EXPECT_EQ(s().w, 49001u);  // not reset: nothing acted
        EXPECT_TRUE(support::same_pixels(rig->vga(), *before));
    }
}

TEST_F(Browser, MovesThatActHighlightTheNewCell) {
    Names names = FillFiles(tree, 8);
    Start();
    struct Step {
        uint8_t key;
        int x;
    };
    // The path is 0, 1, 2, 7, 6, 1, 0, so the four directions are each seen acting.
    for (Step step : {Step{KEY_RIGHT, 1}, Step{KEY_RIGHT, 2}, Step{KEY_DOWN, 7}, Step{KEY_LEFT, 6},
                      Step{KEY_UP, 1}, Step{KEY_LEFT, 0}}) {
        Key(step.key);
        EXPECT_EQ(s().x, step.x);
        EXPECT_EQ(s().w, 1u);
        EXPECT_TRUE(Screen("D:\\", names, Highlight::Wide)) << "at " << step.x;
    }
}

TEST_F(Browser, ListingStopsAtFiveHundredEntries) {
    struct Case {
        int dirs, files;
        int m;
    };
    // The limit of 500 includes "..". With 300 directories there is room for 199 files; with 520
    // only the first 499 directories fit, and no file does.
    for (Case c : {Case{0, 600, 1}, Case{300, 300, 301}, Case{520, 0, 500}}) {
        SCOPED_TRACE(std::to_string(c.dirs) + " directories, " + std::to_string(c.files) + " files");
        // Each case needs a tree and a player of its own, as the fixture's would keep the entries
        // of the case before.
        TempDir own;
        Names expected = {dotdot};
        for (int i = 0; i < c.dirs; i++) {
            own.dir(Numbered("D", i));
            expected.push_back(Numbered("D", i));
        }
        for (int i = 0; i < c.files; i++) {
            own.file(Numbered("F", i, ".TXT"));
            expected.push_back(Numbered("F", i, ".TXT"));
        }
        // Cuts the list to the limit, from 601 names in the first two cases and 521 in the third.
        expected.resize(500);
        PlayerRig own_rig(own.root(), no_board());
        own_rig.start();
        EXPECT_EQ(listing_entries(own_rig.state()), expected);
        EXPECT_EQ(own_rig.state().m, c.m);
        EXPECT_STREQ(own_rig.state().curdir, "D:\\");

        // The last entry is reachable and shown on the last visible row.
        for (int i = 0; i < 110; i++) own_rig.browser_key(KEY_DOWN);
        for (int i = 0; i < 4; i++) own_rig.browser_key(KEY_RIGHT);
        EXPECT_EQ(5 * own_rig.state().z + own_rig.state().x, 499);
        // Entry 499 is in row 99. As the last of 20 visible rows it puts row 80 on top, and 5 * 80
        // + 99 = 499.
        EXPECT_EQ(own_rig.state().z, 80);
    }
}

// A directory whose full path would not fit is refused before anything changes, while a shorter
// neighbour still opens.
TEST_F(Browser, ChildPathTooLongForTheBufferIsNotEntered) {
    // D:\AAAAAAAA\...\FFFFFFFF is 56 characters.
    std::string deep;
    // Six names of eight letters: "D:" and six times nine characters make the 56.
    for (char c = 'A'; c <= 'F'; c++) deep += std::string(8, c) + "/";
    tree.dir(deep + "GG");
    tree.dir(deep + "GGGGGGGG.GGG");  // would make 69
    Start();
    // Down to the sixth level each directory holds one other, which is entry 1, after "..".
    for (int level = 0; level < 6; level++) Enter(1);
    const std::string path = "D:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF";
    ASSERT_EQ(Cwd(), path);
    const Names listing = {dotdot, "GG", "GGGGGGGG.GGG"};
    ASSERT_EQ(listing_entries(s()), listing);

    Key(KEY_RIGHT, 2);
    auto before = std::make_unique<vpc::Vga>(rig->vga());
    Key(KEY_ENTER);
    EXPECT_EQ(Cwd(), path);
    EXPECT_EQ(s().curdir, path);
    EXPECT_EQ(listing_entries(s()), listing);
    EXPECT_EQ(s().x, 2);
    // The refused Enter still counts as a key that acted, though the path, listing and picture
    // stay the same.
    EXPECT_EQ(s().w, 1u);
    EXPECT_TRUE(support::same_pixels(rig->vga(), *before));

    Key(KEY_LEFT);
    Key(KEY_ENTER);
    // A backslash and two letters bring the path to 59 characters, which fits.
    EXPECT_EQ(Cwd(), path + "\\GG");
}

TEST_F(Browser, DirectoryThatCannotBeEnteredLeavesTheBrowserAsItWas) {
    tree.dir("GONE");
    tree.dir("KEEP");
    tree.file("A.TXT");
    Start();
    // The listing still shows the name, so Enter tries a directory that no longer exists.
    tree.remove("GONE");  // removed after the scan
    Key(KEY_RIGHT);
    auto before = std::make_unique<vpc::Vga>(rig->vga());
    Key(KEY_ENTER);
    EXPECT_EQ(Cwd(), "D:\\");
    EXPECT_STREQ(s().curdir, "D:\\");
    EXPECT_EQ(listing_entries(s()), (Names{dotdot, "GONE", "KEEP", "A.TXT"}));
    EXPECT_EQ(s().x, 1);
    EXPECT_EQ(s().w, 1u);
    EXPECT_TRUE(support::same_pixels(rig->vga(), *before));
    // The browser must still work after the failure, from the entry it was left on.
    Key(KEY_RIGHT);
    Key(KEY_ENTER);
    EXPECT_EQ(Cwd(), "D:\\KEEP");
}

// The names come close to the .MP3 ending without having it: no dot, another digit, or a character
// too few.
TEST_F(Browser, EnterOnAFileThatIsNoMp3OnlyResetsThePacing) {
    for (const char* name : {"README.TXT", "NODOT", "SONG.MP2", "SONG.MP", "SONG.M3"}) tree.file(name);
    Start();
    const Names listing = listing_entries(s());
    // Starts at 1 because Enter on ".." would list the root again.
    for (int i = 1; i < (int)listing.size(); i++) {
        SCOPED_TRACE(listing[i]);
        // Four Lefts and an Up lead back to entry 0 from the two rows that the six entries take.
        Key(KEY_LEFT, 4);
        Key(KEY_UP);
        Key(KEY_DOWN, i / 5);
        Key(KEY_RIGHT, i % 5);
        auto before = std::make_unique<vpc::Vga>(rig->vga());
        Key(KEY_ENTER);
        EXPECT_EQ(s().w, 1u);
        EXPECT_EQ(s().start, 0);
        EXPECT_EQ(s().fp, nullptr);
        EXPECT_EQ(listing_entries(s()), listing);
        EXPECT_TRUE(support::same_pixels(rig->vga(), *before));
    }
}

// The name is tested before the kind of entry, so a directory called ALBUM.MP3 is taken for a song
// and not entered. The working directory stays at the root.
TEST_F(Browser, Mp3NameIsPlayedNotEnteredEvenForADirectory) {
    tree.dir("ALBUM.MP3");
    tree.file("ALBUM.MP3/INSIDE.TXT");
    tree.file("SONG.MP3", std::string(300, '\0'));
    Start();
    ASSERT_EQ(listing_entries(s()), (Names{dotdot, "ALBUM.MP3", "SONG.MP3"}));
    Key(KEY_RIGHT);
    Key(KEY_ENTER);
    EXPECT_EQ(Cwd(), "D:\\");
    EXPECT_EQ(s().d, 3);
    Key(KEY_RIGHT);
    Key(KEY_ENTER);
    // For the real file the Enter leaves a start request and an open file behind.
    EXPECT_EQ(s().start, 1);
    EXPECT_EQ(s().key, CMD_START);
    EXPECT_NE(s().fp, nullptr);
}

// Case matters, and the part after the last dot decides: "A.B.MP3" passes, while "A.MP3.TXT" and
// "A.MP3." do not. A bare ".MP3" passes, and the blank-padded ".." does not.
TEST(Mp3Name, TheTextAfterTheLastDotMustBeExactlyMp3) {
    struct Case {
        const char* name;
        int16_t mp3;
    };
    for (Case c : {Case{"A.MP3", 1}, Case{"ABCDEFGH.MP3", 1}, Case{".MP3", 1}, Case{"A.B.MP3", 1},
                   Case{"A.mp3", 0}, Case{"A.Mp3", 0}, Case{"MP3", 0}, Case{"A.MP", 0},
                   Case{"A.MP3X", 0}, Case{"A.MP3.", 0}, Case{"A.MP3.TXT", 0}, Case{"", 0},
                   Case{"..           ", 0}})
        EXPECT_EQ(IsMp3Name(c.name), c.mp3) << '"' << c.name << '"';
}

TEST_F(Browser, KeysOfThePlaybackRunDoNothingInTheBrowser) {
    tree.dir("MUSIC");
    tree.file("A.MP3", std::string(300, '\0'));
    Start();
    Key(KEY_RIGHT);
    // As an earlier run leaves it: the file open at its end, its report on screen.
    s().fp = pc::fopen("A.MP3", "rb");
    ASSERT_NE(s().fp, nullptr);
    // Reads up to the end, so the file is open but has nothing left, as after a song has played.
    while (pc::fgetc(s().fp) != pc::END_OF_FILE) {
    }
    pc::gotoxy(1, 1);
    // Text on the screen makes an unwanted clear or redraw show up in the pixel comparison.
    pc::printf("REPORT");
    for (uint8_t code : {KEY_ESC, KEY_1, KEY_L, KEY_K, KEY_P, KEY_O, KEY_I, KEY_U}) {
        SCOPED_TRACE(code);
        auto before = std::make_unique<vpc::Vga>(rig->vga());
        // LoopPass runs here, not just BrowserPass, so a playback handler that took the key would
        // be noticed. Three passes also catch an effect that comes a pass late.
        for (int pass = 0; pass < 3; pass++) {
            rig->hold(code);
            s().w = 49001;
            LoopPass(&s());
        }
        EXPECT_EQ(s().w, 49001u);
        EXPECT_EQ(s().x, 1);
        EXPECT_EQ(s().vol, 0);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(s().start, 0);
        EXPECT_EQ(Cwd(), "D:\\");
        EXPECT_TRUE(support::same_pixels(rig->vga(), *before));
    }
}

// A redraw goes back to the top of the list but keeps the cell, so the selection changes: cell 97
// was entry 112 with the view three rows down, and is entry 97 afterwards.
TEST_F(Browser, RedrawShowsTheFirstRowWithTheSameCellNarrow) {
    Names names = FillFiles(tree, 130);
    Start();
    Key(KEY_DOWN, 22);  // z = 3, cell 95
    Key(KEY_RIGHT, 2);
    ASSERT_EQ(s().z, 3);
    pc::setfillstyle(pc::SOLID_FILL, pc::WHITE);
    // Paints over the listing area and below, so anything the redraw fails to clear or draw again
    // stays white and fails the checks.
    pc::bar(0, 158, 639, 479);  // a playlist's rows, say
    RedrawBrowser(&s());
    EXPECT_EQ(s().z, 0);
    EXPECT_EQ(s().x, 97);
    EXPECT_TRUE(Screen("D:\\", names, Highlight::Narrow));
    // Below the path line nothing of the old drawing is left.
    auto blank = support::graphics_screen();
    EXPECT_TRUE(support::same_pixels(rig->vga(), *blank, 0, 340, 639, 479));
}

}  // namespace
