// A real-mode x86 CPU (16-bit code with the 386's operand and address size
// prefixes) over the PC's first megabyte. The emulator library behind it is
// this class's alone: nothing else sees its API, and no C++ exception crosses
// it (a handler's exception ends the run and comes out of run()).
//
// Instructions are counted exactly: virtual time and every event point are
// fixed by that count, never by the host's speed.
#pragma once
#include <stdint.h>

#include <string.h>

#include <exception>
#include <memory>

namespace vpc {

// What the CPU reaches besides RAM, as plain function pointers (no virtual
// call on the port path).
struct CpuHandlers {
    void* context = nullptr;
    uint8_t (*in)(void* context, uint16_t port) = nullptr;
    void (*out)(void* context, uint16_t port, uint8_t value) = nullptr;
    // An INT instruction (or a CPU exception: `fault`), with CS:IP past it.
    void (*interrupt)(void* context, uint8_t vector, bool fault) = nullptr;
    // The VGA window 0xA0000-0xBFFFF, by offset into it.
    uint8_t (*video_read)(void* context, uint32_t offset) = nullptr;
    void (*video_write)(void* context, uint32_t offset, uint8_t value) = nullptr;
};

enum class CpuReg { ax, bx, cx, dx, si, di, bp, sp, cs, ds, es, ss, fs, gs, ip, flags, count };

class RealModeCpu {
public:
    static constexpr uint32_t memory_size = 0x110000;  // 1 MB and the wrap-around past it
    static constexpr uint32_t video_base = 0xA0000, video_size = 0x20000;

    enum class Stop {
        budget,     // the instruction budget is spent
        requested,  // stop() from a handler
        halted,     // HLT: waits for an interrupt
        failed,     // the library refused to go on (error() says why)
    };

    // Null (and `error`) when the library cannot be opened or refuses the memory map.
    static std::unique_ptr<RealModeCpu> create(const CpuHandlers& handlers, const char** error);
    ~RealModeCpu();
    RealModeCpu(const RealModeCpu&) = delete;
    RealModeCpu& operator=(const RealModeCpu&) = delete;

    // Guest RAM; video memory is the handlers'.
    uint8_t* memory() { return memory_; }

    // Runs from CS:IP until `budget` more instructions have run, a handler
    // stops it, or HLT. A handler's exception is rethrown here.
    Stop run(uint64_t budget);
    // From a handler: the run ends before the next instruction.
    void stop();
    // Instructions run so far; inside a handler, the current one included.
    uint64_t instructions() const { return executed_; }
    const char* error() const { return error_; }

    // Everything an instruction can see of the CPU itself: the general,
    // segment, FPU and SSE registers, the flags, IP, the descriptor tables'
    // registers. Two points of a run with equal states (and equal memory)
    // run on alike.
    struct State {
        static constexpr int registers = 50;
        uint8_t bytes[registers][32];
        bool operator==(const State& other) const { return memcmp(bytes, other.bytes, sizeof bytes) == 0; }
    };
    void save(State* state) const;
    // Counts `n` instructions as run that the caller has proved would change
    // nothing but the count (a loop passed over).
    void count_passed(uint64_t n) { executed_ += n; }

    uint16_t get(CpuReg reg) const;
    void set(CpuReg reg, uint16_t value);
    uint32_t get32(CpuReg reg) const;  // the general registers' full width
    void set32(CpuReg reg, uint32_t value);

    static constexpr uint16_t carry = 0x0001, zero = 0x0040, interrupt_enable = 0x0200, trap = 0x0100;

private:
    struct Engine;
    explicit RealModeCpu(const CpuHandlers& handlers);
    friend struct CpuHooks;

    CpuHandlers handlers_;
    std::unique_ptr<Engine> engine_;
    uint8_t* memory_ = nullptr;
    uint64_t executed_ = 0;
    uint64_t stop_at_ = 0;
    bool stopping_ = false;
    bool in_run_ = false;
    bool stopped_in_hook_ = false;
    uint64_t stopped_at_ = 0;
    std::exception_ptr pending_;
    const char* error_ = "";
};

}  // namespace vpc
