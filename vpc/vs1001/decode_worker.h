// Synthesis beside the emulation: the frames' samples, the output FIFO's
// contents, the audio path and the sink, on a thread of its own. The timeline
// decides everything that can be seen on the board (from the frame parser's
// answers alone) and tells this side what to do in order; the emulation waits
// only when it must hand the sink all that has played (a sync, the end of the
// run).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <thread>

#include "vpc/vs1001/audio_out.h"
#include "vpc/vs1001/command_queue.h"
#include "vpc/vs1001/feed_handle.h"
#include "vpc/vs1001/synthesis.h"

namespace vpc {
class AudioSink;
}

namespace vpc::vs1001 {

// On cache lines of its own: the decoding thread writes into it sample by
// sample, and nothing the emulation writes may share a line with it.
class alignas(64) DecodeWorker final : public Synthesis {
public:
    // `spins`: waits for the emulation's next batch a little before it sleeps.
    DecodeWorker(AudioSink* sink, bool spins);
    // Does what was asked, then ends the thread.
    ~DecodeWorker() override;
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // The frame parser's every step, repeated by the worker's own decoder.
    int step(FeedHandle& handle, size_t* count) override { return handle.parse(count); }
    void fed(const uint8_t* data, size_t count) override;
    void answered(int answer, size_t frame) override;
    void reopened() override;

    void set_mode(uint16_t mode) override;
    void set_volume(uint16_t vol) override;
    void set_rate(unsigned rate) override;
    void play(size_t count, unsigned heard) override;
    void sine(int step, uint64_t phase, size_t count, unsigned heard) override;
    void drop(size_t count) override;
    void flush() override;
    void settle() override;

private:
    enum class Kind : uint8_t { feed, call, reopen, mode, volume, rate, play, sine, drop, flush };
    struct Record {
        Kind kind;
        int8_t code;     // call: the parser's answer; sine: the table step; feed: the answer
                         // of a call made just before it (no_call: none)
        uint16_t bytes;  // feed: that many follow
        uint32_t a;
        uint64_t b, c;
    };
    // The thread is woken when this much waits for it (a dozen frames), or
    // when someone waits for it: a wake-up for every frame would cost more.
    static constexpr size_t batch = 16384;
    // About half a millisecond: the emulation's batches come a few tenths of
    // one apart when it runs flat out.
    static constexpr int spin_rounds = 20000;

    // A call that answered without a frame is kept back: mostly a feed comes
    // next, and the feed's record then carries it.
    static constexpr int8_t no_call = INT8_MIN;
    void put(Kind kind, uint32_t a = 0, uint64_t b = 0, uint64_t c = 0, int code = 0);
    void put_held_call();
    void put_record(const Record& r);
    void run();
    void act(const Record& r, const uint8_t* data);
    // The decoder's step the parser made with answer `code` (and a frame of that many samples).
    void call(int code, size_t frame);

    AudioOut out_;
    FeedHandle decoder_;
    // Larger than a core's own cache (a MiB here): the emulation then writes
    // lines the worker's core has let go, not ones it still holds. On the
    // 10-minute tone 7 % less wall time than with 256 KiB (512 KiB, 1 MiB:
    // 1-2 %; 8 MiB: no more than 2 MiB).
    CommandQueue<size_t(1) << 21> queue_;
    std::atomic<bool> stop_{false};
    bool out_of_step_ = false;
    int8_t held_call_ = no_call;  // the emulation's side: a frameless call not yet put
    std::thread thread_;
};

}  // namespace vpc::vs1001
