/*
 * Draws graphics and console text into a buffer of colour indices, or shows a VgaHardware through
 * the same readers. The gfx routines draw through Screen, a thin adapter over pixels_ and cells_;
 * pen_ and the cursor persist between calls. With hardware attached, pixels() calls refresh(),
 * which renders again only when the hardware's change count has moved. console_text() and
 * write_png() follow whichever source is shown.
 */
#include "vpc/vga.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

#include "gfx/console.h"
#include "gfx/raster.h"
#include "vpc/cell_text.h"
#include "vpc/cp866.h"
#include "vpc/vga_hardware.h"

namespace vpc {

// Screen turns gfx coordinates straight into buffer offsets, so both sides must agree on the
// sizes.
static_assert(Vga::width == gfx::screen_width && Vga::height == gfx::screen_height);
static_assert(Vga::columns == gfx::console_columns && Vga::rows == gfx::console_rows);

const uint8_t vga_palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xaa}, {0x00, 0xaa, 0x00}, {0x00, 0xaa, 0xaa},
    {0xaa, 0x00, 0x00}, {0xaa, 0x00, 0xaa}, {0xaa, 0x55, 0x00}, {0xaa, 0xaa, 0xaa},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xff}, {0x55, 0xff, 0x55}, {0x55, 0xff, 0xff},
    {0xff, 0x55, 0x55}, {0xff, 0x55, 0xff}, {0xff, 0xff, 0x55}, {0xff, 0xff, 0xff},
};

struct Vga::Screen {
    Vga& vga;

    void span(int x0, int x1, int y, uint8_t color) {
        memset(vga.pixels_ + y * width + x0, color, size_t(x1 - x0 + 1));
    }
    void pixel(int x, int y, uint8_t color) { vga.pixels_[y * width + x] = color; }

    // Keeps the character beside its pixels for cell() and console_text(). Columns and rows count
    // from 1: column 3 of row 2 is cells_[82].
    void glyph(int col, int row, uint8_t ch) {
        gfx::draw_cell(*this, col, row, ch, gfx::console_foreground);
        vga.cells_[(row - 1) * columns + (col - 1)] = ch;
    }
    void scroll() {
        constexpr size_t row_pixels = size_t(width) * gfx::cell_height;
        // memmove because source and destination overlap. The cells below must move up with the
        // pixels, or the text would no longer match the picture.
        memmove(vga.pixels_, vga.pixels_ + row_pixels, sizeof vga.pixels_ - row_pixels);
        gfx::blank_last_text_row(*this);
        memmove(vga.cells_, vga.cells_ + columns, sizeof vga.cells_ - columns);
        memset(vga.cells_ + (rows - 1) * columns, ' ', columns);
    }
};

Vga::Vga() {
    memset(pixels_, 0, sizeof pixels_);
    memset(cells_, ' ', sizeof cells_);
}

void Vga::show_hardware(const VgaHardware* hardware) {
    // Folds the old hardware's count in, so that changes() still rises when it is detached: own
    // count 5 and hardware at 10 read 15 before and 16 after.
    if (hardware_) changes_ += hardware_->changes();
    ++changes_;
    hardware_ = hardware;
    // Another hardware may happen to have the same count as the one rendered last.
    rendered_any_ = false;
}

uint64_t Vga::changes() const { return hardware_ ? changes_ + hardware_->changes() : changes_; }

void Vga::refresh() const {
    if (rendered_any_ && rendered_ == hardware_->changes()) return;
    hardware_->render(pixels_);
    rendered_ = hardware_->changes();
    rendered_any_ = true;
}

void Vga::palette(uint8_t rgb[16][3]) const {
    if (hardware_)
        hardware_->palette(rgb);
    else
        memcpy(rgb, vga_palette, sizeof vga_palette);
}

void Vga::initgraph() {
    // Detached, or the next pixels() would render the hardware over what is drawn from here on.
    if (hardware_) show_hardware(nullptr);
    ++changes_;
    memset(pixels_, 0, sizeof pixels_);
    memset(cells_, ' ', sizeof cells_);
    graphics_ = true;
    pen_ = gfx::Pen();
    col_ = row_ = 1;
}

