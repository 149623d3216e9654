// The virtual PC: one clock, the port bus, and the devices on it. Knows
// nothing of the programs that run on it.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <memory>
#include <string>
#include "vpc/audio_sink.h"
#include "vpc/bios_video.h"
#include "vpc/virtual_clock.h"
#include "vpc/drives.h"
#include "vpc/held_writes.h"
#include "vpc/keyboard.h"
#include "vpc/keyboard_poll.h"
#include "vpc/lpt_device.h"
#include "vpc/parallel_port.h"
#include "vpc/pc_ports.h"
#include "vpc/port_bus.h"
#include "vpc/port_kind.h"
#include "vpc/vga.h"
#include "vpc/vga_hardware.h"
#include "vpc/vs1001/board.h"

namespace vpc {

struct MachineConfig {
    uint32_t io_us = 1;  // cost of one port access
    // Data-port writes to the virtual board are held and handed over in runs,
    // each at its own time; off only to check that this changes nothing.
    bool batch_ports = true;
    // The board makes its samples on the machine's thread, not its worker's;
    // also only to check that this changes nothing.
    bool decode_inline = false;
    bool realtime = false;
    // Realtime: how far virtual time may run ahead of the wall clock before
    // the machine sleeps. A window's frames and keys and an audio device need
    // short slices; a headless run only ends on time (it waits at the end).
    uint64_t pace_slice_us = 20000;
    bool cold_board = false;
    PortKind port = PortKind::Virtual;
    LptDevice* real_port = nullptr;    // Ppdev or Io: the opened port, owned by the caller
    std::string drive_d;               // host directory for drive D; empty: none
    std::string drive_c;               // writable host directory for drive C; empty: C has nothing

    // Outputs, owned by the caller; null when not asked for.
    FILE* wire = nullptr;
    FILE* board_log = nullptr;
    FILE* sdi_dump = nullptr;
    FILE* vcd = nullptr;
    AudioSink* audio = nullptr;

