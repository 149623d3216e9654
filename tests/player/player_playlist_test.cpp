// The playlist of the current directory: which files it takes and in what
// order, their labels, the rows on screen, Up and Down during a run, and the
// browser afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/browser.h"
#include "player/playlist.h"
#include "runtime/pc.h"
#include "support/board_log.h"
#include "support/browser_screen.h"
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

struct Song {
    std::string name;
    std::string bytes;
};

// The zeros that follow an entry sent whole.
const size_t kTail = 2048;

// Each segment of the run named by the file it is the start of: "A" when
// sent whole with its tail of zeros, "A+" when sent whole with the tail cut
// short, "A~" when the file itself was cut short, "?" when it matches none.
std::vector<std::string> Played(PlayerRig& rig, const std::vector<Song>& songs) {
    rig.finish();
    std::vector<std::string> tracks = sdi_segments(rig.board_log(), rig.sdi_dump()), out;
    for (size_t i = 1; i < tracks.size(); i++) {
        std::string sent = tracks[i].substr(std::min<size_t>(2, tracks[i].size()));
        std::string name = "?";
        for (const Song& s : songs) {
            if (tracks[i].compare(0, 2, std::string(2, '\0')) != 0) break;
            if (sent.size() >= s.bytes.size() && sent.compare(0, s.bytes.size(), s.bytes) == 0) {
                size_t zeros = sent.size() - s.bytes.size();
                if (sent.find_first_not_of('\0', s.bytes.size()) == std::string::npos && zeros <= kTail)
                    name = s.name + (zeros == kTail ? "" : "+");
            } else if (s.bytes.compare(0, sent.size(), sent) == 0) {
                name = s.name + "~";
            }
            if (name != "?") break;
        }
        out.push_back(name);
    }
    return out;
}

// The playlist region as it must look: the labels, row `marked` highlighted.
std::unique_ptr<vpc::Vga> Rows(const std::vector<std::string>& labels, int marked) {
    auto ref = support::graphics_screen();
    ref->setfillstyle(pc::SOLID_FILL, pc::BLACK);
    ref->bar(0, 158, 639, 479);
    ref->setcolor(pc::WHITE);
    for (size_t i = 0; i < labels.size(); i++) ref->outtextxy(10, 160 + 10 * (int)i, labels[i].c_str());
    ref->setfillstyle(pc::SOLID_FILL, pc::WHITE);
    ref->bar(9, 159 + 10 * marked, 491, 168 + 10 * marked);
    ref->setcolor(pc::BLACK);
    ref->outtextxy(10, 160 + 10 * marked, labels[marked].c_str());
    return ref;
}

// What the playlist holds once it is built (read during the first entry).
struct Built {
    int16_t n = -1;
    std::vector<std::string> labels;
    testing::AssertionResult screen = testing::AssertionFailure() << "not looked at";
};

class Playlist : public support::RigOverTree {
protected:
    void Add(const std::string& name, const std::string& bytes) {
        d.file(name, bytes);
        songs.push_back({name.substr(0, name.find('.')), bytes});
    }
    // Runs the playlist; `built` is filled in while its first entry plays.
    ProgramEnd Run(Built* built = nullptr, const std::vector<std::string>* expected_labels = nullptr) {
        rig.start();
        if (built) {
            rig.at(50, [this, built, expected_labels] {
                const Player& s = rig.state();
                built->n = s.n;
                for (int16_t i = 0; i < s.n; i++) built->labels.push_back(s.tit[i]);
                if (expected_labels)
                    built->screen =
                        support::same_pixels(rig.vga(), *Rows(*expected_labels, 0), 0, 158, 639, 479);
            });
        }
        return rig.call([this] { RunPlaylist(&rig.state()); });
    }

    std::vector<Song> songs;
};

