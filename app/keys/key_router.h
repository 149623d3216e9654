// Which host key events are the window's and which the PC keyboard's. A
// hotkey's key belongs to the window from its press to its release, whatever
// the modifiers do in between, so neither its make nor its break code ever
// reaches port 0x60; the modifiers themselves go on as on a PC.
#pragma once
#include <map>
#include "app/keys/hotkeys.h"
#include "vpc/keyboard.h"

namespace app {

class KeyRouter {
public:
    struct Route {
        Hotkey pressed = Hotkey::None;   // a hotkey to act on now
        Hotkey released = Hotkey::None;  // a hotkey whose key was let go
        bool to_pc = false;              // else the event goes nowhere
        vpc::KeyCode key;
        bool down = false;
    };

    Route route(int sdl_scancode, bool down, bool repeat, bool ctrl, bool alt);

private:
    std::map<int, Hotkey> held_;  // hotkey keys down, by scancode
};

}  // namespace app
