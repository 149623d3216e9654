// The playlist of the current directory: which files it takes and in what
// order, their labels, the rows on screen, Up and Down during a run, and the
// browser afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/browser.h"
#include "player/playlist.h"
#include "runtime/pc.h"
#include "support/player_support.h"
#include "support/playback_support.h"

using playback_test::Fixture;
using playback_test::Segments;
using playback_test::ShortAudio;
using playback_test::Tag;
using playback_test::Untagged;
using player_test::PlayerRig;
using player_test::ProgramEnd;

namespace {

// `name` is the file name up to its first dot and `bytes` the whole file, tag included, since a
// track sent whole is compared with all of it.
struct Song {
    std::string name;
    std::string bytes;
};

// Each segment of the run named by the file it is the start of: "A" when
// sent whole, "A~" when cut short, "?" when it matches none.
std::vector<std::string> Played(PlayerRig& rig, const std::vector<Song>& songs) {
    // The run has to be finished before the log and the data dump are split into segments. Segment
    // 0 is what was sent ahead of the first entry, so the loop starts at 1.
    rig.finish();
    std::vector<std::string> tracks = Segments(rig.board_log(), rig.sdi_dump()), out;
    for (size_t i = 1; i < tracks.size(); i++) {
        // Every track is expected to follow two zero bytes, which are dropped here. The min keeps
        // substr from throwing on a segment shorter than two bytes.
        std::string sent = tracks[i].substr(std::min<size_t>(2, tracks[i].size()));
        std::string name = "?";
        for (const Song& s : songs) {
            // A segment that lacks the two leading zeros is matched with no song and stays "?".
            if (tracks[i].compare(0, 2, std::string(2, '\0')) != 0) break;
            // A cut track is a strict prefix of its file. The first song that fits wins, so songs
            // that may be cut short have to differ early on: two files with the same audio and
            // different tags could not be told apart before the tag.
            if (sent == s.bytes) name = s.name;
            else if (sent.size() < s.bytes.size() && s.bytes.compare(0, sent.size(), sent) == 0)
                name = s.name + "~";
            if (name != "?") break;
        }
        out.push_back(name);
    }
    return out;
}

// The playlist region as it must look: the labels, row `marked` highlighted.
std::unique_ptr<vpc::Vga> Rows(const std::vector<std::string>& labels, int marked) {
    auto ref = player_test::ReferenceScreen();
    ref->setfillstyle(pc::SOLID_FILL, pc::BLACK);
    ref->bar(0, 158, 639, 479);
    ref->setcolor(pc::WHITE);
    // Rows are 10 pixels apart from y 160, so label 3 is drawn at y 190.
    for (size_t i = 0; i < labels.size(); i++) ref->outtextxy(10, 160 + 10 * (int)i, labels[i].c_str());
    ref->setfillstyle(pc::SOLID_FILL, pc::WHITE);
    // The bar of row 2 covers y 179 to 188. It also hides the white label, which is why that label
    // is drawn again in black afterwards.
    ref->bar(9, 159 + 10 * marked, 491, 168 + 10 * marked);
    ref->setcolor(pc::BLACK);
    ref->outtextxy(10, 160 + 10 * marked, labels[marked].c_str());
    return ref;
}

// What the playlist holds once it is built (read during the first entry).
struct Built {
    // Starts at -1, a count no playlist can have, so a callback that never ran is not taken for an
    // empty playlist.
    int16_t n = -1;
    std::vector<std::string> labels;
    std::string screen_difference;
};

// Files are added first and Run is called once. `songs` keeps every file given to Add in that
// order, including those the playlist should leave out, so that Played can name them.
class Playlist : public player_test::RigOverTree {
protected:
    void Add(const std::string& name, const std::string& bytes) {
        d.file(name, bytes);
        // "ALBUM/IN.MP3" becomes "ALBUM/IN". A name without a dot, such as "G", is kept whole,
        // because find then returns npos.
        songs.push_back({name.substr(0, name.find('.')), bytes});
    }
    // Runs the playlist; `built` is filled in while its first entry plays.
    ProgramEnd Run(Built* built = nullptr, const std::vector<std::string>* expected_labels = nullptr) {
        rig.start();
        if (built) {
            // The state has to be read while an entry is playing, as `n` is back at 0 once the
            // playlist returns. The callback holds plain pointers, so `built` and
            // `expected_labels` have to live until the call below is over.
            rig.at(50, [this, built, expected_labels] {
                const Player& s = rig.state();
                built->n = s.n;
                for (int16_t i = 0; i < s.n; i++) built->labels.push_back(s.tit[i]);
                // The screen is compared with row 0 highlighted, so the callback has to run during
                // the first entry. Without expected labels the difference stays empty.
                if (expected_labels)
                    built->screen_difference = player_test::Difference(
                        rig.vga(), *Rows(*expected_labels, 0), 0, 158, 639, 479);
            });
        }
        return rig.call([this] { RunPlaylist(&rig.state()); });
    }

