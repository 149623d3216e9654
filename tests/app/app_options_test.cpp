/*
 * Checks the programs' command lines at two levels. The Options tests call the parser directly and
 * look at the filled Options and at the ParseResult, whose run flag says whether to go on and
 * whose status, out and err tell how to end if not. The UsageErrors tests start the built programs
 * in a temporary directory and judge exit status, stdout and stderr. The program's name is an
 * argument of the parser and decides which options it accepts, so the same flags are tried under
 * several names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include "app/run/options.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "vpc/keyboard.h"

namespace {

// Parses as "kuvo", the player, which takes --drive-d and refuses --window. Tests of other
// programs call parse_options themselves.
app::ParseResult parse(const std::vector<std::string>& args, app::Options* options) {
    return app::parse_options("kuvo", args, options);
}

TEST(Options, DefaultsAndValues) {
    app::Options o;
    app::ParseResult r = parse({}, &o);
    ASSERT_TRUE(r.run) << r.err;
    EXPECT_EQ(o.drive_d, KUVO_SAMPLES);
    EXPECT_EQ(o.port, "virtual");
    EXPECT_EQ(o.io_us, 1u);
    EXPECT_FALSE(o.headless || o.realtime || o.fast || o.cold_board || o.cp866);

    r = parse({"--drive-d", "/tmp", "--headless", "--realtime", "--keys", "1s Enter", "--screenshot",
               "s.png", "--console-dump", "c.txt", "--wav", "a.wav", "--board-log", "b.log",
               "--sdi-dump", "d.bin", "--wire", "w.log", "--vcd", "v.vcd", "--port", "none",
               "--cold-board", "--io-us", "3", "--cp866"},
              &o);
    ASSERT_TRUE(r.run) << r.err;
    EXPECT_EQ(o.drive_d, "/tmp");
    EXPECT_TRUE(o.headless && o.realtime && o.cold_board && o.cp866);
    EXPECT_FALSE(o.fast);
    EXPECT_EQ(o.keys, "1s Enter");
    // Joining the seven file names checks them in one comparison. They all differ, so a value
    // stored in the wrong field changes the string.
    EXPECT_EQ(o.screenshot + o.console_dump + o.wav + o.board_log + o.sdi_dump + o.wire + o.vcd,
              "s.pngc.txta.wavb.logd.binw.logv.vcd");
    EXPECT_EQ(o.port, "none");
    // The port text is already interpreted while parsing: port keeps the word as given,
    // port_choice the kind it stands for.
    EXPECT_EQ(o.port_choice.kind, vpc::PortKind::None);
    EXPECT_EQ(o.io_us, 3u);

    // A script that starts like an option goes after '='.
    r = parse({"--keys=-Enter 1s"}, &o);
    ASSERT_TRUE(r.run) << r.err;
    EXPECT_EQ(o.keys, "-Enter 1s");
}

TEST(Options, HelpAndVersionEndAtOnceWithZero) {
    for (const char* flag : {"--help", "-h", "--version"}) {
        app::Options o;
        // The flag comes after a valid option, to show that it still ends the run. The text goes
        // to out and the status is 0, unlike a usage error, which fills err and gives 2.
        app::ParseResult r = parse({"--headless", flag}, &o);
        EXPECT_FALSE(r.run) << flag;
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_TRUE(r.err.empty()) << flag;
        EXPECT_NE(r.out.find("kuvo"), std::string::npos) << flag;
    }
    // The version names the licence, as the package's copyright file does.
    app::Options o;
    std::string version = parse({"--version"}, &o).out;
    EXPECT_THAT(version, testing::StartsWith("kuvo "));
    EXPECT_THAT(version, testing::HasSubstr("\nLicense GPL-2.0-or-later: GNU GPL version 2 or later\n"));
}

// The help names every key a script may use, and the player's own keys and
// the window's for the player only.
TEST(Options, HelpListsKeyNamesAndThePlayersKeys) {
    app::Options o;
    std::string help = parse({"--help"}, &o).out;
    // The list runs from its heading to the next blank line. If the heading is missing, from is
    // npos, and the assertion below stops the test before substr could throw.
    size_t from = help.find("Key names (any case):\n"), to = help.find("\n\n", from);
    ASSERT_NE(from, std::string::npos) << help;
    std::vector<std::string> listed;
    std::string word;
    // 22 is the length of the heading with its line break. The added space closes the last word,
    // which would otherwise never be pushed. '/' separates two names of one key, so "Esc/Escape 1"
    // gives Esc, Escape and 1.
    for (char c : help.substr(from + 22, to - from - 22) + " ") {
        if (c == ' ' || c == '\n' || c == '/') {
            if (!word.empty()) listed.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    std::vector<std::string> known;
    for (const vpc::KeyName& k : vpc::key_names()) known.emplace_back(k.name);
    // Compares order and count as well, so a key added to the table but not to the help, or listed
    // in another place, fails here.
    EXPECT_EQ(listed, known);
    EXPECT_NE(help.find(" Esc/Escape 1 2 3"), std::string::npos);
    EXPECT_NE(help.find("# ..."), std::string::npos);
    EXPECT_NE(help.find("Window keys:\n  Alt+Enter"), std::string::npos);
    // The program's keys as it gives them, for the program that has them.
    help = app::parse_options("kuvo", {"--help"}, &o, {"1 during playback quits", "Esc during playback stops it"}).out;
    // These lines come from the list the caller passed as fourth argument and appear in its order,
    // indented by two spaces. RegPeek below passes no list and so must have no such section.
    EXPECT_NE(help.find("Player keys:\n  1 during playback quits\n  Esc during playback stops it\n"),
              std::string::npos)
        << help;
    // A bench program has the window's keys only in the window it may open.
    help = app::parse_options("RegPeek", {"--help"}, &o).out;
    EXPECT_EQ(help.find("Player keys:"), std::string::npos);
    EXPECT_NE(help.find("Window keys (with --window):\n  Alt+Enter"), std::string::npos) << help;
}

// A bench program's help lists what applies to it: --window, no drive D;
// the player's has drive D and a window without asking.
TEST(Options, BenchProgramsOpenAWindowOnlyWhenAsked) {
    for (const char* bench : {"tonprobe", "RegPeek", "regblink"}) {
        SCOPED_TRACE(bench);
        app::Options o;
        std::string help = app::parse_options(bench, {"--help"}, &o).out;
        EXPECT_NE(help.find("--window"), std::string::npos);
        EXPECT_EQ(help.find("--drive-d"), std::string::npos);
        EXPECT_NE(help.find("With --window: close it"), std::string::npos);
        app::ParseResult r = app::parse_options(bench, {"--window"}, &o);
        EXPECT_TRUE(r.run) << r.err;
        EXPECT_TRUE(o.window);
        // A fresh Options, so that the window flag set by the parse before cannot play a part in
        // this one.
        app::Options both;
        r = app::parse_options(bench, {"--window", "--headless"}, &both);
        EXPECT_FALSE(r.run);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "--window and --headless exclude each other");
        app::Options d;
        // The directory is a real one, so the refusal is about the option and not about its value.
        EXPECT_FALSE(app::parse_options(bench, {"--drive-d", "/tmp"}, &d).run);
    }
    app::Options o;
    std::string help = app::parse_options("kuvo", {"--help"}, &o).out;
    EXPECT_EQ(help.find("--window"), std::string::npos);
    EXPECT_NE(help.find("--drive-d"), std::string::npos);
    EXPECT_FALSE(app::parse_options("kuvo", {"--window"}, &o).run);
}

// For a case with ok false only the error text is checked; its kind and device are fillers.
struct PortCase {
    const char* text;
    bool ok;
    vpc::PortKind kind;
    const char* device;
};

TEST(Options, PortKinds) {
    // Kinds are matched with their case, so "Virtual" is refused. ppdev needs both the colon and a
    // path after it, and that path becomes the device; the other kinds leave the device empty.
    const PortCase cases[] = {
        {"virtual", true, vpc::PortKind::Virtual, ""},
        {"none", true, vpc::PortKind::None, ""},
        {"io", true, vpc::PortKind::Io, ""},
        {"ppdev:/dev/parport0", true, vpc::PortKind::Ppdev, "/dev/parport0"},
        {"ppdev:", false, {}, ""},
        {"ppdev", false, {}, ""},
        {"Virtual", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const PortCase& c : cases) {
        app::PortChoice choice;
        std::string error;
        ASSERT_EQ(app::parse_port(c.text, &choice, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find("unknown port kind"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(choice.kind, c.kind) << c.text;
        EXPECT_EQ(choice.device, c.device) << c.text;
    }
}

// Start-up errors as a user meets them: status 2, nothing on stdout, one line
// on stderr that names the program and the problem.
struct UsageCase {
    // Becomes the test's name through the lambda at the end of the instantiation, so it must be
    // unique and without spaces or punctuation.
    const char* name;
    std::vector<std::string> args;
    // A part of the error line, not the whole of it, so a case can name just the option or path
    // that matters.
    const char* says;
    const char* program = "RegPeek";  // drive D is the player's alone
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, OneLineAndStatusTwo) {
    // The program runs in this directory, so cases can use relative names: adir and afile exist,
    // while no-such-dir and missing.txt do not.
    support::TempDir dir;
    dir.dir("adir");
    dir.file("afile");
    std::vector<std::string> args = GetParam().args;
    // Keeps the player, which opens a window without being asked, from doing so if a bad option is
    // ever let through.
    args.insert(args.begin(), "--headless");
    const std::string program = GetParam().program;
    support::ProcessResult r = support::run_process(support::bin(program), args, dir, 60);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    // Must come before the one-line check: for an empty string size() - 1 wraps round to npos,
    // which is also what find returns when there is no line break, and that check would pass.
    ASSERT_FALSE(r.err.empty());
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(r.err.rfind(program + ": ", 0), 0u) << r.err;
    // The first line break has to be the last character, which rules out both a second line and a
    // missing end of line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// Only the first problem is reported: with "--bogus=3" followed by "--what" the single line names
// the former. A line break inside a bad value is printed as a space, "lpt\n1" as "lpt 1", or the
// message would take two lines. The range of --io-us is tried just outside both ends, at 0 and
// 1000001. Output paths are judged at the start too, even that of a shot the script wants only
// after 1 s.
INSTANTIATE_TEST_SUITE_P(
    Process, UsageErrors,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--bogus"}, "RegPeek: unrecognised option '--bogus' (see --help)"},
        UsageCase{"UnknownOptionWithAValue", {"--fast", "--bogus=3", "--what"}, "unrecognised option '--bogus=3'"},
        UsageCase{"UnknownShortOption", {"-x"}, "unrecognised option '-x'"},
        UsageCase{"StrayArgument", {"extra"}, "unexpected argument 'extra'"},
        UsageCase{"IoUsZero", {"--io-us", "0"}, "--io-us"},
        UsageCase{"IoUsNotANumber", {"--io-us", "many"}, "--io-us: \"many\" is not a number"},
        UsageCase{"IoUsNotWhole", {"--io-us", "2.5"}, "--io-us: \"2.5\" is not a whole number"},
        UsageCase{"IoUsOutOfRange", {"--io-us", "1000001"}, "--io-us: 1000001 is out of range (1 to 1000000)"},
        UsageCase{"RealtimeAndFast", {"--realtime", "--fast"}, "exclude"},
        UsageCase{"DriveDMissing", {"--drive-d", "no-such-dir"}, "--drive-d no-such-dir: No such file or directory",
                  "kuvo"},
        UsageCase{"DriveDNotADirectory", {"--drive-d", "afile"}, "--drive-d afile: Not a directory", "kuvo"},
        UsageCase{"KeyFileMissing", {"--keys", "@missing.txt"}, "cannot read missing.txt"},
        UsageCase{"KeyFileIsADirectory", {"--keys", "@adir"}, "cannot read adir"},
        UsageCase{"KeyScriptUnknownKey", {"--keys", "1s Entr"}, "unknown key \"Entr\" at step 2"},
        UsageCase{"UnknownPortKind", {"--port", "lpt1"}, "unknown port kind \"lpt1\""},
        UsageCase{"UnknownPortKindWithALineBreak", {"--port", "lpt\n1"}, "unknown port kind \"lpt 1\""},
        UsageCase{"PpdevDeviceMissing", {"--port", "ppdev:/nonexistent/parport9"}, "/nonexistent/parport9"},
        UsageCase{"WireLogInAMissingDirectory", {"--wire", "no-such-dir/w.log"}, "no-such-dir/w.log"},
        UsageCase{"WavIsADirectory", {"--wav", "adir"}, "adir"},
        UsageCase{"ScreenshotInAMissingDirectory", {"--screenshot", "no-such-dir/s.png"}, "no-such-dir/s.png"},
        UsageCase{"ConsoleDumpIsADirectory", {"--console-dump", "adir"}, "adir"},
        UsageCase{"ScriptShotInAMissingDirectory", {"--keys", "1s shot:no-such-dir/a.png"}, "no-such-dir/a.png"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(UsageErrors, NothingIsLeftBehind) {
    // A run refused at start-up creates none of the files it was given.
    support::TempDir dir;
    // The bad step comes last, after three usable file names, so a program that created its files
    // while still reading its arguments would leave some behind.
    support::ProcessResult r = support::run_process(
        support::bin("RegPeek"),
        {"--headless", "--screenshot", "s.png", "--console-dump", "c.txt", "--keys", "shot:k.png Entr"}, dir,
        60);
    EXPECT_EQ(r.status, 2) << r.err;
    for (const char* name : {"s.png", "c.txt", "k.png"}) {
        struct stat info;
        EXPECT_NE(stat(dir.path(name).c_str(), &info), 0) << name;
    }
}

TEST(UsageErrors, HelpGoesToStdout) {
    support::TempDir dir;
    support::ProcessResult r = support::run_process(support::bin("tonprobe"), {"--help"}, dir, 60);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Options a bench program must list. --drive-d is absent because only the player has it.
    for (const char* option : {"--window", "--headless", "--realtime", "--fast", "--keys", "--screenshot",
                               "--console-dump", "--wav", "--board-log", "--sdi-dump", "--wire", "--vcd",
                               "--port", "--cold-board", "--io-us", "--cp866", "--version"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace

// dosrun: its options before the program, everything after it the program's
// own command line, options or not; --cycles a number in range or max.
TEST(Options, DosrunTakesTheProgramAndItsCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool run;
        std::string program;
        std::vector<std::string> tail;
        // The value "max" is stored as 0, and 80000 is what a command line without --cycles gives.
        uint32_t cycles;
    };
    // Option parsing stops at the program's name: in the second case the first --headless belongs
    // to dosrun, while the one after P.EXE is passed on in the tail. The last case fails because
    // no program is named.
    const Case cases[] = {
        {{"PROG.COM"}, true, "PROG.COM", {}, 80000},
        {{"--cycles", "max", "--headless", "P.EXE", "/A", "--headless", "x"}, true, "P.EXE", {"/A", "--headless", "x"}, 0},
        {{"--cycles", "3000", "P.COM"}, true, "P.COM", {}, 3000},
        {{"--cycles", "99", "P.COM"}, false, "", {}, 0},
        {{"--cycles", "fast", "P.COM"}, false, "", {}, 0},
        {{"--headless"}, false, "", {}, 0},
    };
    for (const Case& c : cases) {
        app::Options o;
        app::ParseResult r = app::parse_options("dosrun", c.args, &o);
        // The message uses the first argument, so each case needs at least one.
        EXPECT_EQ(r.run, c.run) << c.args[0] << " " << r.err;
        if (!c.run) {
            EXPECT_EQ(r.status, 2);
            EXPECT_FALSE(r.err.empty());
            // A refused command line says nothing about program, tail or cycles, so those columns
            // are not compared.
            continue;
        }
        EXPECT_EQ(o.program, c.program);
        EXPECT_EQ(o.program_args, c.tail);
        EXPECT_EQ(o.cycles, c.cycles);
    }
    // The other programs take neither.
    app::Options o;
    EXPECT_FALSE(app::parse_options("kuvo", {"--cycles", "max"}, &o).run);
    EXPECT_FALSE(app::parse_options("kuvo", {"--drive-c", "/tmp"}, &o).run);
}
