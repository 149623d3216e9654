/*
 * Turns fuzz input into port traffic, register transfers, data bytes, resets and time steps on a
 * virtual board, and checks the board against a small model. Each step takes an operation and its
 * arguments from the input, drives the board and updates the model: whether it is in reset, which
 * register values are known, and whether serial data is at a byte boundary. Raw port writes can
 * make the model unsure, and checks that depend on the lost knowledge are then skipped until a
 * reset or a full transfer restores it.
 */
#include "fuzz/wire_ops.h"

#include <string>

#include "VS1001.h"
#include "fuzz/check.h"
#include "runtime/pc.h"

namespace fuzz {
namespace {

// Virtual time one input may spend: keeps an execution short whatever it asks.
constexpr uint64_t time_budget_us = 30'000'000;
// A paced byte is given up after this long without DREQ.
constexpr int dreq_patience_ms = 2000;

// Masks for the byte on LPT_DATA; raw_data uses them to tell which part of the model a write
// upsets.
constexpr uint8_t marker = 0x20, sdi_clock = 0x10, sci_lines = 0x07;
constexpr int registers = 16;

// An input byte picks its operation modulo op_count, so 14 is Read. op_count must stay last, and
// reordering changes what saved inputs do.
enum Op : uint8_t {
    RawData,
    RawControl,
    Read,
    Pass,
    SciWriteOp,
    SciReadOp,
    Paced,
    Burst,
    HardReset,
    SoftResetOp,
    SineOn,
    SineOff,
    op_count
};

class WireRun {
public:
    WireRun(FuzzedDataProvider& in, vpc::Machine& machine, bool cold, MemFile& dump, WireTrace* trace)
        : in_(in), machine_(machine), dump_(dump), trace_(*trace), in_reset_(cold) {
        power_on(!cold);
    }

    // The budget is checked between steps, so the last step may run past it.
    void run() {
        while (in_.remaining_bytes() > 0 && machine_.clock().now() < time_budget_us) step();
    }

private:
    void step() {
        Op op = Op(in_.ConsumeIntegral<uint8_t>() % op_count);
        switch (op) {
        case RawData: raw_data(in_.ConsumeIntegral<uint8_t>()); break;
        case RawControl: raw_control(in_.ConsumeIntegral<uint8_t>()); break;
        case Read: {
            static const uint16_t ports[] = {LPT_DATA, LPT_STATUS, LPT_CONTROL, 0x37B};
            read(ports[in_.ConsumeIntegral<uint8_t>() % 4]);
            break;
        }
        case Pass: {
            // Mostly short steps, now and then up to a second.
            unsigned shift = in_.ConsumeIntegral<uint8_t>() % 21;
            machine_.clock().pass((uint64_t(1) << shift) + in_.ConsumeIntegral<uint8_t>());
            break;
        }
        case SciWriteOp: {
            int address = in_.ConsumeIntegral<uint8_t>() % registers;
            sci_write(address, in_.ConsumeIntegral<uint16_t>());
            break;
        }
        case SciReadOp: sci_read(in_.ConsumeIntegral<uint8_t>() % registers); break;
        case Paced:
        case Burst: {
            size_t n = size_t(in_.ConsumeIntegral<uint8_t>()) + 1;
            send(in_.ConsumeBytes<uint8_t>(n), op == Paced);
            break;
        }
        case HardReset: hard_reset(); break;
        case SoftResetOp: soft_reset(); break;
        case SineOn: {
            // Only this byte varies, from 48 to 119.
            uint8_t n = uint8_t(48 + in_.ConsumeIntegral<uint8_t>() % 72);
            send({0x53, 0xEF, 0x6E, n, 0, 0, 0, 0}, false);
            break;
        }
        case SineOff: send({0x45, 0x78, 0x69, 0x74, 0, 0, 0, 0}, false); break;
        default: break;
        }
    }

    uint8_t read(uint16_t port) {
        uint8_t value = pc::inportb(port);
        trace_.reads.push_back(value);
        return value;
    }

    // Resets the model, not the board. A warm board is expected to have its clock register set
    // already; after a reset every register is known to be 0.
    void power_on(bool warm) {
        for (int r = 0; r < registers; r++) {
            known_[r] = true;
            regs_[r] = 0;
        }
        if (warm) regs_[REG_CLOCKF] = CLOCK_WORD;
        sdi_aligned_ = true;
    }

    void raw_data(uint8_t value) {
        // Taken before the write, since edges show only by comparing old and new levels, and
        // straight from the port so that it adds nothing to the trace.
        uint8_t prev = machine_.lpt().read_data(machine_.clock().now());
        pc::outportb(LPT_DATA, value);
        if (in_reset_) return;
        // A stray SCI edge may have completed a transfer to any register.
        if ((prev ^ value) & sci_lines)
            for (bool& k : known_) k = false;
        // Writing 0x10 and then 0x00 drops the clock with the marker down, so the stream may be
        // inside a byte; a later 0x20 realigns it.
        if (value & marker) sdi_aligned_ = true;
        else if ((prev & sdi_clock) && !(value & sdi_clock)) sdi_aligned_ = false;
    }

