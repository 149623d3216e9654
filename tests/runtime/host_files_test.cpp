// The run-time's files and directories on a virtual PC whose drive D is a
// fixture tree: stdio end-of-file and error state, seeking from the end, and
// searches through the caller's ffblk.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/host/host.h"
#include "runtime/host/host_files.h"
#include "runtime/pc.h"
#include "support/attached_machine.h"
#include "support/refusing_host.h"
#include "support/temp_dir.h"
#include "vpc/machine.h"

namespace {

using testing::ElementsAre;

// Byte i is i * 7 + 1 modulo 256, so no value comes back within 256 bytes and a read from the
// wrong offset shows. Shorter results are prefixes of longer ones. Many values are above 127,
// hence the casts to unsigned char when they are compared with fgetc.
std::string bytes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += char(i * 7 + 1);
    return out;
}

class HostFilesTest : public testing::Test {
protected:
    // The sizes lie around the 128 bytes of a tag: above, below, exactly that, and empty.
    void SetUp() override {
        tree.file("LONG.MP3", bytes(300));
        tree.file("SHORT.MP3", bytes(100));
        tree.file("EXACT.MP3", bytes(128));
        tree.file("EMPTY.MP3", "");
        tree.file("MUSIC/ROCK/A.MP3", "a");
        tree.file("MUSIC/B.MP3", "bb");
        tree.file("MUSIC/C.TXT", "ccc");
        vpc::MachineConfig config;
        config.port = vpc::PortKind::None;
        config.drive_d = tree.root();
        config.text_out = nullptr;
        machine = std::make_unique<support::AttachedMachine>(config);
        // Drives count from 0 for A, so 3 is D. The relative names in the tests depend on D being
        // current and at its root.
        pc::setdisk(3);
        pc::chdir("d:\\");
    }

    // Members are destroyed in reverse order, so the machine goes before the tree that its drive D
    // stands on.
    support::TempDir tree;
    std::unique_ptr<support::AttachedMachine> machine;
};

TEST_F(HostFilesTest, EndOfFileIsSetByTheReadPastTheEnd) {
    pc::FILE* f = pc::fopen("SHORT.MP3", "rb");
    ASSERT_NE(f, nullptr);
    std::string expected = bytes(100);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(pc::fgetc(f), (unsigned char)expected[i]) << i;
        ASSERT_EQ(pc::feof(f), 0) << i;  // not by the last byte itself
    }
    EXPECT_EQ(pc::ftell(f), 100);
    EXPECT_EQ(pc::fgetc(f), pc::END_OF_FILE);
    EXPECT_NE(pc::feof(f), 0);
    EXPECT_EQ(pc::ferror(f), 0);
    EXPECT_EQ(pc::fgetc(f), pc::END_OF_FILE);  // and stays there

    // rewind has to clear end-of-file as well as move to the start, or the next read could not
    // succeed.
    pc::rewind(f);
    EXPECT_EQ(pc::feof(f), 0);
    EXPECT_EQ(pc::fgetc(f), (unsigned char)expected[0]);

    // A seek clears end-of-file too.
    while (pc::fgetc(f) != pc::END_OF_FILE) {
    }
    ASSERT_NE(pc::feof(f), 0);
    // Three bytes before the end of 100 is offset 97, the byte read below.
    EXPECT_EQ(pc::fseek(f, -3, pc::FROM_END), 0);
    EXPECT_EQ(pc::feof(f), 0);
    EXPECT_EQ(pc::fgetc(f), (unsigned char)expected[97]);
    EXPECT_EQ(pc::fclose(f), 0);
}

