// Mode 12h (640x480, 16 colours, four planes) drawn straight into video
// memory at A000h through the graphics controller. Internal to the run-time.
#pragma once
#include <stdint.h>

#include "runtime/dos/dos.h"
#include "vpc/pc_ports.h"

namespace pc::dos {

const uint16_t VIDEO_SEGMENT = 0xA000;
const int BYTES_PER_LINE = 80;

inline void graphics_controller(uint8_t index, uint8_t value) {
    asm volatile("outw %%ax, %%dx" : : "a"((uint16_t)(value << 8 | index)), "d"(vpc::port::vga_graphics_index));
}

// A surface for gfx/raster.h. While one exists every plane is written from
// the set/reset register, so a span is the colour under a bit mask; FS holds
// the video segment. The registers go back to the BIOS defaults after it.
class Planar {
public:
    Planar() {
        asm volatile("movw %w0, %%fs" : : "r"(VIDEO_SEGMENT));
        graphics_controller(1, 0x0F);  // enable set/reset, all planes
    }
    ~Planar() {
        graphics_controller(1, 0x00);
        graphics_controller(8, 0xFF);
    }
    Planar(const Planar&) = delete;
    Planar& operator=(const Planar&) = delete;

    void span(int x0, int x1, int y, uint8_t color) {
        if (color != color_) {
            graphics_controller(0, color);
            color_ = color;
        }
        uint16_t row = (uint16_t)(y * BYTES_PER_LINE);
        uint16_t first = (uint16_t)(row + (x0 >> 3)), last = (uint16_t)(row + (x1 >> 3));
        uint8_t head = (uint8_t)(0xFF >> (x0 & 7)), tail = (uint8_t)(0xFF << (7 - (x1 & 7)));
        if (first == last) {
            masked(first, (uint8_t)(head & tail));
            return;
        }
        masked(first, head);
        if (last - first > 1) {
            set_mask(0xFF);
            fill(first + 1u, (uint16_t)(last - first - 1));
        }
        masked(last, tail);
    }

    void pixel(int x, int y, uint8_t color) { span(x, x, y, color); }

    // The whole screen up one console row (16 lines), through the latches.
    void scroll_text_row();

private:
    void set_mask(uint8_t mask) {
        if (mask != mask_) {
            graphics_controller(8, mask);
            mask_ = mask;
        }
    }
    // The read loads the latches, which keep the bits outside the mask.
    void masked(uint16_t offset, uint8_t mask) {
        set_mask(mask);
        uint32_t at = offset;
        asm volatile("movb %%fs:(%0), %%al\n\tmovb %%al, %%fs:(%0)" : : "r"(at) : "eax", "memory");
    }
    void fill(uint32_t offset, uint16_t count) {
        uint32_t n = count;
        asm volatile("pushw %%es\n\tmovw %%fs, %%ax\n\tmovw %%ax, %%es\n\trep stosb\n\tpopw %%es"
                     : "+D"(offset), "+c"(n)
                     :
                     : "eax", "memory");
    }

    uint8_t color_ = 0xFF;  // not a colour: the first span sets it
    uint8_t mask_ = 0;      // not a mask in use: the first span sets it
};

}  // namespace pc::dos
