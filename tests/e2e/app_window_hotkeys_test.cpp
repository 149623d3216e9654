// The window as a user meets it, in a real window on an X server of the
// test's own, typed into with xdotool: each hotkey's effect, the program's
// screen untouched by all of them, the board monitor's pixels against a
// picture drawn here from the same fonts, and a run's end that stays on screen.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "gfx/fonts.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/wav.h"
#include "support/x_display.h"
#include "vpc/vga.h"

namespace {

using support::Picture;

uint32_t rgb(int colour) {
    const uint8_t* c = vpc::vga_palette[colour];
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

bool wait_until(const std::function<bool()>& done, double timeout_s) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The hidden names in `dir`, one a line: a run's temporaries.
std::string read_dir_hidden(const std::string& dir) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] == '.' && std::string(e->d_name).find(".kuvo-") != std::string::npos)
                found += std::string(e->d_name) + "\n";
        closedir(d);
    }
    return found;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0, to;
    while ((to = text.find('\n', from)) != std::string::npos) {
        lines.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return lines;
}

// Text in the console's 8x16 glyphs, whole cells, as the reference draws it.
void draw_text(Picture& p, int x, int y, const std::string& text, int fg, int bg) {
    for (unsigned char ch : text) {
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col)
                p.pixels[size_t(y + row) * size_t(p.width) + size_t(x + col)] =
                    rgb((gfx::font8x16[ch][row] & (0x80 >> col)) ? fg : bg);
        x += 8;
    }
}

// The part of `p` at (x, y), w by h.
Picture crop(const Picture& p, int x, int y, int w, int h) {
    Picture part{w, h, {}};
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) part.pixels.push_back(p.at(x + col, y + row));
    return part;
}

int differing(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

// The monitor panel with nothing but its heading, a state in its colour
// and the hint at the foot.
Picture monitor_frame(const std::string& state, int colour) {
    Picture p{320, 480, std::vector<uint32_t>(320 * 480, rgb(0))};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 320; ++x) p.pixels[size_t(y) * 320 + size_t(x)] = rgb(1);
    draw_text(p, 8, 0, "BOARD MONITOR", 15, 1);
    draw_text(p, 8, 16, state, colour, 0);
    draw_text(p, 8, 464, "Ctrl+F3 hides this panel", 8, 0);
    return p;
}

// A window on `x`, software drawn, no sound. The libraries under SDL's X11
// side (D-Bus among them) keep memory to the end, which a leak check of the
// whole process would count against the program.
std::vector<std::string> window_env(const support::XServer& x) {
    return {x.env(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
            "ASAN_OPTIONS=detect_leaks=0"};
}

// One windowed kuvo on its own display, with what it prints at hand.
struct WindowRun {
    support::XServer& x;
    support::TempDir& dir;
    support::Background kuvo;
    std::string window;

    WindowRun(support::XServer& server, support::TempDir& d, const std::vector<std::string>& args)
        : x(server),
          dir(d),
          kuvo(support::bin("kuvo"), args, d.root(), window_env(server)) {
        wait_until([&] { return !(window = x.xdotool("search --onlyvisible --name '^kuvo - '")).empty(); }, 30);
        window = window.substr(0, window.find('\n'));
    }

    std::string title() const { return x.xdotool("getwindowname " + window); }
    std::string out() const { return support::read_file(dir.path(".stdout")); }
    void key(const std::string& keys) const { x.xdotool("windowfocus --sync " + window + " " + keys); }
    // Types `keys`, then waits for `line` to be the last one printed.
    bool hotkey(const std::string& keys, const std::string& line) const {
        size_t before = lines_of(out()).size();
        key(keys);
        return wait_until(
            [&] {
                auto lines = lines_of(out());
                return lines.size() > before && lines.back() == line;
            },
            10);
    }
    Picture grab() const { return x.grab(std::stoul(window)); }
};

class WindowHotkeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (x.display().empty()) FAIL() << "no X server (Xvfb) could be started";
    }
    support::XServer x;
    support::TempDir dir;
};

