#include "app/audio/soxr_resampler.h"
#include <soxr.h>

namespace app {

SoxrResampler::SoxrResampler(unsigned in_rate, unsigned out_rate, Create create)
    : ratio_(double(out_rate) / in_rate) {
    if (!create) create = &soxr_create;
    // No dither: libsoxr seeds it from the clock, and runs must repeat byte
    // for byte. One thread for the same reason.
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER;
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_ = create(in_rate, out_rate, 2, &error, &io, &quality, &runtime);
    if (error || !soxr_) {
        soxr_delete(soxr_);
        soxr_ = nullptr;
        error_ = error ? error : "no resampler";
    }
}

SoxrResampler::~SoxrResampler() { soxr_delete(soxr_); }

void SoxrResampler::process(const int16_t* frames, size_t count, std::vector<int16_t>* out) {
    if (count) run(frames, count, out);
}

void SoxrResampler::flush(std::vector<int16_t>* out) { run(nullptr, 0, out); }

// Null `frames` is the end of the input. Goes on until the input is taken and
// a call left room in the output, so nothing ready stays behind.
void SoxrResampler::run(const int16_t* frames, size_t count, std::vector<int16_t>* out) {
    if (!soxr_) return;
    for (;;) {
        size_t room = size_t(double(count) * ratio_) + 256;
        size_t at = out->size();
        out->resize(at + 2 * room);
        size_t taken = 0, made = 0;
        soxr_error_t error = soxr_process(soxr_, frames, count, &taken, out->data() + at, room, &made);
        out->resize(at + 2 * made);
        if (error || (taken == 0 && made == 0 && frames)) return;
        if (frames) {
            frames += 2 * taken;
            count -= taken;
        }
        if (count == 0 && made < room) return;
    }
}

}  // namespace app
