/*
 * Runs 16-bit x86 code on the Unicorn library and turns its callbacks into calls on CpuHandlers.
 * create() maps guest memory and registers the hooks; run() starts the engine at CS:IP, and the
 * hooks then count instructions and serve ports, interrupts and video memory. Both sides share
 * fields of RealModeCpu: run() clears the stop request, the exception and the error text before
 * starting, and reads them afterwards to pick a Stop value or rethrow.
 */
#include "vpc/cpu/real_mode_cpu.h"

#include <stdlib.h>
#include <string.h>
#include <unicorn/unicorn.h>

namespace vpc {

// Owns the library handle; uc stays null until uc_open() succeeds, which is what the destructor
// tests.
struct RealModeCpu::Engine {
    uc_engine* uc = nullptr;
    uc_hook code = 0, in = 0, out = 0, intr = 0, invalid = 0;
    ~Engine() {
        if (uc) uc_close(uc);
    }
};

namespace {

// Indexed by CpuReg, so the order must follow that enum exactly.
constexpr int reg_ids[int(CpuReg::count)] = {
    UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI, UC_X86_REG_EDI,
    UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_CS,  UC_X86_REG_DS,  UC_X86_REG_ES,  UC_X86_REG_SS,
    UC_X86_REG_FS,  UC_X86_REG_GS,  UC_X86_REG_EIP, UC_X86_REG_EFLAGS};

// What State holds, a register to a slot.
constexpr int state_ids[] = {
    UC_X86_REG_EAX,   UC_X86_REG_EBX,   UC_X86_REG_ECX,   UC_X86_REG_EDX,   UC_X86_REG_ESI,   UC_X86_REG_EDI,
    UC_X86_REG_EBP,   UC_X86_REG_ESP,   UC_X86_REG_EIP,   UC_X86_REG_EFLAGS, UC_X86_REG_CS,   UC_X86_REG_DS,
    UC_X86_REG_ES,    UC_X86_REG_SS,    UC_X86_REG_FS,    UC_X86_REG_GS,    UC_X86_REG_CR0,   UC_X86_REG_IDTR,
    UC_X86_REG_GDTR,  UC_X86_REG_LDTR,  UC_X86_REG_TR,    UC_X86_REG_FP0,   UC_X86_REG_FP1,   UC_X86_REG_FP2,
    UC_X86_REG_FP3,   UC_X86_REG_FP4,   UC_X86_REG_FP5,   UC_X86_REG_FP6,   UC_X86_REG_FP7,   UC_X86_REG_FPSW,
    UC_X86_REG_FPCW,  UC_X86_REG_FPTAG, UC_X86_REG_FIP,   UC_X86_REG_FDP,   UC_X86_REG_FOP,   UC_X86_REG_XMM0,
    UC_X86_REG_XMM1,  UC_X86_REG_XMM2,  UC_X86_REG_XMM3,  UC_X86_REG_XMM4,  UC_X86_REG_XMM5,  UC_X86_REG_XMM6,
    UC_X86_REG_XMM7,  UC_X86_REG_MXCSR, UC_X86_REG_DR0,   UC_X86_REG_DR1,   UC_X86_REG_DR2,   UC_X86_REG_DR3,
    UC_X86_REG_DR6,   UC_X86_REG_DR7};
// save() walks this table and State::bytes with one index, so their lengths must agree.
static_assert(sizeof state_ids / sizeof state_ids[0] == RealModeCpu::State::registers);

}  // namespace

// The library's callbacks: each catches whatever the handler throws, keeps it
// for run() and stops; hooks that still run in the same translated block
// after a stop do nothing.
struct CpuHooks {
    // An exception must not unwind through the library's own frames. Only the first one is kept:
    // while pending_ is set, later handler calls in the same run are skipped.
    template <class F>
    static void guarded(RealModeCpu& cpu, F&& f) {
        if (cpu.pending_) return;
        try {
            f();
        } catch (...) {
            cpu.pending_ = std::current_exception();
            cpu.stop();
        }
    }

    // With executed_ at 100, run(3) sets stop_at_ to 103: three instructions are counted, and the
    // fourth finds 103 and stops before it executes.
    static void code(uc_engine* uc, uint64_t address, uint32_t, void* user) {
        RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
        // The hook runs before its instruction: stopping here leaves it undone
        // and uncounted.
        if (cpu.executed_ >= cpu.stop_at_ || cpu.stopping_) [[unlikely]] {
            // Stopped here, the library leaves the linear address in EIP.
            cpu.stopped_at_ = address;
            // Tells run() that IP has to be rebuilt from stopped_at_.
            cpu.stopped_in_hook_ = true;
            uc_emu_stop(uc);
            return;
        }
        ++cpu.executed_;
    }

