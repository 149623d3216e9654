/*
 * Builds the text of the box shown once a run has ended, then paints it. end_lines turns the
 * reason into CP866 before wrapping, so one byte is one glyph and byte counts are column counts.
 * draw_end relies on the order it gives: status first, way out last.
 */
#include "app/window/end_overlay.h"
#include <map>
#include "vpc/cp866.h"

namespace app {

namespace {

enum : uint8_t { red = 4, light_cyan = 11, yellow = 14, white = 15 };

constexpr int left = 24;
// 640 less two 24-pixel margins and 24 pixels of padding on each side leaves 544 for text.
// draw_end starts its text at left + 24, so the two must change together.
constexpr int columns = (640 - 2 * left - 48) / Canvas::glyph_width;  // text inside the frame
const char* const way_out = "Close the window or press Ctrl+F9 to leave.";

// UTF-8 back to the glyphs' code page (the reason's text came from the
// console in CP866); a character it lacks shows as '?'.
std::string as_cp866(const std::string& utf8) {
    // Built once, on the first call, by running the forward conversion over the upper 128 bytes,
    // so both directions agree.
    static const std::map<std::string, char> bytes = [] {
        std::map<std::string, char> m;
        for (int b = 0x80; b < 0x100; ++b) {
            std::string u;
            vpc::append_cp866_as_utf8(u, uint8_t(b));
            m.emplace(u, char(b));
        }
        return m;
    }();
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint8_t lead = uint8_t(utf8[i]);
        // The lead byte gives the length: 0xD0 means 2, 0xE2 means 3. A stray continuation byte
        // counts as 1, so the loop always advances.
        size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::string ch = utf8.substr(i, n);
        i += n;
        if (n == 1 && lead < 0x80) { out += char(lead); continue; }
        auto found = bytes.find(ch);
        out += found == bytes.end() ? '?' : found->second;
    }
    return out;
}

}  // namespace

std::vector<std::string> end_lines(const std::string& program, const EndReason& reason) {
    std::vector<std::string> lines = {program + " " + reason.state()};
    // Wrapped at spaces, a word longer than a line cut.
    std::string text = as_cp866(reason.why), line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // Strictly greater, so a word of exactly `columns` characters stays whole and the cutting
        // never leaves an empty rest.
        while (word.size() > size_t(columns)) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, size_t(columns)));
            word.erase(0, size_t(columns));
        }
        // The + 1 is the space that would join the word to the line.
        if (!line.empty() && line.size() + 1 + word.size() > size_t(columns)) lines.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    lines.push_back(way_out);
    return lines;
}

void draw_end(Canvas& screen, const std::vector<std::string>& lines) {
    const int h = Canvas::glyph_height;
    int box_height = (int(lines.size()) + 2) * h;
    // Leaves two glyph rows free below the box; one too tall for that starts at row 0 instead.
    int top = screen.height() - box_height - 2 * h;
    if (top < 0) top = 0;
    int right = screen.width() - 1 - left;
    screen.fill(left, top, right, top + box_height - 1, red);
    screen.frame(left + 3, top + 3, right - 3, top + box_height - 4, white);
    int y = top + h;
    for (size_t i = 0; i < lines.size(); ++i) {
        uint8_t colour = i == 0 ? yellow : i + 1 == lines.size() ? light_cyan : white;
        screen.text(left + 24, y, lines[i], colour, red);
        y += h;
    }
}

}  // namespace app
