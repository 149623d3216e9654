#include "dosvm/dos_pc.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "dosvm/bios_setup.h"
#include "dosvm/dos_files.h"
#include "dosvm/dos_memory.h"
#include "dosvm/dos_services.h"
#include "dosvm/guest_memory.h"
#include "dosvm/idle_loop.h"
#include "dosvm/keyboard_bios.h"
#include "dosvm/program_loader.h"
#include "dosvm/run_error.h"
#include "dosvm/service_call.h"
#include "vpc/bios_video.h"
#include "vpc/cpu/real_mode_cpu.h"
#include "vpc/machine.h"
#include "vpc/pic.h"
#include "vpc/pit.h"
#include "vpc/vga_hardware.h"

namespace dosvm {

namespace {

using vpc::CpuReg;
using vpc::RealModeCpu;

constexpr uint16_t arena_start = 0x0100, arena_end = 0xA000;
constexpr size_t max_program_bytes = 0x9F000;
// With no instruction cost, the points where interrupts may come are this
// many instructions apart.
constexpr uint64_t untimed_slice = 100000;
constexpr uint64_t max_slice = 10'000'000;
constexpr uint64_t max_slice_us = 1'000'000;
// Where an idle loop polls, besides a port number: an int 16h status
// function (this | AH), or the tick through int 1Ah.
constexpr uint32_t int16_poll = 0x1600, tick_poll = 0x1A00;

std::string hex(unsigned value, int digits) {
    char text[16];
    snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The VGA's registers on the machine's port bus.
struct VgaPorts {
    vpc::VgaHardware* vga;
    uint8_t read(uint16_t port, uint64_t) { return vga->port_in(port); }
    void write(uint16_t port, uint8_t value, uint64_t) { vga->port_out(port, value); }
};

// The keyboard controller's status port: a byte from the keyboard is always
// there to read (the data port holds the last one), the controller is ready
// for a command, the self test passed; commands are taken and do nothing.
struct KeyboardStatus {
    uint8_t read(uint16_t, uint64_t) { return 0x15; }
    void write(uint16_t, uint8_t, uint64_t) {}
};

uint8_t bda_read(void* context, uint16_t offset) {
    return static_cast<uint8_t*>(context)[0x400 + (offset & 0xFF)];
}
void bda_write(void* context, uint16_t offset, uint8_t value) {
    static_cast<uint8_t*>(context)[0x400 + (offset & 0xFF)] = value;
}

bool read_program(const std::string& path, std::vector<uint8_t>* image, std::string* error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = path + ": " + strerror(errno);
        return false;
    }
    image->resize(max_program_bytes + 1);
    size_t n = fread(image->data(), 1, image->size(), f);
    bool failed = ferror(f);
    fclose(f);
    if (failed) {
        *error = path + ": cannot be read";
        return false;
    }
    if (n > max_program_bytes) {
        *error = path + ": too big for DOS's memory";
        return false;
    }
    image->resize(n);
    return true;
}

// The program's name as DOS would give it: its file's name, in upper case, on C.
std::string dos_name_of(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return "C:\\" + base;
}

class DosPc {
public:
    DosPc(vpc::Machine& machine, const DosRunConfig& config);
    int run();

private:
    static uint8_t port_in(void* self, uint16_t port) {
        DosPc& pc = *static_cast<DosPc*>(self);
        pc.idle_.event();
        pc.sync_time();
        uint8_t value = pc.machine_.in(port);
        pc.check_keyboard();
        if ((port == vpc::port::keyboard_data || port == vpc::port::keyboard_status) && pc.pass_over_idle_)
            pc.poll_done(port, value);
        return value;
    }
    static void port_out(void* self, uint16_t port, uint8_t value) {
        DosPc& pc = *static_cast<DosPc*>(self);
        pc.idle_.event();
        pc.sync_time();
        pc.machine_.out(port, value);
        if (port >= vpc::port::pit.first && port <= vpc::port::pit.last) [[unlikely]]
            pc.irq0_.arm(pc.pit_.next_irq_us());
        pc.check_keyboard();
    }
    // IRQ0 at the timer's edge, as a clock timer: a port access whose time
    // passes it ends the CPU's run right after its instruction, as does
    // running up to it, so the point it comes at is fixed by virtual time.
    static void timer_edge(void* self, uint64_t now_us) {
        DosPc& pc = *static_cast<DosPc*>(self);
        while (pc.pit_.next_irq_us() <= now_us) pc.pit_.take_irq();
        pc.pic_.raise(0);
        pc.irq0_.arm(pc.pit_.next_irq_us());
        pc.cpu_->stop();
    }
    // A key sent (by a timer that fired during an access): IRQ1, and the
    // run ends at this instruction.
    void check_keyboard() {
        uint32_t sent = machine_.keyboard().sent();
        if (sent == keyboard_seen_) [[likely]] return;
        keyboard_seen_ = sent;
        pic_.raise(1);
        cpu_->stop();
    }
    static uint8_t video_read(void* self, uint32_t offset) {
        DosPc& pc = *static_cast<DosPc*>(self);
        pc.idle_.event();
        return pc.vga_.mem_read(offset);
    }
    static void video_write(void* self, uint32_t offset, uint8_t value) {
        DosPc& pc = *static_cast<DosPc*>(self);
        pc.idle_.event();
        pc.vga_.mem_write(offset, value);
    }
    // A keyboard poll: when it is one of a loop's alike passes, the CPU stops
    // after it for a look at the state (pass_idle_loop).
    void poll_done(uint32_t site, uint32_t value) {
        if (idle_.poll(site, value)) [[unlikely]] {
            look_due_ = true;
            look_site_ = site;
            cpu_->stop();
        }
    }
    void pass_idle_loop();
    static void on_interrupt(void* self, uint8_t vector, bool fault) {
        static_cast<DosPc*>(self)->interrupt(vector, fault);
    }
    static void console(void* self, const char* bytes, int count) {
        static_cast<DosPc*>(self)->machine_.console_write(bytes, count);
    }

