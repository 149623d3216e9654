/*
 * Passes audio on to the next sink, if there is one, and on the way copies it to a WAV file while
 * recording and tracks peaks while metering. The file and its WavSink live from start_recording to
 * stop_recording, which the destructor also calls.
 */
#include "app/audio_tap.h"
#include <errno.h>
#include <string.h>
#include "app/wav_sink.h"

namespace app {

AudioTap::AudioTap(vpc::AudioSink* next) : next_(next) {}

AudioTap::~AudioTap() {
    std::string ignored;
    stop_recording(&ignored);
}

void AudioTap::write(const int16_t* frames, size_t count, unsigned rate) {
    if (next_) next_->write(frames, count, rate);
    if (wav_) wav_->write(frames, count, rate);
    if (!metering_) return;
    for (size_t i = 0; i < 2 * count; i += 2) {
        for (int ch = 0; ch < 2; ++ch) {
            int v = frames[i + size_t(ch)];
            // Negated as an int, so -32768 gives 32768 without overflow.
            if (v < 0) v = -v;
            if (v > peak_[ch]) peak_[ch] = v;
        }
    }
}

void AudioTap::finish() {
    if (next_) next_->finish();
}

bool AudioTap::start_recording(const std::string& path, std::string* error) {
    // A recording still running is completed first; if that fails, no new one starts.
    if (!stop_recording(error)) return false;
    file_ = fopen(path.c_str(), "wb");
    if (!file_) {
        *error = "cannot create " + path + ": " + strerror(errno);
        return false;
    }
    wav_ = std::make_unique<WavSink>(file_);
    path_ = path;
    return true;
}

bool AudioTap::stop_recording(std::string* error) {
    if (!file_) return true;
    // The sink writes through file_, so it finishes and goes before fclose.
    wav_->finish();
    std::string missing = wav_->error();
    wav_.reset();
    bool ok = !ferror(file_);
    // ferror tells only that a write failed, not why, hence the general EIO.
    int err = ok ? 0 : EIO;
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
