#include <gtest/gtest.h>
#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "app/outputs/output_file.h"
#include "app/outputs/output_guard.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/wav.h"

namespace {

using support::bin;
using support::read_file;
using support::run_process;
using support::TempDir;

const char* const play_a_second = "500ms Down 200ms Enter 1s";

// The temporaries a run leaves in `dir`: none once it has ended.
std::vector<std::string> temporaries(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(".kuvo-") != std::string::npos) found.push_back(e->d_name);
        closedir(d);
    }
    return found;
}

void expect_one_line(const support::ProcessResult& r, const std::string& says) {
    EXPECT_EQ(r.err.rfind("kuvo: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
}

// A drive D whose files are reached straight, deep down, through a link to a
// file and through a link to a directory outside it, with a loop of links.
class OutputClash : public ::testing::Test {
protected:
    OutputClash() {
        dir_.file("d/SONG.MP3", "song");
        dir_.file("d/sub/deep/TRACK.MP3", "track");
        dir_.file("outside/X.MP3", "x");
        dir_.file("outside/FAV.MP3", "fav");
        dir_.link("d/lib", dir_.path("outside"));
        dir_.link("d/FAV.MP3", dir_.path("outside/FAV.MP3"));
        dir_.link("d/sub/deep/up", "../..");
        dir_.link("to-song", dir_.path("d/SONG.MP3"));
        dir_.file("old.log", "old");
        dir_.file("keys.txt", "1s");
        link(dir_.path("d/SONG.MP3").c_str(), dir_.path("hard.mp3").c_str());
    }
    std::string p(const std::string& relative) const { return dir_.path(relative); }

    TempDir dir_;
};

TEST_F(OutputClash, OutputsMustNotShareAFileWithAnInputOrEachOther) {
    const struct {
        std::vector<app::NamedPath> outputs;
        std::string says;  // empty: no clash
    } cases[] = {
        // Anything whose resolved path lies on drive D, there already or not,
        // reached straight or through links; decided without looking at the drive.
        {{{"--sdi-dump", p("d/SONG.MP3")}}, "--sdi-dump " + p("d/SONG.MP3") + " is on drive D (" + p("d") + ")"},
        {{{"--wav", p("d/sub/deep/TRACK.MP3")}}, "is on drive D"},
        {{{"--wav", p("to-song")}}, "is on drive D"},
        {{{"--wav", p("d/NEW.WAV")}, {"--wire", p("w.log")}}, "--wav " + p("d/NEW.WAV") + " is on drive D"},
        {{{"--wav", p("d-link/NEW.WAV")}}, "is on drive D"},
        {{{"--wire", p("keys.txt")}}, "--wire " + p("keys.txt") + " would overwrite --keys @" + p("keys.txt")},
        {{{"--wav", p("new")}, {"--board-log", p("new")}}, "--board-log " + p("new") + " is the same file as --wav " + p("new")},
        {{{"--wav", p("new")}, {"--board-log", dir_.root() + "/./new"}}, "is the same file as --wav"},
        {{{"--wav", p("old.log")}, {"--vcd", p("old.log")}}, "is the same file as --wav"},
        {{{"shot:", p("a.png")}, {"dump:", p("a.png")}}, "dump:" + p("a.png") + " is the same file as shot:" + p("a.png")},
        {{{"--screenshot", p("a.png")}, {"shot:", p("a.png")}}, "is the same file as --screenshot"},
        {{{"--wav", "-"}, {"--vcd", "/dev/stdout"}}, "--vcd /dev/stdout is the same file as --wav -"},
        {{{"--wav", "/dev/fd/1"}, {"--vcd", "/proc/self/fd/1"}}, "is the same file as --wav"},
        // A script may take the same shot twice; devices are no files to lose;
        // files outside the drive are free, even where a link on it leads there.
        {{{"shot:", p("a.png")}, {"shot:", p("a.png")}}, ""},
        {{{"--wav", "/dev/null"}, {"--vcd", "/dev/null"}}, ""},
        {{{"--wav", "-"}, {"--vcd", "/dev/stderr"}}, ""},
        {{{"--wav", p("old.log")}}, ""},
        {{{"--wav", p("outside/X.MP3")}}, ""},
        {{{"--wav", p("hard.mp3")}}, ""},
        {{{"--wav", p("d-other/NEW.WAV")}}, ""},
    };
    dir_.link("d-link", p("d"));
    dir_.file("d-other/keep", "");
    for (const auto& c : cases) {
        std::string error;
        bool apart = app::outputs_apart(c.outputs, {{"--keys @", p("keys.txt")}}, p("d"), &error);
        std::string label = c.outputs[0].name + " " + c.outputs[0].path;
        if (c.says.empty()) {
            EXPECT_TRUE(apart) << label << ": " << error;
        } else {
            EXPECT_FALSE(apart) << label;
            EXPECT_NE(error.find(c.says), std::string::npos) << label << ": " << error;
        }
    }
    // A drive over the whole host holds every file.
    std::string error;
    EXPECT_FALSE(app::outputs_apart({{"--wav", p("x.wav")}}, {}, "/", &error));
    EXPECT_NE(error.find("is on drive D (/)"), std::string::npos) << error;
}

TEST_F(OutputClash, RefusedAtStartWithTheInputsWhole) {
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--sdi-dump", p("d/SONG.MP3")}, "is on drive D"},
        {{"--sdi-dump", "X", "--wav", "X", "--board-log", "X"}, "is the same file as"},
        {{"--keys", "@keys.txt", "--console-dump", "keys.txt"}, "would overwrite --keys @keys.txt"},
        // The same answer the second time, once the first run could have made it.
        {{"--wav", p("d/NEW.WAV")}, "is on drive D"},
        {{"--wav", p("d/NEW.WAV")}, "is on drive D"},
        // Standard output goes to .stdout: replacing it would lose what the shell put there.
        {{"--board-log", ".stdout"}, "--board-log .stdout is the same file as standard output"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--drive-d", p("d")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run_process(bin("kuvo"), args, dir_);
        EXPECT_EQ(r.status, 2) << c.args[1];
        expect_one_line(r, c.says);
        EXPECT_EQ(read_file(p("d/SONG.MP3")), "song");
        EXPECT_EQ(read_file(p("keys.txt")), "1s");
        EXPECT_NE(access(p("X").c_str(), F_OK), 0) << "nothing made";
        EXPECT_NE(access(p("d/NEW.WAV").c_str(), F_OK), 0) << "nothing made";
        EXPECT_EQ(temporaries(dir_.root()), std::vector<std::string>{});
    }
}

TEST(OutputClashDuringTheRun, AFileTheRunReadIsNeverReplaced) {
    // Drive D reaches outside itself through a link, so the start cannot
    // know the song is an input; once it has been played, no output replaces it.
    const struct {
        std::vector<std::string> args;
        const char* what;
        const char* step = "";
    } cases[] = {
        {{"--wav", "outside/SONG.MP3"}, "WAV file"},
        {{"--board-log", "outside/SONG.MP3"}, "board log"},
        {{"--screenshot", "outside/SONG.MP3"}, "screenshot"},
        {{}, "console dump", " dump:outside/SONG.MP3"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string song = support::fixture("stereo-44k-128.mp3");
        dir.file("outside/SONG.MP3", song);
        dir.file("d/keep", "");
        dir.link("d/lib", dir.path("outside"));
        std::vector<std::string> args = {"--headless", "--drive-d", "d", "--keys",
                                         std::string("500ms Right 200ms Enter 500ms Right 200ms Enter 1s") + c.step};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run_process(bin("kuvo"), args, dir);
        EXPECT_EQ(r.status, 2) << c.what;
        expect_one_line(r, std::string("cannot write ") + c.what +
                               " outside/SONG.MP3: it is a file this run read, left as it was");
        EXPECT_EQ(read_file(dir.path("outside/SONG.MP3")), song) << c.what;
        EXPECT_EQ(temporaries(dir.path("outside")), std::vector<std::string>{});
    }
}

TEST(OutputErrors, FullDiskSaysSo) {
    // Every output, whether written as the run goes or at its end.
    const struct {
        std::vector<std::string> args;
        const char* what;
        const char* step = "";  // a key-script step after the playing
    } cases[] = {
        {{"--wire", "/dev/full"}, "wire log"},
        {{"--board-log", "/dev/full"}, "board log"},
        {{"--sdi-dump", "/dev/full"}, "SDI dump"},
        {{"--vcd", "/dev/full"}, "VCD file"},
        {{"--wav", "/dev/full"}, "WAV file"},
        {{"--screenshot", "/dev/full"}, "screenshot"},
        {{"--console-dump", "/dev/full"}, "console dump"},
        {{}, "screenshot", " shot:/dev/full"},
        {{}, "console dump", " dump:/dev/full"},
        // The first failure is told, not one that follows it at the end.
        {{"--console-dump", "/dev/full"}, "screenshot", " shot:/dev/full"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--keys", play_a_second + std::string(c.step)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run_process(bin("kuvo"), args, dir);
        EXPECT_EQ(r.status, 2) << c.what;
        expect_one_line(r, std::string("cannot write ") + c.what + " /dev/full: No space left on device");
    }
}

using support::FileSizeLimit;

TEST(OutputErrors, FailedOutputLeavesTheOlderFileWhole) {
    // The WAV outgrows the limit, the board log does not: the WAV before the
    // run stays as it was, the log is replaced, and nothing is left behind.
    TempDir dir;
    dir.file("out.wav", "older wav");
    dir.file("board.log", "older log");
    support::ProcessResult r;
    {
        FileSizeLimit limit(64 * 1024);
        r = run_process(bin("kuvo"), {"--headless", "--keys", play_a_second, "--wav", "out.wav", "--board-log",
                                      "board.log"},
                        dir);
    }
    EXPECT_EQ(r.status, 2);
    expect_one_line(r, "cannot write WAV file out.wav: File too large");
    EXPECT_EQ(read_file(dir.path("out.wav")), "older wav");
    std::string log = read_file(dir.path("board.log"));
    EXPECT_NE(log.find(" end"), std::string::npos) << log;
    EXPECT_EQ(temporaries(dir.root()), std::vector<std::string>{});
}

// Runs `command` with sh in `dir`.
support::ProcessResult shell(const std::string& command, const TempDir& dir) {
    return run_process("/bin/sh", {"-c", command}, dir, 60);
}

TEST(StandardStreams, DescriptorNamesAreWrittenInPlace) {
    // Sent to a file by the shell (appending): the earlier lines stay, the
    // log goes in after them; the program's own text goes to standard error.
    for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        TempDir dir;
        dir.file("rp.txt", "earlier\n");
        auto r = shell(bin("RegPeek") + " --headless --board-log " + name + " >> rp.txt", dir);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        std::string out = read_file(dir.path("rp.txt"));
        EXPECT_EQ(out.rfind("earlier\n", 0), 0u) << name << ": " << out.substr(0, 40);
        EXPECT_NE(out.find(" end\n"), std::string::npos) << name;
        EXPECT_NE(r.err.find("SCI"), std::string::npos) << name << ": the program's text: " << r.err;
        EXPECT_EQ(temporaries(dir.root()), std::vector<std::string>{}) << name;
    }
    TempDir dir;
    dir.file("err.txt", "earlier\n");
    auto r = shell(bin("RegPeek") + " --headless --board-log /dev/stderr 2>> err.txt", dir);
    EXPECT_EQ(r.status, 0);
    std::string err = read_file(dir.path("err.txt"));
    EXPECT_EQ(err.rfind("earlier\n", 0), 0u);
    EXPECT_NE(err.find(" end\n"), std::string::npos);
}

TEST(StandardStreams, WavOnStandardOutput) {
    // Through a pipe sox reads every sample at the track's own rate (16 kHz).
    TempDir dir;
    dir.file("d/MONO.MP3", support::fixture("mono-16k-32.mp3"));
    std::string run = bin("kuvo") + " --headless --drive-d d --keys '500ms Down 200ms Enter 2s' --wav -";
    auto piped = shell(run + " | sox -t wav - -n stat", dir);
    EXPECT_EQ(piped.status, 0) << piped.err;
    // The same run into a file the shell opened after some bytes of its own:
    // a header that can be put right at its place, not at the file's start.
    auto placed = shell("{ printf abc; " + run + "; } > out", dir);
    EXPECT_EQ(placed.status, 0) << placed.err;
    std::string out = read_file(dir.path("out"));
    ASSERT_EQ(out.substr(0, 3), "abc");
    support::Wav wav = support::parse_wav(out.substr(3));
    ASSERT_EQ(wav.error, "");
    EXPECT_EQ(wav.rate, 16000u);
    EXPECT_GT(wav.frames(), 8000u);
    // sox reads about as many samples from the pipe, at the same rate: the
    // length it gives is theirs at 16 kHz (not 2.76 times shorter).
    size_t at = piped.err.find("Samples read:");
    size_t length = piped.err.find("Length (seconds):");
    ASSERT_NE(at, std::string::npos) << piped.err;
    ASSERT_NE(length, std::string::npos) << piped.err;
    double samples = atof(piped.err.c_str() + at + 13), seconds = atof(piped.err.c_str() + length + 17);
    EXPECT_NEAR(samples, 2.0 * double(wav.frames()), 2.0 * 16000 * 0.2) << piped.err;
    EXPECT_NEAR(seconds, samples / 2 / 16000, 0.001) << piped.err;
}

// Stands in for a directory that takes no new file (permissions, a
// read-only mount), even for root.
int refused_create(int, const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

TEST(OutputFile, NoTemporaryBesideItIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    dir.file("out.wav", "older");
    for (bool probing : {true, false}) {
        app::OutputFile file("WAV file", dir.path("out.wav"), &refused_create);
        std::string error;
        EXPECT_FALSE(probing ? file.probe(&error) : file.open(&error));
        EXPECT_EQ(error, "cannot create WAV file " + dir.path("out.wav") + ": no temporary can be made in " +
                             dir.root() + ": Permission denied");
        EXPECT_EQ(read_file(dir.path("out.wav")), "older");
    }
}

TEST(OutputFile, ProbeLeavesNothingBehind) {
    TempDir dir;
    dir.file("old.txt", "older");
    for (const char* name : {"old.txt", "new.txt"}) {
        app::OutputFile file("test file", dir.path(name));
        std::string error;
        EXPECT_TRUE(file.probe(&error)) << error;
    }
    EXPECT_EQ(read_file(dir.path("old.txt")), "older");
    EXPECT_NE(access(dir.path("new.txt").c_str(), F_OK), 0);
    EXPECT_EQ(temporaries(dir.root()), std::vector<std::string>{});
}

TEST(OutputFile, DirectoryMovedDuringTheRun) {
    // The file lands where its directory went, and says where that is.
    TempDir dir;
    dir.file("sub/keep", "");
    std::string error, moved;
    app::OutputFile file("test file", dir.path("sub/out.txt"));
    ASSERT_TRUE(file.open(&error)) << error;
    fputs("data", file.stream());
    ASSERT_EQ(rename(dir.path("sub").c_str(), dir.path("moved").c_str()), 0);
    ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0755), 0);
    ASSERT_TRUE(file.commit(&error, &moved)) << error;
    EXPECT_EQ(read_file(dir.path("moved/out.txt")), "data");
    EXPECT_NE(access(dir.path("sub/out.txt").c_str(), F_OK), 0);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(dir.path("moved").c_str(), resolved), nullptr);
    EXPECT_EQ(moved, std::string(resolved) + "/out.txt");
    EXPECT_EQ(temporaries(dir.path("moved")), std::vector<std::string>{});
}

TEST(OutputFile, ReplacesOnlyWhenCommitted) {
    TempDir dir;
    dir.file("real.txt", "older");
    chmod(dir.path("real.txt").c_str(), 0640);
    dir.link("link.txt", "real.txt");
    std::string error;
    {
        app::OutputFile file("test file", dir.path("link.txt"));
        ASSERT_TRUE(file.open(&error)) << error;
        fputs("newer", file.stream());
        fflush(file.stream());
        EXPECT_EQ(read_file(dir.path("real.txt")), "older") << "not in place before the commit";
    }
    EXPECT_EQ(read_file(dir.path("real.txt")), "older") << "a file never committed leaves the older one";
    EXPECT_EQ(temporaries(dir.root()), std::vector<std::string>{});

    app::OutputFile file("test file", dir.path("link.txt"));
    ASSERT_TRUE(file.open(&error)) << error;
    fputs("newer", file.stream());
    ASSERT_TRUE(file.commit(&error)) << error;
    EXPECT_EQ(read_file(dir.path("real.txt")), "newer") << "written through the link";
    struct stat info;
    ASSERT_EQ(lstat(dir.path("link.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    ASSERT_EQ(stat(dir.path("real.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the permissions stay";
    EXPECT_EQ(temporaries(dir.root()), std::vector<std::string>{});
}

}  // namespace
