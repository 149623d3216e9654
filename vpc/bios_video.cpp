/*
 * Carries out INT 10h video calls on the emulated VGA. int10() picks the service from AH, and
 * results go back through the same registers. The mode, the active page and a cursor position for
 * each page are kept in the BIOS data area, while characters and pixels go straight to the VGA's
 * planes. Text and graphics modes share the calls but not the memory layout, so the drawing
 * helpers branch on graphics(). set_mode() fills in the data area that the cursor and output calls
 * later read.
 */
#include "vpc/bios_video.h"

#include "gfx/fonts.h"
#include "vpc/vga_hardware.h"

namespace vpc {

namespace {

// A graphics line is 640 pixels at one bit per pixel in each plane, hence 80 bytes.
constexpr int cell_height = 16, bytes_per_line = 80;
// In bytes as the CPU addresses them: 80 * 25 cells of two bytes take 4000 of these 4096.
constexpr uint16_t text_page_size = 0x1000;

// Spreads each colour bit over the byte of its plane: colour 5 gives 0x00FF00FF. ANDed with a
// glyph row repeated in all four bytes, this colours eight pixels at once.
uint32_t colour_planes(uint8_t colour) {
    return (colour & 1 ? 0x000000FFu : 0) | (colour & 2 ? 0x0000FF00u : 0) | (colour & 4 ? 0x00FF0000u : 0) |
           (colour & 8 ? 0xFF000000u : 0);
}

// Offsets wrap at 256, so the buffer given to over() must have at least 256 bytes; it is not
// copied and must outlive the result.
uint8_t raw_read(void* context, uint16_t offset) { return static_cast<uint8_t*>(context)[offset & 0xFF]; }
void raw_write(void* context, uint16_t offset, uint8_t v) { static_cast<uint8_t*>(context)[offset & 0xFF] = v; }

}  // namespace

BiosDataArea BiosDataArea::over(uint8_t* bytes) {
    BiosDataArea bda;
    bda.read = raw_read;
    bda.write = raw_write;
    bda.context = bytes;
    return bda;
}

bool BiosVideo::graphics() const { return vga_.graphics(); }

bool BiosVideo::set_mode(uint8_t mode, bool clear) {
    // Refused before anything is changed, so an unsupported mode leaves the screen and the data
    // area as they were.
    if (!VgaHardware::supports_mode(mode)) return false;
    vga_.set_mode(mode, clear);
    bool text = mode == 0x03;
    set_byte(bda_mode, mode);
    set_word(bda_columns, 80);
    set_word(bda_page_size, text ? text_page_size : 0xA000);
    set_word(bda_page_start, 0);
    // Eight pages with a column byte and a row byte each.
    for (uint16_t i = 0; i < 16; ++i) set_byte(uint16_t(bda_cursor + i), 0);
    set_word(bda_cursor_shape, 0x0607);
    set_byte(bda_page, 0);
    set_word(bda_crtc_port, 0x3D4);
    // Holds the last row's index, not the count: 24 for 25 rows of text, 29 for the 30 rows of 16
    // lines in graphics.
    set_byte(bda_rows, text ? 24 : 29);
    set_word(bda_char_height, cell_height);
    set_byte(bda_video_control, uint8_t(0x60 | (clear ? 0 : 0x80)));
    // Must come after the fields above, since the cursor address is worked out from them.
    if (text) update_hardware_cursor();
    return true;
}

void BiosVideo::update_hardware_cursor() {
    if (graphics()) return;
    uint8_t page = active_page();
    // Counted in cells, not bytes, hence the halved page size. Page 1, row 2, column 3 gives 2048
    // + 160 + 3 = 0x08A3, sent as 0x08 and then 0xA3.
    uint16_t at = uint16_t(page * text_page_size / 2 + byte(uint16_t(bda_cursor + 2 * page + 1)) * columns() +
                           byte(uint16_t(bda_cursor + 2 * page)));
    vga_.port_out(0x3D4, 0x0E);
    vga_.port_out(0x3D5, uint8_t(at >> 8));
    vga_.port_out(0x3D4, 0x0F);
    vga_.port_out(0x3D5, uint8_t(at));
}

void BiosVideo::set_cursor(uint8_t page, uint8_t row, uint8_t col) {
    page &= 7;
    set_byte(uint16_t(bda_cursor + 2 * page), col);
    set_byte(uint16_t(bda_cursor + 2 * page + 1), row);
    // On a page that is not shown the position is only stored.
    if (page == active_page()) update_hardware_cursor();
}

uint8_t BiosVideo::text_attr_at(uint8_t page, int col, int row) const {
    uint16_t at = uint16_t(page * text_page_size + (row * columns() + col) * 2);
    return vga_.plane(1, at);
}

void BiosVideo::put_cell(uint8_t page, int col, int row, uint8_t ch, uint8_t attr, bool keep_attr) {
    // Cursor positions are stored unchecked, so this is where a character off the screen is
    // dropped.
    if (col < 0 || col >= columns() || row < 0 || row >= rows()) return;
    if (!graphics()) {
        uint16_t at = uint16_t(page * text_page_size + (row * columns() + col) * 2);
        vga_.set_plane(0, at, ch);
        if (!keep_attr) vga_.set_plane(1, at, attr);
        return;
    }
    // As the BIOS draws in 16-colour graphics: the glyph in the colour on
    // black, or with bit 7 XORed onto what is there.
    uint32_t colour = colour_planes(attr & 0x0F);
    for (int r = 0; r < cell_height; ++r) {
        uint16_t at = uint16_t((row * cell_height + r) * bytes_per_line + col);
        // The multiplication copies the font row into all four planes: row 0x18 in colour 4
        // becomes 0x18181818 and then 0x00180000.
        uint32_t glyph = gfx::font8x16[ch][r] * 0x01010101u & colour;
        // With XOR, drawing the same glyph twice restores the picture. Otherwise all eight pixels
        // are replaced.
        vga_.set_planes(at, attr & 0x80 ? vga_.planes(at) ^ glyph : glyph);
    }
}

void BiosVideo::move_row(int from, int to, int left, int right, uint8_t page) {
    if (!graphics()) {
        for (int col = left; col <= right; ++col) {
            uint16_t src = uint16_t(page * text_page_size + (from * columns() + col) * 2);
            uint16_t dst = uint16_t(page * text_page_size + (to * columns() + col) * 2);
            // Only planes 0 and 1, character and attribute, are moved; the upper half of the
            // target is kept because in text mode the VGA holds its font in plane 2.
            vga_.set_planes(dst, (vga_.planes(dst) & 0xFFFF0000u) | (vga_.planes(src) & 0xFFFFu));
        }
        return;
    }
    for (int r = 0; r < cell_height; ++r)
        for (int col = left; col <= right; ++col)
            vga_.set_planes(uint16_t((to * cell_height + r) * bytes_per_line + col),
                            vga_.planes(uint16_t((from * cell_height + r) * bytes_per_line + col)));
}

void BiosVideo::blank_row(int row, int left, int right, uint8_t attr, uint8_t page) {
    if (!graphics()) {
        for (int col = left; col <= right; ++col) put_cell(page, col, row, ' ', attr, false);
        return;
    }
    uint32_t colour = colour_planes(attr & 0x0F);
    for (int r = 0; r < cell_height; ++r)
        for (int col = left; col <= right; ++col)
            vga_.set_planes(uint16_t((row * cell_height + r) * bytes_per_line + col), colour);
}

void BiosVideo::scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right) {
    int last_row = rows() - 1, last_col = columns() - 1;
    int b = bottom > last_row ? last_row : bottom, r = right > last_col ? last_col : right;
    if (top > b || left > r) return;
    int height = b - top + 1;
    // Zero lines, or more than the window has, blanks the whole window: n equals the height and
    // neither move loop runs.
    int n = lines == 0 || lines > height ? height : lines;
    uint8_t page = active_page();
    if (up) {
        // Rows are moved starting at the edge they scroll towards, so each is read before it is
        // overwritten. Up by 1 in rows 2 to 5 copies 3 to 2, 4 to 3, 5 to 4 and then blanks 5.
        for (int row = top; row + n <= b; ++row) move_row(row + n, row, left, r, page);
        for (int row = b - n + 1; row <= b; ++row) blank_row(row, left, r, attr, page);
    } else {
        for (int row = b; row - n >= top; --row) move_row(row - n, row, left, r, page);
        for (int row = top; row < top + n; ++row) blank_row(row, left, r, attr, page);
    }
}

