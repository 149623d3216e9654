// Host keys (SDL scancodes) as keys of the PC keyboard, by their key names.
#pragma once
#include "vpc/keyboard.h"

namespace app {

// False for keys a PC/AT keyboard does not have.
bool pc_key_for_scancode(int sdl_scancode, vpc::KeyCode* out);

}  // namespace app