    // The instructions run since the last look become virtual time.
    void sync_time() {
        if (!cycles_) return;
        uint64_t n = cpu_->instructions();
        if (n < next_sync_) [[likely]] return;
        uint64_t us = n * 1000 / cycles_;
        uint64_t delta = us - instruction_us_;
        instruction_us_ = us;
        next_sync_ = ((us + 1) * cycles_ + 999) / 1000;
        machine_.clock().advance(delta);
        check_keyboard();
    }

    bool vector_is_bios(uint8_t vector) const {
        uint32_t at = uint32_t(vector) * 4;
        return mem_.read16(at) == bios_entry(vector) && mem_.read16(at + 2) == bios_segment;
    }
    void interrupt(uint8_t vector, bool fault);
    void service(uint8_t vector, bool framed);
    void video(ServiceCall& call);
    // As the CPU takes an interrupt: flags, CS and IP pushed, IF and TF
    // cleared, CS:IP from the vector.
    void deliver(uint8_t vector);
    // Nothing runs until the next interrupt or timer: its time passes at once.
    void idle();
    [[noreturn]] void unmodelled(const ServiceCall& call);
    std::string where() const {
        return hex(cpu_->get(CpuReg::cs), 4) + ":" + hex(cpu_->get(CpuReg::ip), 4);
    }

