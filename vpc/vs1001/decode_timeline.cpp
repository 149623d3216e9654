/*
 * Plays the stream forward as sample counts, deciding when each frame is decoded, when its samples
 * are heard and when the output runs dry. Bytes pushed into the input FIFO wake a starved decoder
 * through wake(); catch_up() then takes the due steps in order, refilling the output FIFO with
 * decode() or recording its end with stall(). drain_due() tells the synthesis what plays.
 * set_clock(), sine_on() and sine_off() catch up first, so that what came before plays under the
 * old settings.
 */
#include "vpc/vs1001/decode_timeline.h"

#include <stdio.h>

#include <algorithm>

#include "vpc/vs1001/board_log.h"
#include "vpc/vs1001/board_status.h"

namespace vpc::vs1001 {

DecodeTimeline::DecodeTimeline(AudioSink* sink, BoardLog* log, bool decode_inline, bool flat_out)
    : log_(log), synthesis_(make_synthesis(sink, decode_inline, flat_out)), decoder_(synthesis_.get()) {}

// push() has already stored the byte, so a level of 1 means the first one. Below 256 bytes only
// the times are set: a first byte at 5000 µs is looked at by 6000. From 256 on the decoder looks
// at once.
void DecodeTimeline::wake(uint64_t now_us) {
    if (fifo_.level() == 1) {  // the first byte since the decoder ran out
        wake_at_ = now_us + wake_us;
        if (wake_at_ < next_event_) next_event_ = wake_at_;
    }
    if (fifo_.level() >= wake_bytes) {
        if (now_us < wake_at_) wake_at_ = now_us;
        catch_up(now_us);
    }
}

void DecodeTimeline::flush_decoder() {
    fifo_.clear();
    // The samples of both counts are dropped from the synthesis before the counts are zeroed.
    synthesis_->drop(ring_count_ + held_count_);
    decoder_.reset();
    ring_count_ = 0;
    held_count_ = 0;
    starved_ = true;
    running_ = started_ = stalled_ = false;
    hunting_ = true;
    sine_ = false;
    next_event_ = never;
}

void DecodeTimeline::clear(uint64_t now_us) {
    if (now_us > last_now_) last_now_ = now_us;
    flush_audio();
    flush_decoder();
    nominal_us_ = played_at_rate_ = 0;
}

void DecodeTimeline::set_clock(uint16_t clockf, uint64_t now_us) {
    uint32_t units = assumed_clock_units(clockf);
    if (units == units_) return;
    catch_up(now_us);
    flush_audio();
    units_ = units;
    // What is left plays at the new speed from now on.
    if (running_ || sine_) clock_.start(last_now_, clock_.rate(), units_);
    catch_up(now_us);
}

// 66150 samples at 44100 Hz make 1500000 µs, which reads as 1 second. The cast wraps past 65535
// seconds. time_rate_ is 0 until a first frame has started the clock.
uint16_t DecodeTimeline::decode_time() const {
    uint64_t us = nominal_us_;
    if (time_rate_) us += played_at_rate_ * 1000000u / time_rate_;
    return uint16_t(us / 1000000u);
}

void DecodeTimeline::format(StreamFormat* out) const {
    if (hunting_ || sine_) {
        *out = StreamFormat{};
        return;
    }
    decoder_.last_format(out);
}

void DecodeTimeline::set_decode_time(uint16_t seconds) {
    nominal_us_ = uint64_t(seconds) * 1000000u;
    played_at_rate_ = 0;
}

void DecodeTimeline::sine_on(const SineSetting& setting, uint64_t now_us) {
    catch_up(now_us);
    flush_audio();
    // This clears sine_, so the tone is switched on only afterwards.
    flush_decoder();
    sine_ = true;
    sine_setting_ = setting;
    sine_phase_ = 0;
    set_path_rate(setting.rate);
    clock_.start(last_now_, setting.rate, units_);
}

void DecodeTimeline::sine_off(uint64_t now_us) {
    catch_up(now_us);
    flush_decoder();
}

void DecodeTimeline::start_clock(uint64_t at_us, unsigned rate) {
    if (rate != time_rate_) {
        // Samples counted at the old rate become microseconds here, because played_at_rate_ can be
        // read with one rate only.
        if (time_rate_) nominal_us_ += played_at_rate_ * 1000000u / time_rate_;
        played_at_rate_ = 0;
        time_rate_ = rate;
    }
    set_path_rate(rate);
    clock_.start(at_us, rate, units_);
    running_ = true;
}

void DecodeTimeline::set_path_rate(unsigned rate) {
    synthesis_->set_rate(rate);
}

size_t DecodeTimeline::drain_due(uint64_t now_us, size_t limit) {
    if (!ring_count_) return 0;
    // The total counts from the clock's start, so what has already played is taken off. With 700
    // due in all, 600 played and 40 in the ring, 40 play and the clock advances by 40.
    uint64_t total = clock_.due(now_us);
    if (total <= clock_.played()) return 0;
    uint64_t due = total - clock_.played();
    size_t count = size_t(std::min<uint64_t>(due, std::min(limit, ring_count_)));
    if (count) synthesis_->play(count, heard_rate(clock_.rate(), units_));
    ring_count_ -= count;
    clock_.advance(count);
    played_at_rate_ += count;
    if (count) started_ = true;
    return count;
}

void DecodeTimeline::flush_audio() {
    synthesis_->flush();
}

void DecodeTimeline::play_sine(uint64_t now_us) {
    uint64_t total = clock_.due(now_us);
    if (total <= clock_.played()) return;
    uint64_t due = total - clock_.played();
    clock_.advance(due);
    synthesis_->sine(sine_setting_.step, sine_phase_, size_t(due), heard_rate(sine_setting_.rate, units_));
    sine_phase_ += due;
}

uint64_t DecodeTimeline::dry_at() const { return clock_.time_of(clock_.played() + ring_count_); }

uint64_t DecodeTimeline::next_action() const {
    if (held_count_) return dry_at();
    if (starved_) return fifo_.empty() ? never : wake_at_;
    // When the output FIFO falls below its mark.
    size_t above = ring_count_ >= output_fifo ? ring_count_ - (output_fifo - 1) : 0;
    // With 1152 samples in the ring, above is 1152 - 511 = 641: once that many more have played,
    // 511 are left and decode() takes another frame.
    return clock_.time_of(clock_.played() + above);
}

// The ring is drained first because drain_due() sets started_, and only a stream that has begun to
// play counts as stalled. The underrun itself is counted when the next frame arrives.
void DecodeTimeline::stall(uint64_t at_us) {
    drain_due(at_us, ring_count_);
    running_ = false;
    stall_since_ = at_us;
    stalled_ = started_;
}

void DecodeTimeline::decode(uint64_t at_us) {
    drain_due(at_us, ring_count_);
    while (ring_count_ < output_fifo) {
        int before = fifo_.level();
        Mp3Decoder::Frame frame = decoder_.next(fifo_);
        if (fifo_.level() != before) last_pull_us_ = at_us;
        if (!frame.count) {
            // Whatever the FIFO still holds (a confused decoder gave up on it)
            // is looked at again straight away.
            starved_ = true;
            wake_at_ = at_us;
            return;
        }
        hunting_ = false;
        // The clock runs at one rate, so a frame at another stays out of ring_count_ until
        // catch_up() finds the ring dry and restarts the clock for it.
        if (ring_count_ && frame.rate != clock_.rate()) {
            held_count_ = frame.count;
            held_rate_ = frame.rate;
            return;
        }
        if (!ring_count_) {
            if (stalled_) ++underruns_;
            if (stalled_ && log_->on()) {
                char fields[24];
                snprintf(fields, sizeof fields, "%llu", (unsigned long long)((at_us - stall_since_) / 1000u));
                log_->event(at_us, "underrun", fields);
            }
            stalled_ = false;
            start_clock(at_us, frame.rate);
        }
        ring_count_ += frame.count;
    }
}

// Every step happens at its own time, in order, whenever catch_up is called:
// so what the board does depends on the bytes and their times only, never on
// when or how often someone looks.
void DecodeTimeline::catch_up(uint64_t now_us) {
    if (now_us < last_now_) now_us = last_now_;
    last_now_ = now_us;
    if (sine_) {
        play_sine(now_us);
        next_event_ = never;
        return;
    }
    for (;;) {
        if (starved_ && running_) {
            // The output runs dry before the decoder has more for it.
            uint64_t dry = dry_at();
            // On a tie the dry moment goes first: the stall is then recorded before a decode at
            // the same time can end it.
            if (dry <= now_us && dry <= next_action()) {
                stall(dry);
                continue;
            }
        }
        uint64_t at = next_action();
        if (at > now_us) break;
        if (held_count_) {
            drain_due(at, ring_count_);
            start_clock(at, held_rate_);
            ring_count_ += held_count_;
            held_count_ = 0;
        }
        starved_ = false;
        decode(at);
    }
    drain_due(now_us, ring_count_);
    next_event_ = next_action();
}

}  // namespace vpc::vs1001