TEST_F(Playlist, TakesTaggedMp3FilesInListingOrder) {
    // Each left-out file distinct, so a wrong one would show by name.
    auto tag = [](const char* which) { return id3v1_tag(which, "Left out"); };
    d.dir("SUB.MP3");  // passes the name test, cannot be opened
    Add("ALBUM/IN.MP3", short_audio() + tag("in album"));
    Add("A.MP3", short_audio() + id3v1_tag("Song", "Artist"));
    Add("B.MP3", short_audio());  // no tag
    Add("C.TXT", short_audio() + tag("C"));  // not an MP3 name
    Add("D.MP2", short_audio() + tag("D"));
    d.file("E.MP3", "TAG" + std::string(100, 'x'));  // under 128 bytes
    Add("F.MP3", short_audio() + id3v1_tag("Tune", "Band", "", "", "", 0, '\0'));
    Add("G", short_audio() + tag("G"));
    Add("H.MP", short_audio() + tag("H"));

    Built built;
    std::vector<std::string> labels = {"Artist  Song ", "BandTune"};
    EXPECT_FALSE(Run(&built, &labels).exited);

    EXPECT_EQ(built.n, 2);
    EXPECT_EQ(built.labels, labels);
    EXPECT_TRUE(built.screen);
    EXPECT_EQ(Played(rig, songs), (std::vector<std::string>{"A", "F"}));
    const Player& s = rig.state();
    EXPECT_EQ(s.l, 0);
    EXPECT_EQ(s.n, 0);
    EXPECT_EQ(s.fp, nullptr);
    EXPECT_EQ(s.w, 0);
}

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
        Add("L" + std::to_string(i) + ".MP3", short_audio() + id3v1_tag(cases[i].title, cases[i].artist, "", "", "", 0, cases[i].fill));
        labels.push_back(cases[i].label);
    }
    Built built;
    EXPECT_FALSE(Run(&built, &labels).exited);
    EXPECT_EQ(built.labels, labels);
    EXPECT_TRUE(built.screen);
}

struct KeysCase {
    const char* what;
    const char* keys;
    std::vector<std::string> played;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.what; }

class PlaylistKeys : public Playlist, public ::testing::WithParamInterface<KeysCase> {};

// Three entries of about four, three and four seconds: B starts near 4.1 s
// and C near 7.3 s of the run.
TEST_P(PlaylistKeys, UpAndDownChooseTheNextEntry) {
    Add("A.MP3", untagged(fixture("stereo-44k-128.mp3")) + untagged(fixture("stereo-44k-128.mp3")) +
                     id3v1_tag("Song A", "Artist"));
    Add("B.MP3", untagged(fixture("mono-16k-32.mp3")) + id3v1_tag("Song B", "Artist"));
    std::string c = untagged(fixture("stereo-22k-64-id3.mp3"));
    Add("C.MP3", c + c + id3v1_tag("Song C", "Artist"));
    rig.keys(GetParam().keys);
    EXPECT_FALSE(Run().exited);
    EXPECT_EQ(Played(rig, songs), GetParam().played);
    EXPECT_EQ(rig.state().l, 0);
}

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
    [](const auto& test) { return std::string(test.param.what); });

// Two entries of one file each: every frame of both reaches the output, the
// first entry's last ones before the second entry's reset.
TEST_F(Playlist, EntriesPlayTheirWholeLength) {
    for (const char* name : {"bass-22k-64.mp3", "mono-8k-vbr.mp3", "stereo-44k-128.mp3"}) {
        SCOPED_TRACE(name);
        support::TempDir tree;
        const std::string audio = untagged(fixture(name));
        tree.file("A.MP3", audio + id3v1_tag("A", "X"));
        tree.file("B.MP3", audio + id3v1_tag("B", "X"));
        PlayerRig r(tree.root());
        r.start();
        EXPECT_FALSE(r.call([&] { RunPlaylist(&r.state()); }).exited);
        pc::delay(1000);  // the last entry plays out
        r.finish();
        EXPECT_EQ(sdi_segments(r.board_log(), r.sdi_dump()).size(), 3u);
        EXPECT_EQ(r.audio().samples.size() / 2, 2 * support::stream_facts(audio).samples());
    }
}

// Taps a key once, as soon as entry `entry` has been sent whole and its
// tail of zeros has begun.
class TapInTail {
public:
    TapInTail(PlayerRig& rig, int16_t entry, uint8_t scan) : rig_(rig), entry_(entry), scan_(scan) {
        timer_ = rig.machine().clock().add_timer(&TapInTail::Tick, this, rig.machine().clock().now());
    }
    uint64_t pressed_at() const { return pressed_at_; }

private:
    static void Tick(void* self, uint64_t now) {
        auto* tap = static_cast<TapInTail*>(self);
        const Player& s = tap->rig_.state();
        if (tap->pressed_at_ == 0) {
            if (s.l == 1 && s.k == tap->entry_ && s.fp && pc::feof(s.fp)) {
                tap->rig_.hold(tap->scan_);
                tap->pressed_at_ = now;
                tap->timer_.arm(now + 30000);
            } else {
                tap->timer_.arm(now + 1000);
            }
        } else {
            tap->rig_.hold((uint8_t)(tap->scan_ | 0x80));
        }
    }
    PlayerRig& rig_;
    int16_t entry_;
    uint8_t scan_;
    vpc::Clock::Timer timer_;
    uint64_t pressed_at_ = 0;
};

struct TailCase {
    const char* what;
    uint8_t scan;
    int16_t entry;
    std::vector<std::string> played;
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.what; }

class PlaylistTail : public Playlist, public ::testing::WithParamInterface<TailCase> {};