void BiosVideo::write_char(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
    if (graphics()) page = 0;
    page &= 7;
    // Local copies: the stored cursor stays put however many characters are written.
    int col = byte(uint16_t(bda_cursor + 2 * page)), row = byte(uint16_t(bda_cursor + 2 * page + 1));
    for (uint16_t i = 0; i < count; ++i) {
        put_cell(page, col, row, ch, attr, false);
        if (++col == columns()) {
            col = 0;
            // Repeats run on into the next row but stop at the bottom without scrolling.
            if (++row == rows()) break;
        }
    }
}

void BiosVideo::teletype(uint8_t ch, uint8_t colour) {
    uint8_t page = graphics() ? 0 : active_page();
    int col = byte(uint16_t(bda_cursor + 2 * page)), row = byte(uint16_t(bda_cursor + 2 * page + 1));
    bool new_line = false;
    switch (ch) {
    case 0x07: return;  // the bell: no speaker on this machine
    case 0x08:
        if (col > 0) --col;
        break;
    case '\r': col = 0; break;
    case '\n': new_line = true; break;
    default:
        // In text mode the cell keeps its attribute, so `colour` matters only in graphics.
        put_cell(page, col, row, ch, colour, true);
        if (++col >= columns()) col = 0, new_line = true;
        break;
    }
    // A line feed keeps the column; only a carriage return or wrapping sets it to 0.
    if (new_line) {
        if (row + 1 < rows()) {
            ++row;
        } else {
            // The new line takes the attribute under the cursor, as the BIOS's does.
            uint8_t attr = graphics() ? 0 : text_attr_at(page, col, row);
            scroll(true, 1, attr, 0, 0, uint8_t(rows() - 1), uint8_t(columns() - 1));
        }
    }
    set_cursor(page, uint8_t(row), uint8_t(col));
}

