// The bench programs as processes: what reaches the board, the console and the WAV.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/audio.h"
#include "support/board_log.h"
#include "support/files.h"
#include "support/process.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/wav.h"
#include "vpc/cell_text.h"
#include "vpc/cp866.h"
#include "vpc/vga_hardware.h"

namespace {

using support::bin;
using support::BoardEvent;
using support::events_named;
using support::parse_board_log;
using support::read_file;
using support::run_process;
using support::TempDir;

// "T W 378 07" lines of a wire log.
struct WireAccess {
    uint64_t t;
    char op;
    // Both are parsed as hexadecimal, so the log's "378" compares equal to 0x378.
    unsigned port, value;
};

// Turns the log into records in log order. A line that does not parse records a test failure and
// is skipped, so one run reports the other bad lines too.
std::vector<WireAccess> parse_wire(const std::string& text) {
    std::vector<WireAccess> accesses;
    for (const std::string& line : support::lines(text)) {
        unsigned long long t;
        char op;
        unsigned port, value;
        // The time is decimal and the last two numbers are hex: "12 W 378 07" gives t 12, op 'W',
        // port 0x378 and value 7. Fewer than four conversions means a malformed line.
        if (sscanf(line.c_str(), "%llu %c %x %x", &t, &op, &port, &value) == 4)
            accesses.push_back({t, op, port, value});
        else
            ADD_FAILURE() << "bad wire line: " << line;
    }
    return accesses;
}

// Checks one run from four sides: the bytes sent, the board's events, the port accesses and the
// recorded sound.
TEST(Tonprobe, SendsTheSineTestAroundFiveSecondsOfTone) {
    TempDir dir;
    auto r = run_process(bin("tonprobe"),
                         {"--headless", "--sdi-dump", "sdi.bin", "--board-log", "board.log", "--wire", "wire.txt",
                          "--wav", "tone.wav"},
                         dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    // The explicit length keeps the zero bytes: built from the literal alone, the string would end
    // after its first four bytes.
    const std::string sixteen("\x53\xEF\x6E\x3E\0\0\0\0\x45\x78\x69\x74\0\0\0\0", 16);
    EXPECT_EQ(read_file(dir.path("sdi.bin")), sixteen);

    std::vector<BoardEvent> log = parse_board_log(read_file(dir.path("board.log")));
    std::vector<BoardEvent> sdi = events_named(log, "sdi");
    // Stops the test here if a packet is missing, since the next lines index both.
    ASSERT_EQ(sdi.size(), 2u) << read_file(dir.path("board.log"));
    EXPECT_EQ(sdi[0].fields, std::vector<std::string>{"8"});
    EXPECT_EQ(sdi[1].fields, std::vector<std::string>{"8"});
    EXPECT_LT(sdi[0].t, 5000000u);
    // Times are in microseconds, so the second eight-byte packet has to come at least five seconds
    // after the first. The first must itself arrive within the run's first five seconds.
    EXPECT_GE(sdi[1].t - sdi[0].t, 5000000u);
    EXPECT_TRUE(events_named(log, "sci-write").empty());
    EXPECT_TRUE(events_named(log, "sci-read").empty());
    EXPECT_TRUE(events_named(log, "hwreset").empty());
    EXPECT_EQ(events_named(log, "sine-on").size(), 1u);
    EXPECT_EQ(events_named(log, "sine-off").size(), 1u);

    // Only data-port writes, and none that touches the SCI lines (bits 0-2).
    std::vector<WireAccess> wire = parse_wire(read_file(dir.path("wire.txt")));
    // A byte costs 18 port writes, two for each of its eight bits and two to finish, so the
    // sixteen bytes make 288 accesses. The loop below then shows that none of them is a read.
    EXPECT_EQ(wire.size(), 16u * 18u);
    for (const WireAccess& a : wire) {
        EXPECT_EQ(a.op, 'W');
        EXPECT_EQ(a.port, 0x378u);
        EXPECT_EQ(a.value & 0x07u, 0u) << "at " << a.t;
    }

    support::Wav wav = support::parse_wav(read_file(dir.path("tone.wav")));
    ASSERT_EQ(wav.error, "");
    EXPECT_EQ(wav.format, 1u);
    EXPECT_EQ(wav.channels, 2u);
    EXPECT_EQ(wav.bits, 16u);
    ASSERT_GT(wav.rate, 0u);
    // The assertion above keeps the rate from being zero in this division.
    double seconds = double(wav.frames()) / wav.rate;
    EXPECT_NEAR(seconds, 5.0, 0.05);
    // 1000 Hz for five seconds.
    std::vector<int16_t> left = support::channel(wav.samples, 0);
    // A sine crosses zero upwards once a period, so 1000 Hz over five seconds gives 5000
    // crossings; the margin of 50 is one percent.
    EXPECT_NEAR(double(support::rising_crossings(left, 0, left.size())), 5000, 50);
    // Counting crossings says nothing of loudness: a faint signal of the right pitch would pass
    // without this check.
    EXPECT_GT(support::peak(left, 0, left.size()), 4000);
}

// The two messages as stdout must carry them under --cp866: one byte for a Cyrillic letter, where
// the UTF-8 strings in the test below take two.
const std::string pass_cp866 = "\x92\xA5\xE1\xE2 \xE7\xE2\xA5\xAD\xA8\xEF SCI \xAF\xE0\xAE\xA9\xA4\xA5\xAD";
const std::string fail_cp866 = "\x8E\xE8\xA8\xA1\xAA\xA0 \xE7\xE2\xA5\xAD\xA8\xEF SCI";

TEST(RegPeekProgram, PrintsOneMessageAndNothingAfterIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    };
    const std::string pass = "Тест чтения SCI пройден", fail = "Ошибка чтения SCI";
    // Both outcomes are run in both encodings. With no port attached the check fails, which gives
    // the second message.
    const Case cases[] = {
        {"pass, raw", {"--cp866"}, pass_cp866},
        {"pass", {}, pass},
        {"nothing on the port, raw", {"--port", "none", "--cp866"}, fail_cp866},
        {"nothing on the port", {"--port", "none"}, fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args{"--headless", "--wire", "wire.txt", "--screenshot", "s.png",
                                      "--console-dump", "s.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run_process(bin("RegPeek"), args, dir);
        // A failed SCI check is reported in the text alone: the exit status stays 0 and stderr
        // stays empty in the four cases.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");

        // The DOS text screen it ran on shows the message, however stdout took it.
        const std::string& shown = c.out == fail_cp866 || c.out == fail ? fail : pass;
        std::vector<std::string> dump = support::lines(read_file(dir.path("s.txt")));
        ASSERT_EQ(dump.size(), 25u);
        EXPECT_EQ(dump[0], shown);
        std::vector<uint8_t> px;
        ASSERT_TRUE(support::read_png_indices(dir.path("s.png"), px));
        uint8_t row[80];
        vpc::row_chars(px.data(), vpc::VgaHardware::text_top, row);
        // Reads the message back from the screenshot's pixels, as CP866 codes turned into UTF-8,
        // so it can be compared with the same string as the console dump.
        std::string text;
        for (uint8_t ch : row) vpc::append_cp866_as_utf8(text, ch);
        // Cuts the blanks that pad the row to 80 cells. On a blank row the search returns npos,
        // and adding 1 wraps to 0, which leaves an empty string.
        EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), shown);

        // One register write and one register read: two reads of the data port, sixteen of status.
        int data_reads = 0, status_reads = 0, control = 0;
        for (const WireAccess& a : parse_wire(read_file(dir.path("wire.txt")))) {
            data_reads += a.op == 'R' && a.port == 0x378;
            status_reads += a.op == 'R' && a.port == 0x379;
            control += a.port == 0x37A;
        }
        // The write and the read each start by reading the data port once, and the read then
        // samples the status port once for each of its 16 bits. The counts are the same with no
        // port attached.
        EXPECT_EQ(data_reads, 2);
        EXPECT_EQ(status_reads, 16);
        // The reset line is on the control port, so no access there also means no reset pulse.
        EXPECT_EQ(control, 0);
    }
}

// What a program writes to a terminal (a pseudo-terminal, with no output
// processing), and its exit status.
std::string on_a_terminal(const std::string& program, const std::vector<std::string>& args, int* status) {
    int master = -1;
    // The child gets the terminal's other end as its stdin, stdout and stderr, so the program sees
    // a terminal where run_process gives it none.
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        struct termios raw;
        if (tcgetattr(STDOUT_FILENO, &raw) == 0) {
            // Without this the terminal would turn "\n" into "\r\n" and the text read back would
            // not be what the program wrote. It is set before execv, so it holds from the first
            // byte.
            raw.c_oflag &= ~OPOST;
            tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stdio buffers the child
        // inherited from the test process.
        _exit(127);
    }
    std::string out;
    // When the fork fails, the status is left as the caller set it.
    if (pid < 0) return out;
    char buffer[256];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));  // EIO at the end
    // The output is read to its end before the wait: a child blocked on a full terminal buffer
    // would not exit.
    close(master);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

