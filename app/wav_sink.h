// The board's audio as a WAV file: 16-bit stereo PCM at the first rate
// written; later rates are resampled to it (libsoxr). The samples are
// written out on a thread of their own, in blocks, in the order they came;
// the header and the sizes on the caller's.
#pragma once
#include <stdio.h>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "app/soxr_resampler.h"
#include "vpc/audio_sink.h"

namespace app {

class WavSink : public vpc::AudioSink {
public:
    static constexpr unsigned default_rate = 44100;  // header rate of a file with no audio

    // `file` stays the caller's; it must be seekable for the sizes to be patched.
    // `create` stands in for libsoxr's (tests).
    explicit WavSink(FILE* file, SoxrResampler::Create create = nullptr);
    ~WavSink() override;  // what is not written yet still is, without the final header
    void write(const int16_t* frames, size_t count, unsigned rate) override;
    // Writes the final header; idempotent.
    void finish() override;
    // Only the board writes it.
    bool writable_from_any_thread() const override { return true; }
    // After finish(): what could not be written as it came, in one line
    // (audio at a rate libsoxr refused to resample is missing); empty if nothing.
    const std::string& error() const { return error_; }

private:
    void put(const int16_t* frames, size_t count);
    void end_resampling();
    void write_header();
    void hand_over();    // the pending block to the writer, once it took the last
    void drain();        // everything handed over is written, the writer gone
    void write_blocks();  // the writer thread

    FILE* file_;
    SoxrResampler::Create create_;
    std::string error_;     // the first refusal
    unsigned rate_ = 0;     // the header's; 0 until the first write
    unsigned in_rate_ = 0;  // of the last write
    uint64_t frames_ = 0;
    std::unique_ptr<SoxrResampler> resampler_;  // in_rate_ to rate_, while they differ
    std::vector<int16_t> scratch_;
    bool finished_ = false;

    std::vector<int16_t> pending_;  // the caller's block being filled
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int16_t> handed_;  // guarded: the block the writer is to write
    bool full_ = false;            // guarded: handed_ waits for the writer
    bool stop_ = false;            // guarded: no more blocks come
    std::thread writer_;
};

}  // namespace app
