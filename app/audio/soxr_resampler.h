// Stereo 16-bit sample-rate conversion with libsoxr, as a stream: each call
// gives the output the filter has ready, flush() the rest at the end.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

struct soxr;
struct soxr_io_spec;
struct soxr_quality_spec;
struct soxr_runtime_spec;

namespace app {

class SoxrResampler {
public:
    // soxr_create's own signature: tests stand in a failing one.
    using Create = soxr* (*)(double in_rate, double out_rate, unsigned channels, const char** error,
                             const soxr_io_spec*, const soxr_quality_spec*, const soxr_runtime_spec*);

    SoxrResampler(unsigned in_rate, unsigned out_rate, Create create = nullptr);
    ~SoxrResampler();
    SoxrResampler(const SoxrResampler&) = delete;
    SoxrResampler& operator=(const SoxrResampler&) = delete;

    // Appends to `out` the output frames for `count` more input frames.
    void process(const int16_t* frames, size_t count, std::vector<int16_t>* out);
    // Appends what the filter still holds; the stream is over.
    void flush(std::vector<int16_t>* out);
    // Why libsoxr refused to resample, empty if it did not: then no output.
    const std::string& error() const { return error_; }

private:
    void run(const int16_t* frames, size_t count, std::vector<int16_t>* out);

    soxr* soxr_ = nullptr;  // null if libsoxr refused the rates: no output
    double ratio_;          // output frames per input frame
    std::string error_;
};

}  // namespace app