TEST_F(WindowHotkeys, EachActsAndTheProgramNeverSeesThem) {
    // Drive D: a directory first in the listing (a leaked Enter would open it)
    // and a stream of known format long enough to watch it play.
    std::string song;
    for (int i = 0; i < 5; ++i) song += support::fixture("stereo-44k-128.mp3");
    dir.file("d/SUB/X.TXT", "x");
    dir.file("d/SONG.MP3", song);
    dir.dir("cap");
    std::string d = dir.path("d"), cap = dir.path("cap");
    WindowRun run(x, dir,
                  {"--drive-d", d, "--capture-dir", cap, "--keys", "300ms Right 5s dump:t5.txt 60s dump:t65.txt"});
    ASSERT_FALSE(run.window.empty()) << run.kuvo.err();
    EXPECT_EQ(run.title(), "kuvo - browsing - D: " + d);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));

    // Screenshot: the next free name.
    ASSERT_TRUE(run.hotkey("key ctrl+F5", "saved " + cap + "/kuvo_000.png")) << run.out() << run.kuvo.err();

    // Pause: virtual time stands still, so the script's step at 5.3 s waits.
    ASSERT_FALSE(exists(dir.path("t5.txt"))) << "too slow to pause in time";
    ASSERT_TRUE(run.hotkey("key alt+Pause", "paused"));
    EXPECT_EQ(run.title(), "kuvo - paused (browsing) - D: " + d);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_FALSE(exists(dir.path("t5.txt"))) << "virtual time went on while paused";
    ASSERT_TRUE(run.hotkey("key alt+Pause", "resumed"));
    EXPECT_TRUE(wait_until([&] { return exists(dir.path("t5.txt")); }, 10)) << "virtual time did not go on";

    // Fast forward while held: a minute of virtual time in a few seconds.
    ASSERT_TRUE(run.hotkey("keydown alt+F12", "fast forward"));
    EXPECT_TRUE(wait_until([&] { return exists(dir.path("t65.txt")); }, 20));
    ASSERT_TRUE(run.hotkey("keyup F12 keyup alt", "normal speed"));

    // Help and full screen on and off; a recording made and saved.
    Picture before = run.grab();
    ASSERT_TRUE(run.hotkey("key ctrl+F1", "help shown"));
    EXPECT_TRUE(wait_until([&] { return differing(run.grab(), before) > 1000; }, 5)) << "no help drawn";
    ASSERT_TRUE(run.hotkey("key ctrl+F1", "help hidden"));
    ASSERT_TRUE(run.hotkey("key alt+Return", "full screen"));
    ASSERT_TRUE(run.hotkey("key alt+Return", "windowed"));
    ASSERT_TRUE(run.hotkey("key ctrl+F6", "recording " + cap + "/kuvo_000.wav"));
    EXPECT_EQ(run.title(), "kuvo - browsing, recording - D: " + d);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(run.hotkey("key ctrl+F6", "saved " + cap + "/kuvo_000.wav"));
    // The board was silent: the recording is that silence, as long as it went on.
    support::Wav silent = support::parse_wav(support::read_file(cap + "/kuvo_000.wav"));
    EXPECT_EQ(silent.error, "");
    EXPECT_EQ(silent.rate, 44100u);
    // Half a second of wall time, virtual time a pace slice behind it at most.
    EXPECT_GE(silent.frames(), 44100u / 4) << "silence recorded from key to key";
    EXPECT_EQ(std::count(silent.samples.begin(), silent.samples.end(), 0), ptrdiff_t(silent.samples.size()));

    // None of it reached the program: its screen is as a headless run's with
    // the same keys.
    ASSERT_TRUE(run.hotkey("key ctrl+F5", "saved " + cap + "/kuvo_001.png"));
    EXPECT_EQ(support::read_file(cap + "/kuvo_001.png"), support::read_file(cap + "/kuvo_000.png"));
    support::TempDir headless;
    auto h = support::run_process(support::bin("kuvo"),
                                    {"--headless", "--drive-d", d, "--keys", "300ms Right 1s", "--screenshot", "h.png"},
                                    headless);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(support::read_file(headless.path("h.png")), support::read_file(cap + "/kuvo_000.png"));

    // Playing: the title names the file; the monitor shows the stream as the
    // board's decoder found it.
    run.key("key Right");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.key("key Return");
    EXPECT_TRUE(wait_until([&] { return run.title() == "kuvo - playing SONG.MP3 - D: " + d; }, 10)) << run.title();
    ASSERT_TRUE(run.hotkey("key ctrl+F3", "monitor shown"));
    // Rows of the panel beside the 640 pixels of the screen, drawn here.
    Picture expected = monitor_frame("playing", 10);
    draw_text(expected, 8, 144, "MPEG 1 Layer III", 15, 0);
    draw_text(expected, 8, 160, "128 kbit/s 44100 Hz stereo", 15, 0);
    const std::pair<int, int> rows[] = {{0, 39}, {16, 7}, {144, 16}, {160, 26}, {464, 24}};  // y, characters
    std::string wrong;
    EXPECT_TRUE(wait_until(
        [&] {
            Picture window = run.grab();
            if (window.width != 960 || window.height != 480) {
                wrong = "the window did not grow by the panel";
                return false;
            }
            Picture panel = crop(window, 640, 0, 320, 480);
            for (auto [y, w] : rows) {
                if (differing(crop(panel, 0, y, 8 + 8 * w, 16), crop(expected, 0, y, 8 + 8 * w, 16)) != 0) {
                    wrong = "the panel's row at y " + std::to_string(y);
                    return false;
                }
            }
            return true;
        },
        5))
        << wrong;
    ASSERT_TRUE(run.hotkey("key ctrl+F3", "monitor hidden"));

    // A recording still going when the run ends is saved, with the board's sound in it.
    ASSERT_TRUE(run.hotkey("key ctrl+F6", "recording " + cap + "/kuvo_001.wav"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.key("key ctrl+F9");
    EXPECT_EQ(run.kuvo.wait(20), 0) << run.kuvo.err();
    auto lines = lines_of(run.out());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "quit");
    EXPECT_EQ(lines.back(), "saved " + cap + "/kuvo_001.wav");
    support::Wav wav = support::parse_wav(support::read_file(cap + "/kuvo_001.wav"));
    EXPECT_EQ(wav.error, "");
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_GT(wav.frames(), 10000u);
}

