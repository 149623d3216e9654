// The window's own keys and what they make, without a display: which key
// combinations are hotkeys, the names captures get, where the picture goes,
// and the line a run's end leaves on stderr.
#include <gtest/gtest.h>
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <set>
#include <string>
#include "app/capture_name.h"
#include "app/end_report.h"
#include "app/hotkeys.h"
#include "app/key_router.h"
#include "app/window.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using app::Hotkey;

// Each key the help names, read as a user types it, is a hotkey of its own,
// and only with exactly its modifiers; every hotkey has such a key.
TEST(Hotkeys, EachKeyOfTheHelpIsAHotkeyWithExactlyItsModifiers) {
    std::set<Hotkey> made;
    for (const app::HotkeyHelp& help : app::hotkey_help()) {
        std::string keys = help.keys;
        bool ctrl = keys.rfind("Ctrl+", 0) == 0, alt = keys.rfind("Alt+", 0) == 0;
        ASSERT_TRUE(ctrl != alt) << keys << ": one modifier, Ctrl or Alt";
        std::string name = keys.substr(keys.find('+') + 1);
        SDL_Scancode key = SDL_GetScancodeFromName(name == "Enter" ? "Return" : name.c_str());
        ASSERT_NE(key, SDL_SCANCODE_UNKNOWN) << keys;
        Hotkey hotkey = app::hotkey_for(key, ctrl, alt);
        EXPECT_NE(hotkey, Hotkey::None) << keys << " is no hotkey";
        EXPECT_TRUE(made.insert(hotkey).second) << keys << " makes the hotkey another key makes";
        for (bool c : {false, true})
            for (bool a : {false, true})
                if (c != ctrl || a != alt) {
                    EXPECT_EQ(app::hotkey_for(key, c, a), Hotkey::None) << name << " with ctrl " << c << " alt " << a;
                }
    }
    EXPECT_EQ(made, (std::set<Hotkey>{Hotkey::FullScreen, Hotkey::Screenshot, Hotkey::Record, Hotkey::Pause,
                                      Hotkey::FastForward, Hotkey::Quit, Hotkey::Help, Hotkey::Monitor}));
}

