/*
 * Makes the board's synthesis and holds the two kinds that start no thread of their own here. Both
 * take the same calls from the frame decoder; one only parses, so frame lengths still reach the
 * timeline without samples, and the other decodes and passes the samples to its output. In the
 * decoding kind, step() leaves a pointer that the answered() right after it uses, so no other step
 * may come between them.
 */
#include "vpc/vs1001/synthesis.h"

#include "vpc/audio_sink.h"
#include "vpc/vs1001/audio_out.h"
#include "vpc/vs1001/decode_worker.h"
#include "vpc/vs1001/feed_handle.h"

namespace vpc::vs1001 {
namespace {

// The frame decoder's own handle only says where the frames lie.
class Unheard final : public Synthesis {
public:
    int step(FeedHandle& handle, size_t* count) override { return handle.parse(count); }
    void fed(const uint8_t*, size_t) override {}
    void answered(int, size_t) override {}
    void reopened() override {}
    void set_mode(uint16_t) override {}
    void set_volume(uint16_t) override {}
    void set_rate(unsigned) override {}
    void play(size_t, unsigned) override {}
    void sine(int, uint64_t, size_t, unsigned) override {}
    void drop(size_t) override {}
    void flush() override {}
    void settle() override {}
};

// The frame decoder's own handle decodes, and its frames go straight out.
class InlineSynthesis final : public Synthesis {
public:
    explicit InlineSynthesis(AudioSink* sink) : out_(sink) {}

    int step(FeedHandle& handle, size_t* count) override { return handle.decode(&samples_, count); }
    void fed(const uint8_t*, size_t) override {}
    // A step without audio is answered with frame 0, so samples_, null before the first decoded
    // frame, is not passed on then.
    void answered(int, size_t frame) override {
        if (frame) out_.frame(samples_, frame, frame);
    }
    void reopened() override {}
    void set_mode(uint16_t mode) override { out_.set_mode(mode); }
    void set_volume(uint16_t vol) override { out_.set_volume(vol); }
    void set_rate(unsigned rate) override { out_.set_rate(rate); }
    void play(size_t count, unsigned heard) override { out_.play(count, heard); }
    void sine(int step, uint64_t phase, size_t count, unsigned heard) override {
        out_.sine(step, phase, count, heard);
    }
    void drop(size_t count) override { out_.drop(count); }
    void flush() override { out_.flush(); }
    void settle() override {}

private:
    const int16_t* samples_ = nullptr;  // the last step's frame
    AudioOut out_;
};

}  // namespace

// The null test must come first, because the next one calls the sink. A sink tied to one thread
// decodes inline even when decode_inline is false.
std::unique_ptr<Synthesis> make_synthesis(AudioSink* sink, bool decode_inline, bool flat_out) {
    if (!sink) return std::make_unique<Unheard>();
    if (decode_inline || !sink->writable_from_any_thread()) return std::make_unique<InlineSynthesis>(sink);
    return std::make_unique<DecodeWorker>(sink, flat_out);
}

}  // namespace vpc::vs1001
