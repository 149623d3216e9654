#include "dosvm/bios_setup.h"

#include "dosvm/bios_image.h"

namespace dosvm {

namespace {
constexpr uint16_t timer_entry = 0x400, keyboard_entry = 0x480;
}

uint16_t bios_entry(uint8_t vector) {
    if (vector == 0x08) return timer_entry;
    if (vector == 0x09) return keyboard_entry;
    return uint16_t(vector * 4);
}

void install_bios(const GuestMemory& m) {
    static_assert(sizeof bios_image <= 0x10000);
    memcpy(m.at(bios_segment, 0), bios_image, sizeof bios_image);
    for (int v = 0; v < 256; ++v) {
        m.write16(uint32_t(v) * 4, bios_entry(uint8_t(v)));
        m.write16(uint32_t(v) * 4 + 2, bios_segment);
    }
    // A PC's signature bytes: model (AT class) and the reset vector's far jump.
    m.write8(0xFFFFE, 0xFC);
    uint32_t bda = GuestMemory::linear(bda_segment, 0);
    m.write16(bda + bda_lpt1, 0x378);
    // One printer port, a VGA (80 columns colour), no diskette.
    m.write16(bda + bda_equipment, 0x4020);
    m.write16(bda + bda_memory_kb, 640);
    m.write16(bda + bda_key_head, bda_key_buffer);
    m.write16(bda + bda_key_tail, bda_key_buffer);
    m.write16(bda + bda_key_start, bda_key_buffer);
    m.write16(bda + bda_key_end, bda_key_buffer + 32);
}

}  // namespace dosvm
