// Scan-code set 1 make codes the player acts on, as port 0x60 presents them,
// and the two commands the player posts in `key`.
#pragma once
#include <stdint.h>

enum {
    KEYBOARD_DATA = 0x60,

    KEY_ESC = 0x01,
    KEY_1 = 0x02,
    KEY_2 = 0x03,
    KEY_U = 0x16,
    KEY_I = 0x17,
    KEY_O = 0x18,
    KEY_P = 0x19,
    KEY_ENTER = 0x1C,
    KEY_K = 0x25,
    KEY_L = 0x26,
    KEY_UP = 0x48,
    KEY_LEFT = 0x4B,
    KEY_RIGHT = 0x4D,
    KEY_DOWN = 0x50,

    // The commands share the codes of the 1 key and of Esc.
    CMD_START = 2,
    CMD_STOP = 1,
};

// Browser keys act only once the pacing counter is above this.
const uint16_t BROWSER_PACE = 49000;