TEST_F(HostFilesTest, SeekFromTheEnd) {
    // The tag's place: 128 bytes before the end, or a failed seek that
    // leaves the position where it was.
    struct Case {
        const char* name;
        int size;
        bool seeks;
    } cases[] = {{"LONG.MP3", 300, true}, {"EXACT.MP3", 128, true}, {"SHORT.MP3", 100, false},
                 {"EMPTY.MP3", 0, false}};
    for (const Case& c : cases) {
        pc::FILE* f = pc::fopen(c.name, "rb");
        ASSERT_NE(f, nullptr) << c.name;
        std::string expected = bytes(c.size);
        // One byte is read first so that the position is 1: a failed seek that moved to the start
        // would then be noticed. The empty file has nothing to read and stays at 0.
        if (c.size > 0) {
            ASSERT_EQ(pc::fgetc(f), (unsigned char)expected[0]);
        }
        int32_t before = pc::ftell(f);
        if (c.seeks) {
            // For 300 bytes this lands on offset 172. For exactly 128 it lands on 0, which is
            // still a valid position.
            EXPECT_EQ(pc::fseek(f, -128, pc::FROM_END), 0) << c.name;
            EXPECT_EQ(pc::ftell(f), c.size - 128) << c.name;
            EXPECT_EQ(pc::fgetc(f), (unsigned char)expected[c.size - 128]) << c.name;
        } else {
            EXPECT_NE(pc::fseek(f, -128, pc::FROM_END), 0) << c.name;
            EXPECT_EQ(pc::ftell(f), before) << c.name;
            // After a failed seek reading goes on with the second byte, or gives end-of-file in
            // the empty file.
            int next = c.size > 1 ? int((unsigned char)expected[1]) : int(pc::END_OF_FILE);
            EXPECT_EQ(pc::fgetc(f), next) << c.name;
        }
        // A refused seek is reported by its return value only and does not set the stream's error
        // state.
        EXPECT_EQ(pc::ferror(f), 0) << c.name;
        pc::fclose(f);
    }
}

TEST_F(HostFilesTest, SeekFromStartAndHere) {
    pc::FILE* f = pc::fopen("LONG.MP3", "rb");
    ASSERT_NE(f, nullptr);
    std::string expected = bytes(300);
    // 10 from the start and 5 further on is offset 15, and the read moves to 16. The two failed
    // seeks after it have to leave the position at 16.
    EXPECT_EQ(pc::fseek(f, 10, pc::FROM_START), 0);
    EXPECT_EQ(pc::fseek(f, 5, pc::FROM_HERE), 0);
    EXPECT_EQ(pc::fgetc(f), (unsigned char)expected[15]);
    EXPECT_NE(pc::fseek(f, -100, pc::FROM_HERE), 0);
    EXPECT_NE(pc::fseek(f, 0, 7), 0);  // no such origin
    EXPECT_EQ(pc::ftell(f), 16);
    pc::fclose(f);
}