void Vga::setcolor(int color) { pen_.color = color; }

void Vga::setfillstyle(int pattern, int color) { pen_.set_fill(pattern, color); }

void Vga::bar(int left, int top, int right, int bottom) {
    ++changes_;
    Screen screen{*this};
    gfx::bar(screen, left, top, right, bottom, pen_.fill());
}

void Vga::bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    ++changes_;
    Screen screen{*this};
    gfx::bar3d(screen, left, top, right, bottom, depth, topflag != 0, pen_.line(), pen_.fill());
}

void Vga::outtextxy(int x, int y, const char* text) {
    if (!text) return;
    ++changes_;
    Screen screen{*this};
    gfx::text(screen, x, y, text, pen_.text_size, pen_.line());
}

void Vga::settextstyle(int, int, int charsize) { pen_.set_text_size(charsize); }

void Vga::gotoxy(int col, int row) {
    gfx::Cursor cursor;
    gfx::console_goto(cursor, col, row);
    col_ = cursor.col;
    row_ = cursor.row;
}

void Vga::put(uint8_t ch) {
    ++changes_;
    Screen screen{*this};
    gfx::Cursor cursor{col_, row_};
    gfx::console_put(cursor, screen, ch);
    col_ = cursor.col;
    row_ = cursor.row;
}

void Vga::write(const char* bytes, int count) {
    for (int i = 0; i < count; ++i) put(static_cast<uint8_t>(bytes[i]));
}

std::string Vga::console_text() const {
    std::string text;
    int shown_rows = hardware_ && !hardware_->graphics() ? VgaHardware::text_rows : rows;
    for (int row = 0; row < shown_rows; ++row) {
        // Length up to the last character that is not a space; the resize() below cuts the rest.
        // It counts bytes, as one character may take several in UTF-8.
        size_t kept = text.size();
        uint8_t line[columns];
        if (!hardware_)
            memcpy(line, cells_ + row * columns, columns);
        else if (hardware_->graphics())
            row_chars(pixels(), row * gfx::cell_height, line);
        else
            for (int col = 0; col < columns; ++col) line[col] = hardware_->text_char(col, row);
        for (int col = 0; col < columns; ++col) {
            uint8_t ch = line[col];
            if (ch < 0x20 || ch == 0x7F) ch = ' ';
            append_cp866_as_utf8(text, ch);
            if (ch != ' ') kept = text.size();
        }
        text.resize(kept);
        text += '\n';
    }
    return text;
}

namespace {

// Failures are reported through the return value and errno, not on stderr.
void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warning_ignored(png_structp, png_const_charp) {}

// Kept apart from write_png so that libpng's longjmp crosses no C++ object.
bool write_palette_png(FILE* file, const uint8_t* pixels, int width, int height,
                       const uint8_t (*colours)[3]) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warning_ignored);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // png_failed() jumps back here on a libpng error in the calls below, and setjmp then returns
    // nonzero. png and info keep their values until the final destroy, so they are still usable
    // after the jump. With a null info, setjmp is not reached and the same cleanup runs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = {colours[i][0], colours[i][1], colours[i][2]};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * size_t(width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool Vga::write_png(FILE* file) const {
    uint8_t colours[16][3];
    palette(colours);
    return write_palette_png(file, pixels(), width, height, colours);
}

bool Vga::write_png(const std::string& path) const {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    uint8_t colours[16][3];
    palette(colours);
    // Cleared so that an old value is not reported as the reason for this failure.
    errno = 0;
    bool ok = write_palette_png(file, pixels(), width, height, colours) && fflush(file) == 0 && !ferror(file);
    // Taken before fclose(), which may change errno.
    int saved = errno;
    // Closing can fail too; it counts only if nothing failed earlier, so the first reason is kept.
    if (fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok) return true;
    // A failure inside libpng may leave errno at 0; the caller still gets a reason.
    errno = saved ? saved : EIO;
    return false;
}

}  // namespace vpc
