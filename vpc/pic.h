// The PC's interrupt controller (one 8259A, IRQ0-7): request, in-service and
// mask registers, the initialisation words, non-specific and specific EOI,
// and the OCW3 read of IRR or ISR. Edge triggered: a request is one bit.
#pragma once
#include <stdint.h>

namespace vpc {

class Pic {
public:
    uint8_t read(uint16_t port, uint64_t now_us);
    void write(uint16_t port, uint8_t value, uint64_t now_us);

    void raise(int irq) { irr_ |= uint8_t(1u << irq); }
    // The IRQ the CPU would be handed now (unmasked, above anything in
    // service), or -1.
    int pending() const;
    // The CPU takes it: its vector.
    uint8_t acknowledge(int irq);

    uint8_t mask() const { return imr_; }
    uint8_t in_service() const { return isr_; }

private:
    uint8_t irr_ = 0, isr_ = 0, imr_ = 0;
    uint8_t base_ = 0x08;
    int init_step_ = 0;  // the next ICW expected on the data port; 0: none
    bool icw4_ = false;
    bool read_isr_ = false;
};

}  // namespace vpc
