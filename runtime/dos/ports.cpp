#include "runtime/dos/dos.h"
#include "runtime/pc.h"

namespace pc {

namespace dos {
bool keyboard_read = false;
}

uint8_t inportb(uint16_t port) {
    if (port == 0x60) dos::keyboard_read = true;
    return dos::in8(port);
}

void outportb(uint16_t port, uint8_t value) {
    dos::out8(port, value);
}

}  // namespace pc
