/*
 * Shapes samples in place: two shelving filters when the enhancer is on, then a gain for each
 * channel, then the left side negated in differential mode. The setters take effect from the next
 * process() call. Filter history lives in the sections between calls, so a stream may be cut into
 * blocks at any point without a seam.
 */
#include "vpc/vs1001/audio_path.h"

#include <math.h>

#include "vpc/vs1001/registers.h"

namespace vpc::vs1001 {
namespace {

// 0.5 dB of attenuation per step; 0xFE and above are silent.
int32_t volume_gain(unsigned step) {
    if (step >= 0xFE) return 0;
    // Half a dB per step makes the exponent -step/40: step 12 is 6 dB down, 32768 * 0.501 = 16423.
    // Step 0 gives exactly `unity`, which process() tests for.
    return int32_t(lround(32768.0 * pow(10.0, -double(step) / 40.0)));
}

int16_t saturate(double v) {
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return int16_t(lrint(v));
}

// Gains never exceed unity, so the one value out of range here is +32768, from negating a
// full-scale -32768.
int16_t saturate(int32_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return int16_t(v);
}

}  // namespace

double AudioPath::Biquad::run(int ch, double x) {
    double y = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
    // The older value moves first; the other order would lose it.
    x2[ch] = x1[ch];
    x1[ch] = x;
    y2[ch] = y1[ch];
    y1[ch] = y;
    return y;
}

void AudioPath::Biquad::clear() {
    for (int ch = 0; ch < 2; ++ch) x1[ch] = x2[ch] = y1[ch] = y2[ch] = 0;
}

AudioPath::AudioPath() : gain_left_(volume_gain(0)), gain_right_(volume_gain(0)) { design(); }

void AudioPath::set_mode(uint16_t mode) {
    bool enhancer = (mode & mode_enhancer) != 0;
    // Only switching on clears the history, which is stale by then; a mode write that leaves the
    // enhancer on doesn't disturb the sound.
    if (enhancer && !enhancer_) {
        bass_.clear();
        treble_.clear();
    }
    enhancer_ = enhancer;
    differential_ = (mode & mode_differential) != 0;
}

void AudioPath::set_volume(uint16_t vol) {
    gain_left_ = volume_gain(vol >> 8);
    gain_right_ = volume_gain(vol & 0xFF);
}

void AudioPath::set_rate(unsigned rate) {
    // Redesigning clears the filters, so an unchanged rate must not get that far.
    if (rate == rate_) return;
    rate_ = rate;
    design();
}

// Shelving sections with slope 1: +6 dB below 150 Hz, +4 dB above 6 kHz (kept
// under the Nyquist frequency for the low rates).
void AudioPath::design() {
    auto shelf = [this](Biquad& f, double f0, double db, bool high) {
        // A is the square root of the shelf's linear gain: 6 dB gives 1.41, and the shelf settles
        // at A * A, about 2.
        double A = pow(10.0, db / 40.0);
        double w0 = 2.0 * M_PI * f0 / rate_;
        double cw = cos(w0), alpha = sin(w0) / 2.0 * sqrt(2.0);
        double sa = 2.0 * sqrt(A) * alpha;
        double b0, b1, b2, a0, a1, a2;
        if (high) {
            b0 = A * ((A + 1) + (A - 1) * cw + sa);
            b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - sa);
            a0 = (A + 1) - (A - 1) * cw + sa;
            a1 = 2 * ((A - 1) - (A + 1) * cw);
            a2 = (A + 1) - (A - 1) * cw - sa;
        } else {
            b0 = A * ((A + 1) - (A - 1) * cw + sa);
            b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - sa);
            a0 = (A + 1) + (A - 1) * cw + sa;
            a1 = -2 * ((A - 1) + (A + 1) * cw);
            a2 = (A + 1) + (A - 1) * cw - sa;
        }
        // Dividing by a0 here lets run() do without it.
        f.b0 = b0 / a0;
        f.b1 = b1 / a0;
        f.b2 = b2 / a0;
        f.a1 = a1 / a0;
        f.a2 = a2 / a0;
        f.clear();
    };
    double treble = 6000.0;
    // At 8000 Hz the corner drops to 3200 Hz; from 15000 Hz up it stays at 6000.
    if (treble > 0.4 * rate_) treble = 0.4 * rate_;
    shelf(bass_, 150.0, 6.0, false);
    shelf(treble_, treble, 4.0, true);
}

void AudioPath::process(int16_t* frames, size_t count) {
    // Full volume on both sides, no enhancer, no inversion: every sample stays.
    if (!enhancer_ && !differential_ && gain_left_ == unity && gain_right_ == unity) return;
    for (size_t i = 0; i < count; ++i) {
        int16_t* s = frames + 2 * i;
        if (enhancer_) {
            // Bass feeds treble unrounded, and the result is clamped once. That happens before the
            // volume, so a boosted peak clips even when the volume is low.
            for (int ch = 0; ch < 2; ++ch) s[ch] = saturate(treble_.run(ch, bass_.run(ch, s[ch])));
        }
        // The largest product, 32768 * 32768 = 2^30, still fits 32 bits.
        int32_t left = (int32_t(s[0]) * gain_left_) >> 15;
        int32_t right = (int32_t(s[1]) * gain_right_) >> 15;
        if (differential_) left = -left;
        s[0] = saturate(left);
        s[1] = saturate(right);
    }
}

}  // namespace vpc::vs1001
