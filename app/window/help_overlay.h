// The help the window shows over the program's screen: the program's keys
// in words, and the window's own.
#pragma once
#include <string>
#include <vector>
#include "app/window/canvas.h"

namespace app {

// The lines of the help: the program's key lines (may be none), then the hotkeys.
std::vector<std::string> help_lines(const std::string& program, const std::vector<std::string>& program_keys);

// Draws the help box over `screen` (640x480).
void draw_help(Canvas& screen, const std::vector<std::string>& lines);

}  // namespace app
