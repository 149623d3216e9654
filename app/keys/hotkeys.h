// The window's own keys, as users of DOS emulators know them. The program
// never sees them: neither their press nor their release reaches port 0x60.
#pragma once
#include <string>
#include <vector>

namespace app {

enum class Hotkey { None, FullScreen, Screenshot, Record, Pause, FastForward, Quit, Help, Monitor };

// The hotkey a host key press makes with these modifiers held (Shift does
// not matter), or None: then the key is the program's.
Hotkey hotkey_for(int sdl_scancode, bool ctrl, bool alt);

struct HotkeyHelp {
    const char* keys;
    const char* action;
};
const std::vector<HotkeyHelp>& hotkey_help();

}  // namespace app