    // Bit 0 low holds the board in reset. From a running board, 0x00 enters reset, 0x06 changes
    // nothing and 0x01 releases it; both changes start the model afresh.
    void raw_control(uint8_t value) {
        bool low = !(value & 1);
        pc::outportb(LPT_CONTROL, value);
        if (low == in_reset_) return;
        in_reset_ = low;
        power_on(false);
    }

    void hard_reset() {
        xReset();
        in_reset_ = false;
        power_on(false);
    }

    void sci_write(int address, uint16_t value) {
        SCIWrite(address, value);
        if (in_reset_) return;
        known_[address] = true;
        // The reset bit is expected to clear itself, so it is left out of the value a later read
        // must give. The other registers keep their modelled values.
        regs_[address] = address == REG_MODE ? uint16_t(value & ~MODE_RESET) : value;
    }

    void sci_read(int address) {
        uint16_t value = uint16_t(RegPeek(address));
        trace_.reads.push_back(uint8_t(value >> 8));
        trace_.reads.push_back(uint8_t(value));
        // The decode time advances on its own, so it can't be held to the last value written.
        if (in_reset_ || address == REG_DECODE_TIME || !known_[address]) return;
        FUZZ_CHECK(value == regs_[address], "register %d reads %04x after %04x was written",
                   address, unsigned(value), unsigned(regs_[address]));
    }

    void soft_reset() {
        // Going through sci_write and send keeps the model in step with the board during the
        // sequence.
        sci_write(REG_MODE, MODE_RESET);
        pc::delay(100);
        sci_write(REG_CLOCKF, CLOCK_WORD);
        pc::delay(10);
        send({0, 0}, false);
    }

    bool dreq() { return (read(LPT_STATUS) & 0x80) != 0; }

    void send(const std::vector<uint8_t>& bytes, bool paced) {
        // Writes still held from earlier steps must land before the dump is measured, or they
        // would count as part of this transfer.
        machine_.flush_held();
        size_t before = dump_.text().size();
        std::string sent;
        for (uint8_t byte : bytes) {
            if (paced && !wait_for_dreq()) break;
            // The count is cumulative, so it is taken afresh for each byte. Only paced bytes
            // promise no loss; a burst may overflow.
            uint64_t lost = machine_.board()->overflow_bytes();
            SDIWrite(byte);
            // Holds just the bytes written, so a paced send that gives up early is compared with
            // the part it sent.
            sent.push_back(char(byte));
            if (paced && !in_reset_)
                FUZZ_CHECK(machine_.board()->overflow_bytes() == lost,
                           "byte %zu of %zu, sent when DREQ asked for data, was lost", sent.size(),
                           bytes.size());
        }
        machine_.flush_held();  // the last byte's writes reach the board before the dump is read
        std::string_view intake = dump_.text().substr(before);
        if (in_reset_) {
            FUZZ_CHECK(intake.empty(), "a board in reset took %zu bytes in", intake.size());
        } else if (sdi_aligned_) {
            FUZZ_CHECK(intake == sent, "%zu bytes sent, %zu taken in (or other bytes)", sent.size(),
                       intake.size());
        }
        if (!in_reset_) sdi_aligned_ = true;  // the marker is up after every byte
    }

    bool wait_for_dreq() {
        for (int waited = 0; !dreq(); waited++) {
            // The budget ends the wait too, so a board that never asks for data can't stretch the
            // run.
            if (waited == dreq_patience_ms || machine_.clock().now() >= time_budget_us) return false;
            pc::delay(1);
        }
        return true;
    }

    FuzzedDataProvider& in_;
    vpc::Machine& machine_;
    MemFile& dump_;
    WireTrace& trace_;
    bool in_reset_;
    bool sdi_aligned_ = true;
    // regs_[r] is compared only while known_[r] is true. Neither array has an initialiser; the
    // constructor fills both through power_on.
    bool known_[registers];
    uint16_t regs_[registers];
};

}  // namespace

// cold must match the cold_board the machine was built with, or the model starts in the wrong
// reset state.
void run_wire_ops(FuzzedDataProvider& in, vpc::Machine& machine, bool cold, MemFile& dump,
                  WireTrace* trace) {
    WireRun(in, machine, cold, dump, trace).run();
}

// Bit 0 picks a cold board and the next two bits a port cost of 1 to 4 us: setup 10 is warm at 2
// us. The config points into log, dump and audio, which must outlive the machine.
vpc::MachineConfig wire_config(uint8_t setup, MemFile& log, MemFile& dump, AudioCapture& audio) {
    vpc::MachineConfig config;
    config.cold_board = setup & 1;
    config.io_us = 1 + (setup >> 1) % 4;
    config.board_log = log.get();
    config.sdi_dump = dump.get();
    config.audio = &audio;
    return config;
}

}  // namespace fuzz
