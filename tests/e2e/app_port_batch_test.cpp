// Data-port writes held and handed to the board in runs must change no output
// of a run: each session runs once as built and once with every write handed
// over on its own, and every output is compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using support::bin;
using support::read_file;
using support::run_process;
using support::TempDir;

const char* const outputs[] = {"wire.log", "board.log", "sdi.bin", "vcd.vcd", "out.wav", "console.txt", "screen.png"};

// A waveform makes the board look at every write on its own, and a wire log
// takes every access off the machine's quiet paths (a keyboard poll nothing
// watches, a stream's byte and its poll in one step), so a session runs with
// them only where asked.
support::ProcessResult session(const std::string& program, std::vector<std::string> args, bool vcd, bool wire,
                                 const TempDir& dir, bool batched) {
    for (std::string a : {"--headless", "--board-log", "board.log", "--sdi-dump", "sdi.bin", "--wav", "out.wav",
                          "--console-dump", "console.txt", "--screenshot", "screen.png"})
        args.push_back(a);
    if (wire) {
        args.push_back("--wire");
        args.push_back("wire.log");
    }
    if (vcd) {
        args.push_back("--vcd");
        args.push_back("vcd.vcd");
    }
    app::MachineModes modes;
    modes.batch_ports = batched;
    return support::run_front_end(program, args, dir, modes);
}

struct Case {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    size_t sdi_bytes;  // at least this many sent
    bool vcd = false;
    bool wire = true;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PortBatch : public testing::TestWithParam<Case> {};

TEST_P(PortBatch, ChangesNoOutput) {
    const Case& c = GetParam();
    TempDir held, single;
    auto a = session(c.program, c.args, c.vcd, c.wire, held, true);
    auto b = session(c.program, c.args, c.vcd, c.wire, single, false);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    for (const char* name : outputs) {
        if (!c.vcd && std::string(name) == "vcd.vcd") continue;
        if (!c.wire && std::string(name) == "wire.log") continue;
        std::string x = read_file(held.path(name)), y = read_file(single.path(name));
        EXPECT_TRUE(x == y) << name << " differs (" << x.size() << " and " << y.size() << " bytes)";
    }
    EXPECT_GE(read_file(held.path("sdi.bin")).size(), c.sdi_bytes);
    EXPECT_GT(read_file(held.path("out.wav")).size(), 44u) << "the board played";
}

const std::string samples = KUVO_LIBRARY;

INSTANTIATE_TEST_SUITE_P(
    Sessions, PortBatch,
    testing::Values(
        // Playing with the volume and effect keys between stream bytes.
        Case{"PlayWithKeys", "kuvo",
             {"--drive-d", samples, "--keys", "500ms Down 200ms Enter 600ms I 300ms U 300ms L 300ms P 200ms Esc 300ms"},
             4096},
        Case{"PlayWithKeysUnwatched", "kuvo",
             {"--drive-d", samples, "--keys", "500ms Down 200ms Enter 600ms I 300ms U 300ms L 300ms P 200ms Esc 300ms"},
             4096, false, false},
        // Slower accesses and a board that starts in reset: runs end at other points of a byte.
        Case{"SlowColdBoard", "kuvo",
             {"--drive-d", samples, "--io-us", "3", "--cold-board", "--keys", "500ms Down 200ms Enter 1500ms"},
             2048},
        Case{"SlowColdBoardUnwatched", "kuvo",
             {"--drive-d", samples, "--io-us", "3", "--cold-board", "--keys", "500ms Down 200ms Enter 1500ms"},
             2048, false, false},
        Case{"SlowColdBoardWaveform", "kuvo",
             {"--drive-d", samples, "--io-us", "3", "--cold-board", "--keys", "500ms Down 200ms Enter 1500ms"},
             2048, true},
        // The sine test's writes, without a read between the bytes.
        Case{"SineTest", "tonprobe", {}, 16}),
    [](const testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

}  // namespace
