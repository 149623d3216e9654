// Drives C and D of the virtual PC over fixture trees: DOS names, listings,
// directory changes, searches, and opening files by DOS name.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/refusing_host.h"
#include "support/temp_dir.h"
#include "vpc/dos_names.h"
#include "vpc/drives.h"
#include "vpc/host_listing.h"

namespace {

using support::TempDir;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// ---- names -------------------------------------------------------------------

TEST(DosNames, ValidEightDotThree) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"SONG.MP3", true},      {"song.mp3", true},       {"README", true},
        {"ABCDEFGH.ABC", true},  {"A-B_C~1.$$$", true},    {"ABCDEFGHI", false},
        {"SONG.MPEG", false},    {"SONG.", false},          {"A.B.C", false},
        {"MY SONG.MP3", false},  {"A+B.MP3", false},        {"A[1].MP3", false},
        {"\xd0\xbf.MP3", false}, {"", false},
    };
    // Up to eight characters, then optionally a dot and one to three more, in either case.
    // Punctuation such as - _ ~ $ passes; a space, a plus, brackets and bytes outside ASCII do
    // not, nor does a dot with nothing after it.
    for (const Case& c : cases) EXPECT_EQ(vpc::is_dos_83(c.name), c.valid) << c.name;
}

// Each row is one host directory; DOS names come back in the order given.
TEST(DosNames, AliasesAreStableAndUnique) {
    struct Case {
        // Paired by index with the DOS names below it.
        std::vector<std::string> host;
        std::vector<std::string> dos;
    } cases[] = {
        {{"song.mp3", "Rock", "README"}, {"SONG.MP3", "ROCK", "README"}},
        {{"Long File Name.mp3"}, {"LONGFI~1.MP3"}},
        // Counted in host-name order, whatever order the host lists them.
        {{"longfile two.mp3", "longfile one.mp3"}, {"LONGFI~2.MP3", "LONGFI~1.MP3"}},
        // Extension: the first three valid characters after the last dot.
        {{"a.b.c", "clip.mpeg", "x.m p 3"}, {"AB~1.C", "CLIP~1.MPE", "X~1.MP3"}},
        // A name of nothing DOS can show still gets one.
        {{"\xd0\xbf\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f.mp3"}, {"_~1.MP3"}},
        // Case-only twins: the first in host order keeps the name.
        {{"ReadMe", "README", "readme"}, {"README~1", "README", "README~2"}},
        // A real name that looks like an alias keeps it; the alias moves on.
        {{"long name.mp3", "LONGNA~1.MP3"}, {"LONGNA~2.MP3", "LONGNA~1.MP3"}},
        // Past nine the number takes room from the base.
        {{"abcdefgh1.txt", "abcdefgh2.txt", "abcdefgh3.txt", "abcdefgh4.txt", "abcdefgh5.txt",
          "abcdefgh6.txt", "abcdefgh7.txt", "abcdefgh8.txt", "abcdefgh9.txt", "abcdefgha.txt"},
         {"ABCDEF~1.TXT", "ABCDEF~2.TXT", "ABCDEF~3.TXT", "ABCDEF~4.TXT", "ABCDEF~5.TXT",
          "ABCDEF~6.TXT", "ABCDEF~7.TXT", "ABCDEF~8.TXT", "ABCDEF~9.TXT", "ABCDE~10.TXT"}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(vpc::dos_names_for(c.host), ElementsAreArray(c.dos)) << c.host[0];
        // The same names listed backwards must give the same pairs, so an alias depends on the
        // names and not on their place in the list. "README" sorts before "ReadMe" and "readme" by
        // byte value, and keeps the plain name from any position.
        std::vector<std::string> reversed(c.host.rbegin(), c.host.rend());
        std::vector<std::string> expected(c.dos.rbegin(), c.dos.rend());
        EXPECT_THAT(vpc::dos_names_for(reversed), ElementsAreArray(expected)) << c.host[0];
    }
}

TEST(DosNames, WildcardsMatchNameAndExtensionApart) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "SONG.MP3", true},   {"*.*", "README", true},    {"*.*", "..", true},
        {"*.MP3", "SONG.MP3", true}, {"*.MP3", "SONG.MP2", false}, {"*.MP3", "MP3", false},
        {"S?NG.*", "SONG.MP3", true}, {"S?NG.*", "SNG.MP3", false}, {"S*X.MP3", "SONG.MP3", true},
        {"*", "README", true},       {"*", "SONG.MP3", false},   {"SONG.MP3", "SONG.MP3", true},
        {"SONG.MP3", "SONG.MP", false}, {"??.*", "AB.C", true},  {"??.*", "ABC.C", false},
    };
    // A star takes the rest of its own part, so the X in "S*X.MP3" is ignored. A pattern without a
    // dot asks for an empty extension: "*" matches README but not SONG.MP3, and "*.MP3" does not
    // match a file called MP3.
    for (const Case& c : cases)
        EXPECT_EQ(vpc::dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// ---- listings ----------------------------------------------------------------

struct Listed {
    std::string name;
    int attrib;
    uint32_t size;
    // ElementsAre compares whole entries with this.
    bool operator==(const Listed&) const = default;
};

// Googletest finds this by argument type and prints it when a match fails. The attribute shows in
// decimal: a file's 0x20 reads 32.
void PrintTo(const Listed& e, std::ostream* out) { *out << e.name << "/" << e.attrib << "/" << e.size; }

// Runs a search to its end, which also frees its handle. A findfirst that fails gives an empty
// list, so a bad path and a search without matches look alike here. The default attribute lets
// directories in beside files.
std::vector<Listed> search(vpc::Drives& drives, const char* pattern, int attrib = 0x10) {
    std::vector<Listed> out;
    uint32_t handle;
    // One entry is reused for the whole search, so its fields are copied out before the next
    // findnext.
    vpc::DosEntry e;
    for (int r = drives.findfirst(pattern, attrib, &handle, &e); r == 0; r = drives.findnext(handle, &e))
        out.push_back({e.name, e.attrib, e.size});
    return out;
}

std::vector<std::string> names(const std::vector<Listed>& listed) {
    std::vector<std::string> out;
    for (const Listed& e : listed) out.push_back(e.name);
    return out;
}

std::string cwd(const vpc::Drives& drives) {
    // Longer than the 64 characters a directory path may have, so getcwd must report that nothing
    // was cut.
    char buffer[80];
    EXPECT_TRUE(drives.getcwd(buffer, sizeof buffer));
    return buffer;
}

class DrivesTest : public testing::Test {
protected:
    // Builds the tree the fixture's tests share. Beside plain files and directories it holds names
    // that must stay out of listings: two that begin with a dot, a link to nothing and a pipe. The
    // last two have good 8.3 names, so it is their kind alone that rules them out.
    void SetUp() override {
        // 300 bytes, a size that does not fit in one byte.
        tree.file("zeta.mp3", std::string(300, 'z'));
        tree.file("Alpha.MP3", "abc");
        tree.file("README.TXT", "read me");
        tree.file(".hidden", "x");
        tree.dir(".git");
        tree.dir("MUSIC/ROCK");
        tree.file("MUSIC/ROCK/track one.mp3", "1234");
        tree.file("MUSIC/b.mp3", "b");
        tree.dir("empty");
        tree.link("LINKDIR", "MUSIC");
        tree.link("GONE.MP3", "nowhere.mp3");
        // Neither file nor directory. A plain open for reading would wait here for a writer and
        // hang the test.
        mkfifo(tree.path("PIPE.MP3").c_str(), 0600);
    }

    // Declared before the drives, which take its root when they are built and must go before it
    // does. The drives are built over an empty directory, and SetUp fills it afterwards.
    TempDir tree;
    vpc::Drives drives{tree.root()};
};

TEST_F(DrivesTest, RootListsDosNamesInOrderWithoutDots) {
    // Drives count from 0, so 3 is D; the result is the number of drives, A to D.
    ASSERT_EQ(drives.setdisk(3), 4);
    ASSERT_EQ(drives.chdir("D:\\"), 0);
    EXPECT_THAT(search(drives, "*.*"), ElementsAre(Listed{"ALPHA.MP3", 0x20, 3}, Listed{"EMPTY", 0x10, 0},
                                                   Listed{"LINKDIR", 0x10, 0}, Listed{"MUSIC", 0x10, 0},
                                                   Listed{"README.TXT", 0x20, 7}, Listed{"ZETA.MP3", 0x20, 300}));
    // Without the directory attribute only files.
    EXPECT_THAT(names(search(drives, "*.*", 0)), ElementsAre("ALPHA.MP3", "README.TXT", "ZETA.MP3"));
    // GONE.MP3 and PIPE.MP3 would match this pattern but are not listed.
    EXPECT_THAT(names(search(drives, "*.MP3")), ElementsAre("ALPHA.MP3", "ZETA.MP3"));
}

TEST_F(DrivesTest, SubdirectoryListsDotsFirst) {
    drives.setdisk(3);
    ASSERT_EQ(drives.chdir("MUSIC"), 0);
    EXPECT_THAT(search(drives, "*.*"), ElementsAre(Listed{".", 0x10, 0}, Listed{"..", 0x10, 0},
                                                   Listed{"B.MP3", 0x20, 1}, Listed{"ROCK", 0x10, 0}));
    // The dot entries are directories too, so they go with the rest when the attribute is 0.
    EXPECT_THAT(names(search(drives, "*.*", 0)), ElementsAre("B.MP3"));
    // The space is dropped from "track one" and the first six characters left make the alias.
    EXPECT_THAT(names(search(drives, "D:\\MUSIC\\ROCK\\*.*")), ElementsAre(".", "..", "TRACKO~1.MP3"));
    EXPECT_THAT(names(search(drives, "D:\\EMPTY\\*.*")), ElementsAre(".", ".."));
    // Through a link, the same directory.
    EXPECT_THAT(names(search(drives, "D:\\LINKDIR\\*.*")), ElementsAre(".", "..", "B.MP3", "ROCK"));
}

// ---- times ---------------------------------------------------------------------

// A time zone for the test's length: DOS times are local.
class LocalZone {
public:
    // Changes the zone of the whole process. The old value is copied, since setenv may invalidate
    // the pointer getenv gave, and tzset makes the C library take up the new one.
    explicit LocalZone(const char* tz) {
        if (const char* old = getenv("TZ")) {
            saved_ = old;
            had_ = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    // Also runs when an ASSERT leaves the test early, so later tests get their own zone back.
    ~LocalZone() {
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string saved_;
    // Tells a TZ that was not set from one set to an empty string: the first must be removed
    // again, not set.
    bool had_ = false;
};

// Returns nothing because ASSERT needs a void function; a failure ends this helper but not the
// test that called it.
void set_mtime(const std::string& path, time_t when) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(DosTimestamp, PacksLocalTimeWithinTheDosRange) {
    LocalZone utc("UTC0");
    struct Case {
        const char* what;
        time_t host;
        uint16_t date, time;
    } cases[] = {
        {"2000-02-29 12:00:01, odd second rounds down", 951825601, 0x285D, 0x6000},
        {"1980-01-01 00:00:00, the first DOS time", 315532800, 0x0021, 0x0000},
        {"2107-12-31 23:59:59, the last", 4354819199, 0xFF9F, 0xBF7D},
        {"1979-12-31 23:59:59, before DOS", 315532799, 0x0021, 0x0000},
        {"1970-01-01", 0, 0x0021, 0x0000},
        {"2108-01-01 00:00:00, after DOS", 4354819200, 0xFF9F, 0xBF7D},
        {"beyond any calendar", INT64_MAX, 0xFF9F, 0xBF7D},
        {"before any calendar", INT64_MIN, 0x0021, 0x0000},
    };
    // Date is years since 1980 << 9 | month << 5 | day: for 2000-02-29, 0x2800 + 0x40 + 0x1D =
    // 0x285D. Time is hours << 11 | minutes << 5 | seconds / 2, so 12:00:01 gives 0x6000. Anything
    // outside the range takes the nearest end of it, date and time together.
    for (const Case& c : cases) {
        // Start at 1, a value no case expects, so that an expected 0 has to be written.
        uint16_t date = 1, time = 1;
        vpc::dos_timestamp(c.host, &date, &time);
        EXPECT_EQ(date, c.date) << c.what;
        EXPECT_EQ(time, c.time) << c.what;
    }
}

struct Stamp {
    std::string name;
    uint16_t date, time;
    bool operator==(const Stamp&) const = default;
};

// Hexadecimal, to be read against the packed values in the tests.
void PrintTo(const Stamp& s, std::ostream* out) { *out << s.name << std::hex << " " << s.date << " " << s.time; }

// Files, directories and the dot entries carry their host times, in local
// time: three hours east, a file of 02:06:09 UTC was made at 05:06:09, and a
// directory of 22:30 UTC on New Year's Eve in the next year.
TEST_F(DrivesTest, SearchesGiveLocalModificationTimes) {
    // The sign in a POSIX zone is reversed: -3 is three hours east of UTC.
    LocalZone east("XYZ-3");
    set_mtime(tree.path("MUSIC/b.mp3"), 1614823569);  // 2021-03-04 02:06:09 UTC
    set_mtime(tree.path("MUSIC/ROCK"), 1577831400);   // 2019-12-31 22:30:00 UTC
    // The directory being searched. Both dot entries are expected with its time: the root's own is
    // left as it was, so ".." does not show the parent's.
    set_mtime(tree.path("MUSIC"), 1577831400);
    drives.setdisk(3);
    ASSERT_EQ(drives.chdir("MUSIC"), 0);
    std::vector<Stamp> stamps;
    uint32_t handle;
    vpc::DosEntry e;
    for (int r = drives.findfirst("*.*", 0x10, &handle, &e); r == 0; r = drives.findnext(handle, &e))
        stamps.push_back({e.name, e.date, e.time});
    // Date: 40 << 9 | 1 << 5 | 1 = 0x5021. Time: 1 << 11 | 30 << 5 = 0x0BC0.
    const uint16_t new_year = 0x5021, half_past_one = 0x0BC0;  // 2020-01-01 01:30:00
    EXPECT_THAT(stamps, ElementsAre(Stamp{".", new_year, half_past_one}, Stamp{"..", new_year, half_past_one},
                                    Stamp{"B.MP3", 0x5264, 0x28C4},  // 2021-03-04 05:06:09
                                    Stamp{"ROCK", new_year, half_past_one}));
}

TEST_F(DrivesTest, DriveCIsEmptyAndOthersDoNotExist) {
    // Drive C, which is current until a test selects another.
    EXPECT_EQ(drives.current_drive(), 2);
    EXPECT_EQ(cwd(drives), "C:\\");
    EXPECT_TRUE(search(drives, "*.*").empty());
    EXPECT_EQ(drives.chdir("MUSIC"), -1);
    // A, B, E, Z and a negative number. The result of setdisk is only a count, so current_drive()
    // has to show that the request was ignored.
    for (int missing : {0, 1, 4, 25, -1}) {
        drives.setdisk(missing);
        EXPECT_EQ(drives.current_drive(), 2) << missing;
    }
    EXPECT_EQ(drives.chdir("E:\\"), -1);

    vpc::Drives no_d("");
    // The count is 3 here against the fixture's 4, and asking for D leaves C current.
    EXPECT_EQ(no_d.setdisk(3), 3);
    EXPECT_EQ(no_d.current_drive(), 2);
    EXPECT_EQ(no_d.chdir("D:\\"), -1);
}

TEST_F(DrivesTest, ChdirAndGetcwd) {
    drives.setdisk(3);
    // Each step from where the one before left off.
    struct Step {
        const char* path;
        int result;
        const char* cwd;
    } steps[] = {
        {"d:\\", 0, "D:\\"},
        {"music", 0, "D:\\MUSIC"},
        {"Rock", 0, "D:\\MUSIC\\ROCK"},
        {"..", 0, "D:\\MUSIC"},
        {"..", 0, "D:\\"},
        {"..", -1, "D:\\"},  // no parent of a root
        {"MUSIC\\ROCK", 0, "D:\\MUSIC\\ROCK"},
        {"\\", 0, "D:\\"},
        {"D:\\MUSIC\\.\\ROCK\\..", 0, "D:\\MUSIC"},
        {"NOSUCH", -1, "D:\\MUSIC"},
        {"B.MP3", -1, "D:\\MUSIC"},  // a file
        {"ROCK\\", -1, "D:\\MUSIC"},
        {"R*", -1, "D:\\MUSIC"},
        {"", -1, "D:\\MUSIC"},
        {"D:\\..", -1, "D:\\MUSIC"},
        {"d:", -1, "D:\\MUSIC"},
        {"D:EMPTY", -1, "D:\\MUSIC"},  // relative to D's own directory
        {"D:ROCK", 0, "D:\\MUSIC\\ROCK"},
        {"C:\\", 0, "D:\\MUSIC\\ROCK"},  // another drive's directory only
    };
    // The directory is compared after refused steps as well, since a failed chdir must leave it
    // alone. "D:EMPTY" fails because D stands in MUSIC and EMPTY is in the root. "C:\\" succeeds
    // while the current drive's directory, D's, stays the same.
    for (const Step& s : steps) {
        EXPECT_EQ(drives.chdir(s.path), s.result) << s.path;
        EXPECT_EQ(cwd(drives), s.cwd) << s.path;
    }
}

TEST_F(DrivesTest, ChdirOnAnotherDriveChangesThatDriveOnly) {
    ASSERT_EQ(drives.current_drive(), 2);
    // Naming a drive sets that drive's directory without making the drive current.
    ASSERT_EQ(drives.chdir("D:\\MUSIC"), 0);
    EXPECT_EQ(cwd(drives), "C:\\");
    // A relative search on C still lists C.
    EXPECT_TRUE(search(drives, "*.*").empty());
    // A drive letter without a backslash starts from that drive's own directory, here MUSIC.
    EXPECT_THAT(names(search(drives, "D:*.*")), ElementsAre(".", "..", "B.MP3", "ROCK"));
    drives.setdisk(3);
    EXPECT_EQ(cwd(drives), "D:\\MUSIC");
}

TEST(DrivesPaths, DirectoryPathsStayWithinSixtyFourCharacters) {
    TempDir tree;
    // D:\ + 6 x "DIRNAME\" ... each component 8 characters.
    std::string host;
    // Eight nested directories, ABCDEFG0 down to ABCDEFG7.
    for (int i = 0; i < 8; ++i) host += (i ? "/" : "") + std::string("ABCDEFG") + char('0' + i);
    tree.dir(host);
    vpc::Drives drives(tree.root());
    drives.setdisk(3);
    std::string dos = "D:";
    for (int i = 0; i < 8; ++i) {
        std::string next = dos + "\\ABCDEFG" + char('0' + i);
        // Each level adds 9 characters to "D:": six make 56, seven make 65, which is refused
        // though the directory exists. dos then stays at 56, so the last round comes to 65 as
        // well.
        int expected = next.size() <= 64 ? 0 : -1;
        ASSERT_EQ(drives.chdir(next.c_str()), expected) << next;
        if (expected == 0) dos = next;
    }
    EXPECT_EQ(cwd(drives), dos);
    EXPECT_EQ(dos.size(), 56u);
}

TEST_F(DrivesTest, GetcwdCutsToTheBuffer) {
    drives.chdir("D:\\MUSIC\\ROCK");
    drives.setdisk(3);
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    // Size 6 leaves room for five characters and the terminator. The cut is reported by false, and
    // the byte after the six keeps its x.
    EXPECT_FALSE(drives.getcwd(buffer, 6));
    EXPECT_STREQ(buffer, "D:\\MU");
    EXPECT_EQ(buffer[6], 'x');
    // With size 0 not even a terminator may be written, so the D from the call before is still
    // there.
    EXPECT_FALSE(drives.getcwd(buffer, 0));
    EXPECT_EQ(buffer[0], 'D');
}

// ---- searches ------------------------------------------------------------------

TEST_F(DrivesTest, SearchIsASnapshot) {
    drives.setdisk(3);
    uint32_t handle;
    vpc::DosEntry e;
    ASSERT_EQ(drives.findfirst("*.*", 0, &handle, &e), 0);
    EXPECT_STREQ(e.name, "ALPHA.MP3");
    // One file added and one removed while the search is open: the rest follows the listing as
    // findfirst saw it, so BETA is missing and the deleted README.TXT still appears.
    tree.file("BETA.MP3", "new");
    unlink(tree.path("README.TXT").c_str());
    std::vector<std::string> rest;
    while (drives.findnext(handle, &e) == 0) rest.push_back(e.name);
    EXPECT_THAT(rest, ElementsAre("README.TXT", "ZETA.MP3"));
    EXPECT_EQ(drives.findnext(handle, &e), -1);  // and stays ended
}

TEST_F(DrivesTest, SearchHandlesAreRecycled) {
    drives.setdisk(3);
    vpc::DosEntry e;
    // Searches run to their end free their handle: no growth.
    uint32_t first;
    // The pattern matches one file, so the next findnext ends the search and frees its handle.
    ASSERT_EQ(drives.findfirst("ZETA.MP3", 0, &first, &e), 0);
    EXPECT_EQ(drives.findnext(first, &e), -1);
    for (int i = 0; i < 1000; ++i) {
        uint32_t handle;
        ASSERT_EQ(drives.findfirst("ZETA.MP3", 0, &handle, &e), 0);
        ASSERT_EQ(drives.findnext(handle, &e), -1);
    }
    // An ended search's handle does not reach the search now in its place.
    uint32_t live;
    ASSERT_EQ(drives.findfirst("*.*", 0, &live, &e), 0);
    // The old number must not step the new search: the next line would otherwise get a later entry
    // than README.TXT.
    EXPECT_EQ(drives.findnext(first, &e), -1);
    ASSERT_EQ(drives.findnext(live, &e), 0);
    EXPECT_STREQ(e.name, "README.TXT");

    // Searches left open: past the cap the oldest goes, the rest go on.
    std::vector<uint32_t> open(vpc::Drives::max_searches + 1);
    for (uint32_t& handle : open) ASSERT_EQ(drives.findfirst("*.*", 0, &handle, &e), 0);
    EXPECT_EQ(drives.findnext(open[0], &e), -1);
    // Each survivor still stands at its own second entry, so dropping the others has not moved it.
    for (size_t i = 1; i < open.size(); ++i) {
        ASSERT_EQ(drives.findnext(open[i], &e), 0) << i;
        EXPECT_STREQ(e.name, "README.TXT");
    }
    // A handle nobody issued finds nothing.
    EXPECT_EQ(drives.findnext(0, &e), -1);
    EXPECT_EQ(drives.findnext(0xFFFFFFFF, &e), -1);
}

TEST_F(DrivesTest, SearchesThatFindNothing) {
    drives.setdisk(3);
    // Given a value beforehand, so the findnext after a failed findfirst has a number to try, and
    // it must find nothing.
    uint32_t handle = 7;
    vpc::DosEntry e;
    // In turn: no match, a missing directory, a file used as a directory, a path without a
    // pattern, a drive that does not exist, and a step above the root.
    for (const char* pattern : {"*.WAV", "NOSUCH\\*.*", "README.TXT\\*.*", "D:\\", "E:*.*", "..\\*.*"}) {
        EXPECT_EQ(drives.findfirst(pattern, 0x10, &handle, &e), -1) << pattern;
        EXPECT_EQ(drives.findnext(handle, &e), -1) << pattern;
    }
}

// ---- opening files -----------------------------------------------------------

std::string read_all(FILE* file) {
    std::string out;
    // An int, so that a 0xFF byte is not taken for EOF. The file is closed here, so callers must
    // not use it again.
    for (int c; (c = fgetc(file)) != EOF;) out += char(c);
    fclose(file);
    return out;
}

TEST_F(DrivesTest, OpensFilesByDosName) {
    drives.setdisk(3);
    struct Case {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"ALPHA.MP3", "abc"},
        {"alpha.mp3", "abc"},
        {"D:\\README.TXT", "read me"},
        {"MUSIC\\ROCK\\TRACKO~1.MP3", "1234"},
        {"d:\\music\\..\\music\\b.mp3", "b"},
        {"LINKDIR\\B.MP3", "b"},
    };
    // Case does not matter in any part of the path, aliases work for a name inside directories,
    // and a linked directory can be walked through.
    for (const Case& c : cases) {
        FILE* file = drives.open_file(c.name);
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(read_all(file), c.bytes) << c.name;
    }
    // A bare name is looked up in the current directory, and an alias matches in mixed case too.
    drives.chdir("MUSIC\\ROCK");
    FILE* file = drives.open_file("trackO~1.mp3");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_all(file), "1234");
}

TEST_F(DrivesTest, AnAliasNamesTheSameFileForTheWholeRun) {
    // Listed alone, B takes the first alias; files added later, one that
    // would sort before it and one whose own name is that alias, leave it B's.
    drives.setdisk(3);
    ASSERT_EQ(drives.chdir("empty"), 0);
    tree.file("empty/Long Name B.mp3", "B");
    // This listing is what gives B its alias; the files below arrive after it.
    EXPECT_THAT(names(search(drives, "*.MP3")), ElementsAre("LONGNA~1.MP3"));
    tree.file("empty/Long Name A.mp3", "A");
    // Its own name would be LONGNA~1.MP3, but that is B's by now. dos_names_for alone would let
    // the real name keep it; the drive puts first what it has already handed out.
    tree.file("empty/longna~1.mp3", "C");
    EXPECT_THAT(names(search(drives, "*.MP3")), ElementsAre("LONGNA~1.MP3", "LONGNA~2.MP3", "LONGNA~3.MP3"));
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {{"LONGNA~1.MP3", "B"}, {"LONGNA~2.MP3", "A"}, {"LONGNA~3.MP3", "C"}};
    for (auto c : cases) {
        FILE* file = drives.open_file(c.name);
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(read_all(file), c.bytes) << c.name;
    }
    // Gone for a while, B comes back under its own alias, which nobody took meanwhile.
    rename(tree.path("empty/Long Name B.mp3").c_str(), tree.path("B.away").c_str());
    // C gets number 4 although no listed file has number 1: B's alias stays reserved while B is
    // away.
    tree.file("empty/Long Name C.mp3", "C2");
    EXPECT_THAT(names(search(drives, "*.MP3")), ElementsAre("LONGNA~2.MP3", "LONGNA~3.MP3", "LONGNA~4.MP3"));
    rename(tree.path("B.away").c_str(), tree.path("empty/Long Name B.mp3").c_str());
    // Opened without a new listing first, so the alias comes from what the drive remembers.
    FILE* file = drives.open_file("LONGNA~1.MP3");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_all(file), "B");
}

TEST_F(DrivesTest, RefusesWhatIsNoFileOfTheDrive) {
    tree.file("outside.mp3", "");  // a host name only: aliased, never by its raw form
    drives.setdisk(3);
    drives.chdir("MUSIC");
    // The root's host path without its leading slash, set behind D:\, must not lead to the real
    // file.
    std::string host_path = "D:\\" + tree.root().substr(1) + "\\README.TXT";
    struct Case {
        const char* name;
        int error;
    } cases[] = {
        {"ROCK", EISDIR},
        {"..", EISDIR},
        {".", EISDIR},
        {"D:\\", EISDIR},
        {"D:\\MUSIC", EISDIR},
        {"NOSUCH.MP3", ENOENT},
        {"*.MP3", ENOENT},
        {"..\\..\\README.TXT", ENOENT},
        {"D:\\..\\README.TXT", ENOENT},
        {"/etc/passwd", ENOENT},
        {"\\etc\\passwd", ENOENT},
        {host_path.c_str(), ENOENT},
        {"track one.mp3", ENOENT},
        {"ROCK\\track one.mp3", ENOENT},
        {"..\\.hidden", ENOENT},
        {"..\\GONE.MP3", ENOENT},
        {"..\\PIPE.MP3", ENOENT},
        {"", ENOENT},
        {"C:\\README.TXT", ENOENT},
        {"E:README.TXT", ENOENT},
    };
    // A directory of the drive gives EISDIR, and the other refusals give ENOENT. Climbing past the
    // root fails instead of stopping there, or "..\\..\\README.TXT" would open the root's file.
    // Host names that have an alias, hidden files, the dead link and the pipe all count as not
    // found.
    for (const Case& c : cases) {
        // Cleared each time, so the code compared below comes from this call and not from the case
        // before.
        errno = 0;
        FILE* file = drives.open_file(c.name);
        EXPECT_EQ(file, nullptr) << c.name;
        if (file) fclose(file);
        EXPECT_EQ(errno, c.error) << c.name;
    }
}

TEST_F(DrivesTest, UnreadableFileDoesNotOpen) {
    // The refusal comes from the host access handed to the drives and not from permission bits,
    // which would not stop a test run as root.
    drives.set_host_access(support::refusing_host({"README.TXT"}));
    drives.setdisk(3);
    errno = 0;
    EXPECT_EQ(drives.open_file("README.TXT"), nullptr);
    // A file that exists but may not be read is told apart from a missing one, which gives ENOENT.
    EXPECT_EQ(errno, EACCES);
    FILE* other = drives.open_file("ZETA.MP3");
    EXPECT_NE(other, nullptr) << "only the file refused";
    if (other) fclose(other);
    // An unreadable directory lists nothing and cannot be walked through.
    drives.set_host_access(support::refusing_host({"MUSIC"}));
    // Not even the dot entries, which a readable empty directory does show.
    EXPECT_TRUE(search(drives, "D:\\MUSIC\\*.*").empty());
    EXPECT_EQ(drives.open_file("MUSIC\\B.MP3"), nullptr);
}

// The test library (the bundled one of old) as drive D shows it; other tests
// name these.
TEST(DrivesSamples, TestLibraryListsAsTheTestsExpect) {
    vpc::Drives drives(KUVO_LIBRARY);
    drives.setdisk(3);
    // The root has no dot entries. Directories and files are sorted together by DOS name, so MUSIC
    // stands between two files.
    EXPECT_THAT(names(search(drives, "D:\\*.*")),
                ElementsAre("BEEPS.MP3", "CHORD.MP3", "LONGSA~1.MP3", "MUSIC", "NOISE.MP3", "README.TXT",
                            "RUSSIAN.MP3", "SWEEP.MP3", "TONE440.MP3"));
    EXPECT_THAT(names(search(drives, "D:\\MUSIC\\*.*")), ElementsAre(".", "..", "CALM.MP3", "ROCK", "UNTAGGED.MP3"));
    // The directories below the root begin with the dot entries.
    EXPECT_THAT(names(search(drives, "D:\\MUSIC\\ROCK\\*.*")), ElementsAre(".", "..", "HUM.MP3", "RIFF.MP3"));
}

// The library the build makes, as its README.TXT and the README describe it.
TEST(DrivesSamples, BundledLibraryListsAsDocumented) {
    vpc::Drives drives(KUVO_SAMPLES);
    drives.setdisk(3);
    // Compared in full and in order, so a file added to the library, removed or renamed fails here
    // until the list is changed too.
    EXPECT_THAT(names(search(drives, "D:\\*.*")),
                ElementsAre("BACH", "BEETHOVN", "FOLK", "MOZART", "README.TXT", "RUSSIAN", "TEST"));
    EXPECT_THAT(names(search(drives, "D:\\FOLK\\*.*")), ElementsAre(".", "..", "FRERE.MP3", "GREENSLV.MP3"));
    EXPECT_THAT(names(search(drives, "D:\\RUSSIAN\\*.*")), ElementsAre(".", "..", "BEREZA.MP3", "KOROBEIN.MP3"));
    EXPECT_THAT(names(search(drives, "D:\\TEST\\*.*")),
                ElementsAre(".", "..", "BEEPS.MP3", "CALM.MP3", "CHORD.MP3", "HUM.MP3", "LONGSA~1.MP3", "NOISE.MP3",
                            "RIFF.MP3", "RUSSIAN.MP3", "SWEEP.MP3", "TONE440.MP3", "UNTAGGED.MP3"));
}

TEST(DrivesUsable, SaysWhyADirectoryCannotBeDriveD) {
    TempDir tree;
    tree.file("plain", "x");
    std::string why;
    // why is not looked at after a success; its text is checked only after the calls that fail.
    EXPECT_TRUE(vpc::Drives::usable_directory(tree.root(), &why));
    EXPECT_FALSE(vpc::Drives::usable_directory(tree.path("missing"), &why));
    // The reason names the path as well as the system's error text, so each half is checked apart.
    EXPECT_THAT(why, HasSubstr(tree.path("missing")));
    EXPECT_THAT(why, HasSubstr("No such file"));
    EXPECT_FALSE(vpc::Drives::usable_directory(tree.path("plain"), &why));
    EXPECT_THAT(why, HasSubstr("Not a directory"));
}

}  // namespace
