/*
 * Signals kuvo in the middle of a real-time run and checks the files it leaves. Each test starts
 * the run in the background and calls wait_for_temporary first, so that the signal arrives when
 * audio has already been written. After SIGINT or SIGTERM the outputs must be complete and in
 * place; after SIGKILL the older WAV must be untouched.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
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
    // 6000 tries with pauses of 10 ms give the run about a minute before the empty name reports
    // failure.
    for (int tries = 0; tries < 6000; ++tries) {
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string entry = e->d_name;
                struct stat info;
                // For "out.wav" the entry must begin with ".out.wav.kuvo-". An entry that vanishes
                // before stat is just passed over.
                if (entry.rfind("." + name + ".kuvo-", 0) == 0 && stat((dir + "/" + entry).c_str(), &info) == 0 &&
                    size_t(info.st_size) >= bytes) {
                    // The entry's name is already copied, because closedir invalidates what
                    // readdir returned.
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
        // The status is 128 plus the signal's number: 2 gives 130 and 15 gives 143.
        int signal, status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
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
        // 64 KiB less a 44-byte header, at 4 bytes a stereo frame, is 16373 frames, so 16,000 is a
        // floor just below that.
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
    // A negative status means the signal itself ended the process, unlike the ordinary exit codes
    // 130 and 143 above. SIGKILL cannot be caught, so the run has no chance to tidy up, and
    // leftover temporaries are not checked here.
    EXPECT_EQ(kuvo.wait(60), -SIGKILL);
    EXPECT_EQ(read_file(dir.path("out.wav")), "older wav");
}

}  // namespace