    // Console bytes written before graphics is on go here, CP866 turned into
    // UTF-8 unless cp866_raw.
    FILE* text_out = stdout;
    bool cp866_raw = false;
};

// Thrown from a timer to end a run from outside the program (the end of a key
// script, a closed window). The front end catches it.
struct RunStopped {};

class Machine {
public:
    explicit Machine(const MachineConfig& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    uint8_t in(uint16_t port) {
        uint8_t value;
        if (port == port::keyboard_data && keyboard_poll_.poll(&value)) [[likely]] return value;
        if (held_.open()) [[unlikely]] return in_after_run(port);
        return read_port(port);
    }

    // A data-port write while a run is open is one store; everything that
    // could see the port, the board or the time hands the run over first.
    // The programs' writes take the same path inline (runtime/host/port_access.h).
    void out(uint16_t port, uint8_t value) {
        if (port == port::lpt1_data && held_.append(value)) [[likely]] return;
        out_now(port, value);
    }

    void delay(uint32_t ms);

    // Console output from the program: the screen's cells once graphics is on;
    // before, the text output and the text screen (as the BIOS's teletype).
    void console_write(const char* bytes, int count);
    // The text output's last line is open: bytes went there, the last not '\n'.
    bool text_line_open() const { return text_line_open_; }
    // The last console bytes written (CP866), a few lines' worth.
    const std::string& console_tail() const { return console_tail_; }

    // A headless run ends at the program's first keyboard read from this time on.
    void stop_at_keyboard_read(uint64_t at_us) {
        stop_on_keyboard_ = at_us;
        quiet_stop_ = at_us > Clock::never - io_us_ ? Clock::never : at_us + io_us_;
        allow_quiet_polls(true);
    }

    // The run is over: the board logs its last events, audio is flushed.
    void finish();

    Clock& clock() {
        flush_held();
        return clock_;
    }
    KeyboardController& keyboard() { return keyboard_; }
    Vga& vga() { return *vga_; }
    // The VGA as hardware, in text mode 3 from power on: the screen shows it
    // until the program's initgraph.
    VgaHardware& vga_hardware() { return *vga_hardware_; }
    BiosVideo& bios_video() { return bios_video_; }
    // The BIOS data area moves to `bda` (a CPU's guest memory at 0040:0000),
    // with what the BIOS kept there so far.
    void move_bios_data(const BiosDataArea& bda);
    Drives& drives() { return *drives_; }
    ParallelPort& lpt() {
        flush_held();
        return lpt_;
    }
    vs1001::Board* board() {  // null unless the port is virtual
        flush_held();
        return board_.get();
    }
    // Hands the held data-port writes to the port, each at its own time.
    void flush_held() { close_run(); }
    // The run-time's port write appends to the open run itself.
    HeldWrites& held_writes() { return held_; }
    // More devices on the port bus (a CPU's timer, interrupt controller, VGA).
    template <class Device>
    void map_ports(std::initializer_list<port::Range> ranges, Device& device) {
        bus_.map(ranges, device);
    }
    // When a headless run ends at the program's next wait for a key.
    uint64_t keyboard_stop_us() const { return stop_on_keyboard_; }
    // The run-time's keyboard read tries this poll itself first.
    const KeyboardPoll& keyboard_poll() const { return keyboard_poll_; }
    // A string of writes filled the open run: as after its last write one by
    // one, the run is handed over; a stream goes on writing, so another opens.
    void hand_over_full_run();
    // A write that the open run did not take.
    [[gnu::noinline]] void out_now(uint16_t port, uint8_t value);

private:
    uint8_t read_port(uint16_t port) {
        uint64_t t = clock_.now();
        uint8_t value = bus_.read(port, t);
        if (port == port::keyboard_data && t >= stop_on_keyboard_) throw RunStopped{};
        if (wire_) log_wire('R', port, value, t);
        clock_.advance(io_us_);
        return value;
    }
    // A run is valid only while nothing else moves the clock. A stream polls
    // once a byte and goes on writing: its run is opened again.
    uint8_t in_after_run(uint16_t port) {
        // A status read after a run (a stream's poll after its byte) is one
        // call of the device's, unless a timer falls due by the read's end or
        // the wire is logged. The run is open again before the call: nothing
        // else here could see it, and the call is then the last thing done.
        uint64_t t = clock_.now();
        int count = held_.count();
        // Mostly a stream's poll after a byte's writes, the next timer farther
        // off than the read and a full run after it.
        if (port != port::lpt1_status || count != vs1001::sdi_wire::writes || wire_ ||
            clock_.next_due() <= t + byte_poll_far_us_) [[unlikely]]
            return in_after_run_near(port, t, count, t + uint64_t(count + 1) * io_us_);
        return run_then_status(t, vs1001::sdi_wire::writes, t + byte_poll_us_, [] { return HeldWrites::capacity; });
    }
    // With a timer due soon after the read; or at it, or not a poll after writes.
    [[gnu::noinline]] uint8_t in_after_run_near(uint16_t port, uint64_t t, int count, uint64_t read_end);
    [[gnu::noinline]] uint8_t in_after_run_slow(uint16_t port);
    // The poll's read at t after `count` held writes, the run opened again
    // with room() writes, reckoned once the clock is at the read's end.
    template <class Room>
    uint8_t run_then_status(uint64_t t, int count, uint64_t read_end, Room room) {
        const uint8_t* run = held_.run();
        clock_.advance_short_of_due(read_end - t);
        // Quiet polls stay off: a run was open and is again, in the next
        // buffer: the board may check this run's writes at a later call.
        held_.open_run(room());
        // Batching is on only with the virtual board on the port.
        return lpt_.write_data_run_then_status(*board_, run, count, t, io_us_);
    }
    void log_wire(char direction, uint16_t port, uint8_t value, uint64_t t);
    // Quiet keyboard polls only while no run is open; never with a wire log,
    // nor with the port path's shortcuts off, and none at the end of the run.
    void allow_quiet_polls(bool allow) { clock_.set_quiet_bound(allow && batching_ && !wire_ ? quiet_stop_ : 0); }
    // Opens a run of as many writes as end before the next timer.
    void open_run();
    // How many writes the run opened now may hold.
    int run_room() const;
    // Hands the open run's writes over and closes it; true if it held any.
    [[gnu::noinline]] bool close_run();
    static void sync_board(void* self, uint64_t now_us);
    uint64_t board_sync_period() const;

    MachineConfig config_;
    Clock clock_;
    uint64_t io_us_;
    FILE* wire_;
    uint64_t stop_on_keyboard_ = Clock::never;
    uint64_t quiet_stop_ = Clock::never;  // the bound on quiet polls: the stop, one access on
    KeyboardController keyboard_;
    std::unique_ptr<Vga> vga_;
    std::unique_ptr<VgaHardware> vga_hardware_;
    uint8_t bios_data_[256] = {};  // the BIOS data area of the host build's console
    BiosVideo bios_video_;
    bool text_line_open_ = false;
    std::unique_ptr<Drives> drives_;
    std::unique_ptr<vs1001::Board> board_;
    ParallelPort lpt_;
    PortBus bus_;
    Clock::Timer board_sync_;
    bool finished_ = false;
    std::string console_tail_;

    HeldWrites held_;
    bool batching_;
    KeyboardPoll keyboard_poll_;
    uint64_t full_run_us_;  // a run as long as the buffer lasts this long
    uint64_t byte_poll_us_;      // a byte's writes and the poll after them
    uint64_t byte_poll_far_us_;  // those and a full run
};

}  // namespace vpc
