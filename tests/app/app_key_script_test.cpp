/*
 * Follows key scripts from text to effect: tables of cases turn scripts into actions stamped in
 * microseconds, loading tests read scripts from a file named after '@', and runner tests play them
 * into an emulated machine whose clock the test moves by hand. The runner fixture uses the same
 * parser as the tables, so its timings rest on the rules checked there. Parsing and loading report
 * failure by returning false with an error text; once the clock is moving, a failure comes out as
 * a thrown RunFailure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include "app/keys/key_script.h"
#include "app/keys/key_script_runner.h"
#include "app/outputs/outputs.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "vpc/machine.h"

namespace {

using Kind = app::KeyAction::Kind;

// One action written compactly: "P1c@0" press make 0x1C at 0 µs, "Re048@30000"
// release of an extended key, "S:a.png@0" a screenshot.
std::string describe(const app::KeyAction& a) {
    // A key's text is bounded: a letter, "e0", at most eight hex digits, '@' and at most twenty
    // decimal digits, 32 characters and the terminator. File names have no such bound, so shots
    // and dumps build a std::string instead.
    char buffer[64];
    switch (a.kind) {
    case Kind::Press:
    case Kind::Release:
        snprintf(buffer, sizeof buffer, "%c%s%02x@%llu", a.kind == Kind::Press ? 'P' : 'R',
                 a.key.extended ? "e0" : "", a.key.make, (unsigned long long)a.at_us);
        return buffer;
    case Kind::Shot: return "S:" + a.file + "@" + std::to_string(a.at_us);
    case Kind::Dump: return "D:" + a.file + "@" + std::to_string(a.at_us);
    }
    // The switch has no default, so a compiler's switch warning can point here when Kind has a
    // value without a case. Such an action prints as "?" and matches no expected string.
    return "?";
}

struct ParseCase {
    const char* name;
    const char* script;
    std::vector<std::string> actions;
    // Length of the whole script, which a trailing wait pushes past the last action: in "esc 1 1s"
    // the last release is at 60000 but the script ends at 1060000.
    uint64_t end_us;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class KeyScriptParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyScriptParse, GivesTimedActions) {
    const ParseCase& c = GetParam();
    app::KeyScript script;
    std::string error;
    ASSERT_TRUE(app::parse_key_script(c.script, &script, &error)) << error;
    std::vector<std::string> got;
    for (const auto& a : script.actions) got.push_back(describe(a));
    EXPECT_EQ(got, c.actions);
    EXPECT_EQ(script.end_us, c.end_us);
}

// Each step starts where the one before it ended. In "500ms Down 200ms Enter", Down is pressed at
// 500000 and released at 530000, the wait leads to 730000, and Enter's release at 760000 ends the
// script. The four waits of SecondsAndFractions add up as 2000000 + 1500000 + 250000 + 1500 =
// 3751500. Case names become test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Steps, KeyScriptParse,
    ::testing::Values(
        ParseCase{"Empty", "", {}, 0},
        ParseCase{"OnlyWhiteSpace", "  \n\t ", {}, 0},
        ParseCase{"Milliseconds", "250ms", {}, 250'000},
        ParseCase{"SecondsAndFractions", "2s 1.5s 0.25s 1.5ms", {}, 3'751'500},
        // A tap holds the key 30 ms and takes that much script time.
        ParseCase{"TapHoldsThirtyMilliseconds", "Enter", {"P1c@0", "R1c@30000"}, 30'000},
        ParseCase{"WaitsAndTaps", "500ms Down 200ms Enter",
                  {"Pe050@500000", "Re050@530000", "P1c@730000", "R1c@760000"}, 760'000},
        // Press and release take no time of their own.
        ParseCase{"PressAndReleaseTakeNoTime", "+LShift A -LShift",
                  {"P2a@0", "P1e@0", "R1e@30000", "R2a@30000"}, 30'000},
        // Key names ignore case; digits are keys unless a unit follows.
        ParseCase{"NamesIgnoreCaseDigitsAreKeys", "esc 1 1s",
                  {"P01@0", "R01@30000", "P02@30000", "R02@60000"}, 1'060'000},
        ParseCase{"ShotsAndDumps", "shot:a.png 1s dump:out/b.txt\nshot:c.png",
                  {"S:a.png@0", "D:out/b.txt@1000000", "S:c.png@1000000"}, 1'000'000},
        // A '#' starting a step comments out the line; inside a step it is kept.
        ParseCase{"CommentToTheEndOfTheLine", "# Enter 5s\n250ms #wait Enter\n\tEnter # and 1s",
                  {"P1c@250000", "R1c@280000"}, 280'000},
        ParseCase{"CommentAfterAWait", "1s # to the end", {}, 1'000'000},
        ParseCase{"HashInsideAFileName", "shot:take#2.png", {"S:take#2.png@0"}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

struct ErrorCase {
    const char* name;
    const char* script;
    const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class KeyScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(KeyScriptErrors, NameTheStep) {
    app::KeyScript script;
    // A marker value: a parser that wrote its result before finding the bad step would overwrite
    // it.
    script.end_us = 12345;
    std::string error;
    EXPECT_FALSE(app::parse_key_script(GetParam().script, &script, &error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(script.end_us, 12345u) << "a failed parse leaves the output alone";
}

// Steps count from 1 and comments are not steps: in "# Up Up\nEnter # 1s\n Entr" Enter is step 1
// and Entr step 2. After '+' the rest is read as a key name, so "+12" is an unknown key, while a
// bare "500" is a bad duration.
INSTANTIATE_TEST_SUITE_P(
    Steps, KeyScriptErrors,
    ::testing::Values(ErrorCase{"UnknownKey", "Entr", "unknown key \"Entr\" at step 1"},
                      ErrorCase{"StepsCountedPastComments", "# Up Up\nEnter # 1s\n Entr",
                                "unknown key \"Entr\" at step 2"},
                      ErrorCase{"HashInsideAKeyName", "Enter#", "unknown key \"Enter#\" at step 1"},
                      ErrorCase{"UnknownKeyLaterOn", "Enter 1s Entr", "unknown key \"Entr\" at step 3"},
                      ErrorCase{"UnknownPressedKey", "+Nope", "unknown key \"Nope\" at step 1"},
                      ErrorCase{"PressWithoutAName", "1s +", "missing key name after \"+\" at step 2"},
                      ErrorCase{"ReleaseWithoutAName", "-", "missing key name after \"-\" at step 1"},
                      ErrorCase{"ShotWithoutAFile", "shot:", "missing file name after \"shot:\" at step 1"},
                      ErrorCase{"DumpWithoutAFile", "Up dump:", "missing file name after \"dump:\" at step 2"},
                      ErrorCase{"DotWithoutDigits", "1.s", "bad duration \"1.s\" at step 1"},
                      ErrorCase{"UnknownUnit", "5x", "bad duration \"5x\" at step 1"},
                      ErrorCase{"UnknownUnitBeforeS", "Up 500xs", "bad duration \"500xs\" at step 2"},
                      ErrorCase{"NoUnit", "500", "bad duration \"500\" at step 1"},
                      ErrorCase{"UnitsAreLowerCase", "2S", "bad duration \"2S\" at step 1"},
                      ErrorCase{"ADigitPressedIsAKey", "+12", "unknown key \"12\" at step 1"},
                      ErrorCase{"WaitTooLong", "99999999999999999999999s",
                                "wait \"99999999999999999999999s\" too long at step 1"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KeyScriptLoad, ReadsScriptFromFile) {
    support::TempDir dir;
    dir.file("keys.txt", "100ms\nEnter\n");
    app::KeyScript script;
    std::string error;
    ASSERT_TRUE(app::load_key_script("@" + dir.path("keys.txt"), &script, &error)) << error;
    // A tap is two actions, press and release. The 100 ms wait and the 30 ms hold give the 130000
    // below.
    EXPECT_EQ(script.actions.size(), 2u);
    EXPECT_EQ(script.end_us, 130'000u);
}

// The wording shows where the problem lies: "--keys: cannot read" and the path when the file gave
// no text, "--keys" and the path when a step inside it is bad, and "--keys:" alone when the script
// stood on the command line.
TEST(KeyScriptLoad, ErrorsNameTheFile) {
    support::TempDir dir;
    dir.file("bad.txt", "100ms Entr");
    dir.dir("sub");
    struct Case {
        std::string arg, error;
    } cases[] = {
        {"@" + dir.path("missing.txt"), "--keys: cannot read " + dir.path("missing.txt") + ": No such file or directory"},
        {"@" + dir.path("sub"), "--keys: cannot read " + dir.path("sub") + ": Is a directory"},
        {"@" + dir.path("bad.txt"), "--keys " + dir.path("bad.txt") + ": unknown key \"Entr\" at step 2"},
        {"Entr", "--keys: unknown key \"Entr\" at step 1"},
    };
    for (const Case& c : cases) {
        app::KeyScript script;
        std::string error;
        EXPECT_FALSE(app::load_key_script(c.arg, &script, &error)) << c.arg;
        EXPECT_EQ(error, c.error);
    }
}

TEST(KeyScriptLoad, OnlyARegularFileOfSensibleSize) {
    // A FIFO would block the start and /dev/zero would fill the memory.
    support::TempDir dir;
    ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
    // The limit is inclusive. limit.txt has exactly 1048576 bytes, 1048571 spaces and the five
    // letters of Enter, so a reader that cut off the end would lose the key. over.txt is one byte
    // longer and all spaces, which would parse as an empty script, so only its size can make it
    // fail.
    const size_t limit = 1 << 20;
    dir.file("limit.txt", std::string(limit - 5, ' ') + "Enter");
    dir.file("over.txt", std::string(limit + 1, ' '));
    const struct {
        std::string path, error;  // empty: loads
    } cases[] = {
        {dir.path("fifo"), "--keys: " + dir.path("fifo") + " is not a regular file"},
        {"/dev/zero", "--keys: /dev/zero is not a regular file"},
        {dir.path("over.txt"), "--keys: " + dir.path("over.txt") + " is larger than 1 MiB"},
        {dir.path("limit.txt"), ""},
    };
    for (const auto& c : cases) {
        app::KeyScript script;
        std::string error;
        EXPECT_EQ(app::load_key_script("@" + c.path, &script, &error), c.error.empty()) << c.path;
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(script.actions.size(), 2u) << "the last step is read";
        }
    }
}

// The runner on a machine of its own, its clock moved by hand.
class KeyScriptRun : public ::testing::Test {
protected:
    // The machine takes its configuration when it is constructed, so the port kind has to be set
    // first; holding the machine by pointer lets its construction wait until then.
    KeyScriptRun() {
        config_.port = vpc::PortKind::None;
        machine_ = std::make_unique<vpc::Machine>(config_);
    }
    app::KeyScript parse(const char* text) {
        app::KeyScript script;
        std::string error;
        // ASSERT_TRUE returns without a value and would not compile in a function that returns a
        // script.
        EXPECT_TRUE(app::parse_key_script(text, &script, &error)) << error;
        return script;
    }
    uint8_t port60() { return machine_->keyboard().read_data(); }

    vpc::MachineConfig config_;
    std::unique_ptr<vpc::Machine> machine_;
};

TEST_F(KeyScriptRun, KeysArriveAtTheirTimes) {
    // Enter is pressed at 10000 and released at 40000; after the 5 ms wait Up is pressed at 45000
    // and released at 75000. The advances stop 1 µs before an event and then on it. A release
    // reads as the make code with bit 7 set, 0x1C becoming 0x9C.
    app::KeyScriptRunner runner(*machine_, parse("10ms Enter 5ms Up"));
    vpc::Clock& clock = machine_->clock();
    clock.advance(9'999);
    EXPECT_EQ(port60(), 0x00);
    clock.advance(1);
    EXPECT_EQ(port60(), 0x1C);
    clock.advance(29'999);
    EXPECT_EQ(port60(), 0x1C) << "held for 30 ms";
    clock.advance(1);
    EXPECT_EQ(port60(), 0x9C);
    clock.advance(5'000);
    EXPECT_EQ(port60(), 0x48);
    EXPECT_FALSE(runner.done());
    clock.advance(30'000);
    EXPECT_EQ(port60(), 0xC8);
    EXPECT_TRUE(runner.done());
}

TEST_F(KeyScriptRun, ClockJumpStillShowsEveryKeyEvent) {
    // One long step of the clock passes the press and the release; the
    // press must still be seen before the release replaces it.
    app::KeyScriptRunner runner(*machine_, parse("Enter Esc"));
    vpc::Clock& clock = machine_->clock();
    std::vector<uint8_t> seen;
    // The first round moves no time, as Enter is due at 0. The second passes the three remaining
    // events at once, yet each round must show just one of them. The limit of six rounds ends the
    // loop if the runner never gets done.
    for (int i = 0; i < 6 && !runner.done(); ++i) {
        clock.advance(i == 0 ? 0 : 100'000);
        seen.push_back(port60());
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x1C, 0x9C, 0x01, 0x81}));
}

TEST_F(KeyScriptRun, WritesShotsAndDumpsWhenDue) {
    support::TempDir dir;
    std::string script = "shot:" + dir.path("a.png") + " 20ms dump:" + dir.path("b.txt");
    app::KeyScriptRunner runner(*machine_, parse(script.c_str()));
    // The shot is due at 0 and the dump at 20000, so after 1 µs only the first file may have
    // content. The next advance reaches 20001.
    machine_->clock().advance(1);
    EXPECT_FALSE(support::read_file(dir.path("a.png")).empty());
    EXPECT_TRUE(support::read_file(dir.path("b.txt")).empty());
    machine_->clock().advance(20'000);
    EXPECT_EQ(support::read_file(dir.path("b.txt")), machine_->vga().console_text());
}

TEST_F(KeyScriptRun, UnwritableShotEndsTheRun) {
    app::KeyScriptRunner runner(*machine_, parse("1ms shot:/nonexistent-dir/a.png"));
    try {
        // The runner does its work inside the clock's advance, so the failed write surfaces here
        // as an exception, and its message must name the path.
        machine_->clock().advance(1'000);
        FAIL() << "no failure thrown";
    } catch (const app::RunFailure& e) {
        EXPECT_NE(e.message.find("/nonexistent-dir/a.png"), std::string::npos) << e.message;
    }
}

}  // namespace