TEST_F(HostFilesTest, ReadErrorIsNotEndOfFile) {
    // A read that fails, also for root: a host directory read as a stream.
    pc::FILE* f = pc::host::adopt_file(::fopen(tree.path("MUSIC").c_str(), "rb"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pc::fgetc(f), pc::END_OF_FILE);
    EXPECT_NE(pc::ferror(f), 0);
    EXPECT_EQ(pc::feof(f), 0);
    // rewind clears the error state too, not just end-of-file.
    pc::rewind(f);
    EXPECT_EQ(pc::ferror(f), 0);
    EXPECT_EQ(pc::feof(f), 0);
    pc::fclose(f);
}

TEST_F(HostFilesTest, WhatCannotBeOpened) {
    struct Case {
        const char* name;
        const char* mode;
        int error;
    } cases[] = {
        {"MUSIC", "rb", EISDIR},        {"NOSUCH.MP3", "rb", ENOENT}, {"..\\LONG.MP3", "rb", ENOENT},
        {"LONG.MP3", "wb", EACCES},     {"LONG.MP3", "r+b", EACCES},  {"LONG.MP3", "ab", EACCES},
    };
    for (const Case& c : cases) {
        // Cleared each time so that a value left by the case before cannot pass for this one.
        errno = 0;
        EXPECT_EQ(pc::fopen(c.name, c.mode), nullptr) << c.name << " " << c.mode;
        EXPECT_EQ(errno, c.error) << c.name << " " << c.mode;
    }
    // The size is asked of the host itself, since "wb" would have cut the file to nothing had it
    // got through.
    struct stat st;
    ASSERT_EQ(stat(tree.path("LONG.MP3").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 300);  // the write modes touched nothing
}

TEST_F(HostFilesTest, UnreadableFile) {
    (*machine)->drives().set_host_access(support::refusing_host({"LONG.MP3"}));
    errno = 0;
    EXPECT_EQ(pc::fopen("LONG.MP3", "rb"), nullptr);
    // The file exists but may not be read, so the error is EACCES and not ENOENT.
    EXPECT_EQ(errno, EACCES);
    pc::FILE* other = pc::fopen("SHORT.MP3", "rb");
    EXPECT_NE(other, nullptr) << "only the file refused";
    if (other) pc::fclose(other);
}

// The stream functions accept a null stream and report failure. feof and ferror are both nonzero
// for it, so a loop that reads until either is set comes to an end. rewind returns nothing and
// only has to come back.
TEST_F(HostFilesTest, StreamThatFailedToOpenIsHarmless) {
    pc::FILE* f = pc::fopen("NOSUCH.MP3", "rb");
    ASSERT_EQ(f, nullptr);
    EXPECT_EQ(pc::fclose(f), pc::END_OF_FILE);
    EXPECT_EQ(pc::fgetc(f), pc::END_OF_FILE);
    EXPECT_NE(pc::feof(f), 0);
    EXPECT_NE(pc::ferror(f), 0);
    EXPECT_NE(pc::fseek(f, -128, pc::FROM_END), 0);
    EXPECT_EQ(pc::ftell(f), -1);
    pc::rewind(f);
}

// Collects the names a pattern finds, in search order. findfirst and findnext return 0 while there
// is a match, and `ff` carries the search from one call to the next. `attribs` may be null when
// only the names matter.
std::vector<std::string> scan(const char* pattern, int attrib, std::vector<int>* attribs = nullptr) {
    std::vector<std::string> out;
    pc::ffblk ff;
    for (int done = pc::findfirst(pattern, &ff, attrib); done == 0; done = pc::findnext(&ff)) {
        out.push_back(ff.ff_name);
        if (attribs) attribs->push_back(ff.ff_attrib);
    }
    return out;
}

TEST_F(HostFilesTest, SearchesThroughTheCallersRecord) {
    std::vector<int> attribs;
    // FA_DIREC adds directories to the ordinary files and does not limit the search to them. MUSIC
    // comes with 0x10, the directory attribute, and the root has no "." or ".." entries.
    EXPECT_THAT(scan("*.*", pc::FA_DIREC, &attribs),
                ElementsAre("EMPTY.MP3", "EXACT.MP3", "LONG.MP3", "MUSIC", "SHORT.MP3"));
    EXPECT_THAT(attribs, ElementsAre(0x20, 0x20, 0x20, 0x10, 0x20));

    // Two searches at once, each in its own record.
    ASSERT_EQ(pc::chdir("MUSIC"), 0);
    pc::ffblk a, b;
    // Search `a` includes directories and so begins with "." and ".." in a subdirectory, while `b`
    // asks for files only and starts at B.MP3. Their steps are interleaved to show that neither
    // moves the other, and `a` goes on after `b` has run out.
    ASSERT_EQ(pc::findfirst("*.*", &a, pc::FA_DIREC), 0);
    ASSERT_EQ(pc::findfirst("*.*", &b, 0), 0);
    EXPECT_STREQ(a.ff_name, ".");
    EXPECT_STREQ(b.ff_name, "B.MP3");
    EXPECT_EQ(b.ff_fsize, 2u);
    ASSERT_EQ(pc::findnext(&a), 0);
    EXPECT_STREQ(a.ff_name, "..");
    ASSERT_EQ(pc::findnext(&b), 0);
    EXPECT_STREQ(b.ff_name, "C.TXT");
    EXPECT_EQ(b.ff_fsize, 3u);
    EXPECT_NE(pc::findnext(&b), 0);
    ASSERT_EQ(pc::findnext(&a), 0);
    EXPECT_STREQ(a.ff_name, "B.MP3");

    pc::ffblk none;
    EXPECT_NE(pc::findfirst("*.WAV", &none, pc::FA_DIREC), 0);
    // A record whose findfirst found nothing can still be given to findnext, which fails as well.
    EXPECT_NE(pc::findnext(&none), 0);
}

TEST_F(HostFilesTest, SearchRecordCarriesTheModificationTime) {
    struct tm local{};
    // struct tm counts years from 1900 and months from 0.
    local.tm_year = 2021 - 1900;
    local.tm_mon = 3 - 1;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 9;
    // -1 lets mktime work out whether daylight saving time applies. The record holds local time,
    // so the expected values hold in whatever time zone the test runs.
    local.tm_isdst = -1;
    time_t when = mktime(&local);
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.path("LONG.MP3").c_str(), times, 0), 0);
    pc::ffblk ff;
    ASSERT_EQ(pc::findfirst("LONG.MP3", &ff, 0), 0);
    EXPECT_EQ(ff.ff_fdate, 0x5264);  // (2021 - 1980) << 9 | 3 << 5 | 4
    // DOS keeps seconds in steps of two, so the 9 is stored as 4 and would read back as 8.
    EXPECT_EQ(ff.ff_ftime, 0x28C4);  // 5 << 11 | 6 << 5 | 9 / 2
}

