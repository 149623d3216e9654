/*
 * Checks the directory browser's picture by drawing the expected one on a reference screen and
 * comparing pixels, and copies out the listing it holds. browser_shows stops at the first
 * differing region and names it in the failure.
 */
#include "support/browser_screen.h"

#include "runtime/pc.h"
#include "support/screen.h"

namespace support {

const std::string dotdot = "..           ";

testing::AssertionResult browser_shows(const vpc::Vga& vga, const std::string& path,
                                       const std::vector<std::string>& names, int cell, Highlight highlight) {
    auto ref = graphics_screen();
    ref->outtextxy(10, 328, path.c_str());
    testing::AssertionResult same = same_pixels(vga, *ref, 10, 328, 639, 336);
    if (!same) return testing::AssertionFailure() << "path line: " << same.message();
    for (int n = 0; n < 100; n++) {
        // Five cells to a row, filled left to right: cell 7 is at left 234, top 168.
        int left = 10 + 112 * (n % 5), top = 160 + 8 * (n / 5);
        // Cells past the end are still compared, as blank, so leftovers of an earlier listing are
        // noticed.
        std::string name = n < (int)names.size() ? names[n] : "";
        if (n == cell && highlight != Highlight::None) {
            ref->setfillstyle(pc::SOLID_FILL, pc::WHITE);
            // The bar goes down before the text, which is then drawn black on it.
            ref->bar(left, top, left + (highlight == Highlight::Wide ? 104 : 94), top + 7);
            ref->setcolor(pc::BLACK);
        }
        ref->outtextxy(left, top, name.c_str());
        // Back to white, as the following cells are drawn on the same reference.
        ref->setcolor(pc::WHITE);
        same = same_pixels(vga, *ref, left, top, left + 111, top + 7);
        if (!same) return testing::AssertionFailure() << "cell " << n << " (" << name << "): " << same.message();
    }
    return testing::AssertionSuccess();
}

std::vector<std::string> listing_entries(const Player& s) {
    std::vector<std::string> names;
    for (int i = 0; i < s.d; i++) names.emplace_back(s.dir[i]);
    return names;
}

}  // namespace support
