// What happens to samples between the decoder and the analog outputs: the
// bass/treble enhancer, the volume per channel, then the differential output
// (left inverted against right).
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace vpc::vs1001 {

class AudioPath {
public:
    AudioPath();

    void set_mode(uint16_t mode);
    void set_volume(uint16_t vol);
    void set_rate(unsigned rate);  // the stream's nominal rate; shelves follow it

    // In place, interleaved stereo.
    void process(int16_t* frames, size_t count);

private:
    // One second-order section (direct form I).
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1[2] = {0, 0}, x2[2] = {0, 0}, y1[2] = {0, 0}, y2[2] = {0, 0};
        double run(int ch, double x);
        void clear();
    };
    void design();

    static constexpr int32_t unity = 32768;  // Q15 gain of volume step 0

    bool enhancer_ = false;
    bool differential_ = false;
    int32_t gain_left_;   // Q15
    int32_t gain_right_;
    unsigned rate_ = 44100;
    Biquad bass_, treble_;
};

}  // namespace vpc::vs1001
