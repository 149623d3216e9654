// Stereo 16-bit sample-rate conversion with libsoxr, as a stream: each call
// gives the output the filter has ready, flush() the rest at the end.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

struct soxr;

namespace app {

class SoxrResampler {
public:
    SoxrResampler(unsigned in_rate, unsigned out_rate);
    ~SoxrResampler();
    SoxrResampler(const SoxrResampler&) = delete;
    SoxrResampler& operator=(const SoxrResampler&) = delete;

    // Appends to `out` the output frames for `count` more input frames.
    void process(const int16_t* frames, size_t count, std::vector<int16_t>* out);
    // Appends what the filter still holds; the stream is over.
    void flush(std::vector<int16_t>* out);

private:
    void run(const int16_t* frames, size_t count, std::vector<int16_t>* out);

    soxr* soxr_ = nullptr;  // null if libsoxr refused the rates: no output
    double ratio_;          // output frames per input frame
};

}  // namespace app
