#include "vpc/vs1001/decode_timeline.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "vpc/audio_sink.h"
#include "vpc/vs1001/board_log.h"

namespace vpc::vs1001 {

DecodeTimeline::DecodeTimeline(AudioSink* sink, BoardLog* log) : sink_(sink), log_(log) {}

void DecodeTimeline::wake(uint64_t now_us) {
    if (fifo_.level() >= wake_bytes) {
        catch_up(now_us);
    } else if (fifo_.level() == 1 && now_us + wake_us < next_event_) {
        next_event_ = now_us + wake_us;
    }
}

void DecodeTimeline::flush_decoder() {
    fifo_.clear();
    decoder_.reset();
    ring_head_ = ring_count_ = 0;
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

uint16_t DecodeTimeline::decode_time() const {
    uint64_t us = nominal_us_;
    if (time_rate_) us += played_at_rate_ * 1000000u / time_rate_;
    return uint16_t(us / 1000000u);
}

void DecodeTimeline::set_decode_time(uint16_t seconds) {
    nominal_us_ = uint64_t(seconds) * 1000000u;
    played_at_rate_ = 0;
}

void DecodeTimeline::sine_on(const SineSetting& setting, uint64_t now_us) {
    catch_up(now_us);
    flush_audio();
    flush_decoder();
    sine_ = true;
    sine_setting_ = setting;
    sine_phase_ = 0;
    path_.set_rate(setting.rate);
    clock_.start(last_now_, setting.rate, units_);
}

void DecodeTimeline::sine_off(uint64_t now_us) {
    catch_up(now_us);
    flush_decoder();
}

void DecodeTimeline::start_clock(uint64_t at_us, unsigned rate) {
    if (rate != time_rate_) {
        if (time_rate_) nominal_us_ += played_at_rate_ * 1000000u / time_rate_;
        played_at_rate_ = 0;
        time_rate_ = rate;
    }
    path_.set_rate(rate);
    clock_.start(at_us, rate, units_);
    running_ = true;
}

void DecodeTimeline::append(const int16_t* samples, size_t count) {
    count = std::min(count, ring_size - ring_count_);
    for (size_t i = 0; i < count; ++i) {
        size_t at = (ring_head_ + ring_count_ + i) & (ring_size - 1);
        ring_[2 * at] = samples[2 * i];
        ring_[2 * at + 1] = samples[2 * i + 1];
    }
    ring_count_ += count;
}

size_t DecodeTimeline::drain_due(uint64_t now_us, size_t limit) {
    if (!ring_count_) return 0;
    uint64_t total = clock_.due(now_us);
    if (total <= clock_.played()) return 0;
    uint64_t due = total - clock_.played();
    size_t count = size_t(std::min<uint64_t>(due, std::min(limit, ring_count_)));
    size_t left = count;
    while (left) {
        size_t piece = std::min(left, ring_size - ring_head_);
        emit(ring_ + 2 * ring_head_, piece, clock_.rate());
        ring_head_ = (ring_head_ + piece) & (ring_size - 1);
        left -= piece;
    }
    ring_count_ -= count;
    clock_.advance(count);
    played_at_rate_ += count;
    if (count) started_ = true;
    return count;
}

void DecodeTimeline::emit(const int16_t* samples, size_t count, unsigned rate) {
    if (!sink_) return;
    unsigned heard = heard_rate(rate, units_);
    if (sink_count_ && heard != sink_rate_) flush_audio();
    sink_rate_ = heard;
    while (count) {
        size_t piece = std::min(count, sink_chunk - sink_count_);
        int16_t* to = sink_buffer_ + 2 * sink_count_;
        memcpy(to, samples, piece * 2 * sizeof(int16_t));
        path_.process(to, piece);
        sink_count_ += piece;
        samples += 2 * piece;
        count -= piece;
        if (sink_count_ == sink_chunk) flush_audio();
    }
}

void DecodeTimeline::flush_audio() {
    if (sink_ && sink_count_) sink_->write(sink_buffer_, sink_count_, sink_rate_);
    sink_count_ = 0;
}

void DecodeTimeline::play_sine(uint64_t now_us) {
    uint64_t total = clock_.due(now_us);
    if (total <= clock_.played()) return;
    uint64_t due = total - clock_.played();
    clock_.advance(due);
    if (!sink_) {
        sine_phase_ += due;
        return;
    }
    int16_t block[256 * 2];
    while (due) {
        size_t piece = size_t(std::min<uint64_t>(due, 256));
        for (size_t i = 0; i < piece; ++i) {
            int16_t v = sine_sample(unsigned((sine_phase_ + i) * unsigned(sine_setting_.step)));
            block[2 * i] = block[2 * i + 1] = v;
        }
        emit(block, piece, sine_setting_.rate);
        sine_phase_ += piece;
        due -= piece;
    }
}

void DecodeTimeline::catch_up(uint64_t now_us) {
    if (now_us < last_now_) now_us = last_now_;
    last_now_ = now_us;
    next_event_ = never;
    if (sine_) {
        play_sine(now_us);
        return;
    }
    // When the decoder takes its next frame: now, unless the output FIFO fell
    // below its mark earlier than that.
    uint64_t decode_at = now_us;
    for (;;) {
        if (held_count_) {
            drain_due(now_us, ring_count_);
            if (ring_count_) {
                next_event_ = clock_.time_of(clock_.played() + ring_count_);
                return;
            }
            decode_at = clock_.time_of(clock_.played());
            start_clock(decode_at, held_rate_);
            append(held_, held_count_);
            held_count_ = 0;
            continue;
        }
        if (starved_) {
            drain_due(now_us, ring_count_);
            if (!ring_count_ && running_) {
                running_ = false;
                stall_since_ = clock_.time_of(clock_.played());
                stalled_ = started_;
            }
            if (fifo_.empty()) {
                if (ring_count_) next_event_ = clock_.time_of(clock_.played() + ring_count_);
                return;
            }
            starved_ = false;
            decode_at = now_us;
        } else if (ring_count_ >= output_fifo) {
            size_t limit = ring_count_ - (output_fifo - 1);
            size_t drained = drain_due(now_us, limit);
            if (drained < limit) {
                next_event_ = clock_.time_of(clock_.played() + (limit - drained));
                return;
            }
            decode_at = clock_.time_of(clock_.played());
        }

        int before = fifo_.level();
        Mp3Decoder::Frame frame = decoder_.next(fifo_);
        if (fifo_.level() != before) last_pull_us_ = decode_at;
        if (!frame.count) {
            starved_ = true;
            continue;
        }
        hunting_ = false;
        if (ring_count_ && frame.rate != clock_.rate()) {
            held_count_ = std::min(frame.count, held_size);
            memcpy(held_, frame.samples, held_count_ * 2 * sizeof(int16_t));
            held_rate_ = frame.rate;
            continue;
        }
        if (!ring_count_) {
            if (stalled_ && log_->on()) {
                char fields[24];
                snprintf(fields, sizeof fields, "%llu",
                         (unsigned long long)((decode_at - stall_since_) / 1000u));
                log_->event(decode_at, "underrun", fields);
            }
            stalled_ = false;
            start_clock(decode_at, frame.rate);
        }
        append(frame.samples, frame.count);
    }
}

}  // namespace vpc::vs1001