// The window keeps its size for what it shows through every toggle, and the
// picture whole and in place: on an X server without a window manager
// nothing answers a window's way back from full screen.
TEST_F(WindowHotkeys, TheWindowKeepsItsSizeThroughEveryToggle) {
    dir.file("d/A.MP3", "x");
    WindowRun run(x, dir, {"--drive-d", dir.path("d"), "--port", "none"});
    ASSERT_FALSE(run.window.empty()) << run.kuvo.err();
    auto shows = [&](int width, const Picture& like) {
        std::string wrong;
        bool ok = wait_until(
            [&] {
                Picture now = run.grab();
                if (now.width != width || now.height != 480) {
                    wrong = std::to_string(now.width) + "x" + std::to_string(now.height);
                    return false;
                }
                int n = differing(crop(now, 0, 0, 640, 480), crop(like, 0, 0, 640, 480));
                wrong = std::to_string(n) + " pixels of the screen differ";
                return n == 0;
            },
            5);
        return ok ? std::string() : wrong;
    };
    Picture first;
    ASSERT_TRUE(wait_until([&] { return (first = run.grab()).width == 640; }, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    first = run.grab();
    const struct {
        const char* keys;
        const char* line;
        int width;
    } steps[] = {
        {"key ctrl+F3", "monitor shown", 960},  {"key ctrl+F3", "monitor hidden", 640},
        {"key alt+Return", "full screen", 0},   {"key alt+Return", "windowed", 640},
        {"key ctrl+F3", "monitor shown", 960},  {"key alt+Return", "full screen", 0},
        {"key ctrl+F3", "monitor hidden", 0},   {"key alt+Return", "windowed", 640},
        {"key ctrl+F3", "monitor shown", 960},  {"key ctrl+F3", "monitor hidden", 640},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(run.hotkey(step.keys, step.line)) << step.line;
        if (step.width) {
            EXPECT_EQ(shows(step.width, first), "") << "after " << step.line;
        }
    }
    run.key("key ctrl+F9");
    EXPECT_EQ(run.kuvo.wait(20), 0) << run.kuvo.err();
}

TEST_F(WindowHotkeys, ARecordingOnAFullDiskSaysSoAndStaysReadable) {
    // The disk takes 64 KiB a file: the recording outgrows it. It is not
    // said to be saved; the reason is given; its header counts what landed.
    std::string d = dir.path("d"), cap = dir.path("cap");
    dir.file("d/SONG.MP3", support::fixture("stereo-44k-128.mp3"));
    dir.file("cap/keep", "");
    support::FileSizeLimit limit(64 * 1024);
    WindowRun run(x, dir, {"--drive-d", d, "--capture-dir", cap, "--keys", "500ms Down 200ms Enter 60s"});
    ASSERT_FALSE(run.window.empty()) << run.kuvo.err();
    ASSERT_TRUE(run.hotkey("key ctrl+F6", "recording " + cap + "/kuvo_000.wav"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    run.key("key ctrl+F6");
    EXPECT_TRUE(wait_until([&] { return run.kuvo.err().find("kuvo_000.wav") != std::string::npos; }, 10));
    EXPECT_EQ(run.kuvo.err(), "kuvo: cannot write " + cap + "/kuvo_000.wav: File too large\n");
    run.key("key ctrl+F9");
    EXPECT_EQ(run.kuvo.wait(20), 0) << run.kuvo.err();
    for (const std::string& line : lines_of(run.out())) EXPECT_EQ(line.find("saved"), std::string::npos) << line;
    support::Wav wav = support::parse_wav(support::read_file(cap + "/kuvo_000.wav"));
    EXPECT_EQ(wav.error, "");
    EXPECT_EQ(wav.data_size, (64u * 1024 - 44) / 4 * 4);
}

TEST_F(WindowHotkeys, ALostDisplayEndsTheRunWithEveryOutputInPlace) {
    // The display goes away while a recording runs: the run ends as SIGHUP
    // ends it, the recording and the log are whole, nothing hidden is left.
    std::string d = dir.path("d"), cap = dir.path("cap");
    dir.file("d/SONG.MP3", support::fixture("stereo-44k-128.mp3"));
    dir.file("cap/keep", "");
    WindowRun run(x, dir, {"--drive-d", d, "--capture-dir", cap, "--board-log", "board.log", "--keys",
                           "500ms Down 200ms Enter 60s"});
    ASSERT_FALSE(run.window.empty()) << run.kuvo.err();
    ASSERT_TRUE(run.hotkey("key ctrl+F6", "recording " + cap + "/kuvo_000.wav"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.stop();
    EXPECT_EQ(run.kuvo.wait(20), 129) << run.kuvo.err();
    EXPECT_EQ(run.kuvo.err(), "kuvo: lost the connection to the display; the run ended there\n");
    EXPECT_EQ(lines_of(run.out()).back(), "saved " + cap + "/kuvo_000.wav");
    support::Wav wav = support::parse_wav(support::read_file(cap + "/kuvo_000.wav"));
    EXPECT_EQ(wav.error, "");
    EXPECT_GT(wav.frames(), 10000u);
    std::string log = support::read_file(dir.path("board.log"));
    EXPECT_NE(log.find(" end"), std::string::npos);
    EXPECT_EQ(read_dir_hidden(dir.root()), "");
}

// An idle window sleeps in long slices, waiting on its events: the pointer
// moving over it must not make virtual time run ahead of the wall clock, and a
// key pressed then is taken at once and keeps virtual time to the wall clock.
TEST_F(WindowHotkeys, AnIdleWindowKeepsToTheWallClockAndTakesKeysAtOnce) {
    dir.file("d/A.MP3", "x");
    dir.file("d/B.MP3", "x");
    std::string d = dir.path("d");
    WindowRun run(x, dir, {"--drive-d", d, "--keys", "3s dump:t3.txt 5s dump:t8.txt"});
    ASSERT_FALSE(run.window.empty()) << run.kuvo.err();
    ASSERT_TRUE(wait_until([&] { return exists(dir.path("t3.txt")); }, 20));
    auto t3 = std::chrono::steady_clock::now();
    Picture before = run.grab();
    for (int i = 0; i < 40; ++i) {
        x.xdotool("mousemove --window " + run.window + (i % 2 ? " 100 100" : " 300 200"));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // still again for a while
    run.key("key Down");
    auto pressed = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_until([&] { return differing(run.grab(), before) > 0; }, 2)) << "the key went unseen";
    auto seen = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_until([&] { return exists(dir.path("t8.txt")); }, 20));
    double between = std::chrono::duration<double>(std::chrono::steady_clock::now() - t3).count();
    double latency = std::chrono::duration<double>(seen - pressed).count();
    // Five virtual seconds: at most two idle slices early (the lead the key's
    // wake-up forgets, and the slice run ahead before the second dump), and t3
    // seen up to a poll late; late only on a loaded host. Each pointer event
    // that ended a sleep would put virtual time a slice further ahead.
    EXPECT_GE(between, 4.4) << "virtual time ran ahead of the wall clock";
    EXPECT_LE(between, 8.0);
    EXPECT_LT(latency, 1.0);
    run.key("key ctrl+F9");
    EXPECT_EQ(run.kuvo.wait(20), 0) << run.kuvo.err();
}

TEST_F(WindowHotkeys, AnEndedRunStaysWithItsStatusUntilClosed) {
    dir.file("bad/BAD.MP3", "not an mpeg stream at all");
    std::string bad = dir.path("bad");
    std::vector<std::string> args = {"--port", "none", "--drive-d", bad, "--keys", "300ms Right 300ms Enter"};
    {
        WindowRun run(x, dir, args);
        ASSERT_FALSE(run.window.empty()) << run.kuvo.err();
        EXPECT_TRUE(wait_until([&] { return run.title() == "kuvo - ended with status 1 - D: " + bad; }, 20))
            << run.title();
        EXPECT_EQ(run.kuvo.wait(1), -1) << "the window closed by itself";
        EXPECT_EQ(run.kuvo.err(), "kuvo: ended with status 1: stream refused: Wrong format of a stream.\n");

        // The end is said over the program's last screen, in the window only:
        // a screenshot is the program's screen as a headless run leaves it.
        ASSERT_TRUE(run.hotkey("key ctrl+F5", "saved kuvo_000.png"));
        support::TempDir headless;
        auto h = support::run_process(support::bin("kuvo"),
                                        {"--headless", "--port", "none", "--drive-d", bad, "--keys",
                                         "300ms Right 300ms Enter", "--screenshot", "h.png"},
                                        headless);
        EXPECT_EQ(h.status, 1);
        EXPECT_EQ(h.err, "kuvo: ended with status 1: stream refused: Wrong format of a stream.\n")
            << "the same line without a window";
        EXPECT_EQ(support::read_file(dir.path("kuvo_000.png")), support::read_file(headless.path("h.png")));
        Picture shown = run.grab();
        ASSERT_EQ(shown.width, 640);
        Picture box{640, 16 * 5, std::vector<uint32_t>(640 * 16 * 5, rgb(4))};
        draw_text(box, 48, 16, "kuvo ended with status 1", 14, 4);
        draw_text(box, 48, 32, "stream refused: Wrong format of a stream.", 15, 4);
        draw_text(box, 48, 48, "Close the window or press Ctrl+F9 to leave.", 11, 4);
        // The box's rows of text, left of its frame's right edge, near the foot.
        EXPECT_EQ(differing(crop(shown, 48, 480 - 7 * 16 + 16, 8 * 43, 48), crop(box, 48, 16, 8 * 43, 48)), 0)
            << "the end's reason is not on the screen";

        // The monitor of a PC without a board says so, and nothing else.
        ASSERT_TRUE(run.hotkey("key ctrl+F3", "monitor shown"));
        Picture expected = monitor_frame("no board", 12);
        Picture panel;
        EXPECT_TRUE(wait_until(
            [&] {
                Picture window = run.grab();
                if (window.width != 960) return false;
                panel = crop(window, 640, 0, 320, 480);
                return differing(panel, expected) == 0;
            },
            5))
            << differing(panel, expected) << " pixels differ";
        ASSERT_TRUE(run.hotkey("key ctrl+F9", "quit"));
        EXPECT_EQ(run.kuvo.wait(20), 1) << "the program's own status";
    }
    // --exit-on-end: gone at once, with the same line.
    support::Background gone(support::bin("kuvo"), [&] {
        auto a = args;
        a.push_back("--exit-on-end");
        return a;
    }(), dir.root(), window_env(x));
    EXPECT_EQ(gone.wait(30), 1);
    EXPECT_EQ(gone.err(), "kuvo: ended with status 1: stream refused: Wrong format of a stream.\n");
}

}  // namespace
