/*
 * Compares, counts and prints pixels held as colour indices, one byte each, in rows of the
 * screen's width. Rectangles go through one clipping step first, so the loops index only pixels on
 * the screen. PNG files are brought into the same form by matching each RGB pixel to the palette,
 * which lets a stored picture be compared with a live screen.
 */
#include "support/screen.h"

#include <png.h>
#include <string.h>

#include <algorithm>
#include <sstream>

#include "support/files.h"

namespace support {

namespace {

constexpr int W = vpc::Vga::width, H = vpc::Vga::height;

// Takes the smallest sum of squared channel differences. That is at most 3 * 255 * 255 = 195075,
// well below the starting value, so some entry is chosen; on a tie the lower index stays.
uint8_t nearest_index(const uint8_t* rgb) {
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            int d = int(rgb[c]) - int(vpc::vga_palette[i][c]);
            distance += d * d;
        }
        if (distance < best_distance) best = i, best_distance = distance;
    }
    return uint8_t(best);
}

struct Clipped {
    int left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};

// A rectangle wholly off the screen comes out reversed, for example left 700 with right 639, and
// the loops over it then run zero times.
Clipped clip(int left, int top, int right, int bottom) {
    return {std::max(left, 0), std::max(top, 0), std::min(right, W - 1), std::min(bottom, H - 1)};
}

// One hex digit a pixel, a line a row: for failure messages.
std::string region_art(const uint8_t* pixels, int left, int top, int right, int bottom) {
    Clipped c = clip(left, top, right, bottom);
    std::string art;
    for (int y = c.top; y <= c.bottom; ++y) {
        for (int x = c.left; x <= c.right; ++x) art += "0123456789abcdef"[pixels[y * W + x] & 15];
        art += '\n';
    }
    return art;
}

}  // namespace

std::unique_ptr<vpc::Vga> graphics_screen() {
    auto vga = std::make_unique<vpc::Vga>();
    vga->initgraph();
    return vga;
}

bool read_png_indices(const std::string& path, std::vector<uint8_t>& indices, int* width, int* height) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two libpng calls: the first fills in the file's own format, the second
    // converts to the one asked for here. The buffer size below depends on it too.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    size_t count = size_t(image.width) * image.height;
    indices.resize(count);
    for (size_t i = 0; i < count; ++i) indices[i] = nearest_index(&rgb[3 * i]);
    // The picture may have any size, while the comparisons here assume full-screen rows, so a
    // caller needs these to check before comparing.
    if (width) *width = int(image.width);
    if (height) *height = int(image.height);
    return true;
}

int count_pixels(const vpc::Vga& vga, int left, int top, int right, int bottom, uint8_t color) {
    Clipped c = clip(left, top, right, bottom);
    int count = 0;
    for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x) count += vga.pixel(x, y) == color;
    return count;
}

testing::AssertionResult same_pixels(const uint8_t* got, const uint8_t* want, int left, int top,
                                     int right, int bottom) {
    Clipped c = clip(left, top, right, bottom);
    int differing = 0, first_x = -1, first_y = -1;
    for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x)
            if (got[y * W + x] != want[y * W + x] && differing++ == 0) first_x = x, first_y = y;
    if (differing == 0) return testing::AssertionSuccess();
    std::ostringstream message;
    message << differing << " pixels differ, first at (" << first_x << ", " << first_y << "): "
            << int(got[first_y * W + first_x]) << " instead of " << int(want[first_y * W + first_x]);
    // A picture only when it stays readable.
    if ((c.right - c.left) < 120 && (c.bottom - c.top) < 60)
        message << "\ngot:\n"
                << region_art(got, c.left, c.top, c.right, c.bottom) << "want:\n"
                << region_art(want, c.left, c.top, c.right, c.bottom);
    return testing::AssertionFailure() << message.str();
}

testing::AssertionResult same_pixels(const vpc::Vga& got, const vpc::Vga& want, int left, int top,
                                     int right, int bottom) {
    return same_pixels(got.pixels(), want.pixels(), left, top, right, bottom);
}

std::string console_line(const vpc::Vga& vga, int row) {
    std::vector<std::string> rows = lines(vga.console_text());
    // Rows count from 1 and the vector from 0; row 0 or a negative row also gives "".
    return row >= 1 && row <= int(rows.size()) ? rows[size_t(row - 1)] : "";
}

std::string console_cells(const vpc::Vga& vga, int row, int from, int to) {
    std::string cells;
    for (int col = from; col <= to; ++col) cells.push_back(char(vga.cell(col, row)));
    return cells;
}

}  // namespace support
