/*
 * Plays 16-bit stereo frames on the host through SDL's audio queue. Each write goes into a stream
 * that converts it to the device's rate, and drain_stream moves what is ready from there to the
 * queue. The device starts paused and plays only once enough is queued. rest() closes an idle
 * device but leaves SDL's audio subsystem up, so the next write can open one again; finish() plays
 * out the remainder and shuts both down.
 */
#include "app/audio/sdl_audio.h"
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include "app/run/quiet_stderr.h"

namespace app {

namespace {

constexpr int device_rate_wanted = 44100;
constexpr unsigned latency_ms = 100;
// More than this queued means virtual time runs ahead of the device (a fast
// clock): audio beyond it is dropped rather than piling up.
constexpr unsigned max_queued_ms = 400;

// A stereo 16-bit frame is 4 bytes: 100 ms at 44100 Hz is 17640 bytes, 400 ms is 70560.
unsigned bytes_for_ms(unsigned rate, unsigned ms) { return rate * 4 * ms / 1000; }


}  // namespace

std::unique_ptr<SdlAudioSink> SdlAudioSink::open(std::string* error) {
    SDL_SetMainReady();
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    unsigned rate = 0;
    unsigned device = open_device(&rate);
    if (device == 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlAudioSink>(new SdlAudioSink(device, rate));
}

unsigned SdlAudioSink::open_device(unsigned* rate) {
    SDL_AudioSpec want{}, have{};
    want.freq = device_rate_wanted;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // Only the frequency may differ from what was asked, so the queue stays 16-bit stereo and the
    // 4 bytes per frame used elsewhere hold.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device != 0) *rate = unsigned(have.freq);
    return device;
}

void SdlAudioSink::rest() {
    if (device_ == 0 || SDL_GetQueuedAudioSize(device_) > 0) return;
    if (stream_ && SDL_AudioStreamAvailable(stream_) > 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    playing_ = false;
    resting_ = true;
}

SdlAudioSink::SdlAudioSink(unsigned device, unsigned device_rate)
    : device_(device), device_rate_(device_rate) {}

SdlAudioSink::~SdlAudioSink() { close(); }

void SdlAudioSink::drain_stream() {
    int available = SDL_AudioStreamAvailable(stream_);
    if (available <= 0) return;
    buffer_.resize(size_t(available));
    int got = SDL_AudioStreamGet(stream_, buffer_.data(), available);
    if (got <= 0) return;
    // Tested after the stream was read, so dropped audio leaves the stream too instead of arriving
    // late.
    if (SDL_GetQueuedAudioSize(device_) > bytes_for_ms(device_rate_, max_queued_ms)) return;
    SDL_QueueAudio(device_, buffer_.data(), Uint32(got));
}

void SdlAudioSink::write(const int16_t* frames, size_t count, unsigned rate) {
    if (count == 0 || rate == 0) return;
    if (resting_) {
        unsigned device_rate = 0;
        device_ = open_device(&device_rate);
        if (device_ == 0) return;  // gone meanwhile: silence, and another try next time
        resting_ = false;
        // The kept stream converts to the old device's rate. Zeroing stream_rate_ makes the code
        // below build a new one, since rate is not 0 here.
        if (device_rate != device_rate_ && stream_) {
            SDL_FreeAudioStream(stream_);
            stream_ = nullptr;
            stream_rate_ = 0;
        }
        device_rate_ = device_rate;
    }
    if (device_ == 0) return;
    if (rate != stream_rate_) {
        // The flush brings out the tail the converter still holds, so the old rate's last samples
        // are queued before the new ones.
        if (stream_) {
            SDL_AudioStreamFlush(stream_);
            drain_stream();
            SDL_FreeAudioStream(stream_);
        }
        stream_ = SDL_NewAudioStream(AUDIO_S16SYS, 2, int(rate), AUDIO_S16SYS, 2, int(device_rate_));
        // 0 after a failure, so the next write tries again.
        stream_rate_ = stream_ ? rate : 0;
        if (!stream_) return;
    }
    // A queue that ran dry (the host fell behind) fills up again before it plays.
    Uint32 queued = SDL_GetQueuedAudioSize(device_);
    if (playing_ && queued == 0) {
        SDL_PauseAudioDevice(device_, 1);
        playing_ = false;
        ++dropouts_;
    }
    SDL_AudioStreamPut(stream_, frames, int(count * 4));
    drain_stream();
    // A refill must reach the same level as the first start, 17640 bytes at 44100 Hz.
    if (!playing_ && SDL_GetQueuedAudioSize(device_) >= bytes_for_ms(device_rate_, latency_ms)) {
        SDL_PauseAudioDevice(device_, 0);
        playing_ = true;
    }
}

void SdlAudioSink::hold(bool on) {
    // While the queue is still filling the device is paused already, and releasing a hold must not
    // start it early.
    if (device_ != 0 && playing_) SDL_PauseAudioDevice(device_, on ? 1 : 0);
}

void SdlAudioSink::finish() {
    if (resting_) close();
    if (device_ == 0) return;
    if (stream_) {
        SDL_AudioStreamFlush(stream_);
        drain_stream();
    }
    Uint32 queued = SDL_GetQueuedAudioSize(device_);
    if (queued > 0) {
        // A sound too short to reach the starting level is still paused here and would never
        // drain.
        SDL_PauseAudioDevice(device_, 0);
        // Bounded: a device that stopped consuming must not hang the exit.
        Uint32 deadline = SDL_GetTicks() + queued * 1000 / (device_rate_ * 4) + 500;
        while (SDL_GetQueuedAudioSize(device_) > 0 && !SDL_TICKS_PASSED(SDL_GetTicks(), deadline))
            SDL_Delay(10);
    }
    close();
}

void SdlAudioSink::close() {
    if (stream_) {
        SDL_FreeAudioStream(stream_);
        stream_ = nullptr;
    }
    // A resting sink has no device but still owes the SDL_QuitSubSystem for open()'s init. With
    // both cleared, a second close() does nothing.
    if (device_ != 0 || resting_) {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
        resting_ = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace app
