#include "vpc/vs1001/board.h"

#include <stdio.h>

#include "vpc/invariant.h"
#include "vpc/vs1001/board_log.h"
#include "vpc/vs1001/decode_timeline.h"
#include "vpc/vs1001/registers.h"
#include "vpc/vs1001/sci_receiver.h"
#include "vpc/vs1001/sine_tone.h"
#include "vpc/vs1001/transfer_history.h"
#include "vpc/vs1001/vcd_signals.h"
#include "vpc/vs1001/vcd_writer.h"

namespace vpc::vs1001 {
namespace {

constexpr uint16_t warm_clockf = 0x9BF7;  // 7159 x 2 kHz, the board's crystal, doubler on
constexpr int dreq_room = 32;             // DREQ is high while the FIFO has this much room

char level(bool high) { return high ? '1' : '0'; }

}  // namespace

struct Board::Impl {
    Impl(bool cold, const BoardOutputs& outputs, SdiReceiver* receiver);

    void write_data(uint8_t prev, uint8_t value, uint64_t now);
    void write_control(uint8_t value, uint64_t now);
    uint8_t status() const { return uint8_t((dreq() ? status_dreq : 0) | so_bit()); }
    uint8_t so_bit() const { return sci.so_driven() && sci.so() ? 0 : status_so; }

    bool dreq() const { return !in_reset && (timeline.sine() || timeline.fifo_free() >= dreq_room); }
    void catch_up(uint64_t now) {
        timeline.catch_up(now);
        if (vcd) vcd_dreq(timeline.last_pull_us());
    }
    void catch_up_if_due(uint64_t now) {
        if (now >= timeline.next_event()) catch_up(now);
    }

    void sci_lines(uint8_t prev, uint8_t value, uint64_t now);
    // A byte in from SDI. Inline for a stream's bytes: nothing logged per
    // byte, no sine test, a stream already found.
    [[gnu::always_inline]] void sdi_byte(uint8_t byte, uint64_t now) {
        last8 = (last8 << 8) | byte;
        log.byte_taken();
        if (out.sdi_dump || vcd || timeline.sine() || timeline.hunting()) [[unlikely]] {
            // The sine test goes on until its exit pattern.
            if (timeline.sine() && !out.sdi_dump && last8 != sine_exit_pattern) return;
            sdi_byte_watched(byte, now);
            return;
        }
        accept(byte, now);
    }
    void sdi_byte_watched(uint8_t byte, uint64_t now);
    // A stream's bytes, with no SDI dump and no sine test, once a frame was found.
    bool stream_quiet() const { return !out.sdi_dump && !timeline.sine() && !timeline.hunting(); }
    [[gnu::always_inline]] void accept(uint8_t byte, uint64_t now) {
        if (!timeline.push(byte, now)) [[unlikely]] {
            ++lost;
            log.byte_lost();
            return;
        }
        log.byte_accepted(now);
    }
    uint16_t read_register(int address, uint64_t now);
    void write_register(int address, uint16_t value, uint64_t now);
    void power_on_registers(bool warm, uint64_t now);
    void receivers_idle();

    void vcd_so(uint64_t now) {
        if (vcd) vcd->set(SO, sci.so_driven() ? level(sci.so()) : 'z', now);
    }
    void vcd_dreq(uint64_t now) {
        if (vcd) vcd->set(DREQ, level(dreq()), now);
    }

    BoardOutputs out;
    BoardLog log;
    DecodeTimeline timeline;
    std::unique_ptr<VcdWriter> vcd;

    uint16_t regs[reg_count] = {};
    bool in_reset;
    bool finished = false;
    uint64_t lost = 0;

    SciReceiver sci;
    TransferHistory transfers;

