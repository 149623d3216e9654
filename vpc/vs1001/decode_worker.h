// Synthesis and everything after it: the frames' samples, the output FIFO's
// contents, the audio path and the sink. The timeline decides everything that
// can be seen on the board (from the frame parser's answers alone) and tells
// this side what to do in order; on its own thread it does it there, and the
// emulation waits only when it must hand the sink all that has played (a sync,
// the end of the run). Without a thread every request acts at once: the
// frames then come decoded from the emulation's own decoder.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <memory>
#include <thread>

#include "vpc/vs1001/audio_out.h"
#include "vpc/vs1001/command_queue.h"
#include "vpc/vs1001/feed_handle.h"

namespace vpc {
class AudioSink;
}

namespace vpc::vs1001 {

// On cache lines of its own: the decoding thread writes into it sample by
// sample, and the input FIFO beside it is written byte by byte by the emulation.
class alignas(64) DecodeWorker {
public:
    DecodeWorker(AudioSink* sink, bool threaded);
    // Does what was asked, then ends the thread.
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    bool threaded() const { return thread_.joinable(); }

    // With a thread, the frame parser's every step, repeated by the worker's
    // own decoder: bytes fed, a call answered `answer` (giving a frame of
    // `frame` samples to the output FIFO, or none), a reopen.
    void feed(const uint8_t* data, size_t count);
    void call(int answer, size_t frame);
    void reopen();
    // Without a thread: a decoded frame.
    void frame(const int16_t* samples, size_t count) { out_.frame(samples, count, count); }

    void set_mode(uint16_t mode);
    void set_volume(uint16_t vol);
    void set_rate(unsigned rate);
    void play(size_t count, unsigned heard);
    void sine(int step, uint64_t phase, size_t count, unsigned heard);
    void drop(size_t count);
    // What has played so far goes to the sink as one chunk.
    void flush();
    // Waits until everything asked so far is done.
    void settle();

private:
    enum class Kind : uint8_t { feed, call, reopen, mode, volume, rate, play, sine, drop, flush };
    struct Record {
        Kind kind;
        int8_t code;     // call: the parser's answer; sine: the table step
        uint16_t bytes;  // feed: that many follow
        uint32_t a;
        uint64_t b, c;
    };
    // The thread is woken when this much waits for it (a dozen frames), or
    // when someone waits for it: a wake-up for every frame would cost more.
    static constexpr size_t batch = 16384;

    void put(Kind kind, uint32_t a = 0, uint64_t b = 0, uint64_t c = 0, int code = 0);
    void run();
    void act(const Record& r, const uint8_t* data);

    AudioOut out_;
    std::unique_ptr<FeedHandle> decoder_;  // with a thread only
    CommandQueue<> queue_;
    std::atomic<bool> stop_{false};
    bool out_of_step_ = false;
    std::thread thread_;
};

}  // namespace vpc::vs1001
