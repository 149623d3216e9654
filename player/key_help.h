// The player's keys in words, for the host front end's help. Plain data over
// the codes of keys.h; the player itself never includes it.
#pragma once
#include "player/keys.h"

struct KeyHelp {
    uint8_t codes[4];    // the scan codes it describes (0: none)
    const char* keys;    // as a user names them
    const char* where;   // "in the browser", "during playback", ...
    const char* action;  // so that keys + where + action reads as a sentence
};

static const KeyHelp KEY_HELP[] = {
    {{KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, "Arrows", "in the browser", "move the highlight"},
    {{KEY_ENTER}, "Enter", "in the browser", "plays an .MP3 or opens a directory"},
    {{KEY_2}, "2", "in the browser", "plays the directory's tagged MP3s"},
    {{KEY_ESC}, "Esc", "during playback", "stops it (a playlist goes on)"},
    {{KEY_1}, "1", "during playback", "quits"},
    {{KEY_I, KEY_U}, "I / U", "during playback", "turn the volume up / down"},
    {{KEY_L, KEY_K}, "L / K", "during playback", "turn the enhancer on / off"},
    {{KEY_P, KEY_O}, "P / O", "during playback", "turn surround on / off"},
    {{KEY_UP, KEY_DOWN}, "Up / Down", "in a playlist", "go to the previous / next entry"},
};

static const int KEY_HELP_COUNT = (int)(sizeof KEY_HELP / sizeof KEY_HELP[0]);
