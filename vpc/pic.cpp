#include "vpc/pic.h"

#include "vpc/pc_ports.h"

namespace vpc {

int Pic::pending() const {
    uint8_t request = irr_ & uint8_t(~imr_);
    for (int irq = 0; irq < 8; ++irq) {
        uint8_t bit = uint8_t(1u << irq);
        if (isr_ & bit) return -1;  // one of higher priority is in service
        if (request & bit) return irq;
    }
    return -1;
}

uint8_t Pic::acknowledge(int irq) {
    uint8_t bit = uint8_t(1u << irq);
    irr_ &= uint8_t(~bit);
    isr_ |= bit;
    return uint8_t(base_ + irq);
}

uint8_t Pic::read(uint16_t port, uint64_t) {
    if (port == port::pic1_data) return imr_;
    return read_isr_ ? isr_ : irr_;
}

void Pic::write(uint16_t port, uint8_t value, uint64_t) {
    if (port == port::pic1_command) {
        if (value & 0x10) {  // ICW1
            icw4_ = value & 0x01;
            init_step_ = 2;
            imr_ = 0;
            isr_ = 0;
            irr_ = 0;
            return;
        }
        if (value & 0x08) {  // OCW3
            if (value & 0x02) read_isr_ = value & 0x01;
            return;
        }
        // OCW2: the EOIs; rotation is not modelled.
        uint8_t command = value >> 5;
        if (command == 1) {  // non-specific: the highest in service
            for (int irq = 0; irq < 8; ++irq) {
                if (isr_ & (1u << irq)) {
                    isr_ &= uint8_t(~(1u << irq));
                    break;
                }
            }
        } else if (command == 3) {
            isr_ &= uint8_t(~(1u << (value & 7)));
        }
        return;
    }
    switch (init_step_) {
    case 2:
        base_ = value & 0xF8;
        // ICW3 follows only for cascaded controllers, and this one stands alone.
        init_step_ = icw4_ ? 4 : 0;
        return;
    case 4:
        init_step_ = 0;
        return;
    default:
        imr_ = value;
    }
}

}  // namespace vpc