    // A wide IN becomes one handler call per byte, lowest port first: a word read of port 60h puts
    // port 60h in bits 0-7 and 61h in bits 8-15. Once a stop is requested the handler is not
    // called and all ones come back.
    static uint32_t in(uc_engine*, uint32_t port, int size, void* user) {
        RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
        uint32_t value = 0xFFFFFFFFu;
        if (cpu.stopping_) return value;
        guarded(cpu, [&] {
            value = 0;
            for (int i = 0; i < size; ++i)
                value |= uint32_t(cpu.handlers_.in(cpu.handlers_.context, uint16_t(port + i))) << (8 * i);
        });
        return value;
    }

    // The mirror of in(): writing the word 1234h to port 3D4h sends 34h to 3D4h, then 12h to 3D5h.
    static void out(uc_engine*, uint32_t port, int size, uint32_t value, void* user) {
        RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
        if (cpu.stopping_) return;
        guarded(cpu, [&] {
            for (int i = 0; i < size; ++i)
                cpu.handlers_.out(cpu.handlers_.context, uint16_t(port + i), uint8_t(value >> (8 * i)));
        });
    }

    static void interrupt(uc_engine*, uint32_t vector, void* user) {
        RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
        if (cpu.stopping_) return;
        // An INT n leaves IP past its two bytes (INT3 one); anything else is
        // an exception the CPU raised.
        uint32_t at = uint32_t(cpu.get(CpuReg::cs)) * 16 + cpu.get(CpuReg::ip);
        const uint8_t* m = cpu.memory_;
        // For INT 21h at linear 1000h, `at` is 1002h and the two bytes before it are CD 21. The
        // `at` tests keep the look back from reading before the start of memory_.
        bool soft = (at >= 2 && m[at - 2] == 0xCD && m[at - 1] == vector) || (vector == 3 && at >= 1 && m[at - 1] == 0xCC);
        guarded(cpu, [&] { cpu.handlers_.interrupt(cpu.handlers_.context, uint8_t(vector), !soft); });
    }

    // Returning false leaves the access unresolved, so uc_emu_start() ends with an error; run()
    // then keeps this text instead of the library's generic one.
    static bool invalid(uc_engine*, uc_mem_type, uint64_t, int, int64_t, void* user) {
        RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
        cpu.error_ = "memory access outside the PC's address space";
        return false;
    }

    // `offset` counts from the start of the mapped window, not from address 0. Wide reads are
    // assembled from bytes, the lowest address in the lowest bits.
    static uint64_t video_read(uc_engine*, uint64_t offset, unsigned size, void* user) {
        RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
        uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value |= uint64_t(cpu.handlers_.video_read(cpu.handlers_.context, uint32_t(offset + i))) << (8 * i);
        return value;
    }

    static void video_write(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* user) {
        RealModeCpu& cpu = *static_cast<RealModeCpu*>(user);
        for (unsigned i = 0; i < size; ++i)
            cpu.handlers_.video_write(cpu.handlers_.context, uint32_t(offset + i), uint8_t(value >> (8 * i)));
    }
};

RealModeCpu::RealModeCpu(const CpuHandlers& handlers) : handlers_(handlers), engine_(std::make_unique<Engine>()) {}

// Every early return drops the unique_ptr, whose destructor releases whatever has been set up by
// then. The hooks keep the raw `self` pointer, so the object must stay at one address for the
// engine's whole life.
std::unique_ptr<RealModeCpu> RealModeCpu::create(const CpuHandlers& handlers, const char** error) {
    std::unique_ptr<RealModeCpu> cpu(new RealModeCpu(handlers));
    // aligned_alloc() wants a size that is a multiple of the alignment: 110000h is 272 pages of
    // 4096 bytes. The destructor releases it with free().
    cpu->memory_ = static_cast<uint8_t*>(aligned_alloc(4096, memory_size));
    if (!cpu->memory_) {
        *error = "out of memory";
        return nullptr;
    }
    memset(cpu->memory_, 0, memory_size);
    Engine& e = *cpu->engine_;
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &e.uc) != UC_ERR_OK) {
        e.uc = nullptr;
        *error = "the CPU emulator library cannot start";
        return nullptr;
    }
    void* self = cpu.get();
    // RAM is mapped in two pieces around the video window, 0-9FFFFh and C0000h-10FFFFh, each at
    // its own offset in memory_, so a linear address is also an index into memory_. The range 1, 0
    // (begin above end) makes a hook apply to every address.
    bool ok = uc_mem_map_ptr(e.uc, 0, video_base, UC_PROT_ALL, cpu->memory_) == UC_ERR_OK &&
              uc_mmio_map(e.uc, video_base, video_size, &CpuHooks::video_read, self, &CpuHooks::video_write, self) ==
                  UC_ERR_OK &&
              uc_mem_map_ptr(e.uc, video_base + video_size, memory_size - video_base - video_size, UC_PROT_ALL,
                             cpu->memory_ + video_base + video_size) == UC_ERR_OK &&
              uc_hook_add(e.uc, &e.code, UC_HOOK_CODE, (void*)&CpuHooks::code, self, 1, 0) == UC_ERR_OK &&
              uc_hook_add(e.uc, &e.in, UC_HOOK_INSN, (void*)&CpuHooks::in, self, 1, 0, UC_X86_INS_IN) == UC_ERR_OK &&
              uc_hook_add(e.uc, &e.out, UC_HOOK_INSN, (void*)&CpuHooks::out, self, 1, 0, UC_X86_INS_OUT) == UC_ERR_OK &&
              uc_hook_add(e.uc, &e.intr, UC_HOOK_INTR, (void*)&CpuHooks::interrupt, self, 1, 0) == UC_ERR_OK &&
              uc_hook_add(e.uc, &e.invalid, UC_HOOK_MEM_INVALID, (void*)&CpuHooks::invalid, self, 1, 0) == UC_ERR_OK;
    if (!ok) {
        *error = "the CPU emulator library refused the PC's memory map";
        return nullptr;
    }
    return cpu;
}