// On a terminal the line is ended for the shell's prompt; into a pipe or a
// file (above) the message stays as written. Output that ends its own line
// gets no second one.
TEST(RegPeekProgram, ATerminalGetsTheLineEnded) {
    int status = -1;
    EXPECT_EQ(on_a_terminal(bin("RegPeek"), {"--headless"}, &status), "Тест чтения SCI пройден\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(on_a_terminal(bin("regblink"), {"--headless"}, &status), "") << "nothing written, nothing ended";
    EXPECT_EQ(status, 0);
}

TEST(RegPeekProgram, WritesAndReadsRegister11OnceEach) {
    TempDir dir;
    auto r = run_process(bin("RegPeek"), {"--headless", "--board-log", "board.log"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<BoardEvent> log = parse_board_log(read_file(dir.path("board.log")));
    std::vector<BoardEvent> writes = events_named(log, "sci-write"), reads = events_named(log, "sci-read");
    ASSERT_EQ(writes.size(), 1u) << read_file(dir.path("board.log"));
    ASSERT_EQ(reads.size(), 1u);
    // The value is logged in hex: 3039 is 12345. The read must bring back the value written, and
    // the check below puts it after the write.
    EXPECT_EQ(writes[0].fields, (std::vector<std::string>{"11", "3039"}));
    EXPECT_EQ(reads[0].fields, (std::vector<std::string>{"11", "3039"}));
    EXPECT_LT(writes[0].t, reads[0].t);
    EXPECT_TRUE(events_named(log, "hwreset").empty());
    EXPECT_TRUE(events_named(log, "sdi").empty());
}

// Ten writes make five pairs of 0000 and ffff, starting with 0000 and ending with ffff.
TEST(Regblink, TogglesTheVolumeRegisterWithHalfSecondsAtZero) {
    TempDir dir;
    auto r = run_process(bin("regblink"), {"--headless", "--board-log", "board.log"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::vector<BoardEvent> writes = events_named(parse_board_log(read_file(dir.path("board.log"))), "sci-write");
    ASSERT_EQ(writes.size(), 10u) << read_file(dir.path("board.log"));
    for (size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        bool zero = i % 2 == 0;
        EXPECT_EQ(writes[i].fields, (std::vector<std::string>{"11", zero ? "0000" : "ffff"}));
        // The last write has no successor to measure a gap to.
        if (i + 1 == writes.size()) break;
        uint64_t gap = writes[i + 1].t - writes[i].t;
        if (zero) {
            // The 500 ms wait, plus the next write's own few dozen port accesses.
            EXPECT_GE(gap, 500000u);
            EXPECT_LT(gap, 501000u);
        } else {
            // One register write takes 68 port accesses, 67 writes and a read, so the next write
            // follows well within a millisecond.
            EXPECT_LT(gap, 1000u);  // no wait after 0xFFFF
        }
    }
}

}  // namespace
