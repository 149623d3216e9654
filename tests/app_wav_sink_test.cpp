#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/soxr_resampler.h"
#include "app/wav_sink.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/wav.h"

namespace {

// Stereo frames whose left channel is a ramp and right its negation.
std::vector<int16_t> ramp(int count, int start, int step) {
    std::vector<int16_t> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(int16_t(start + i * step));
        frames.push_back(int16_t(-(start + i * step)));
    }
    return frames;
}

class WavFile : public ::testing::Test {
protected:
    WavFile() : path_(dir_.path("out.wav")), file_(fopen(path_.c_str(), "wb")) {}
    ~WavFile() override {
        if (file_) fclose(file_);
    }
    support::Wav close_and_read() {
        fclose(file_);
        file_ = nullptr;
        return support::parse_wav(support::read_file(path_));
    }

    support::TempDir dir_;
    std::string path_;
    FILE* file_;
};

TEST_F(WavFile, HeaderAndSizesAfterFinish) {
    app::WavSink sink(file_);
    std::vector<int16_t> a = ramp(1000, 0, 7), b = ramp(501, 100, -3);
    sink.write(a.data(), 1000, 32000);
    sink.write(b.data(), 501, 32000);
    sink.finish();
    sink.finish();  // a second finish changes nothing
    support::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.rate, 32000u);
    EXPECT_EQ(w.byte_rate, 128000u);
    EXPECT_EQ(w.block_align, 4);
    EXPECT_EQ(w.data_size, 1501u * 4);
    std::vector<int16_t> both = a;
    both.insert(both.end(), b.begin(), b.end());
    EXPECT_EQ(w.samples, both);
}

TEST_F(WavFile, NoAudioStillAValidFile) {
    app::WavSink sink(file_);
    sink.write(nullptr, 0, 22050);  // an empty write fixes no rate
    sink.finish();
    support::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.rate, app::WavSink::default_rate);
    EXPECT_EQ(w.data_size, 0u);
}

// Stereo frames of a sine of `hz` at `rate`: left sin, right -sin.
std::vector<int16_t> sine(int count, double hz, unsigned rate, double amplitude = 10000) {
    std::vector<int16_t> frames;
    for (int i = 0; i < count; ++i) {
        double v = amplitude * sin(2 * M_PI * hz * i / rate);
        frames.push_back(int16_t(lrint(v)));
        frames.push_back(int16_t(lrint(-v)));
    }
    return frames;
}

TEST_F(WavFile, LaterRateIsResampledToTheFirst) {
    app::WavSink sink(file_);
    // A tenth of a second at 44.1 kHz, then 1 kHz for a tenth of a second at
    // half the rate: the file goes on with the same tone at its own rate.
    std::vector<int16_t> first = ramp(100, 0, 10), second = sine(2205, 1000, 22050);
    sink.write(first.data(), 100, 44100);
    sink.write(second.data(), 2205, 22050);
    sink.finish();
    support::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.rate, 44100u);
    ASSERT_NEAR(double(w.frames()), 100 + 4410, 2);
    EXPECT_EQ(std::vector<int16_t>(w.samples.begin(), w.samples.begin() + 200), first);
    // Away from the ends the filter has settled: the tone at 44.1 kHz, in
    // phase, within a part in a thousand.
    std::vector<int16_t> expected = sine(4410, 1000, 44100);
    int worst = 0;
    for (size_t i = 300; i < 4110; ++i)
        for (int channel = 0; channel < 2; ++channel)
            worst = std::max(worst, abs(w.samples[2 * (100 + i) + channel] - expected[2 * i + channel]));
    EXPECT_LE(worst, 10);
}

TEST_F(WavFile, BackToTheFirstRatePassesThrough) {
    app::WavSink sink(file_);
    std::vector<int16_t> a = ramp(10, 0, 1), b = ramp(10, 500, 0), c = ramp(5, -7, 0);
    sink.write(a.data(), 10, 48000);
    sink.write(b.data(), 10, 24000);
    sink.write(c.data(), 5, 48000);
    sink.finish();
    support::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.rate, 48000u);
    ASSERT_GE(w.frames(), 10u + 5u);
    std::vector<int16_t> tail(w.samples.end() - 10, w.samples.end());
    EXPECT_EQ(tail, c);
}

// libsoxr refusing to make a resampler: it happens only when it cannot get
// memory, so a stand-in refuses.
soxr* refuse(double, double, unsigned, const char** error, const soxr_io_spec*, const soxr_quality_spec*,
             const soxr_runtime_spec*) {
    *error = "out of memory";
    return nullptr;
}

TEST_F(WavFile, ARateThatCannotBeResampledIsReportedAndTheRestKept) {
    app::WavSink sink(file_, &refuse);
    std::vector<int16_t> a = ramp(10, 0, 1), b = ramp(10, 500, 0), c = ramp(5, -7, 0);
    sink.write(a.data(), 10, 48000);
    sink.write(b.data(), 10, 24000);
    sink.write(c.data(), 5, 48000);
    sink.finish();
    EXPECT_EQ(sink.error(),
              "cannot resample the audio at 24000 Hz to the file's 48000 Hz (libsoxr: out of memory); "
              "that audio is missing");
    support::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.rate, 48000u);
    std::vector<int16_t> kept = a;
    kept.insert(kept.end(), c.begin(), c.end());
    EXPECT_EQ(w.samples, kept);
}

TEST_F(WavFile, ResamplingThatWorksReportsNothing) {
    app::WavSink sink(file_);
    std::vector<int16_t> a = ramp(100, 0, 1);
    sink.write(a.data(), 100, 48000);
    sink.write(a.data(), 100, 24000);
    sink.finish();
    EXPECT_EQ(sink.error(), "");
}

TEST(SoxrResampler, ChunkingDoesNotChangeTheOutput) {
    // The same input in one piece and in odd pieces gives the same frames,
    // as many as the rates say.
    std::vector<int16_t> input;
    for (int i = 0; i < 997; ++i) {
        input.push_back(int16_t((i * 7919) % 20000 - 10000));
        input.push_back(int16_t((i * 104729) % 30000 - 15000));
    }
    for (auto [in_rate, out_rate] : {std::pair{22050u, 44100u}, std::pair{48000u, 44100u},
                                     std::pair{8000u, 48000u}, std::pair{44100u, 32000u}}) {
        app::SoxrResampler whole(in_rate, out_rate), pieces(in_rate, out_rate);
        std::vector<int16_t> a, b;
        whole.process(input.data(), input.size() / 2, &a);
        whole.flush(&a);
        for (size_t at = 0, n = 1; at < input.size() / 2; at += n, n = n * 3 % 17 + 1) {
            size_t count = std::min(n, input.size() / 2 - at);
            pieces.process(input.data() + 2 * at, count, &b);
        }
        pieces.flush(&b);
        EXPECT_EQ(a, b) << in_rate << " -> " << out_rate;
        double expected = 997.0 * out_rate / in_rate;
        EXPECT_NEAR(double(a.size() / 2), expected, 1.5) << in_rate << " -> " << out_rate;
    }
}

}  // namespace
