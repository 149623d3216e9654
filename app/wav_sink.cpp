/*
 * Streams stereo 16-bit frames into a WAV file, converting later sample rates to the first one.
 * Frames go through the resampler, when there is one, into a pending block on the caller's thread;
 * a full block is swapped across to a writer thread, which does nothing but write samples. The
 * header is written outside the lock, so it must come before that thread starts or after it is
 * joined. Ending runs in a fixed order: flush the filter, drain the blocks, then go back and
 * rewrite the header with the real sizes.
 */
#include "app/wav_sink.h"
#include <bit>

namespace app {

namespace {

static_assert(std::endian::native == std::endian::little, "WAV samples are written as they lie in memory");

constexpr uint32_t header_bytes = 44;
// RIFF sizes are 32 bits; audio past this is dropped rather than wrapping them.
constexpr uint64_t max_frames = (0xFFFFFFFFull - header_bytes) / 4;
// Frames per block handed to the writer: large enough that the two threads
// meet a few times a second, small enough to keep little in memory.
constexpr size_t block_frames = 32768;

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put_u16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

}  // namespace

// This header holds zero sizes and reserves the 44 bytes that finish() overwrites from offset 0,
// so the file must be at its start here.
WavSink::WavSink(FILE* file, SoxrResampler::Create create) : file_(file), create_(create) {
    write_header();
    pending_.reserve(2 * block_frames);
}

WavSink::~WavSink() { drain(); }

// The writer thread starts with the first block, so a sink without audio has none.
void WavSink::hand_over() {
    if (pending_.empty()) return;
    if (!writer_.joinable()) writer_ = std::thread(&WavSink::write_blocks, this);
    std::unique_lock<std::mutex> lock(mutex_);
    // full_ stays set until the writer's fwrite is done, so a slow disk holds the caller here
    // instead of letting blocks pile up.
    changed_.wait(lock, [this] { return !full_; });
    handed_.swap(pending_);
    full_ = true;
    lock.unlock();
    changed_.notify_all();
    pending_.clear();
}

void WavSink::write_blocks() {
    std::vector<int16_t> block;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return full_ || stop_; });
        // full_ is tested ahead of stop_, so a last block handed over just before the stop is
        // still written.
        if (!full_) return;
        block.swap(handed_);
        // Writing unlocked lets the caller go on filling its next block meanwhile.
        lock.unlock();
        fwrite(block.data(), 4, block.size() / 2, file_);
        block.clear();
        lock.lock();
        full_ = false;
        lock.unlock();
        changed_.notify_all();
    }
}

void WavSink::drain() {
    hand_over();
    if (!writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void WavSink::write_header() {
    unsigned rate = rate_ ? rate_ : default_rate;
    uint32_t data = uint32_t(frames_ * 4);
    uint8_t h[header_bytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                               'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 + data. At max_frames, 1073741812,
    // data is 4294967248 and the sum still fits 32 bits.
    put_u32(h + 4, 36 + data);
    put_u32(h + 16, 16);        // fmt chunk size
    put_u16(h + 20, 1);         // PCM
    put_u16(h + 22, 2);         // channels
    put_u32(h + 24, rate);
    put_u32(h + 28, rate * 4);  // bytes per second
    put_u16(h + 32, 4);         // bytes per frame
    put_u16(h + 34, 16);        // bits per sample
    put_u32(h + 40, data);
    fwrite(h, 1, sizeof h, file_);
}

void WavSink::write(const int16_t* frames, size_t count, unsigned rate) {
    if (finished_ || count == 0 || rate == 0) return;
    if (rate_ == 0) rate_ = in_rate_ = rate;
    // With a file at 44100, a switch to 48000 creates a resampler; a switch back flushes and drops
    // it, and frames pass straight through again.
    if (rate != in_rate_) {
        end_resampling();
        if (rate != rate_) {
            resampler_ = std::make_unique<SoxrResampler>(rate, rate_, create_);
            if (!resampler_->error().empty() && error_.empty())
                error_ = "cannot resample the audio at " + std::to_string(rate) + " Hz to the file's " +
                         std::to_string(rate_) + " Hz (libsoxr: " + resampler_->error() + "); that audio is missing";
        }
        in_rate_ = rate;
    }
    if (!resampler_) {
        put(frames, count);
        return;
    }
    scratch_.clear();
    resampler_->process(frames, count, &scratch_);
    put(scratch_.data(), scratch_.size() / 2);
}

// The filter's tail belongs to the audio before a rate change.
void WavSink::end_resampling() {
    if (!resampler_) return;
    scratch_.clear();
    resampler_->flush(&scratch_);
    put(scratch_.data(), scratch_.size() / 2);
    resampler_.reset();
}

void WavSink::put(const int16_t* frames, size_t count) {
    if (count == 0) return;
    // At the limit count becomes 0, and later audio adds nothing.
    if (frames_ + count > max_frames) count = size_t(max_frames - frames_);
    pending_.insert(pending_.end(), frames, frames + 2 * count);
    frames_ += count;
    if (pending_.size() >= 2 * block_frames) hand_over();
}

void WavSink::finish() {
    if (finished_) return;
    // Must precede drain(): the filter's tail still has to pass through the pending block.
    end_resampling();
    finished_ = true;
    drain();
    if (fseek(file_, 0, SEEK_SET) == 0) {
        write_header();
        fseek(file_, 0, SEEK_END);
    }
    fflush(file_);
}

}  // namespace app