    vpc::Machine& machine_;
    DosRunConfig config_;
    std::unique_ptr<RealModeCpu> cpu_;
    GuestMemory mem_;
    vpc::VgaHardware& vga_;
    VgaPorts vga_ports_;
    KeyboardStatus keyboard_status_;
    vpc::Pit pit_;
    vpc::Pic pic_;
    KeyboardBios keyboard_;
    DosFiles files_;
    DosMemory arena_;
    DosServices dos_;
    uint64_t cycles_;
    uint64_t instruction_us_ = 0, next_sync_ = 0;
    uint32_t keyboard_seen_ = 0;
    bool waiting_ = false;  // in HLT or a BIOS wait for a key
    vpc::Clock::Timer irq0_;
    IdleLoop idle_;
    bool pass_over_idle_;
    bool look_due_ = false;
    uint32_t look_site_ = 0;  // a port, int16_poll | a function, or tick_poll
};


std::unique_ptr<RealModeCpu> open_cpu(void* self, uint8_t (*in)(void*, uint16_t),
                                      void (*out)(void*, uint16_t, uint8_t), void (*intr)(void*, uint8_t, bool),
                                      uint8_t (*vr)(void*, uint32_t), void (*vw)(void*, uint32_t, uint8_t)) {
    vpc::CpuHandlers h;
    h.context = self;
    h.in = in;
    h.out = out;
    h.interrupt = intr;
    h.video_read = vr;
    h.video_write = vw;
    const char* error = "";
    std::unique_ptr<RealModeCpu> cpu = RealModeCpu::create(h, &error);
    if (!cpu) throw RunError{error};
    return cpu;
}

DosPc::DosPc(vpc::Machine& machine, const DosRunConfig& config)
    : machine_(machine),
      config_(config),
      cpu_(open_cpu(this, &port_in, &port_out, &on_interrupt, &video_read, &video_write)),
      mem_{cpu_->memory()},
      vga_(machine.vga_hardware()),
      vga_ports_{&vga_},
      keyboard_(mem_),
      files_(machine.drives(), &console, this),
      arena_(mem_, arena_start, arena_end),
      dos_(DosContext{mem_, &machine.drives(), &files_, &arena_, &keyboard_, &console, this, time(nullptr)}),
      cycles_(config.cycles_per_ms),
      idle_(*cpu_),
      pass_over_idle_(config.pass_over_idle) {
    machine_.map_ports({vpc::port::pit}, pit_);
    machine_.map_ports({vpc::port::pic1}, pic_);
    machine_.map_ports({vpc::port::vga}, vga_ports_);
    machine_.map_ports({{vpc::port::keyboard_status, vpc::port::keyboard_status}}, keyboard_status_);
    machine_.move_bios_data(vpc::BiosDataArea{&bda_read, &bda_write, mem_.bytes});
    install_bios(mem_);
    keyboard_seen_ = machine_.keyboard().sent();
    vga_.set_clock(&machine_.clock());
    irq0_ = machine_.clock().add_timer(&timer_edge, this, pit_.next_irq_us());
}

int DosPc::run() {
    std::vector<uint8_t> image;
    std::string error;
    if (!read_program(config_.program, &image, &error)) throw RunError{error};
    LoadedProgram p;
    if (!load_program(mem_, arena_, image, dos_name_of(config_.program), config_.args, &p, &error))
        throw RunError{config_.program + ": " + error};
    dos_.set_psp(p.psp);
    cpu_->set(CpuReg::cs, p.cs);
    cpu_->set(CpuReg::ip, p.ip);
    cpu_->set(CpuReg::ss, p.ss);
    cpu_->set32(CpuReg::sp, p.sp);
    cpu_->set(CpuReg::ds, p.psp);
    cpu_->set(CpuReg::es, p.psp);
    cpu_->set32(CpuReg::ax, 0);
    cpu_->set32(CpuReg::bx, 0);
    cpu_->set32(CpuReg::cx, 0x00FF);
    cpu_->set32(CpuReg::dx, p.psp);
    cpu_->set32(CpuReg::flags, 0x0202);
    try {
        for (;;) {
            sync_time();
            check_keyboard();
            bool enabled = cpu_->get(CpuReg::flags) & RealModeCpu::interrupt_enable;
            int irq = pic_.pending();
            if (irq >= 0 && (enabled || waiting_)) {
                deliver(pic_.acknowledge(irq));
                waiting_ = false;
            }
            if (waiting_) {
                idle();
                continue;
            }
            uint64_t budget = untimed_slice;
            // An interrupt waits for IF: it comes at the first instruction
            // that sets it.
            if (irq >= 0 && !enabled) {
                budget = 1;
            } else if (cycles_) {
                // The first instruction at which the next event is due, from
                // the time the port accesses took and the instructions' own:
                // the same wherever the run stopped on the way (a realtime
                // run's pacing stops it more often).
                uint64_t now = machine_.clock().now(), next = machine_.clock().next_due();
                uint64_t io_us = now - instruction_us_, n = cpu_->instructions();
                budget = max_slice;
                if (next > now && next - now < max_slice_us) {
                    uint64_t due = ((next - io_us) * cycles_ + 999) / 1000;
                    budget = due > n ? due - n : 1;
                }
                if (budget > max_slice) budget = max_slice;
            }
            switch (cpu_->run(budget)) {
            case RealModeCpu::Stop::budget:
            case RealModeCpu::Stop::requested:
                if (look_due_) pass_idle_loop();
                break;
            case RealModeCpu::Stop::halted:
                if (!(cpu_->get(CpuReg::flags) & RealModeCpu::interrupt_enable))
                    throw RunError{"HLT with interrupts off at " + where() + ": the PC would stop here"};
                waiting_ = true;
                break;
            case RealModeCpu::Stop::failed:
                throw RunError{std::string("the CPU stopped at ") + where() + ": " + cpu_->error()};
            }
        }
    } catch (const ProgramExit& e) {
        sync_time();
        return e.status;
    }
}

void DosPc::pass_idle_loop() {
    look_due_ = false;
    sync_time();
    check_keyboard();
    if (pic_.pending() >= 0 || waiting_) {
        idle_.abandon();
        return;
    }
    vpc::Clock& clock = machine_.clock();
    uint64_t now = clock.now(), io_us = now - instruction_us_, n = cpu_->instructions();
    IdleLoop::Pass pass = idle_.look(io_us);
    if (!pass.instructions) return;
    // The passes that end before anything falls due: a timer, and for a
    // keyboard poll the end of a headless run at it; a port poll only while
    // the machine may take it quietly (not with the wire logged).
    uint64_t bound = clock.next_due();
    if (look_site_ < int16_poll) bound = clock.quiet_until();
    if (look_site_ != tick_poll && machine_.keyboard_stop_us() < bound) bound = machine_.keyboard_stop_us();
    auto end_of = [&](uint64_t count) -> unsigned __int128 {
        unsigned __int128 instructions = (unsigned __int128)(n + count * pass.instructions);
        unsigned __int128 us = cycles_ ? instructions * 1000 / cycles_ : 0;
        return (unsigned __int128)io_us + (unsigned __int128)count * pass.io_us + us;
    };
    // A pass that takes no time repeats for ever: left to run.
    if (end_of(1 << 20) == end_of(0)) return;
    uint64_t low = 0, high = uint64_t(1) << 32;
    while (low < high) {
        uint64_t mid = low + (high - low + 1) / 2;
        if (end_of(mid) < bound) low = mid;
        else high = mid - 1;
    }
    if (!low) {
        idle_.none_passed();
        return;
    }
    cpu_->count_passed(low * pass.instructions);
    sync_time();
    clock.advance_short_of_due(low * pass.io_us);
    idle_.passed(low);
}

void DosPc::idle() {
    idle_.event();
    uint64_t now = machine_.clock().now(), next = machine_.clock().next_due();
    if (next == vpc::Clock::never)
        throw RunError{"waits at " + where() + " for an interrupt that never comes"};
    if (next > now) machine_.clock().pass(next - now);
}

void DosPc::deliver(uint8_t vector) {
    idle_.event();
    uint16_t sp = uint16_t(cpu_->get(CpuReg::sp) - 6), ss = cpu_->get(CpuReg::ss);
    uint16_t flags = cpu_->get(CpuReg::flags);
    mem_.write16(GuestMemory::linear(ss, sp), cpu_->get(CpuReg::ip));
    mem_.write16(GuestMemory::linear(ss, uint16_t(sp + 2)), cpu_->get(CpuReg::cs));
    mem_.write16(GuestMemory::linear(ss, uint16_t(sp + 4)), flags);
    cpu_->set(CpuReg::sp, sp);
    cpu_->set(CpuReg::flags, uint16_t(flags & ~(RealModeCpu::interrupt_enable | RealModeCpu::trap)));
    uint32_t at = uint32_t(vector) * 4;
    cpu_->set(CpuReg::cs, mem_.read16(at + 2));
    cpu_->set(CpuReg::ip, mem_.read16(at));
}

void DosPc::interrupt(uint8_t vector, bool fault) {
    idle_.event();
    uint16_t cs = cpu_->get(CpuReg::cs), at = uint16_t(cpu_->get(CpuReg::ip) - 2);
    if (fault) {
        if (vector_is_bios(vector))
            throw RunError{"CPU exception " + hex(vector, 2) + "h" + (vector == 0 ? " (divide error)" : vector == 6 ? " (invalid opcode)" : "") +
                           " near " + where()};
        deliver(vector);
        cpu_->stop();
        return;
    }
    if (cs == bios_segment && at == uint16_t(vector * 4)) return service(vector, true);
    // The keyboard handler's own INT 9 hands its byte to the buffer.
    if (cs == bios_segment && at >= 0x400 && vector == 0x09) {
        keyboard_.store(uint8_t(cpu_->get(CpuReg::ax)));
        return;
    }
    if (vector_is_bios(vector)) {
        if (vector == 0x1C) return;  // the BIOS's user tick hook: an IRET
        if (vector != 0x08 && vector != 0x09) return service(vector, false);
    }
    deliver(vector);
    cpu_->stop();
}

void DosPc::unmodelled(const ServiceCall& call) {
    std::string function = hex(uint8_t(call.get(CpuReg::ax) >> 8), 2) + "h";
    throw RunError{"int " + hex(call.vector(), 2) + "h function " + function + " at " + call.caller() +
                   " is not modelled"};
}

void DosPc::video(ServiceCall& call) {
    vpc::VideoRegs r;
    r.ax = call.ax();
    r.bx = call.bx();
    r.cx = call.cx();
    r.dx = call.dx();
    if (!machine_.bios_video().int10(r)) unmodelled(call);
    call.set(CpuReg::ax, r.ax);
    call.set(CpuReg::bx, r.bx);
    call.set(CpuReg::cx, r.cx);
    call.set(CpuReg::dx, r.dx);
}

void DosPc::service(uint8_t vector, bool framed) {
    ServiceCall call(*cpu_, mem_, vector, framed);
    switch (vector) {
    case 0x10:
        return video(call);
    case 0x11:
        call.set(CpuReg::ax, mem_.read16(0x400 + bda_equipment));
        return;
    case 0x12:
        call.set(CpuReg::ax, mem_.read16(0x400 + bda_memory_kb));
        return;
    case 0x16: {
        // A headless run ends where the program waits for keys past its script.
        if (machine_.clock().now() >= machine_.keyboard_stop_us()) throw vpc::RunStopped{};
        bool waiting = false;
        if (!keyboard_.int16(call, &waiting)) unmodelled(call);
        if (waiting) {
            waiting_ = true;
            cpu_->stop();
        } else if (pass_over_idle_) {
            // The status functions are polls; what they answer is in RAM.
            uint8_t function = call.ah();
            if (function == 0x01 || function == 0x11 || function == 0x02 || function == 0x12)
                poll_done(int16_poll | function, uint32_t(call.get(CpuReg::ax)) << 1 | call.flag(RealModeCpu::zero));
        }
        return;
    }
    case 0x1A:
        if (call.ah() != 0x00) unmodelled(call);
        call.set(CpuReg::cx, mem_.read16(0x400 + bda_ticks + 2));
        call.set(CpuReg::dx, mem_.read16(0x400 + bda_ticks));
        call.set_al(mem_.read8(0x400 + bda_midnight));
        mem_.write8(0x400 + bda_midnight, 0);
        // A wait on the tick polls this; what it answers is in RAM.
        if (pass_over_idle_) poll_done(tick_poll, uint32_t(call.get(CpuReg::dx)));
        return;
    case 0x20:
        throw ProgramExit{0};
    case 0x21:
        if (!dos_.int21(call)) unmodelled(call);
        return;
    default:
        unmodelled(call);
    }
}

}  // namespace

std::string ServiceCall::caller() const {
    uint16_t cs, ip;
    if (framed_) {
        ip = memory_.read16(frame());
        cs = memory_.read16(frame() + 2);
    } else {
        cs = cpu_.get(Reg::cs);
        ip = cpu_.get(Reg::ip);
    }
    return hex(cs, 4) + ":" + hex(uint16_t(ip - 2), 4);
}

int run_dos_program(vpc::Machine& machine, const DosRunConfig& config) {
    DosPc pc(machine, config);
    return pc.run();
}

}  // namespace dosvm
