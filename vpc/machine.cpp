#include "vpc/machine.h"

#include <inttypes.h>
#include <stdexcept>
#include <string>

#include "vpc/cp866.h"

namespace vpc {
namespace {

// The board checks a stream poll's writes some polls later (vs1001/stream_window.h).
static_assert(HeldWrites::kept_runs >= vs1001::StreamWindow::max_polls + 1);

// Audio reaches the sink as it falls due at every port access; this pump is
// for long delays only, and the device holds far more than one period. It
// need not run more often than the machine sleeps.
constexpr uint64_t board_sync_period_us = 20000;

std::unique_ptr<vs1001::Board> make_board(const MachineConfig& config) {
    if (config.port != PortKind::Virtual) return nullptr;
    vs1001::BoardOutputs outputs;
    outputs.log = config.board_log;
    outputs.sdi_dump = config.sdi_dump;
    outputs.vcd = config.vcd;
    outputs.audio = config.audio;
    outputs.decode_inline = config.decode_inline;
    outputs.flat_out = !config.realtime;
    return std::make_unique<vs1001::Board>(config.cold_board, outputs);
}

const MachineConfig& checked(const MachineConfig& config) {
    if (is_real_port(config.port) && !config.real_port)
        throw std::invalid_argument("vpc::Machine: real port kind without a port");
    return config;
}

}  // namespace

// Keeps audio flowing while the program sits in a long delay.
void Machine::sync_board(void* self, uint64_t now_us) {
    Machine& machine = *static_cast<Machine*>(self);
    machine.board()->sync(now_us);
    machine.board_sync_.arm(now_us + machine.board_sync_period());
}

Machine::Machine(const MachineConfig& config)
    : config_(checked(config)),
      io_us_(config.io_us),
      wire_(config.wire),
      vga_(std::make_unique<Vga>()),
      vga_hardware_(std::make_unique<VgaHardware>()),
      bios_video_(*vga_hardware_, BiosDataArea::over(bios_data_)),
      drives_(std::make_unique<Drives>(config.drive_d)),
      board_(make_board(config)),
      lpt_(config.cold_board),
      batching_(config.batch_ports && config.port == PortKind::Virtual),
      keyboard_poll_{&clock_, &keyboard_, config.io_us},
      full_run_us_(uint64_t(HeldWrites::capacity) * config.io_us),
      byte_poll_us_(uint64_t(vs1001::sdi_wire::writes + 1) * config.io_us),
      byte_poll_far_us_(byte_poll_us_ + full_run_us_) {
    if (!config.drive_c.empty()) drives_->set_drive_c(config.drive_c);
    bus_.map({port::lpt1}, lpt_);
    bus_.map({{port::keyboard_data, port::keyboard_data}}, keyboard_);
    // As a PC starts: text mode 3, on the screen until graphics is on.
    bios_video_.boot();
    vga_hardware_->set_clock(&clock_);
    vga_->show_hardware(vga_hardware_.get());
    if (board_) lpt_.plug(*board_);
    else if (is_real_port(config.port)) lpt_.plug(*config.real_port);
    clock_.set_realtime(config.realtime);
    // A real device keeps the clock's short default slice.
    if (!is_real_port(config.port)) clock_.set_pace_slice(config.pace_slice_us);
    if (config.realtime && board_)
        board_sync_ = clock_.add_timer(&sync_board, this, board_sync_period());
    allow_quiet_polls(true);
}

uint64_t Machine::board_sync_period() const {
    return config_.pace_slice_us > board_sync_period_us ? config_.pace_slice_us : board_sync_period_us;
}

Machine::~Machine() = default;

void Machine::delay(uint32_t ms) {
    flush_held();
    clock_.pass(uint64_t(ms) * 1000);
}

void Machine::out_now(uint16_t port, uint8_t value) {
    if (port == port::lpt1_data && batching_) {
        if (!held_.open()) open_run();
        if (held_.append(value)) return;
        // The last write of a run is the one after which the next timer fires.
        held_.append_last(value);
        close_run();
        return;
    }
    if (held_.open()) close_run();
    uint64_t t = clock_.now();
    bus_.write(port, value, t);
    if (wire_) log_wire('W', port, value, t);
    clock_.advance(io_us_);
}

uint8_t Machine::in_after_run_near(uint16_t port, uint64_t t, int count, uint64_t read_end) {
    if (port != port::lpt1_status || !count || wire_ || clock_.next_due() <= read_end) return in_after_run_slow(port);
    return run_then_status(t, count, read_end, [this] { return run_room(); });
}


uint8_t Machine::in_after_run_slow(uint16_t port) {
    bool streaming = close_run();
    uint8_t value = read_port(port);
    if (streaming) open_run();
    return value;
}

[[gnu::always_inline]] inline void Machine::open_run() {
    // The run opens where the board may still have a poll's writes to check.
    if (board_) board_->check_unchecked();
    held_.open_run(run_room());
    allow_quiet_polls(false);
}

[[gnu::always_inline]] inline int Machine::run_room() const {
    // The last write held is the one after which the next timer fires; a
    // timer already due fires after the first. Mostly the next timer is
    // farther off than a full run (with none armed, room is nearly 2^64):
    // no division then, and none that could overflow.
    uint64_t due = clock_.next_due(), now = clock_.now();
    uint64_t room = due > now ? due - now : 0;
    uint64_t count = HeldWrites::capacity;
    if (io_us_ && room < full_run_us_) {
        count = room / io_us_ + (room % io_us_ != 0);
        if (count < 1) count = 1;
    }
    return int(count);
}

void Machine::hand_over_full_run() {
    if (close_run()) open_run();
}

bool Machine::close_run() {
    // Closed before the port sees the writes: a timer that fires at the end
    // of the run finds nothing held.
    int count;
    const uint8_t* run = held_.close(&count);
    allow_quiet_polls(true);
    if (!count) return false;
    uint64_t t = clock_.now();
    lpt_.write_data_run(run, count, t, io_us_);
    if (wire_)
        for (int i = 0; i < count; ++i) log_wire('W', port::lpt1_data, uint8_t(run[i]), t + uint64_t(i) * io_us_);
    clock_.advance(uint64_t(count) * io_us_);
    return true;
}

void Machine::console_write(const char* bytes, int count) {
    if (count <= 0) return;
    constexpr size_t tail = 256;
    console_tail_.append(bytes, size_t(count));
    if (console_tail_.size() > tail) console_tail_.erase(0, console_tail_.size() - tail);
    if (vga_->graphics()) {
        vga_->write(bytes, count);
        return;
    }
    for (int i = 0; i < count; ++i) bios_video_.teletype(uint8_t(bytes[i]), 0x07);
    FILE* out = config_.text_out;
    if (!out) return;
    text_line_open_ = bytes[count - 1] != '\n';
    if (config_.cp866_raw) {
        fwrite(bytes, 1, size_t(count), out);
    } else {
        std::string utf8;
        utf8.reserve(size_t(count) * 2);
        for (int i = 0; i < count; ++i) append_cp866_as_utf8(utf8, uint8_t(bytes[i]));
        fwrite(utf8.data(), 1, utf8.size(), out);
    }
    fflush(out);
}

void Machine::move_bios_data(const BiosDataArea& bda) {
    for (uint16_t i = 0; i < sizeof bios_data_; ++i) bda.write(bda.context, i, bios_data_[i]);
    bios_video_.set_data_area(bda);
}

void Machine::finish() {
    flush_held();
    if (finished_) return;
    finished_ = true;
    if (board_) board_->finish(clock_.now());
    if (config_.audio) config_.audio->finish();
    if (wire_) fflush(wire_);
    clock_.wait_for_wall();
}

void Machine::log_wire(char direction, uint16_t port, uint8_t value, uint64_t t) {
    fprintf(wire_, "%" PRIu64 " %c %x %02x\n", t, direction, unsigned(port), unsigned(value));
}

}  // namespace vpc
