#include "app/audio/audio_tap.h"
#include <errno.h>
#include <string.h>
#include "app/audio/wav_sink.h"
#include "vpc/virtual_clock.h"

namespace app {

namespace {

// The board hands over what it played at least every 20 ms of virtual time
// (its sync in realtime; a chunk of 1024 samples at most): a gap longer than
// this behind the clock is silence, not samples still to come.
constexpr double board_lag_us = 60'000;
constexpr size_t silence_chunk = 1024;
const int16_t silence[2 * silence_chunk] = {};

}  // namespace

AudioTap::AudioTap(vpc::AudioSink* next) : next_(next) {}

AudioTap::~AudioTap() {
    std::string ignored;
    stop_recording(0, &ignored);
}

void AudioTap::write_silence(double us) {
    // Whole frames; the part of one left over is carried into the next stretch.
    auto frames = size_t(us * rate_ / 1e6);
    recorded_to_us_ += double(frames) * 1e6 / rate_;
    while (frames) {
        size_t piece = frames < silence_chunk ? frames : silence_chunk;
        wav_->write(silence, piece, rate_);
        frames -= piece;
    }
}

void AudioTap::silence_to(double end_us) {
    if (!wav_ || end_us <= recorded_to_us_) return;
    if (rate_) {
        write_silence(end_us - recorded_to_us_);
    } else {
        // Its rate is not known before the board plays: kept until then.
        pending_us_ += end_us - recorded_to_us_;
        recorded_to_us_ = end_us;
    }
}

void AudioTap::take_rate(unsigned rate) {
    rate_ = rate;
    double pending = pending_us_;
    pending_us_ = 0;
    recorded_to_us_ -= pending;
    write_silence(pending);
}

void AudioTap::advance(uint64_t now_us) { silence_to(double(now_us) - board_lag_us); }

void AudioTap::write(const int16_t* frames, size_t count, unsigned rate) {
    if (next_) next_->write(frames, count, rate);
    if (wav_) {
        if (!rate_) take_rate(rate);
        // Silence up to where these samples began playing.
        if (clock_) silence_to(double(clock_->now()) - double(count) * 1e6 / rate);
        wav_->write(frames, count, rate);
        recorded_to_us_ += double(count) * 1e6 / rate;
    }
    if (!metering_) return;
    for (size_t i = 0; i < 2 * count; i += 2) {
        for (int ch = 0; ch < 2; ++ch) {
            int v = frames[i + size_t(ch)];
            if (v < 0) v = -v;
            if (v > peak_[ch]) peak_[ch] = v;
        }
    }
}

void AudioTap::finish() {
    if (next_) next_->finish();
}

bool AudioTap::start_recording(const std::string& path, uint64_t now_us, std::string* error) {
    if (!stop_recording(now_us, error)) return false;
    file_ = fopen(path.c_str(), "w+b");
    if (!file_) {
        *error = "cannot create " + path + ": " + strerror(errno);
        return false;
    }
    wav_ = std::make_unique<WavSink>(file_, true);
    path_ = path;
    recorded_to_us_ = double(now_us);
    pending_us_ = 0;
    rate_ = 0;
    return true;
}

bool AudioTap::stop_recording(uint64_t now_us, std::string* error) {
    if (!file_) return true;
    silence_to(double(now_us));
    if (!rate_) take_rate(WavSink::default_rate);
    wav_->finish();
    std::string missing = wav_->error();
    int err = wav_->write_error();
    wav_.reset();
    if (!err && ferror(file_)) err = EIO;
    bool ok = err == 0;
    if (fclose(file_) != 0 && ok) {
        ok = false;
        err = errno;
    }
    file_ = nullptr;
    if (!ok) *error = "cannot write " + path_ + ": " + strerror(err);
    else if (!missing.empty()) *error = path_ + ": " + missing;
    return ok && missing.empty();
}

void AudioTap::take_peaks(int peaks[2]) {
    peaks[0] = peak_[0];
    peaks[1] = peak_[1];
    peak_[0] = peak_[1] = 0;
}

}  // namespace app
