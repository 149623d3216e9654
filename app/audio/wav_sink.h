// The board's audio as a WAV file: 16-bit stereo PCM at the first rate
// written; later rates are resampled to it (libsoxr). The samples are
// written out on a thread of their own, in blocks, in the order they came;
// the header and the sizes on the caller's. The header goes out once the
// rate is known. A file that can seek gets its sizes at the end, as found on
// disk, so they match the samples even on a full disk; past 32-bit sizes it
// becomes RF64 (EBU Tech 3306). One that cannot keeps the sizes "unknown"
// (all ones), which readers take as "up to the end".
#pragma once
#include <stdio.h>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "app/audio/soxr_resampler.h"
#include "vpc/audio_sink.h"

namespace app {

class WavSink : public vpc::AudioSink {
public:
    static constexpr unsigned default_rate = 44100;  // header rate of a file with no audio

    // Most data a plain RIFF file holds: its sizes are 32 bits.
    static constexpr uint64_t max_riff_data = (0xFFFFFFFFull - 36) / 4 * 4;

    // `file` stays the caller's, written from where it stands; when
    // `seekable`, it must be open for reading too (the samples move up to
    // make room for an RF64 header). `max_data` is for tests; `create`
    // stands in for libsoxr's (tests).
    WavSink(FILE* file, bool seekable, uint64_t max_data = max_riff_data, SoxrResampler::Create create = nullptr);
    ~WavSink() override;  // what is not written yet still is, without the final header
    void write(const int16_t* frames, size_t count, unsigned rate) override;
    // Writes the final header; idempotent.
    void finish() override;
    // Only the board writes it.
    bool writable_from_any_thread() const override { return true; }
    // After finish(): what could not be written as it came, in one line
    // (audio at a rate libsoxr refused to resample is missing); empty if nothing.
    const std::string& error() const { return error_; }
    // The errno of the first write that failed, 0 if none.
    int write_error() const { return write_error_; }

private:
    void put(const int16_t* frames, size_t count);
    void end_resampling();
    void write_header(uint32_t riff_size, uint32_t data_size);
    void write_rf64_header(uint64_t data_bytes);
    bool make_room_for_rf64(uint64_t data_bytes);
    void hand_over();    // the pending block to the writer, once it took the last
    void drain();        // everything handed over is written, the writer gone
    void write_blocks();  // the writer thread

    FILE* file_;
    SoxrResampler::Create create_;
    std::string error_;     // the first refusal
    bool seekable_;
    uint64_t max_data_;
    off64_t start_ = 0;     // where the header is
    bool header_out_ = false;
    std::atomic<int> write_error_{0};
    unsigned rate_ = 0;     // the header's; 0 until the first write
    unsigned in_rate_ = 0;  // of the last write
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
