#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/wav.h"

namespace {

using support::read_file;
using support::TempDir;

// Plays a sample in real time for far longer than the test waits.
const std::vector<std::string> long_play = {"--headless", "--realtime", "--keys", "500ms Down 200ms Enter 60s",
                                            "--wav", "out.wav"};

// The hidden temporary the run writes `name` into, once it holds `bytes`.
std::string wait_for_temporary(const std::string& dir, const std::string& name, size_t bytes) {
    for (int tries = 0; tries < 6000; ++tries) {
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string entry = e->d_name;
                struct stat info;
                if (entry.rfind("." + name + ".kuvo-", 0) == 0 && stat((dir + "/" + entry).c_str(), &info) == 0 &&
                    size_t(info.st_size) >= bytes) {
                    closedir(d);
                    return entry;
                }
            }
            closedir(d);
        }
        timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
    return "";
}

TEST(SignalledRun, FinishesEveryOutputAndSaysWhichSignal) {
    const struct {
        int signal, status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGPIPE, 141}};
    for (auto c : cases) {
        TempDir dir;
        std::vector<std::string> args = long_play;
        args.insert(args.end(), {"--board-log", "board.log", "--sdi-dump", "in.sdi", "--console-dump", "c.txt",
                                 "--screenshot", "s.png"});
        support::Background kuvo(support::bin("kuvo"), args, dir.root(), {});
        std::string temporary = wait_for_temporary(dir.root(), "out.wav", 64 * 1024);
        ASSERT_NE(temporary, "") << "no audio yet: " << kuvo.err();
        kuvo.signal(c.signal);
        EXPECT_EQ(kuvo.wait(60), c.status) << kuvo.err();
        EXPECT_EQ(kuvo.err(), "");

        support::Wav wav = support::parse_wav(read_file(dir.path("out.wav")));
        EXPECT_EQ(wav.error, "");
        EXPECT_GE(wav.frames(), 16'000u) << "what played before the signal is kept";
        std::vector<std::string> log = support::lines(read_file(dir.path("board.log")));
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find(" end"), std::string::npos) << log.back();
        EXPECT_GT(read_file(dir.path("in.sdi")).size(), 2048u);
        EXPECT_NE(read_file(dir.path("c.txt")), "");
        EXPECT_NE(read_file(dir.path("s.png")), "");
        struct stat info;
        EXPECT_NE(stat(dir.path(temporary).c_str(), &info), 0) << "renamed into place";
    }
}

