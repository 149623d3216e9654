/*
 * Makes the help text and paints it in a centred box. The two halves share one convention: a line
 * starting with "# " is a heading, which help_lines writes and draw_help strips, colours and sets
 * further left.
 */
#include "app/window/help_overlay.h"
#include "app/keys/hotkeys.h"

namespace app {

namespace {

enum : uint8_t { blue = 1, light_cyan = 11, yellow = 14, white = 15 };

}  // namespace

std::vector<std::string> help_lines(const std::string& program, const std::vector<std::string>& program_keys) {
    std::vector<std::string> lines;
    if (!program_keys.empty()) {
        lines.push_back("# " + program + "'s keys");
        for (const std::string& line : program_keys) lines.push_back(line);
        lines.emplace_back();
    }
    lines.push_back("# The window's keys (the program never sees them)");
    for (const HotkeyHelp& h : hotkey_help()) {
        std::string keys = h.keys;
        // Pads the key names to 11 characters so the actions line up; a longer name would be cut
        // and run into its action.
        keys.resize(11, ' ');
        lines.push_back(keys + h.action);
    }
    return lines;
}

void draw_help(Canvas& screen, const std::vector<std::string>& lines) {
    const int h = Canvas::glyph_height;
    int box_height = (int(lines.size()) + 2) * h;
    int top = (screen.height() - box_height) / 2;
    if (top < 0) top = 0;
    int left = 24, right = screen.width() - 25;
    screen.fill(left, top, right, top + box_height - 1, blue);
    screen.frame(left + 3, top + 3, right - 3, top + box_height - 4, light_cyan);
    int y = top + h;
    for (const std::string& line : lines) {
        // Matches only at position 0. A program's own key line that starts with "# " becomes a
        // heading too.
        if (line.rfind("# ", 0) == 0) {
            screen.text(left + 16, y, line.substr(2), yellow, blue);
        } else {
            screen.text(left + 24, y, line, white, blue);
        }
        y += h;
    }
}

}  // namespace app
