// Everything behind the SDI receiver that depends on time: the input FIFO, the
// decoder, the 512-sample output FIFO draining at the stream's rate (scaled by
// CLOCKF against the crystal), DECODE_TIME, the sine test and the audio path.
// Time is brought forward only by catch_up(), which takes every step at the
// time it is due, so the result is the same however often it is called;
// next_event() says until when nothing visible (FIFO level, DREQ) can change,
// so the bus handlers skip it. The timeline counts samples; their values are
// the decode worker's, which may make them on another thread.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <memory>

#include "vpc/vs1001/input_fifo.h"
#include "vpc/vs1001/mp3_decoder.h"
#include "vpc/vs1001/output_clock.h"
#include "vpc/vs1001/sine_tone.h"
#include "vpc/vs1001/synthesis.h"

namespace vpc {
class AudioSink;
}

namespace vpc::vs1001 {

class BoardLog;
struct StreamFormat;

class DecodeTimeline {
public:
    static constexpr uint64_t never = UINT64_MAX;
    static constexpr size_t output_fifo = 512;

    // `decode_inline`: on the machine's thread even where the worker could;
    // `flat_out`: the machine is not paced to the wall clock.
    DecodeTimeline(AudioSink* sink, BoardLog* log, bool decode_inline, bool flat_out);

    uint64_t next_event() const { return next_event_; }
    void catch_up(uint64_t now_us);

    // False when the FIFO is full and the byte is lost.
    bool push(uint8_t byte, uint64_t now_us) {
        if (fifo_.full()) return false;
        fifo_.put(byte);
        if (starved_) wake(now_us);
        return true;
    }

    // Whether push takes a byte with nothing else to do: room, and no decoder
    // waiting for it; push_quietly then takes it.
    bool takes_quietly() const { return !fifo_.full() && !starved_; }
    void push_quietly(uint8_t byte) { fifo_.put(byte); }
    void push_quietly(const uint8_t* bytes, int count) { fifo_.put_all(bytes, count); }

    int fifo_level() const { return fifo_.level(); }
    int fifo_free() const { return fifo_.free(); }
    bool hunting() const { return hunting_; }
    bool sine() const { return sine_; }
    // When the decoder last took bytes out of the FIFO.
    uint64_t last_pull_us() const { return last_pull_us_; }
    // Samples are going out (a stream or the sine test).
    bool playing() const { return running_ || sine_; }
    uint32_t underruns() const { return underruns_; }
    // The stream's format once a frame of it has decoded; unknown before.
    void format(StreamFormat* out) const;

    // A reset: FIFO, decoder, output and DECODE_TIME cleared.
    void clear(uint64_t now_us);
    void set_mode(uint16_t mode) { synthesis_->set_mode(mode); }
    void set_volume(uint16_t vol) { synthesis_->set_volume(vol); }
    void set_clock(uint16_t clockf, uint64_t now_us);
    uint16_t decode_time() const;
    void set_decode_time(uint16_t seconds);

    void sine_on(const SineSetting& setting, uint64_t now_us);
    void sine_off(uint64_t now_us);

    // What has played so far goes to the sink as one chunk.
    void flush_audio();
    // Waits until the sink has it.
    void settle() { synthesis_->settle(); }

private:
    // A waiting decoder looks at new bytes once a feed chunk has come, or a
    // millisecond after the first: hunting through a long tag a byte at a time
    // would cost the decoder a call per byte.
    static constexpr int wake_bytes = 256;
    static constexpr uint64_t wake_us = 1000;

    void wake(uint64_t now_us);
    uint64_t dry_at() const;       // when the output FIFO runs empty
    uint64_t next_action() const;  // when the decoder acts next unless bytes come
    void stall(uint64_t at_us);
    void decode(uint64_t at_us);
    void flush_decoder();
    size_t drain_due(uint64_t now_us, size_t limit);
    void start_clock(uint64_t at_us, unsigned rate);
    void set_path_rate(unsigned rate);
    void play_sine(uint64_t now_us);

    BoardLog* log_;
    InputFifo fifo_;
    // On its own cache lines, away from the FIFO's count (written per byte):
    // the worker's thread writes into it sample by sample.
    std::unique_ptr<Synthesis> synthesis_;
    Mp3Decoder decoder_;
    OutputClock clock_;
    uint32_t units_ = board_crystal_units;

    size_t ring_count_ = 0;  // decoded samples not yet played
    // A frame at a new sample rate waits until the old rate's samples are out.
    size_t held_count_ = 0;
    unsigned held_rate_ = 0;

    bool starved_ = true;   // the decoder wants bytes the FIFO does not have
    bool running_ = false;  // the output clock runs: there are samples to play
    bool started_ = false;  // a frame of this stream has begun to play
    bool stalled_ = false;  // ran dry in mid-stream, since stall_since_
    bool hunting_ = true;   // no frame decoded since the last reset
    bool sine_ = false;
    uint64_t stall_since_ = 0;
    uint32_t underruns_ = 0;
    uint64_t wake_at_ = 0;  // when a starved decoder looks at the bytes that came
    uint64_t next_event_ = never;
    uint64_t last_now_ = 0;
    uint64_t last_pull_us_ = 0;

    SineSetting sine_setting_;
    uint64_t sine_phase_ = 0;

    // DECODE_TIME: µs at nominal rate before the current rate, plus samples since.
    uint64_t nominal_us_ = 0;
    uint64_t played_at_rate_ = 0;
    unsigned time_rate_ = 0;
};

}  // namespace vpc::vs1001
