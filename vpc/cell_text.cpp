#include "vpc/cell_text.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <vector>

#include "gfx/fonts.h"

namespace vpc {

namespace {

constexpr int width = 640, cell_w = 8, cell_h = 16, columns = 80;

using Glyph = std::array<uint8_t, cell_h>;

bool cyrillic_letter(uint8_t ch) { return (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xF7); }
bool latin_letter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
// Shades, box lines and blocks: what bars and lines drawn on a cell's grid
// look like too.
bool line_or_block(uint8_t ch) { return ch >= 0xB0 && ch <= 0xDF; }
bool single_box_line(uint8_t ch) {
    return ch == 0xB3 || ch == 0xB4 || ch == 0xBF || (ch >= 0xC0 && ch <= 0xC5) || ch == 0xD9 || ch == 0xDA;
}

struct Entry {
    Glyph glyph;
    uint8_t ch;        // the reading taken by default
    uint8_t cyrillic;  // the Cyrillic letter drawn alike, or 0
    bool operator<(const Entry& o) const { return glyph < o.glyph; }
};

// Every distinct glyph once, sorted; the first byte that draws it wins, but
// a blank reads as a space, a single box line beats a double one, and a
// Latin letter keeps its Cyrillic twin.
const std::vector<Entry>& glyph_table() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        auto add = [&](uint8_t ch) {
            Entry e;
            memcpy(e.glyph.data(), gfx::font8x16[ch], cell_h);
            e.ch = ch;
            e.cyrillic = 0;
            for (Entry& have : t)
                if (have.glyph == e.glyph) {
                    if (cyrillic_letter(ch) && latin_letter(have.ch)) have.cyrillic = ch;
                    if (single_box_line(ch) && !single_box_line(have.ch)) have.ch = ch;
                    return;
                }
            t.push_back(e);
        };
        add(' ');
        for (int ch = 0x21; ch < 256; ++ch) add(uint8_t(ch));
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

const Entry* find(const Glyph& g) {
    const std::vector<Entry>& t = glyph_table();
    Entry key{g, 0, 0};
    auto it = std::lower_bound(t.begin(), t.end(), key);
    return it != t.end() && it->glyph == g ? &*it : nullptr;
}

// The cell as a glyph over background `bg`; false when it has a third colour.
bool pattern(const uint8_t* cell, uint8_t bg, Glyph& g) {
    g = Glyph{};
    int fg = -1;
    for (int r = 0; r < cell_h; ++r)
        for (int c = 0; c < cell_w; ++c) {
            uint8_t p = cell[r * width + c];
            if (p == bg) continue;
            if (fg >= 0 && p != fg) return false;
            fg = p;
            g[r] |= uint8_t(0x80 >> c);
        }
    return true;
}

const Entry* match(const uint8_t* pixels, int col, int top) {
    const uint8_t* cell = pixels + top * width + col * cell_w;
    // Black first, the console's background; then the top-left pixel.
    uint8_t first = cell[0], other = first;
    bool black = first == 0;
    for (int r = 0; r < cell_h; ++r)
        for (int c = 0; c < cell_w; ++c) {
            uint8_t p = cell[r * width + c];
            if (p == 0) black = true;
            if (p != first) other = p;
        }
    Glyph g;
    if (black) {
        if (!pattern(cell, 0, g)) return nullptr;
        if (const Entry* e = find(g)) return e;
    }
    for (uint8_t bg : {first, other})
        if (bg != 0 && pattern(cell, bg, g))
            if (const Entry* e = find(g)) return e;
    return nullptr;
}

}  // namespace

void row_chars(const uint8_t* pixels, int top, uint8_t out[80]) {
    const Entry* cells[columns];
    for (int col = 0; col < columns; ++col) cells[col] = match(pixels, col, top);
    for (int col = 0; col < columns;) {
        if (!cells[col] || cells[col]->ch == ' ') {
            out[col++] = ' ';
            continue;
        }
        // A word: its lookalikes read as Cyrillic when it has Cyrillic
        // letters and no Latin ones that only Latin draws.
        int end = col;
        bool cyrillic = false, latin = false, text = false;
        for (; end < columns && cells[end] && cells[end]->ch != ' '; ++end) {
            text |= !line_or_block(cells[end]->ch);
            if (cells[end]->cyrillic) continue;
            cyrillic |= cyrillic_letter(cells[end]->ch);
            latin |= latin_letter(cells[end]->ch);
        }
        for (; col < end; ++col)
            out[col] = !text                               ? ' '
                       : cyrillic && !latin && cells[col]->cyrillic ? cells[col]->cyrillic
                                                           : cells[col]->ch;
    }
}

uint8_t cell_char(const uint8_t* pixels, int col, int row) {
    uint8_t chars[columns];
    row_chars(pixels, row * cell_h, chars);
    return chars[col];
}

}  // namespace vpc
