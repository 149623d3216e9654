// Key scripts: "500ms Down 200ms Enter 3s shot:a.png" turned into timed actions.
#pragma once
#include <stdint.h>
#include <string>
#include <string_view>
#include <vector>
#include "vpc/keyboard.h"

namespace app {

struct KeyAction {
    enum class Kind { Press, Release, Shot, Dump };
    uint64_t at_us = 0;  // virtual time from the start of the run
    Kind kind = Kind::Press;
    vpc::KeyCode key;  // Press, Release
    std::string file;  // Shot, Dump
};

struct KeyScript {
    std::vector<KeyAction> actions;  // in time order
    uint64_t end_us = 0;             // the time cursor after the last step
};

constexpr uint64_t tap_hold_us = 30'000;

bool parse_key_script(std::string_view text, KeyScript* out, std::string* error);

// `arg` is the script itself, or "@FILE" for a file that holds it.
bool load_key_script(const std::string& arg, KeyScript* out, std::string* error);

}  // namespace app