    std::vector<Song> songs;
};

TEST_F(Playlist, TakesTaggedMp3FilesInListingOrder) {
    // Each left-out file distinct, so a wrong one would show by name.
    auto tag = [](const char* which) { return Tag(which, "Left out"); };
    d.dir("SUB.MP3");  // passes the name test, cannot be opened
    Add("ALBUM/IN.MP3", ShortAudio() + tag("in album"));
    Add("A.MP3", ShortAudio() + Tag("Song", "Artist"));
    Add("B.MP3", ShortAudio());  // no tag
    Add("C.TXT", ShortAudio() + tag("C"));  // not an MP3 name
    Add("D.MP2", ShortAudio() + tag("D"));
    // Written without Add, so it is not in `songs` and would show up as "?" if it were played.
    d.file("E.MP3", "TAG" + std::string(100, 'x'));  // under 128 bytes
    Add("F.MP3", ShortAudio() + Tag("Tune", "Band", "", "", "", 0, '\0'));
    Add("G", ShortAudio() + tag("G"));
    Add("H.MP", ShortAudio() + tag("H"));

    Built built;
    std::vector<std::string> labels = {"Artist  Song ", "BandTune"};
    EXPECT_FALSE(Run(&built, &labels).exited);

    EXPECT_EQ(built.n, 2);
    EXPECT_EQ(built.labels, labels);
    EXPECT_EQ(built.screen_difference, "");
    EXPECT_EQ(Played(rig, songs), (std::vector<std::string>{"A", "F"}));
    // After the last entry the state is back to its idle values, with no stream left open.
    const Player& s = rig.state();
    EXPECT_EQ(s.l, 0);
    EXPECT_EQ(s.n, 0);
    EXPECT_EQ(s.fp, nullptr);
    EXPECT_EQ(s.w, 0);
}

// Each field is read up to its third space in a row; the artist keeps two of those spaces and the
// title one. "X   Y" and "A   B" thus give "X  " and "A ", joined as "X  A ". A zero byte ends a
// field with no space added, two spaces in a row do not cut it, and a field that fills all 30
// characters gives 29.
TEST_F(Playlist, LabelIsTheArtistThenTheTitleCutAtThreeSpaces) {
    struct Case {
        std::string title, artist;
        char fill;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"Song", "Artist", ' ', "Artist  Song "},
        {"Tune", "Band", '\0', "BandTune"},
        {"A   B", "X   Y", ' ', "X  A "},
        {"One two  three", "Duo  act", ' ', "Duo  act  One two  three "},
        {std::string(30, 'T'), std::string(30, 'R'), ' ', std::string(29, 'R') + std::string(29, 'T')},
        {std::string("Ab\0cd", 5), "Q", ' ', "Q  Ab"},
    };
    std::vector<std::string> labels;
    for (size_t i = 0; i < cases.size(); i++) {
        // The names L0 to L5 sort in the order of the cases, so the labels can be compared by
        // position.
        Add("L" + std::to_string(i) + ".MP3", ShortAudio() + Tag(cases[i].title, cases[i].artist, "", "", "", 0, cases[i].fill));
        labels.push_back(cases[i].label);
    }
    Built built;
    EXPECT_FALSE(Run(&built, &labels).exited);
    EXPECT_EQ(built.labels, labels);
    EXPECT_EQ(built.screen_difference, "");
}

// `what` becomes part of the test's name, so it may hold only letters and digits. `keys` is the
// key script and `played` the expected result in the notation of Played.
struct KeysCase {
    const char* what;
    const char* keys;
    std::vector<std::string> played;
};

class PlaylistKeys : public Playlist, public ::testing::WithParamInterface<KeysCase> {};

// Three entries of about four, three and four seconds: B starts near 4.1 s
// and C near 7.3 s of the run.
TEST_P(PlaylistKeys, UpAndDownChooseTheNextEntry) {
    // The three entries start with different audio, so a track that is cut short can still be told
    // from the others.
    Add("A.MP3", Untagged(Fixture("stereo-44k-128.mp3")) + Untagged(Fixture("stereo-44k-128.mp3")) +
                     Tag("Song A", "Artist"));
    Add("B.MP3", Untagged(Fixture("mono-16k-32.mp3")) + Tag("Song B", "Artist"));
    std::string c = Untagged(Fixture("stereo-22k-64-id3.mp3"));
    Add("C.MP3", c + c + Tag("Song C", "Artist"));
    // The key script has to be in place before Run, which starts the rig and does not return until
    // the playlist is over.
    rig.keys(GetParam().keys);
    EXPECT_FALSE(Run().exited);
    EXPECT_EQ(Played(rig, songs), GetParam().played);
    EXPECT_EQ(rig.state().l, 0);
}