// Entries of about 3.5 s at 8 kbit/s: the decoder's input FIFO holds two
// seconds of it when the file has been sent, so the tail is long.
TEST_P(PlaylistTail, KeysCutTheTailAtOnce) {
    const std::string audio = untagged(fixture("mono-8k-vbr.mp3"));
    Add("A.MP3", audio + id3v1_tag("A", "X"));
    Add("B.MP3", audio + id3v1_tag("B", "X"));
    TapInTail tap(rig, GetParam().entry, GetParam().scan);
    EXPECT_FALSE(Run().exited);
    EXPECT_EQ(Played(rig, songs), GetParam().played);
    ASSERT_GT(tap.pressed_at(), 0u);
    if (GetParam().played[GetParam().entry].back() == '+') {
        uint64_t next = 0;
        for (const support::BoardEvent& e : support::events_named(support::parse_board_log(rig.board_log()), "softreset"))
            if (e.t > tap.pressed_at() && next == 0) next = e.t;
        EXPECT_LT(next - tap.pressed_at(), 30000u) << "the next entry starts while the key is down";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlaylistTail,
    ::testing::Values(TailCase{"EscGoesOnWithTheNextEntry", 0x01, 0, {"A+", "B"}},
                      TailCase{"DownGoesOnWithTheNextEntry", 0x50, 0, {"A+", "B"}},
                      TailCase{"UpGoesBackOneEntry", 0x48, 1, {"A", "B+", "A", "B"}},
                      TailCase{"UpOnTheFirstEntryDoesNothing", 0x48, 0, {"A", "B"}}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(Playlist, MoreThan32EntriesPlayInOrderWithRowsBelowTheScreen) {
    std::vector<std::string> labels;
    for (int i = 0; i < 40; i++) {
        std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        Add("T" + n + ".MP3", short_audio() + id3v1_tag("Title " + n, "Artist"));
        labels.push_back("Artist  Title " + n + " ");
    }
    Built built;
    EXPECT_FALSE(Run(&built, &labels).exited);
    EXPECT_EQ(built.labels, labels);
    EXPECT_TRUE(built.screen);
    std::vector<std::string> expected;
    for (const Song& s : songs) expected.push_back(s.name);
    EXPECT_EQ(Played(rig, songs), expected);
}

TEST_F(Playlist, StopsAddingAtAHundredEntries) {
    for (int i = 0; i < 103; i++) {
        std::string n = std::to_string(1000 + i).substr(1);
        Add("T" + n + ".MP3", short_audio() + id3v1_tag("Title " + n, "Artist"));
    }
    EXPECT_FALSE(Run().exited);
    std::vector<std::string> expected;
    for (size_t i = 0; i < 100; i++) expected.push_back(songs[i].name);
    EXPECT_EQ(Played(rig, songs), expected);
}

TEST_F(Playlist, EntryRemovedAfterTheBuildIsPassedOver) {
    std::string a = untagged(fixture("stereo-44k-128.mp3"));
    Add("A.MP3", a + id3v1_tag("A", "X"));
    Add("B.MP3", short_audio() + id3v1_tag("B", "X"));
    Add("C.MP3", short_audio() + id3v1_tag("C", "X"));
    rig.at(1000, [this] { d.remove("B.MP3"); });
    EXPECT_FALSE(Run().exited);
    EXPECT_EQ(Played(rig, songs), (std::vector<std::string>{"A", "C"}));
}

TEST_F(Playlist, BrowserComesBackWithTheSameCell) {
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "tagged" : "nothing tagged");
        support::TempDir tree;
        tree.dir("DIR1");
        tree.dir("DIR2");
        for (const char* name : {"A.MP3", "B.MP3", "C.MP3", "D.TXT"})
            tree.file(name, short_audio() + (tagged ? id3v1_tag(name, "X") : ""));
        PlayerRig r(tree.root());
        r.start();
        Player& s = r.state();
        s.w = 49001;
        MoveRight(&s);
        s.w = 49001;
        MoveRight(&s);
        ASSERT_EQ(s.x, 2);
        std::vector<std::string> listing = support::listing_entries(s);

        EXPECT_FALSE(r.call([&] { RunPlaylist(&s); }).exited);

        // The redraw marks the cell with the narrow bar.
        EXPECT_TRUE(support::browser_shows(r.vga(), "D:\\", listing, 2,
                                                 support::Highlight::Narrow));
        EXPECT_EQ(support::listing_entries(s), listing);
        EXPECT_EQ(s.x, 2);
        EXPECT_EQ(s.w, 0);
        r.finish();
        EXPECT_EQ(sdi_segments(r.board_log(), r.sdi_dump()).size(), tagged ? 4u : 1u);
    }
}

}  // namespace
