// What the window shows over the program's last screen once the run has
// ended: the status, the reason and how to leave, so that an ended run does
// not look frozen. Drawn in the window only; screenshots show the program's screen.
#pragma once
#include <string>
#include <vector>
#include "app/run/end_reason.h"
#include "app/window/canvas.h"

namespace app {

// The overlay's lines: the state, the reason wrapped to fit, the way out.
std::vector<std::string> end_lines(const std::string& program, const EndReason& reason);

// Draws the box with `lines` (from end_lines) near the foot of `screen`.
void draw_end(Canvas& screen, const std::vector<std::string>& lines);

}  // namespace app
