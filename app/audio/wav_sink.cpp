#include "app/audio/wav_sink.h"
#include <errno.h>
#include <string.h>
#include <algorithm>
#include <bit>

namespace app {

namespace {

static_assert(std::endian::native == std::endian::little, "WAV samples are written as they lie in memory");

constexpr uint32_t header_bytes = 44;
// An RF64 header holds a ds64 chunk (8 + 28 bytes) before the format.
constexpr uint32_t rf64_header_bytes = header_bytes + 36;
constexpr uint32_t unknown_size = 0xFFFFFFFF;
// Bytes moved at once to make room for an RF64 header.
constexpr size_t move_bytes = 8 << 20;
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
void put_u64(uint8_t* p, uint64_t v) {
    put_u32(p, uint32_t(v));
    put_u32(p + 4, uint32_t(v >> 32));
}

// "fmt " and its 16 bytes.
void put_format(uint8_t* h, unsigned rate) {
    memcpy(h, "fmt ", 4);
    put_u32(h + 4, 16);
    put_u16(h + 8, 1);          // PCM
    put_u16(h + 10, 2);         // channels
    put_u32(h + 12, rate);
    put_u32(h + 16, rate * 4);  // bytes per second
    put_u16(h + 20, 4);         // bytes per frame
    put_u16(h + 22, 16);        // bits per sample
}

}  // namespace

WavSink::WavSink(FILE* file, bool seekable, uint64_t max_data, SoxrResampler::Create create)
    : file_(file), create_(create), seekable_(seekable), max_data_(max_data) {
    // Blocks are large; unbuffered, a write that fails leaves nothing behind
    // in the stream that could stop the header being put right.
    setvbuf(file_, nullptr, _IONBF, 0);
    pending_.reserve(2 * block_frames);
}

WavSink::~WavSink() { drain(); }

void WavSink::hand_over() {
    if (pending_.empty()) return;
    if (!writer_.joinable()) writer_ = std::thread(&WavSink::write_blocks, this);
    std::unique_lock<std::mutex> lock(mutex_);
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
        if (!full_) return;
        block.swap(handed_);
        lock.unlock();
        if (write_error_ == 0) {
            errno = 0;
            if (fwrite(block.data(), 4, block.size() / 2, file_) != block.size() / 2)
                write_error_ = errno ? errno : EIO;
        }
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

void WavSink::write_header(uint32_t riff_size, uint32_t data_size) {
    unsigned rate = rate_ ? rate_ : default_rate;
    uint8_t h[header_bytes];
    memcpy(h, "RIFF", 4);
    put_u32(h + 4, riff_size);
    memcpy(h + 8, "WAVE", 4);
    put_format(h + 12, rate);
    memcpy(h + 36, "data", 4);
    put_u32(h + 40, data_size);
    if (fwrite(h, 1, sizeof h, file_) != sizeof h && write_error_ == 0) write_error_ = errno ? errno : EIO;
}

void WavSink::write_rf64_header(uint64_t data_bytes) {
    uint8_t h[rf64_header_bytes];
    memcpy(h, "RF64", 4);
    put_u32(h + 4, unknown_size);
    memcpy(h + 8, "WAVE", 4);
    memcpy(h + 12, "ds64", 4);
    put_u32(h + 16, 28);
    put_u64(h + 20, rf64_header_bytes - 8 + data_bytes);  // RIFF size
    put_u64(h + 28, data_bytes);
    put_u64(h + 36, data_bytes / 4);  // sample count: frames
    put_u32(h + 44, 0);                // no table
    put_format(h + 48, rate_);
    memcpy(h + 72, "data", 4);
    put_u32(h + 76, unknown_size);
    if (fwrite(h, 1, sizeof h, file_) != sizeof h && write_error_ == 0) write_error_ = errno ? errno : EIO;
}

// The samples move up by the ds64 chunk, the last first.
bool WavSink::make_room_for_rf64(uint64_t data_bytes) {
    std::vector<char> buffer(move_bytes);
    const off64_t from = start_ + header_bytes, to = start_ + rf64_header_bytes;
    for (uint64_t left = data_bytes; left > 0;) {
        size_t n = size_t(std::min<uint64_t>(left, move_bytes));
        left -= n;
        if (fseeko(file_, from + off64_t(left), SEEK_SET) != 0 || fread(buffer.data(), 1, n, file_) != n ||
            fseeko(file_, to + off64_t(left), SEEK_SET) != 0 || fwrite(buffer.data(), 1, n, file_) != n) {
            if (write_error_ == 0) write_error_ = errno ? errno : EIO;
            return false;
        }
    }
    return true;
}

void WavSink::write(const int16_t* frames, size_t count, unsigned rate) {
    if (finished_ || count == 0 || rate == 0) return;
    if (rate_ == 0) {
        rate_ = in_rate_ = rate;
        if (seekable_) start_ = ftello(file_);
        // A reader of a pipe sees the header once, and learns the length from its end.
        write_header(seekable_ ? 36 : unknown_size, seekable_ ? 0 : unknown_size);
        header_out_ = true;
    }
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
    pending_.insert(pending_.end(), frames, frames + 2 * count);
    if (pending_.size() >= 2 * block_frames) hand_over();
}

void WavSink::finish() {
    if (finished_) return;
    end_resampling();
    finished_ = true;
    drain();
    if (!header_out_) {
        // No audio came: an empty file of the default rate, its sizes known.
        if (seekable_) start_ = ftello(file_);
        write_header(36, 0);
        header_out_ = true;
    } else if (seekable_ && fseeko(file_, 0, SEEK_END) == 0) {
        // What reached the disk, whole frames of it.
        off64_t end = ftello(file_);
        uint64_t data = end > start_ + off64_t(header_bytes) ? uint64_t(end - start_ - header_bytes) / 4 * 4 : 0;
        if (data <= max_data_) {
            if (fseeko(file_, start_, SEEK_SET) == 0) write_header(uint32_t(36 + data), uint32_t(data));
        } else if (make_room_for_rf64(data) && fseeko(file_, start_, SEEK_SET) == 0) {
            write_rf64_header(data);
        }
        fseeko(file_, 0, SEEK_END);
    }
    fflush(file_);
}

}  // namespace app
