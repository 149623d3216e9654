/*
 * Turns the emulation's calls into records in queue_, which a second thread takes out in order and
 * carries out on its own decoder and audio output. A feed's bytes travel right behind its record.
 * An answer without a frame is held back to ride in the next feed's record; before a record of
 * another kind it is put on its own, so the order of calls is kept.
 */
#include "vpc/vs1001/decode_worker.h"

#include <stdio.h>

#include "vpc/invariant.h"

namespace vpc::vs1001 {

DecodeWorker::DecodeWorker(AudioSink* sink, bool spins) : out_(sink) {
    if (spins) queue_.set_reader_spin(spin_rounds);
    // The thread starts last, once the spin count it reads is set.
    thread_ = std::thread([this] { run(); });
}

// Everything is published before stop_ is set, so the thread still finds it and leaves only when
// no record is left. The extra wake reaches a reader that sleeps when publish() had nothing new to
// show.
DecodeWorker::~DecodeWorker() {
    put_held_call();
    queue_.publish();
    stop_.store(true);
    queue_.wake_reader();
    thread_.join();
}

void DecodeWorker::put(Kind kind, uint32_t a, uint64_t b, uint64_t c, int code) {
    put_held_call();
    put_record(Record{kind, int8_t(code), 0, a, b, c});
}

void DecodeWorker::put_held_call() {
    if (held_call_ == no_call) return;
    Record r{Kind::call, held_call_, 0, 0, 0, 0};
    held_call_ = no_call;
    put_record(r);
}

void DecodeWorker::put_record(const Record& r) {
    queue_.put(&r, sizeof r);
    // Bytes count as well as records, but fed() does not test the limit itself: a large feed is
    // shown with the next record put here, or when the ring lacks room.
    if (queue_.unpublished() >= batch) queue_.publish();
}

void DecodeWorker::fed(const uint8_t* data, size_t count) {
    // The record's count and the worker's buffer hold at most this.
    KUVO_ASSERT(count <= UINT16_MAX);
    Record r{Kind::feed, held_call_, uint16_t(count), 0, 0, 0};
    held_call_ = no_call;
    queue_.put(&r, sizeof r, data, count);
}

void DecodeWorker::answered(int answer, size_t frame) {
    // Every answer the library gives fits; a frameless one waits for the feed.
    KUVO_ASSERT(answer > no_call && answer <= INT8_MAX);
    if (!frame) {
        // After two frameless answers in a row the first becomes a call record and the second is
        // held.
        put_held_call();
        held_call_ = int8_t(answer);
        return;
    }
    put(Kind::call, uint32_t(frame), 0, 0, answer);
}
void DecodeWorker::reopened() { put(Kind::reopen); }
void DecodeWorker::set_mode(uint16_t mode) { put(Kind::mode, mode); }
void DecodeWorker::set_volume(uint16_t vol) { put(Kind::volume, vol); }
void DecodeWorker::set_rate(unsigned rate) { put(Kind::rate, rate); }
void DecodeWorker::play(size_t count, unsigned heard) { put(Kind::play, heard, count); }
void DecodeWorker::sine(int step, uint64_t phase, size_t count, unsigned heard) {
    put(Kind::sine, heard, phase, count, step);
}
void DecodeWorker::drop(size_t count) { put(Kind::drop, 0, count); }
void DecodeWorker::flush() { put(Kind::flush); }
void DecodeWorker::settle() {
    // The queue waits only for what was put, so a held call must go in first.
    put_held_call();
    queue_.settle();
}

void DecodeWorker::run() {
    uint8_t data[UINT16_MAX];
    while (queue_.wait_for_records(stop_)) {
        while (queue_.has_records()) {
            Record r;
            queue_.get(&r, sizeof r);
            if (r.kind == Kind::feed) queue_.get(data, r.bytes);
            act(r, data);
            // Marked only after act(), so that settle() cannot return while a record is still
            // being carried out.
            queue_.done();
        }
    }
}

void DecodeWorker::call(int code, size_t frame) {
    const int16_t* samples = nullptr;
    size_t count = 0;
    int answer = decoder_.decode(&samples, &count);
    if (answer != code || (frame && count != frame)) {
        // Cannot happen while the parser and the decoder agree; the
        // timeline is the parser's, so its frame plays, as silence if need be.
        if (!out_of_step_) fprintf(stderr, "vs1001: the decoder disagrees with the frame parser; audio may be cut\n");
        out_of_step_ = true;
    }
    // The frame keeps its full length whatever was decoded: with 1152 expected and none made, 0
    // samples are handed over for a frame of 1152.
    if (frame) out_.frame(samples, count < frame ? count : frame, frame);
}

void DecodeWorker::act(const Record& r, const uint8_t* data) {
    switch (r.kind) {
    case Kind::feed:
        if (r.code != no_call) call(r.code, 0);
        decoder_.feed(data, r.bytes);
        break;
    case Kind::call: call(r.code, r.a); break;
    case Kind::reopen: decoder_.reopen(); break;
    case Kind::mode: out_.set_mode(uint16_t(r.a)); break;
    case Kind::volume: out_.set_volume(uint16_t(r.a)); break;
    case Kind::rate: out_.set_rate(r.a); break;
    case Kind::play: out_.play(size_t(r.b), r.a); break;
    case Kind::sine: out_.sine(r.code, r.b, size_t(r.c), r.a); break;
    case Kind::drop: out_.drop(size_t(r.b)); break;
    case Kind::flush: out_.flush(); break;
    }
}

}  // namespace vpc::vs1001
