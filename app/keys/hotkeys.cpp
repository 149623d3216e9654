/*
 * Matches host key presses against one fixed table of keys and modifiers, and serves the help
 * texts from that same table. A row added there changes both what is recognised and what the help
 * lists, in table order.
 */
#include "app/keys/hotkeys.h"
#include <SDL_scancode.h>

namespace app {

namespace {

struct Binding {
    SDL_Scancode key;
    bool ctrl, alt;
    Hotkey hotkey;
    HotkeyHelp help;
};

// Ctrl+F3 for the monitor: DOS emulators leave it alone (Ctrl+F11 and F12 slow
// down and speed up their CPU).
const Binding bindings[] = {
    {SDL_SCANCODE_RETURN, false, true, Hotkey::FullScreen, {"Alt+Enter", "full screen and back"}},
    {SDL_SCANCODE_F5, true, false, Hotkey::Screenshot, {"Ctrl+F5", "screenshot (kuvo_NNN.png)"}},
    {SDL_SCANCODE_F6, true, false, Hotkey::Record, {"Ctrl+F6", "start / stop recording (kuvo_NNN.wav)"}},
    {SDL_SCANCODE_PAUSE, false, true, Hotkey::Pause, {"Alt+Pause", "pause / resume the virtual PC"}},
    {SDL_SCANCODE_F12, false, true, Hotkey::FastForward, {"Alt+F12", "fast forward while held"}},
    {SDL_SCANCODE_F9, true, false, Hotkey::Quit, {"Ctrl+F9", "quit"}},
    {SDL_SCANCODE_F3, true, false, Hotkey::Monitor, {"Ctrl+F3", "board monitor on / off"}},
    {SDL_SCANCODE_F1, true, false, Hotkey::Help, {"Ctrl+F1", "help on / off"}},
};

}  // namespace

Hotkey hotkey_for(int sdl_scancode, bool ctrl, bool alt) {
    // Both modifiers must match exactly: Ctrl+Alt+F5 fits no row and yields None, as does plain
    // F5.
    for (const Binding& b : bindings)
        if (b.key == sdl_scancode && b.ctrl == ctrl && b.alt == alt) return b.hotkey;
    return Hotkey::None;
}

const std::vector<HotkeyHelp>& hotkey_help() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const std::vector<HotkeyHelp> help = [] {
        std::vector<HotkeyHelp> all;
        for (const Binding& b : bindings) all.push_back(b.help);
        return all;
    }();
    return help;
}

}  // namespace app