// Near misses: the program's own keys, with or without modifiers.
TEST(Hotkeys, NearMissesAreTheProgramsKeys) {
    const struct {
        SDL_Scancode key;
        bool ctrl, alt;
    } cases[] = {
        {SDL_SCANCODE_RETURN, false, false}, {SDL_SCANCODE_RETURN, true, false}, {SDL_SCANCODE_F5, false, false},
        {SDL_SCANCODE_F5, true, true},       {SDL_SCANCODE_F12, false, false},   {SDL_SCANCODE_F1, false, false},
        {SDL_SCANCODE_PAUSE, false, false},  {SDL_SCANCODE_1, true, false},      {SDL_SCANCODE_ESCAPE, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::hotkey_for(c.key, c.ctrl, c.alt), Hotkey::None)
            << "scancode " << c.key << " ctrl " << c.ctrl << " alt " << c.alt;
}

// Host key events in order, and what becomes of each: a hotkey acted on or
// let go, a key for the PC (its make code, down or up), or nothing.
TEST(KeyRouter, NoCodeOfAHotkeysKeyReachesThePc) {
    struct Event {
        SDL_Scancode key;
        bool down, repeat, ctrl, alt;
        const char* expect;  // "hotkey N", "released N", "pc XX down|up", "-"
    };
    auto show = [](const app::KeyRouter::Route& r) -> std::string {
        char text[32];
        if (r.pressed != Hotkey::None) snprintf(text, sizeof text, "hotkey %d", int(r.pressed));
        else if (r.released != Hotkey::None) snprintf(text, sizeof text, "released %d", int(r.released));
        else if (r.to_pc) snprintf(text, sizeof text, "pc %02X %s", r.key.make, r.down ? "down" : "up");
        else snprintf(text, sizeof text, "-");
        return text;
    };
    const int screenshot = int(Hotkey::Screenshot), fast = int(Hotkey::FastForward);
    std::string shot = "hotkey " + std::to_string(screenshot), ff = "hotkey " + std::to_string(fast);
    std::string ff_off = "released " + std::to_string(fast), shot_off = "released " + std::to_string(screenshot);
    const Event events[] = {
        // Ctrl+F5, Ctrl let go first: Ctrl is the PC's, F5 the window's to the end.
        {SDL_SCANCODE_LCTRL, true, false, true, false, "pc 1D down"},
        {SDL_SCANCODE_F5, true, false, true, false, shot.c_str()},
        {SDL_SCANCODE_F5, true, true, true, false, "-"},
        {SDL_SCANCODE_LCTRL, false, false, false, false, "pc 1D up"},
        {SDL_SCANCODE_F5, true, true, false, false, "-"},
        {SDL_SCANCODE_F5, false, false, false, false, shot_off.c_str()},
        // Alt+F12 held, a program key in between, then let go.
        {SDL_SCANCODE_F12, true, false, false, true, ff.c_str()},
        {SDL_SCANCODE_A, true, false, false, true, "pc 1E down"},
        {SDL_SCANCODE_A, false, false, false, true, "pc 1E up"},
        {SDL_SCANCODE_F12, false, false, false, true, ff_off.c_str()},
        // F5 alone, and a key that was down before Ctrl, are the program's.
        {SDL_SCANCODE_F5, true, false, false, false, "pc 3F down"},
        {SDL_SCANCODE_F5, true, true, true, false, "pc 3F down"},
        {SDL_SCANCODE_F5, false, false, true, false, "pc 3F up"},
        {SDL_SCANCODE_RETURN, true, false, false, false, "pc 1C down"},
        {SDL_SCANCODE_RETURN, false, false, false, false, "pc 1C up"},
    };
    app::KeyRouter router;
    for (size_t i = 0; i < sizeof events / sizeof events[0]; ++i) {
        const Event& e = events[i];
        EXPECT_EQ(show(router.route(e.key, e.down, e.repeat, e.ctrl, e.alt)), e.expect) << "event " << i;
    }
}

TEST(CaptureNames, OnePastTheHighestOfTheirKind) {
    support::TempDir dir;
    std::string error;
    EXPECT_EQ(app::claim_capture_name(dir.root(), "kuvo", "png", &error), dir.path("kuvo_000.png")) << error;
    EXPECT_EQ(app::claim_capture_name(dir.root(), "kuvo", "png", &error), dir.path("kuvo_001.png"));
    // Numbers of another kind, other names and gaps below do not count.
    for (const char* other : {"kuvo_007.wav", "kuvo_9.png", "kuvo_01x.png", "other_050.png", "kuvo_020.png.bak"})
        dir.file(other);
    dir.remove("kuvo_000.png");
    EXPECT_EQ(app::claim_capture_name(dir.root(), "kuvo", "png", &error), dir.path("kuvo_002.png"));
    EXPECT_EQ(app::claim_capture_name(dir.root(), "kuvo", "wav", &error), dir.path("kuvo_008.wav"));
    dir.file("kuvo_999.png");
    EXPECT_EQ(app::claim_capture_name(dir.root(), "kuvo", "png", &error), dir.path("kuvo_1000.png"));
    // The name is taken at once: an empty file until written.
    EXPECT_EQ(support::read_file(dir.path("kuvo_1000.png")), "");

    EXPECT_EQ(app::claim_capture_name(dir.path("missing"), "kuvo", "png", &error), "");
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    std::string why;
    EXPECT_TRUE(app::usable_capture_dir(dir.root(), &why)) << why;
    EXPECT_FALSE(app::usable_capture_dir(dir.path("missing"), &why));
    EXPECT_FALSE(app::usable_capture_dir(dir.path("kuvo_999.png"), &why));
    EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;
}

TEST(WindowPlacement, WholeScaleWhenItFitsElseShrunkWithItsAspect) {
    const struct {
        int out_w, out_h, logical_w, logical_h;
        app::Window::Placement p;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {1920, 1080, 640, 480, {320, 60, 1280, 960}},      // full HD: twice, letterboxed
        {1919, 1440, 640, 480, {319, 240, 1280, 960}},     // whole scale, not the largest fraction
        {1920, 1080, 960, 480, {0, 60, 1920, 960}},        // with the monitor beside
        {320, 480, 640, 480, {0, 120, 320, 240}},           // too small: shrunk
        {640, 100, 640, 480, {253, 0, 133, 100}},
        {0, 0, 640, 480, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        app::Window::Placement p = app::Window::place(c.out_w, c.out_h, c.logical_w, c.logical_h);
        EXPECT_EQ(p.x, c.p.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(p.y, c.p.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(p.w, c.p.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(p.h, c.p.h) << c.out_w << "x" << c.out_h;
    }
}

TEST(EndReport, StatusAndTheLastLineWithText) {
    const struct {
        std::string tail;
        const char* line;
    } cases[] = {
        {"\nWrong format of a stream.\n", "kuvo: ended with status 1: Wrong format of a stream."},
        {"  00:03", "kuvo: ended with status 1: 00:03"},
        {"VOL: 12\n\n   \n", "kuvo: ended with status 1: VOL: 12"},
        {"", "kuvo: ended with status 1"},
        {"\n \x07\n", "kuvo: ended with status 1"},
        {"\x8f\xe0\xa8\xa2\xa5\xe2\r\n", "kuvo: ended with status 1: Привет"},  // code page 866
    };
    for (const auto& c : cases) EXPECT_EQ(app::end_report("kuvo", 1, c.tail), c.line);
}

}  // namespace