TEST_F(HostFilesTest, DirectoriesThroughTheRunTime) {
    char path[66];
    ASSERT_EQ(pc::chdir("MUSIC\\ROCK"), 0);
    EXPECT_STREQ(pc::getcwd(path, sizeof path), "D:\\MUSIC\\ROCK");
    EXPECT_EQ(pc::chdir(".."), 0);
    EXPECT_STREQ(pc::getcwd(path, sizeof path), "D:\\MUSIC");
    // The player's way out: C current, D's directory changed from there.
    pc::setdisk(2);
    EXPECT_STREQ(pc::getcwd(path, sizeof path), "C:\\");
    // Changing the directory of D does not make D current: that takes the setdisk call after it.
    // The final "D:\\" shows that the change from C reached D, which was in MUSIC before.
    EXPECT_EQ(pc::chdir("D:\\"), 0);
    pc::setdisk(3);
    EXPECT_STREQ(pc::getcwd(path, sizeof path), "D:\\");
    // Too small a buffer: cut and terminated, and reported as a failure, as on DOS.
    char small[3];
    EXPECT_EQ(pc::getcwd(small, sizeof small), nullptr);
    // Three bytes hold "D:" and the terminator.
    EXPECT_STREQ(small, "D:");
    EXPECT_EQ(pc::getcwd(small, 0), nullptr);
}

}  // namespace

namespace {

// F_GETFD fails on a descriptor that is not open, so this counts the open ones among the first
// 1024. Only the difference between two counts matters, as the test program has descriptors of its
// own.
int open_descriptors() {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd)
        if (fcntl(fd, F_GETFD) != -1) ++count;
    return count;
}

// The player keeps its last file open when it ends; the next run must not
// inherit that stream, nor the process leak its descriptor.
TEST_F(HostFilesTest, StreamsLeftOpenCloseWithTheirMachine) {
    // Counted while the machine is already running, so that only the two streams make the
    // difference.
    int before = open_descriptors();
    // The streams are not kept, so nothing but the machine's end can close them.
    ASSERT_NE(pc::fopen("LONG.MP3", "rb"), nullptr);
    ASSERT_NE(pc::fopen("SHORT.MP3", "rb"), nullptr);
    EXPECT_EQ(open_descriptors(), before + 2);
    machine.reset();
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