// Each time in a script counts from the key before it: "9s +Up 1500ms -Up" holds Up from 9 s to
// 10.5 s. C is playing at 9 s, so C and then B are cut and A starts again; Up does not cut the
// first entry, and the list then plays to its end. Down on the last entry ends the run.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlaylistKeys,
    ::testing::Values(
        KeysCase{"NoKeys", "", {"A", "B", "C"}},
        KeysCase{"UpOnTheFirstEntry", "1s Up", {"A", "B", "C"}},
        KeysCase{"UpOnTheSecondEntry", "5500ms Up", {"A", "B~", "A", "B", "C"}},
        KeysCase{"DownOnTheFirstEntry", "1s Down", {"A~", "B", "C"}},
        KeysCase{"EscGoesOnWithTheNextEntry", "5500ms Esc", {"A", "B~", "C"}},
        KeysCase{"DownOnTheLastEntry", "9s Down", {"A", "B", "C~"}},
        KeysCase{"HoldingDownSkipsToTheEnd", "1s +Down 3s -Down", {"A~", "B~", "C~"}},
        KeysCase{"HoldingUpGoesBackToTheFirst", "9s +Up 1500ms -Up", {"A", "B", "C~", "B~", "A", "B", "C"}}),
    [](const auto& info) { return std::string(info.param.what); });

// The label of row 31 is drawn at y 470 and that of row 32 at y 480, just past the last line, 479.
// The entries from there on have no visible row but still have to be played.
TEST_F(Playlist, MoreThan32EntriesPlayInOrderWithRowsBelowTheScreen) {
    std::vector<std::string> labels;
    for (int i = 0; i < 40; i++) {
        // The leading zero makes the listing order the same as the numeric order.
        std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        Add("T" + n + ".MP3", ShortAudio() + Tag("Title " + n, "Artist"));
        labels.push_back("Artist  Title " + n + " ");
    }
    Built built;
    EXPECT_FALSE(Run(&built, &labels).exited);
    EXPECT_EQ(built.labels, labels);
    EXPECT_EQ(built.screen_difference, "");
    std::vector<std::string> expected;
    for (const Song& s : songs) expected.push_back(s.name);
    EXPECT_EQ(Played(rig, songs), expected);
}

TEST_F(Playlist, StopsAddingAtAHundredEntries) {
    for (int i = 0; i < 103; i++) {
        // 1000 + 7 gives "1007", and dropping the first digit leaves "007", so the names sort by
        // number.
        std::string n = std::to_string(1000 + i).substr(1);
        Add("T" + n + ".MP3", ShortAudio() + Tag("Title " + n, "Artist"));
    }
    EXPECT_FALSE(Run().exited);
    std::vector<std::string> expected;
    // Only the first 100 of the 103 files are expected, in listing order.
    for (size_t i = 0; i < 100; i++) expected.push_back(songs[i].name);
    EXPECT_EQ(Played(rig, songs), expected);
}

TEST_F(Playlist, EntryRemovedAfterTheBuildIsPassedOver) {
    // A is a longer recording than the others, so that it is still playing when B is removed.
    std::string a = Untagged(Fixture("stereo-44k-128.mp3"));
    Add("A.MP3", a + Tag("A", "X"));
    Add("B.MP3", ShortAudio() + Tag("B", "X"));
    Add("C.MP3", ShortAudio() + Tag("C", "X"));
    rig.at(1000, [this] { d.remove("B.MP3"); });
    EXPECT_FALSE(Run().exited);
    // B leaves no segment at all, not even an empty one, and C follows A directly.
    EXPECT_EQ(Played(rig, songs), (std::vector<std::string>{"A", "C"}));
}

TEST_F(Playlist, BrowserComesBackWithTheSameCell) {
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "tagged" : "nothing tagged");
        // Each pass needs its own tree and rig, since the files differ and the run has to start
        // afresh.
        core_test::TempDir tree;
        tree.dir("DIR1");
        tree.dir("DIR2");
        for (const char* name : {"A.MP3", "B.MP3", "C.MP3", "D.TXT"})
            tree.file(name, ShortAudio() + (tagged ? Tag(name, "X") : ""));
        PlayerRig r(tree.root());
        r.start();
        Player& s = r.state();
        // `w` is set again before each MoveRight, so both calls start from the same value.
        // Together they bring `x` to 2, away from the first cell, where a browser that simply
        // started over would be noticed.
        s.w = 49001;
        MoveRight(&s);
        s.w = 49001;
        MoveRight(&s);
        ASSERT_EQ(s.x, 2);
        std::vector<std::string> listing = player_test::Listing(s);

        EXPECT_FALSE(r.call([&] { RunPlaylist(&s); }).exited);

        // The redraw marks the cell with the narrow bar.
        EXPECT_EQ(player_test::BrowserDifference(r.vga(), "D:\\", listing, 2,
                                                 player_test::Highlight::Narrow),
                  "");
        EXPECT_EQ(player_test::Listing(s), listing);
        EXPECT_EQ(s.x, 2);
        EXPECT_EQ(s.w, 0);
        r.finish();
        // One segment precedes the first entry, so three tagged files make four and no tagged
        // files leave just that one. D.TXT is not played in either pass.
        EXPECT_EQ(Segments(r.board_log(), r.sdi_dump()).size(), tagged ? 4u : 1u);
    }
}

}  // namespace