    SdiReceiver& sdi;  // the Board's, decoded inline on the fast path
    uint64_t last8 = 0;  // the last eight bytes taken in, for the sine test
};

Board::Impl::Impl(bool cold, const BoardOutputs& outputs, SdiReceiver* receiver)
    : out(outputs), log(outputs.log), timeline(outputs.audio, &log, outputs.decode_inline, outputs.flat_out), in_reset(cold), sdi(*receiver) {
    power_on_registers(!cold, 0);
    if (outputs.vcd) {
        char initial[vcd_line_count];
        vcd_power_on(cold, initial);
        vcd = std::make_unique<VcdWriter>(outputs.vcd, initial);
    }
    if (cold) log.event(0, "hwreset");
}

void Board::Impl::power_on_registers(bool warm, uint64_t now) {
    for (uint16_t& r : regs) r = 0;
    if (warm) regs[reg_clockf] = warm_clockf;
    timeline.set_mode(regs[reg_mode]);
    timeline.set_volume(regs[reg_vol]);
    timeline.set_clock(regs[reg_clockf], now);
}

void Board::Impl::receivers_idle() {
    sci.idle();
    sdi.idle();
}

void Board::Impl::write_data(uint8_t prev, uint8_t value, uint64_t now) {
    catch_up_if_due(now);
    uint8_t changed = prev ^ value;
    if (!changed) return;
    if (vcd) vcd_port(*vcd, value, now);
    if (in_reset) return;
    if (changed & (sci_data | sci_clock | sci_select)) sci_lines(prev, value, now);
    uint8_t byte;
    if (sdi.take(prev, value, &byte)) sdi_byte(byte, now);
}

void Board::Impl::sci_lines(uint8_t prev, uint8_t value, uint64_t now) {
    switch (sci.take(prev, value)) {
    case SciReceiver::Event::none: break;
    case SciReceiver::Event::read: sci.answer(read_register(sci.address(), now)); break;
    case SciReceiver::Event::write: write_register(sci.address(), sci.value(), now); break;
    case SciReceiver::Event::so_moved: vcd_so(now); break;
    }
}

void Board::Impl::sdi_byte_watched(uint8_t byte, uint64_t now) {
    if (out.sdi_dump) fputc(byte, out.sdi_dump);
    if (timeline.sine()) {
        if (last8 == sine_exit_pattern) {
            timeline.sine_off(now);
            log.event(now, "sine-off");
            vcd_dreq(now);
        }
        return;
    }
    if (timeline.hunting()) {
        SineSetting sine = sine_start(last8);
        if (sine.rate) {
            if (log.on()) {
                char fields[32];
                snprintf(fields, sizeof fields, "%02x %u %u", sine.n, sine.rate, sine.tone());
                log.event(now, "sine-on", fields);
            }
            timeline.sine_on(sine, now);
            vcd_dreq(now);
            return;
        }
    }
    accept(byte, now);
    if (vcd) vcd_dreq(now);
}

uint16_t Board::Impl::read_register(int address, uint64_t now) {
    catch_up(now);
    uint16_t value = 0;
    if (address < reg_count) value = address == reg_decode_time ? timeline.decode_time() : regs[address];
    transfers.note(false, address, value, now);
    log.register_event(now, "sci-read", address, value);
    return value;
}

void Board::Impl::write_register(int address, uint16_t value, uint64_t now) {
    catch_up(now);
    transfers.note(true, address, value, now);
    log.register_event(now, "sci-write", address, value);
    if (address >= reg_count) return;
    switch (address) {
    case reg_mode:
        regs[reg_mode] = value & uint16_t(~mode_reset);
        timeline.set_mode(regs[reg_mode]);
        if (value & mode_reset) {
            // VOL and CLOCKF stay: they are registers, not decoder state.
            timeline.clear(now);
            log.event(now, "softreset");
        }
        break;
    case reg_clockf:
        regs[reg_clockf] = value;
        timeline.set_clock(value, now);
        break;
    case reg_decode_time:
        timeline.set_decode_time(value);
        break;
    case reg_vol:
        regs[reg_vol] = value;
        timeline.set_volume(value);
        break;
    default:
        regs[address] = value;
        break;
    }
    vcd_dreq(now);
}

void Board::Impl::write_control(uint8_t value, uint64_t now) {
    catch_up_if_due(now);
    bool low = !(value & control_run);
    if (low == in_reset) return;
    if (low) {
        catch_up(now);
        in_reset = true;
        log.event(now, "hwreset");
        timeline.clear(now);
        receivers_idle();
    } else {
        in_reset = false;
        timeline.clear(now);
        power_on_registers(false, now);
        receivers_idle();
    }
    if (vcd) {
        vcd->set(XRESET, level(!low), now);
        vcd_so(now);
        vcd_dreq(now);
    }
}

Board::Board(bool cold, const BoardOutputs& outputs) : impl_(std::make_unique<Impl>(cold, outputs, &sdi_)) {
    update_quiet();
}
Board::~Board() = default;

void Board::update_quiet() { quiet_ = !impl_->in_reset && !impl_->vcd; }

void Board::write_data_slow(uint8_t prev, uint8_t value, uint64_t now_us) { impl_->write_data(prev, value, now_us); }

// As write by write: the first falling clock starts the byte (the receiver
// is armed), the eighth (write 15) completes it, and the marker pair leaves
// the receiver armed again with the last bit shifted. Taking a byte leaves the
// receiver armed and the SCI lines low, so the bytes after it need only their
// own writes checked.
bool Board::bytes_whole() const { return quiet_ && sdi_.armed && !(port_ & sci_lines); }

void Board::after_bytes(uint8_t byte, uint8_t last_write) {
    sdi_.bits = 8;
    sdi_.shift = byte;
    port_ = last_write;
}

// The one loop that takes bytes whole: `take(byte, at)` for each, `at` the
// time of its write 15, until the writes are not a byte or take says to stop
// (false) after the one it took. A run's bytes, the sine test's and a poll's
// one byte differ only in what they do with a byte.
template <class Take>
[[gnu::always_inline]] inline int Board::take_bytes(const uint8_t* writes, int count, uint64_t now_us, uint64_t step_us,
                                                    Take take) {
    const uint8_t* next = writes;
    const uint8_t* end = writes + count;
    uint8_t byte = 0;
    while (end - next >= sdi_wire::writes && sdi_wire::byte_of(next, &byte)) {
        next += sdi_wire::writes;
        bool more = take(byte, now_us + sdi_wire::byte_done * step_us);
        now_us += sdi_wire::writes * step_us;
        if (!more) break;
    }
    if (next == writes) return 0;
    after_bytes(byte, next[-1]);
    return int(next - writes);
}

int Board::take_byte_writes(const uint8_t* writes, int count, uint64_t now_us, uint64_t step_us) {
    if (!bytes_whole()) return 0;
    Impl& impl = *impl_;
    int taken = 0;
    if (impl.timeline.sine() && !impl.out.sdi_dump) {
        // The sine test, with no SDI dump: a byte only counts and moves the
        // exit window on, which stays in registers until the exit or the end.
        uint64_t last8 = impl.last8;
        uint64_t counted = 0;
        bool exit = false;
        uint64_t exit_at = 0;  // when the exit pattern was complete, if it was
        uint8_t exit_byte = 0;
        taken = take_bytes(writes, count, now_us, step_us, [&](uint8_t byte, uint64_t at) {
            if (at >= impl.timeline.next_event()) [[unlikely]] {
                // What it logs comes after the bytes so far.
                impl.log.bytes_taken(counted);
                counted = 0;
                impl.catch_up(at);
            }
            last8 = last8 << 8 | byte;
            ++counted;
            if (last8 != sine_exit_pattern) [[likely]] return true;
            exit = true;
            exit_at = at;
            exit_byte = byte;
            return false;
        });
        impl.last8 = last8;
        impl.log.bytes_taken(counted);
        if (exit) impl.sdi_byte_watched(exit_byte, exit_at);
        if (taken) {
            writes += taken;
            count -= taken;
            now_us += uint64_t(taken) * step_us;
        }
    }
    return taken + take_bytes(writes, count, now_us, step_us, [&](uint8_t byte, uint64_t at) {
               impl.catch_up_if_due(at);
               impl.sdi_byte(byte, at);
               return true;
           });
}

void Board::write_data_run(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
    check_unchecked();
    int i = 0;
    while (i < count) {
        if (count - i >= sdi_wire::writes) {
            int taken = take_byte_writes(values + i, count - i, now_us, step_us);
            if (taken) {
                i += taken;
                now_us += uint64_t(taken) * step_us;
                continue;
            }
        }
        write_data(values[i], now_us);
        ++i;
        now_us += step_us;
    }
}

bool Board::sdi_byte_then_status(const uint8_t* writes, uint64_t now_us, uint64_t step_us, uint8_t* status) {
    check_unchecked();
    if (!bytes_whole()) return false;
    Impl& impl = *impl_;
    bool took = take_bytes(writes, sdi_wire::writes, now_us, step_us, [&](uint8_t byte, uint64_t at) {
        impl.catch_up_if_due(at);
        impl.sdi_byte(byte, at);
        return false;
    });
    if (!took) return false;
    impl.catch_up_if_due(now_us + sdi_wire::writes * step_us);
    *status = impl.status();
    return true;
}

// The window's polls' writes, as the polls would have taken them: nothing
// looked at the board since, nothing was due in it.
void Board::take_window() {
    Impl& impl = *impl_;
    const StreamWindow& w = window_;
    int waiting = w.waiting();
    uint64_t step = w.step_us();
    uint8_t answered = w.status();
    int i = 0;
    // Mostly bytes, taken as the polls' quiet way would have.
    if (bytes_whole()) {
        uint8_t bytes[StreamWindow::max_polls + 1];
        unsigned faults = 0;
        for (int k = 0; k < waiting; ++k) faults |= sdi_wire::byte_faults(w.writes(k), &bytes[k]);
        if (!faults) [[likely]] i = waiting;
        else
            while (i < waiting && sdi_wire::byte_of(w.writes(i), &bytes[i])) ++i;
        if (i) {
            uint64_t last8 = impl.last8;
            for (int k = i > 8 ? i - 8 : 0; k < i; ++k) last8 = last8 << 8 | bytes[k];
            impl.last8 = last8;
            impl.timeline.push_quietly(bytes, i);
            impl.log.bytes_taken(uint64_t(i));
            after_bytes(bytes[i - 1], sdi_wire::last_level(bytes[i - 1]));
        }
    }
    if (i == waiting) [[likely]] {
        window_.close();
        return;
    }
    // From the first that is not a byte, each as its writes and its poll.
    const uint8_t* writes[StreamWindow::max_polls + 1];
    uint64_t at[StreamWindow::max_polls + 1];
    int rest = 0;
    for (; i < waiting; ++i, ++rest) {
        writes[rest] = w.writes(i);
        at[rest] = w.at(i);
    }
    window_.close();
    for (int k = 0; k < rest; ++k) {
        uint8_t status = run_then_status(writes[k], sdi_wire::writes, at[k], step);
        KUVO_ASSERT(status == answered);
        (void)status;
    }
    (void)answered;
}

// A stream's poll answers before it looks at its byte's writes, which were
// stored just now one byte at a time: a load of them at once would wait until
// they reach the cache. They are checked later instead, when they long have.
// This is exact because nothing the writes could be changes the status: out
// of reset, no sine test nor hunt (nothing else starts one), the SCI select
// low before them (a transfer needs sixteen clocks before it can drive SO or
// write a register; eighteen writes have at most nine falling clocks), and
// the SDI receiver armed (nine falling clocks complete one byte at most), with
// nothing due in the board before the read, and a byte more or less not
// moving the FIFO's room across DREQ's 32. Nothing else looks at the board
// meanwhile: every call of it takes the writes first, as they would have been
// taken then. The polls after it are answered the same while the writes of
// each end with the select low: no transfer then spans two polls, so none
// does anything, and SO is let go at each read; and while the FIFO's room
// would stay at 32 or more with as many bytes as the falling clocks of all
// the writes since could complete, eight a byte.
uint8_t Board::poll(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
    check_unchecked();
    // Every rare case tested first: a byte that nothing watches, with nothing
    // due in the board before the poll, the FIFO with room, the decoder not
    // waiting for it and no loss to log.
    Impl& impl = *impl_;
    uint64_t next_event = impl.timeline.next_event();
    if (count != sdi_wire::writes || !bytes_whole() || !impl.stream_quiet() ||
        now_us + sdi_wire::writes * step_us >= next_event || !impl.timeline.takes_quietly() ||
        impl.log.losses_pending()) [[unlikely]]
        return run_then_status(values, count, now_us, step_us);
    int free = impl.timeline.fifo_free();
    if (free == dreq_room) [[unlikely]] return byte_then_status(values, now_us, step_us);
    // Out of reset, no sine test: DREQ is the FIFO's room alone; SO is let go
    // while the SCI select is low.
    KUVO_ASSERT(impl.so_bit() == status_so);
    uint8_t status = uint8_t((free > dreq_room ? status_dreq : 0) | status_so);
    // The writes of this poll and of n polls after it have at most 9 (n + 1)
    // falling clocks: DREQ stays up while that many eighths of a byte fit in
    // the room above 32.
    int spare = free - dreq_room;
    int polls = spare > 0 ? (8 * spare + 7) / 9 - 1 : 0;
    if (polls > StreamWindow::max_polls) polls = StreamWindow::max_polls;
    if (values[sdi_wire::writes - 1] & sci_select) polls = 0;
    window_.open(values, now_us, step_us, status, polls, next_event - sdi_wire::writes * step_us);
    return status;
}

uint8_t Board::byte_then_status(const uint8_t* values, uint64_t now_us, uint64_t step_us) {
    Impl& impl = *impl_;
    bool took = take_bytes(values, sdi_wire::writes, now_us, step_us, [&](uint8_t byte, uint64_t) {
        impl.last8 = impl.last8 << 8 | byte;
        impl.log.byte_taken();
        impl.timeline.push_quietly(byte);
        return false;
    });
    if (!took) return run_then_status(values, sdi_wire::writes, now_us, step_us);
    return uint8_t((impl.timeline.fifo_free() >= dreq_room ? status_dreq : 0) | impl.so_bit());
}

uint8_t Board::run_then_status(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) {
    uint8_t status;
    if (count == sdi_wire::writes && sdi_byte_then_status(values, now_us, step_us, &status)) return status;
    write_data_run(values, count, now_us, step_us);
    return read_status(now_us + uint64_t(count) * step_us);
}

void Board::take_byte(uint8_t byte, uint64_t now_us) {
    impl_->catch_up_if_due(now_us);
    impl_->sdi_byte(byte, now_us);
}

uint8_t Board::read_status(uint64_t now_us) {
    check_unchecked();
    impl_->catch_up_if_due(now_us);
    return impl_->status();
}

void Board::write_control(uint8_t value, uint64_t now_us) {
    check_unchecked();
    impl_->write_control(value, now_us);
    update_quiet();
}

void Board::sync(uint64_t now_us) {
    check_unchecked();
    impl_->catch_up(now_us);
    impl_->timeline.flush_audio();
    impl_->timeline.settle();
}

void Board::finish(uint64_t now_us) {
    check_unchecked();
    Impl& s = *impl_;
    if (s.finished) return;
    s.finished = true;
    // What was due by the end is heard, though nobody looked since.
    sync(now_us);
    s.log.event(now_us, "end");
    if (s.vcd) s.vcd->finish(now_us);
    for (FILE* f : {s.out.log, s.out.sdi_dump, s.out.vcd})
        if (f) fflush(f);
}

uint16_t Board::reg(int index) {
    check_unchecked();
    if (index < 0 || index >= reg_count) return 0;
    return index == reg_decode_time ? impl_->timeline.decode_time() : impl_->regs[index];
}

int Board::fifo_level() {
    check_unchecked();
    return impl_->timeline.fifo_level();
}
uint64_t Board::overflow_bytes() {
    check_unchecked();
    return impl_->lost;
}
bool Board::in_reset() {
    check_unchecked();
    return impl_->in_reset;
}
bool Board::sine_active() {
    check_unchecked();
    return impl_->timeline.sine();
}

void Board::status(BoardStatus* out) {
    check_unchecked();
    const Impl& s = *impl_;
    BoardStatus& b = *out;
    b.in_reset = s.in_reset;
    b.dreq = s.dreq();
    b.fifo_level = s.timeline.fifo_level();
    b.fifo_capacity = InputFifo::capacity;
    b.sine = s.timeline.sine();
    b.playing = !s.in_reset && s.timeline.playing();
    s.timeline.format(&b.format);
    b.mode = s.regs[reg_mode];
    b.clockf = s.regs[reg_clockf];
    b.vol = s.regs[reg_vol];
    b.decode_time = s.timeline.decode_time();
    b.overflow_bytes = s.lost;
    b.underruns = s.timeline.underruns();
    s.transfers.copy_to(out);
}

}  // namespace vpc::vs1001
