#include <gtest/gtest.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/linear_resampler.h"
#include "app/wav_sink.h"
#include "support/app_support.h"
#include "support/core_support.h"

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
    app_test::Wav close_and_read() {
        fclose(file_);
        file_ = nullptr;
        return app_test::parse_wav(core_test::read_file(path_));
    }

    core_test::TempDir dir_;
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
    app_test::Wav w = close_and_read();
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
    app_test::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.rate, app::WavSink::default_rate);
    EXPECT_EQ(w.data_size, 0u);
}

TEST_F(WavFile, LaterRateIsResampledToTheFirst) {
    app::WavSink sink(file_);
    // 44.1 kHz, then the same slope of signal at half the rate (twice the
    // step per frame): the file must go on as one straight ramp.
    std::vector<int16_t> first = ramp(100, 0, 10), second = ramp(200, 1010, 20);
    sink.write(first.data(), 100, 44100);
    sink.write(second.data(), 200, 22050);
    sink.finish();
    app_test::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.rate, 44100u);
    // 200 frames at half the rate are about 400 at the file's.
    ASSERT_GE(w.frames(), 100u + 398u);
    ASSERT_LE(w.frames(), 100u + 400u);
    for (size_t i = 0; i < w.frames(); ++i) {
        ASSERT_EQ(w.samples[2 * i], int16_t(10 * i)) << "frame " << i;
        ASSERT_EQ(w.samples[2 * i + 1], int16_t(-10 * int(i))) << "frame " << i;
    }
}

TEST_F(WavFile, BackToTheFirstRatePassesThrough) {
    app::WavSink sink(file_);
    std::vector<int16_t> a = ramp(10, 0, 1), b = ramp(10, 500, 0), c = ramp(5, -7, 0);
    sink.write(a.data(), 10, 48000);
    sink.write(b.data(), 10, 24000);
    sink.write(c.data(), 5, 48000);
    sink.finish();
    app_test::Wav w = close_and_read();
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.rate, 48000u);
    ASSERT_GE(w.frames(), 10u + 5u);
    std::vector<int16_t> tail(w.samples.end() - 10, w.samples.end());
    EXPECT_EQ(tail, c);
}

TEST(LinearResampler, ChunkingDoesNotChangeTheOutput) {
    // The same input in one piece and in odd pieces gives the same frames:
    // the phase carries over between calls.
    std::vector<int16_t> input;
    for (int i = 0; i < 997; ++i) {
        input.push_back(int16_t((i * 7919) % 20000 - 10000));
        input.push_back(int16_t((i * 104729) % 30000 - 15000));
    }
    const int16_t start[2] = {123, -456};
    for (auto [in_rate, out_rate] : {std::pair{22050u, 44100u}, std::pair{48000u, 44100u},
                                     std::pair{8000u, 48000u}, std::pair{44100u, 32000u}}) {
        app::LinearResampler whole, pieces;
        whole.start(in_rate, out_rate, start);
        pieces.start(in_rate, out_rate, start);
        std::vector<int16_t> a, b;
        whole.process(input.data(), input.size() / 2, &a);
        for (size_t at = 0, n = 1; at < input.size() / 2; at += n, n = n * 3 % 17 + 1) {
            size_t count = std::min(n, input.size() / 2 - at);
            pieces.process(input.data() + 2 * at, count, &b);
        }
        EXPECT_EQ(a, b) << in_rate << " -> " << out_rate;
        double expected = 997.0 * out_rate / in_rate;
        EXPECT_NEAR(double(a.size() / 2), expected, 1.5) << in_rate << " -> " << out_rate;
    }
}

}  // namespace