RealModeCpu::~RealModeCpu() {
    // The engine goes first because it maps memory_ directly; it must be closed before that memory
    // is freed.
    engine_.reset();
    free(memory_);
}

RealModeCpu::Stop RealModeCpu::run(uint64_t budget) {
    stop_at_ = executed_ + budget;
    stopping_ = false;
    pending_ = nullptr;
    error_ = "";
    uint64_t begin = uint64_t(get(CpuReg::cs)) * 16 + get(CpuReg::ip);
    in_run_ = true;
    stopped_in_hook_ = false;
    // The end address is never reached, and the zeros mean no time or instruction limit, so the
    // budget is enforced by the code hook alone.
    uc_err err = uc_emu_start(engine_->uc, begin, UINT64_MAX, 0, 0);
    in_run_ = false;
    // Turns the linear address back into an offset: 10105h with CS 1000h gives IP 0105h. This
    // comes before the rethrow, so the registers are right for a caller that catches the
    // exception.
    if (stopped_in_hook_) set(CpuReg::ip, uint16_t(stopped_at_ - uint64_t(get(CpuReg::cs)) * 16));
    // Tested before err, so a handler's exception wins over any library error from the same run.
    if (pending_) {
        std::exception_ptr e = pending_;
        pending_ = nullptr;
        std::rethrow_exception(e);
    }
    if (err != UC_ERR_OK) {
        if (!*error_) error_ = uc_strerror(err);
        return Stop::failed;
    }
    // Tested before the budget, so a stop() made during the last budgeted instruction still
    // reports `requested`.
    if (stopping_) return Stop::requested;
    if (executed_ >= stop_at_) return Stop::budget;
    uint32_t at = uint32_t(get(CpuReg::cs)) * 16 + get(CpuReg::ip);
    // After HLT (F4h) IP stands just past it, so the byte before CS:IP tells a halt apart.
    if (at >= 1 && memory_[at - 1] == 0xF4) return Stop::halted;
    return Stop::requested;
}

// Has an effect only during a run, since run() clears stopping_ when it starts.
void RealModeCpu::stop() {
    stopping_ = true;
    if (in_run_) uc_emu_stop(engine_->uc);
}

// States are compared with memcmp over whole slots, so bytes left over in a slot would make equal
// states differ.
void RealModeCpu::save(State* state) const {
    // Zeroed first: the library writes only a register's own width.
    memset(state->bytes, 0, sizeof state->bytes);
    int ids[State::registers];
    void* slots[State::registers];
    for (int i = 0; i < State::registers; ++i) {
        ids[i] = state_ids[i];
        slots[i] = state->bytes[i];
    }
    uc_reg_read_batch(engine_->uc, ids, slots, State::registers);
}

uint16_t RealModeCpu::get(CpuReg reg) const { return uint16_t(get32(reg)); }

uint32_t RealModeCpu::get32(CpuReg reg) const {
    // Starts at zero so that a register narrower than 32 bits reads with clear upper bits.
    uint32_t value = 0;
    uc_reg_read(engine_->uc, reg_ids[int(reg)], &value);
    return value;
}

void RealModeCpu::set(CpuReg reg, uint16_t value) {
    // Relies on cs to gs being contiguous in CpuReg.
    bool segment = reg >= CpuReg::cs && reg <= CpuReg::gs;
    bool ip = reg == CpuReg::ip;
    if (segment || ip) {
        uint32_t v = value;
        uc_reg_write(engine_->uc, reg_ids[int(reg)], &v);
        return;
    }
    // Only the low half: a 16-bit program's 32-bit registers keep their top.
    set32(reg, (get32(reg) & 0xFFFF0000u) | value);
}

void RealModeCpu::set32(CpuReg reg, uint32_t value) { uc_reg_write(engine_->uc, reg_ids[int(reg)], &value); }

}  // namespace vpc
