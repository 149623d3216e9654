#include "app/keys/key_router.h"
#include "app/keys/sdl_keymap.h"

namespace app {

KeyRouter::Route KeyRouter::route(int scancode, bool down, bool repeat, bool ctrl, bool alt) {
    Route r;
    auto held = held_.find(scancode);
    if (held != held_.end()) {
        if (!down) {
            r.released = held->second;
            held_.erase(held);
        }
        return r;
    }
    if (down && !repeat) {
        r.pressed = hotkey_for(scancode, ctrl, alt);
        if (r.pressed != Hotkey::None) {
            held_[scancode] = r.pressed;
            return r;
        }
    }
    // Held keys repeat as the PC keyboard's typematic does: the make code again.
    r.to_pc = pc_key_for_scancode(scancode, &r.key);
    r.down = down;
    return r;
}

}  // namespace app
