// Test program for the run-time's planar drawing: spans that start and end
// inside bytes must set exactly their pixels and keep their neighbours, and
// the console's scroll must move every plane up one text row and blank the
// last. Reads the pixels back from the four planes and prints one line per
// check (to standard output, which DOS redirects whatever the screen mode).
#include "runtime/pc.h"
#include "runtime/dos/dos.h"
#include "runtime/format.h"

namespace {

void out(void*, const char* bytes, int count) {
    pc::dos::write_stdout(bytes, (uint16_t)count);
}

#define SAY(...) pc::format(out, nullptr, __VA_ARGS__)

int read_pixel(int x, int y) {
    uint32_t at = (uint32_t)(y * 80 + (x >> 3));
    int color = 0;
    for (int plane = 0; plane < 4; ++plane) {
        asm volatile("outw %%ax, %%dx" : : "a"((uint16_t)(plane << 8 | 4)), "d"((uint16_t)0x3CE));
        uint8_t bits;
        asm volatile("pushw %%es\n\tmovw $0xA000, %%ax\n\tmovw %%ax, %%es\n\t"
                     "movb %%es:(%1), %0\n\tpopw %%es"
                     : "=q"(bits)
                     : "r"(at)
                     : "eax", "memory");
        if (bits & (0x80 >> (x & 7))) color |= 1 << plane;
    }
    return color;
}

void fill(int left, int top, int right, int bottom, int color) {
    pc::setfillstyle(pc::SOLID_FILL, color);
    pc::bar(left, top, right, bottom);
}

// One row in `ground`, then a span of `color` over it: every pixel from 16
// left of it to 16 right must be the one or the other as placed.
void check_span(int x0, int x1, int y) {
    const int ground = 5, color = 10;
    fill(0, y, 639, y, ground);
    fill(x0, y, x1, y, color);
    int wrong = -1;
    for (int x = x0 - 16; x <= x1 + 16; ++x) {
        if (x < 0 || x > 639) continue;
        int want = x >= x0 && x <= x1 ? color : ground;
        if (read_pixel(x, y) != want) {
            wrong = x;
            break;
        }
    }
    SAY("span %d-%d: first wrong x %d\r\n", x0, x1, wrong);
}

}  // namespace

int main() {
    int driver = pc::DETECT, mode = 0;
    pc::initgraph(&driver, &mode, "");

    static const int spans[][2] = {
        {3, 5},     // inside one byte
        {7, 8},     // the last bit of one byte, the first of the next
        {8, 15},    // exactly one byte
        {6, 17},    // a full byte between two partial ones
        {0, 639},   // the whole line
        {633, 639}, // up to the right edge
        {1, 600},   // a long run of whole bytes
    };
    int y = 100;
    for (const auto& s : spans) check_span(s[0], s[1], y++);

    // Each text row a colour of its own, then one line feed on the last row.
    for (int row = 0; row < 30; ++row) fill(0, row * 16, 639, row * 16 + 15, row % 15 + 1);
    pc::gotoxy(80, 30);
    pc::printf("\n");
    int wrong_row = -1;
    for (int row = 0; row < 30 && wrong_row < 0; ++row) {
        int want = row == 29 ? 0 : (row + 1) % 15 + 1;
        for (int x = 0; x < 640 && wrong_row < 0; x += 13) {
            for (int line = 0; line < 16; line += 5) {
                if (read_pixel(x, row * 16 + line) != want) {
                    wrong_row = row;
                    break;
                }
            }
        }
    }
    SAY("scroll: first wrong row %d\r\n", wrong_row);

    // A console glyph writes its whole cell: grey on black, over anything.
    fill(0, 0, 7, 15, 12);
    pc::gotoxy(1, 1);
    pc::printf(" ");
    int lit = 0, other = 0;
    for (int yy = 0; yy < 16; ++yy)
        for (int x = 0; x < 8; ++x) {
            int c = read_pixel(x, yy);
            if (c == 7) ++lit;
            else if (c != 0) ++other;
        }
    SAY("space cell: %d grey, %d neither grey nor black\r\n", lit, other);
    return 0;
}
