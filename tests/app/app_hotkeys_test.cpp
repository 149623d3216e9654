// The window's own keys and what they make, without a display: which key
// combinations are hotkeys, the names captures get, where the picture goes,
// and the line a run's end leaves on stderr.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <set>
#include <string>
#include "app/keys/hotkeys.h"
#include "app/keys/key_router.h"
#include "app/outputs/capture_name.h"
#include "app/run/end_reason.h"
#include "app/window/end_overlay.h"
#include "app/window/window.h"
#include "app/window/window_title.h"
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
    // Past nine digits the count goes on, and is found again.
    for (const char* last : {"kuvo_999999999.png", "kuvo_999999999999999.png"}) {
        dir.file(last);
        std::string next = std::to_string(atoll(last + 5) + 1);
        EXPECT_EQ(app::claim_capture_name(dir.root(), "kuvo", "png", &error), dir.path("kuvo_" + next + ".png"));
        EXPECT_EQ(app::claim_capture_name(dir.root(), "kuvo", "png", &error),
                  dir.path("kuvo_" + std::to_string(atoll(last + 5) + 2) + ".png"));
    }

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

TEST(WindowScale, TheUsersScaleWhereItFits) {
    const struct {
        int scale, logical_w, usable_w, usable_h, fitted;
    } cases[] = {
        {2, 640, 1920, 1040, 2}, {2, 960, 1920, 1040, 2},  // the monitor fits beside at 2x
        {2, 960, 1600, 1040, 1}, {2, 640, 1600, 1040, 2},  // only while it is hidden
        {3, 960, 3840, 2100, 3}, {3, 960, 2600, 2100, 2}, {1, 960, 800, 600, 1}, {4, 640, 0, 0, 1},
    };
    for (auto c : cases)
        EXPECT_EQ(app::Window::fitted_scale(c.scale, c.logical_w, c.usable_w, c.usable_h), c.fitted)
            << c.scale << "x of " << c.logical_w << " on " << c.usable_w << "x" << c.usable_h;
    // A resize by the user: the whole scale its size shows the picture at.
    EXPECT_EQ(app::Window::scale_of(1280, 960, 640), 2);
    EXPECT_EQ(app::Window::scale_of(1919, 960, 960), 1);
    EXPECT_EQ(app::Window::scale_of(1920, 1000, 960), 2);
    EXPECT_EQ(app::Window::scale_of(300, 200, 640), 1);
}

TEST(WindowTitle, WhatTheWindowKnowsInWords) {
    auto state = [](bool ended, int status, const char* playing, bool paused, bool fast, bool recording) {
        app::TitleState t;
        t.ended = ended;
        t.status = status;
        t.playing = playing;
        t.paused = paused;
        t.fast = fast;
        t.recording = recording;
        return t;
    };
    const struct {
        app::TitleState state;
        const char* title;
    } cases[] = {
        {state(false, 0, "", false, false, false), "kuvo - browsing - D: /m"},
        {state(false, 0, "A.MP3", false, false, true), "kuvo - playing A.MP3, recording - D: /m"},
        {state(false, 0, "A.MP3", true, true, false), "kuvo - paused (playing A.MP3) - D: /m"},
        {state(false, 0, "", false, true, false), "kuvo - browsing (fast forward) - D: /m"},
        {state(true, 1, "A.MP3", false, false, false), "kuvo - ended with status 1 - D: /m"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::title_text("kuvo", "/m", c.state), c.title);
}

TEST(EndReason, TheLastLineWithText) {
    const struct {
        std::string tail;
        const char* line;
    } cases[] = {
        {"\nWrong format of a stream.\n", "Wrong format of a stream."},
        {"  00:03", "00:03"},
        {"VOL: 12\n\n   \n", "VOL: 12"},
        {"", ""},
        {"\n \x07\n", ""},
        {"\x8f\xe0\xa8\xa2\xa5\xe2\r\n", "Привет"},  // code page 866
    };
    for (const auto& c : cases) EXPECT_EQ(app::last_console_line(c.tail), c.line) << c.tail;
}

TEST(EndReason, ToldFromWhatTheMachineSaw) {
    const app::ProgramEnds player{0x02, "quit with the 1 key", "stream refused"};
    const app::ProgramEnds bench{};
    auto facts = [](int status, bool by_itself, const char* tail, uint8_t key, bool file_open) {
        app::EndFacts f;
        f.status = status;
        f.by_itself = by_itself;
        f.console_tail = tail;
        f.key_port = key;
        f.file_open = file_open;
        return f;
    };
    app::EndFacts script_end = facts(0, false, "  00:03", 0x9C, true);
    script_end.script_ended = true;
    script_end.had_script = true;
    app::EndFacts no_script = script_end;
    no_script.had_script = false;
    const struct {
        const char* name;
        app::EndFacts facts;
        const app::ProgramEnds& ends;
        const char* line;
    } cases[] = {
        // The 1 key quits even while a stream plays; its release never comes.
        {"quit key", facts(1, true, "  00:03", 0x02, true), player, "kuvo: ended with status 1: quit with the 1 key"},
        {"refused", facts(1, true, "\nWrong format of a stream.\n", 0x9C, true), player,
         "kuvo: ended with status 1: stream refused: Wrong format of a stream."},
        {"failed with no file open", facts(1, true, "No VGA\n", 0x00, false), player,
         "kuvo: ended with status 1: No VGA"},
        {"bench program", facts(0, true, "\x92\xa5\xe1\xe2 OK\r\n", 0x02, false), bench,
         "RegPeek: ended with status 0: Тест OK"},
        {"nothing said", facts(3, true, "", 0, false), bench, "RegPeek: ended with status 3"},
        {"script ended", script_end, player, "kuvo: ended with status 0: the key script ended"},
        {"no script", no_script, player,
         "kuvo: ended with status 0: the program waits for a key and no key script gives one"},
        {"stopped from outside", facts(0, false, "  00:03", 0x02, true), player, "kuvo: ended with status 0"},
    };
    for (const auto& c : cases) {
        std::string program = &c.ends == &player ? "kuvo" : "RegPeek";
        EXPECT_EQ(app::end_reason(c.facts, c.ends).line(program), c.line) << c.name;
    }
}

TEST(EndOverlay, StateReasonWrappedAndTheWayOut) {
    app::EndReason reason{1, "stream refused: Wrong format of a stream."};
    EXPECT_EQ(app::end_lines("kuvo", reason),
              (std::vector<std::string>{"kuvo ended with status 1", "stream refused: Wrong format of a stream.",
                                        "Close the window or press Ctrl+F9 to leave."}));
    // A long reason wraps at spaces within the box (68 columns); a word longer than that is cut.
    reason.why = std::string(60, 'a') + " " + std::string(10, 'b') + " " + std::string(70, 'c') + " Привет";
    auto lines = app::end_lines("kuvo", reason);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], std::string(60, 'a'));
    EXPECT_EQ(lines[2], std::string(10, 'b'));
    EXPECT_EQ(lines[3], std::string(68, 'c'));
    EXPECT_EQ(lines[4], "cc \x8f\xe0\xa8\xa2\xa5\xe2") << "in the glyphs' code page";
}

}  // namespace