TEST(SignalledRun, KilledRunLeavesTheOlderFileWhole) {
    TempDir dir;
    dir.file("out.wav", "older wav");
    support::Background kuvo(support::bin("kuvo"), long_play, dir.root(), {});
    ASSERT_NE(wait_for_temporary(dir.root(), "out.wav", 64 * 1024), "") << kuvo.err();
    kuvo.signal(SIGKILL);
    EXPECT_EQ(kuvo.wait(60), -SIGKILL);
    EXPECT_EQ(read_file(dir.path("out.wav")), "older wav");

    // The next run that writes beside it clears what the killed one left,
    // but not a temporary of a process that still runs (this test's).
    std::string live = ".out.wav.kuvo-" + std::to_string(getpid()) + "-0";
    dir.file(live, "live");
    auto r = support::run_process(support::bin("kuvo"), {"--headless", "--keys", "1s", "--wav", "out.wav"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> left;
    if (DIR* d = opendir(dir.root().c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(".kuvo-") != std::string::npos) left.push_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(left, std::vector<std::string>{live});
}

// A FIFO nobody reads, as an output opened at the start or written at the
// end: one signal still ends the run, everything else written.
TEST(SignalledRun, FifoWithoutAReaderDoesNotHoldItUp) {
    const struct {
        const char* option;
        const char* says;
    } cases[] = {
        {"--wav", "cannot write WAV file fifo: no reader before the run was stopped"},
        {"--screenshot", "cannot write screenshot fifo: no reader before the run was stopped"},
        {"--console-dump", "cannot write console dump fifo: no reader before the run was stopped"},
        {"--board-log", "cannot write board log fifo: no reader before the run was stopped"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
        std::string other = std::string(c.option) == "--board-log" ? "--sdi-dump" : "--board-log";
        support::Background kuvo(support::bin("kuvo"), {"--headless", "--keys", "300ms", c.option, "fifo", other, "other"},
                                 dir.root(), {});
        timespec pause{1, 0};
        nanosleep(&pause, nullptr);  // past the end of the script: waiting for a reader, at the start or the end
        kuvo.signal(SIGTERM);
        EXPECT_EQ(kuvo.wait(20), 143) << c.option << ": " << kuvo.err();
        EXPECT_NE(kuvo.err().find(c.says), std::string::npos) << kuvo.err();
        bool at_end = std::string(c.option) != "--wav" && std::string(c.option) != "--board-log";
        if (at_end) {
            EXPECT_NE(read_file(dir.path("other")), "") << c.option << ": the rest is written";
        }
    }
}

// Standard output a pipe whose reader is alive but reads nothing: once it
// is full, one signal still ends the run, the rest of the outputs whole.
TEST(SignalledRun, StalledReaderOfStandardOutput) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
    support::Background reader("/bin/sh", {"-c", "exec sleep 60 < pipe"}, dir.root(), {});
    support::Background kuvo("/bin/sh",
                             {"-c", "exec " + support::bin("kuvo") +
                                        " --drive-d " KUVO_LIBRARY " --headless --keys '500ms Down 200ms Enter 20s' --wav - --board-log b.log > pipe"},
                             dir.root(), {});
    timespec pause{2, 0};
    nanosleep(&pause, nullptr);
    kuvo.signal(SIGTERM);
    EXPECT_EQ(kuvo.wait(30), 143) << kuvo.err();
    EXPECT_NE(kuvo.err().find("cannot write WAV file -: Interrupted system call"), std::string::npos) << kuvo.err();
    EXPECT_NE(read_file(dir.path("b.log")).find(" end"), std::string::npos);
    reader.signal(SIGTERM);
}

// The start-up check leaves a FIFO alone: a reader waiting on it gets the
// whole file at the end, not an early end of file.
TEST(SignalledRun, FifoReaderGetsTheFileWrittenAtTheEnd) {
    for (const char* option : {"--screenshot", "--console-dump"}) {
        TempDir dir;
        ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
        support::Background reader("/bin/sh", {"-c", "cat fifo > got"}, dir.root(), {});
        auto r = support::run_process(support::bin("kuvo"), {"--headless", "--keys", "300ms", option, "fifo"}, dir, 20);
        EXPECT_EQ(r.status, 0) << option << ": " << r.err;
        EXPECT_EQ(reader.wait(20), 0);
        std::string got = read_file(dir.path("got"));
        if (std::string(option) == "--screenshot") {
            EXPECT_EQ(got.substr(0, 4), "\x89PNG");
        } else {
            EXPECT_NE(got.find("VOL:"), std::string::npos) << got;
        }
    }
}

// A reader of standard output that leaves (| head -c1) ends the run as
// SIGPIPE, quietly: the other outputs are put in place.
TEST(SignalledRun, ReaderOfStandardOutputGone) {
    TempDir dir;
    std::string script = "(" + support::bin("kuvo") +
                         " --drive-d " KUVO_LIBRARY " --headless --keys '500ms Down 200ms Enter 20s' --wav out.wav --board-log -; echo $? >status)"
                         " | head -c1 >/dev/null";
    auto r = support::run_process("/bin/sh", {"-c", script}, dir, 60);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.path("status")), "141\n");
    EXPECT_EQ(r.err, "");
    support::Wav wav = support::parse_wav(read_file(dir.path("out.wav")));
    EXPECT_EQ(wav.error, "");
}

}  // namespace
