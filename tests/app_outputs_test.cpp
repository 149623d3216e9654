/*
 * Checks what happens to output files when writing them fails, and that app::OutputFile puts a new
 * file in place only at its commit. The first two tests run the kuvo program in a TempDir and
 * judge it by exit status, by its error line through expect_one_line, and by the files left
 * behind. The last drives OutputFile directly through open, stream and commit. Leftover files are
 * looked for with temporaries.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "app/output_file.h"
#include "support/app_support.h"
#include "support/core_support.h"

namespace {

using core_test::bin;
using core_test::read_file;
using core_test::run_process;
using core_test::TempDir;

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

void expect_one_line(const core_test::ProcessResult& r, const std::string& says) {
    EXPECT_EQ(r.err.rfind("kuvo: ", 0), 0u) << r.err;
    // The first newline must also be the last character. With empty text both sides wrap to npos
    // and agree, so it is the prefix check above that catches a silent run.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
}

TEST(OutputErrors, FullDiskSaysSo) {
    // Every output, whether written as the run goes or at its end.
    const struct {
        std::vector<std::string> args;
        const char* what;
        // The leading space in a step keeps it apart from the "1s" that ends play_a_second.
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
    };
    for (const auto& c : cases) {
        TempDir dir;
        // One operand has to be a std::string, since two char pointers cannot be added.
        std::vector<std::string> args = {"--headless", "--keys", play_a_second + std::string(c.step)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run_process(bin("kuvo"), args, dir);
        EXPECT_EQ(r.status, 2) << c.what;
        // /dev/full opens normally and fails each write with ENOSPC, so the message comes from
        // writing, not from opening.
        expect_one_line(r, std::string("cannot write ") + c.what + " /dev/full: No space left on device");
    }
}

// Writes past this size fail with EFBIG, as on a disk that fills up, for the
// test and the runs it starts.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. An ignored signal stays ignored across exec, so a
        // started run sees the failed write instead of dying.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit drops. The hard limit stays, so the destructor may raise the soft
        // one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    sighandler_t old_handler_;
};

TEST(OutputErrors, FailedOutputLeavesTheOlderFileWhole) {
    // The WAV outgrows the limit, the board log does not: the WAV before the
    // run stays as it was, the log is replaced, and nothing is left behind.
    TempDir dir;
    dir.file("out.wav", "older wav");
    dir.file("board.log", "older log");
    core_test::ProcessResult r;
    {
        // The limit covers just the run; the scope's end lifts it before the checks.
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

TEST(OutputFile, ReplacesOnlyWhenCommitted) {
    TempDir dir;
    dir.file("real.txt", "older");
    // A mode that differs from the usual 0644 of a new file, so that the check at the end can tell
    // kept permissions from default ones.
    chmod(dir.path("real.txt").c_str(), 0640);
    dir.link("link.txt", "real.txt");
    std::string error;
    {
        app::OutputFile file("test file", dir.path("link.txt"));
        ASSERT_TRUE(file.open(&error)) << error;
        fputs("newer", file.stream());
        // Pushes the text out of the stdio buffer, so the older content below is not merely due to
        // unwritten bytes.
        fflush(file.stream());
        EXPECT_EQ(read_file(dir.path("real.txt")), "older") << "not in place before the commit";
    }
    EXPECT_EQ(read_file(dir.path("real.txt")), "older") << "a file never committed leaves the older one";
    EXPECT_EQ(temporaries(dir.root()), std::vector<std::string>{});

    // This object is still alive at the last check for temporaries, so the commit itself must have
    // removed the temporary, not the destructor.
    app::OutputFile file("test file", dir.path("link.txt"));
    ASSERT_TRUE(file.open(&error)) << error;
    fputs("newer", file.stream());
    ASSERT_TRUE(file.commit(&error)) << error;
    EXPECT_EQ(read_file(dir.path("real.txt")), "newer") << "written through the link";
    struct stat info;
    // lstat looks at the link itself, while the stat further down follows it to real.txt.
    ASSERT_EQ(lstat(dir.path("link.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    ASSERT_EQ(stat(dir.path("real.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the permissions stay";
    EXPECT_EQ(temporaries(dir.root()), std::vector<std::string>{});
}

}  // namespace
