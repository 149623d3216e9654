// One call of a service at high level: the caller's registers, and its flags
// where the service leaves them. A program's INT to a vector still the BIOS's
// is answered at once (the flags are the CPU's); a call that reached the BIOS
// area through a program's hook or a far call chained to it has an IRET frame
// on the stack, and the flags go into it.
#pragma once
#include <stdint.h>

#include <string>

#include "dosvm/guest_memory.h"
#include "vpc/cpu/real_mode_cpu.h"

namespace dosvm {

class ServiceCall {
public:
    using Reg = vpc::CpuReg;
    ServiceCall(vpc::RealModeCpu& cpu, const GuestMemory& memory, uint8_t vector, bool framed)
        : cpu_(cpu), memory_(memory), vector_(vector), framed_(framed) {}

    uint8_t vector() const { return vector_; }
    uint16_t get(Reg r) const { return cpu_.get(r); }
    void set(Reg r, uint16_t v) { cpu_.set(r, v); }
    uint16_t ax() const { return get(Reg::ax); }
    uint16_t bx() const { return get(Reg::bx); }
    uint16_t cx() const { return get(Reg::cx); }
    uint16_t dx() const { return get(Reg::dx); }
    uint8_t ah() const { return uint8_t(ax() >> 8); }
    uint8_t al() const { return uint8_t(ax()); }
    uint8_t bl() const { return uint8_t(bx()); }
    uint8_t dl() const { return uint8_t(dx()); }
    void set_al(uint8_t v) { set(Reg::ax, uint16_t((ax() & 0xFF00) | v)); }
    void set_ah(uint8_t v) { set(Reg::ax, uint16_t((ax() & 0x00FF) | v << 8)); }

    bool flag(uint16_t f) const { return flags() & f; }
    void set_flag(uint16_t f, bool on) {
        uint16_t v = flags();
        v = on ? uint16_t(v | f) : uint16_t(v & ~f);
        if (framed_)
            memory_.write16(frame() + 4, v);
        else
            cpu_.set(Reg::flags, v);
    }
    // DOS's way: carry clear, or set with the error in AX.
    void succeed() { set_flag(vpc::RealModeCpu::carry, false); }
    void fail(uint16_t error) {
        set(Reg::ax, error);
        set_flag(vpc::RealModeCpu::carry, true);
    }

    // The INT runs again when the program goes on (a wait for a key).
    void repeat() { cpu_.set(Reg::ip, uint16_t(cpu_.get(Reg::ip) - 2)); }

    // Where the program called from, CS:IP of its INT, as "1234:0105".
    std::string caller() const;

    const GuestMemory& memory() const { return memory_; }

private:
    uint32_t frame() const { return GuestMemory::linear(cpu_.get(Reg::ss), cpu_.get(Reg::sp)); }
    uint16_t flags() const { return framed_ ? memory_.read16(frame() + 4) : cpu_.get(Reg::flags); }

    vpc::RealModeCpu& cpu_;
    const GuestMemory& memory_;
    uint8_t vector_;
    bool framed_;
};

}  // namespace dosvm
