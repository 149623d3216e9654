// The virtual VS1001 board behind the parallel port. It sees only what the
// port lines carry: data-port writes (SCI and SDI wires), the control port's
// reset bit, and answers on the status port (SO, DREQ). Everything that
// depends on time is brought up to `now_us` lazily, at the access that needs it.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <memory>

#include "vpc/invariant.h"
#include "vpc/lpt_device.h"
#include "vpc/vs1001/board_status.h"
#include "vpc/vs1001/registers.h"
#include "vpc/vs1001/sdi_receiver.h"
#include "vpc/vs1001/sdi_wire.h"
#include "vpc/vs1001/stream_window.h"

namespace vpc {
class AudioSink;
}

namespace vpc::vs1001 {

struct BoardOutputs {
    FILE* log = nullptr;       // board log, one event a line
    FILE* sdi_dump = nullptr;  // every byte taken in on SDI
    FILE* vcd = nullptr;       // the chip-side lines as a VCD waveform
    AudioSink* audio = nullptr;
    // Make the samples on the caller's thread even where the decode worker
    // could: tests check that this changes nothing.
    bool decode_inline = false;
    // The machine runs flat out, not paced to the wall clock: the decode
    // worker may spin a little before it sleeps, so that the emulation's next
    // batch finds it awake (a paced run would pay for the spinning when idle).
    bool flat_out = false;
};

class Board final : public LptDevice {
public:
    // cold: held in reset at power-on values until the reset line is raised.
    Board(bool cold, const BoardOutputs& outputs);
    ~Board() override;

    // The three handlers facing the bus, with levels as the PC port sees them.
    // A stream byte is eighteen data-port writes, so the common write (SDI
    // lines only, no waveform, out of reset) is decoded here inline.
    void write_data(uint8_t value, uint64_t now_us) override {
        check_unchecked();
        uint8_t prev = port_;
        port_ = value;
        if (!quiet_ || ((prev ^ value) & sci_lines)) {
            write_data_slow(prev, value, now_us);
            return;
        }
        uint8_t byte;
        if (sdi_.take(prev, value, &byte)) take_byte(byte, now_us);
    }
    // The same as that many write_data calls. The eighteen writes of an SDI
    // byte are taken in one step, a run of such bytes in one loop.
    void write_data_run(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) override;
    // A stream's byte and its poll in one step where the run is one; any
    // other run as its writes, then the read. Mostly the status is answered
    // before the writes are checked, and they are taken at a later call: so
    // `values` are to stay as they are as lpt_device.h says. Inline: most
    // polls of a stream only note where their writes are (stream_window.h).
    uint8_t write_data_run_then_status(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us) override {
        uint8_t status;
        if (count == sdi_wire::writes && window_.take_poll(values, now_us, step_us, &status)) [[likely]] return status;
        return poll(values, count, now_us, step_us);
    }
    uint8_t read_status(uint64_t now_us) override;
    // A stream's byte and its next poll: the eighteen writes of one SDI byte,
    // the first at `now_us`, then the status read after the last. False, with
    // nothing done, unless the writes are a well-formed byte the quiet path takes.
    bool sdi_byte_then_status(const uint8_t* writes, uint64_t now_us, uint64_t step_us, uint8_t* status);
    void write_control(uint8_t value, uint64_t now_us) override;
    // Takes the bytes and writes of the polls answered without looking, if
    // any: before anything else may write where the last poll's writes are.
    // Every other call does it first.
    void check_unchecked() {
        if (window_.holds()) [[unlikely]] take_window();
    }

    // Bring decoding and audio up to now (the realtime audio pump uses it).
    void sync(uint64_t now_us);
    // The run is over: last `sdi N`, `end`, audio flushed.
    void finish(uint64_t now_us);

    // Inspection, for tests and tools (a poll's writes not yet checked are
    // taken first).
    uint16_t reg(int index);
    int fifo_level();
    uint64_t overflow_bytes();
    bool in_reset();
    bool sine_active();
    // As of the board's last access: nothing is brought up to date for it.
    void status(BoardStatus* out);

private:
    static constexpr uint8_t sci_lines = sci_data | sci_clock | sci_select;

    void write_data_slow(uint8_t prev, uint8_t value, uint64_t now_us);
    void take_byte(uint8_t byte, uint64_t now_us);
    // The bytes of the link's that `count` writes from `now_us` on begin with,
    // each taken in one step; how many writes they were (18 a byte), 0 with
    // nothing done when the first eighteen are not one.
    int take_byte_writes(const uint8_t* writes, int count, uint64_t now_us, uint64_t step_us);
    template <class Take>
    int take_bytes(const uint8_t* writes, int count, uint64_t now_us, uint64_t step_us, Take take);
    // The poll's way when its run is not a byte that nothing watches.
    [[gnu::noinline]] uint8_t run_then_status(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us);
    // A poll the window did not answer: the board looks, and may open one.
    [[gnu::noinline]] uint8_t poll(const uint8_t* values, int count, uint64_t now_us, uint64_t step_us);
    // The poll's byte, where its status could depend on whether the writes are one.
    [[gnu::noinline]] uint8_t byte_then_status(const uint8_t* values, uint64_t now_us, uint64_t step_us);
    [[gnu::noinline]] void take_window();
    // Whether a byte's eighteen writes can be taken in one step here.
    bool bytes_whole() const;
    // The receiver and the port as the writes of bytes ending in `byte` leave them.
    void after_bytes(uint8_t byte, uint8_t last_write);
    void update_quiet();

    struct Impl;
    uint8_t port_ = 0;    // the data port's last value
    bool quiet_ = false;  // out of reset and no waveform asked for
    SdiReceiver sdi_;
    // Polls answered before their writes were checked: exact, as the status
    // could not depend on them (board.cpp).
    StreamWindow window_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vpc::vs1001