bool BiosVideo::int10(VideoRegs& r) {
    switch (r.ah()) {
    case 0x00: return set_mode(r.al() & 0x7F, !(r.al() & 0x80));
    case 0x01: {
        uint8_t start = r.ch(), end = r.cl();
        // The shape is stored unscaled, so call 03h returns what the program set.
        set_word(bda_cursor_shape, r.cx);
        // 8-line shapes scaled to the 16-line cell (06h-07h as 0Dh-0Eh), as a
        // VGA BIOS's cursor emulation does.
        auto scale = [](uint8_t line) { return uint8_t(line >= 6 ? line + 7 : line * 2); };
        if ((start & 0x1F) < 8 && end < 8 && !(start & 0x20)) start = scale(start), end = scale(end);
        vga_.port_out(0x3D4, 0x0A);
        vga_.port_out(0x3D5, start);
        vga_.port_out(0x3D4, 0x0B);
        vga_.port_out(0x3D5, end);
        return true;
    }
    case 0x02: set_cursor(r.bh(), r.dh(), r.dl()); return true;
    case 0x03: {
        uint8_t page = r.bh() & 7;
        // The low byte is the column and the high byte the row, which matches DL and DH.
        r.dx = word(uint16_t(bda_cursor + 2 * page));  // row, column
        r.cx = word(bda_cursor_shape);
        return true;
    }
    case 0x06:
    case 0x07: scroll(r.ah() == 0x06, r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl()); return true;
    case 0x08: {
        if (graphics()) return false;
        uint8_t page = r.bh() & 7;
        int col = byte(uint16_t(bda_cursor + 2 * page)), row = byte(uint16_t(bda_cursor + 2 * page + 1));
        uint16_t at = uint16_t(page * text_page_size + (row * columns() + col) * 2);
        r.ax = uint16_t(vga_.plane(1, at) << 8 | vga_.plane(0, at));
        return true;
    }
    case 0x09: write_char(r.bh(), r.al(), r.bl(), r.cx); return true;
    case 0x0E: teletype(r.al(), r.bl()); return true;
    case 0x0F:
        // Bit 7 repeats the no-clear flag of the last mode set: mode 3 gives 0x5003, or 0x5083 if
        // the screen was kept.
        r.ax = uint16_t(columns() << 8 | byte(bda_mode) | (byte(bda_video_control) & 0x80));
        r.bx = uint16_t(active_page() << 8 | r.bl());
        return true;
    case 0x1A:
        if (r.al() > 1) return false;
        if (r.al() == 0) r.bx = 0x0008;  // VGA with a colour display, no second one
        // 1Ah in AL tells the caller that the function exists. AL = 1 on entry is accepted but
        // changes nothing.
        r.ax = uint16_t((r.ax & 0xFF00) | 0x1A);
        return true;
    default: return false;
    }
}

}  // namespace vpc
