// Host keys (SDL scancodes) as the PC keyboard's scan-code set 1.
#pragma once
#include "vpc/keyboard.h"

namespace app {

// False for keys a PC/AT keyboard does not have.
bool pc_key_for_scancode(int sdl_scancode, vpc::KeyCode* out);

}  // namespace app
