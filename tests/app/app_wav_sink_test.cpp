#include <gtest/gtest.h>
#include <math.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/audio/audio_tap.h"
#include "app/audio/soxr_resampler.h"
#include "app/audio/wav_sink.h"
#include "vpc/virtual_clock.h"
#include "app/audio/soxr_resampler.h"
#include "app/audio/wav_sink.h"
#include "app/outputs/output_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/wav.h"

namespace {

using support::FileSizeLimit;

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
    WavFile() : path_(dir_.path("out.wav")), file_(fopen(path_.c_str(), "w+b")) {}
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
    app::WavSink sink(file_, true);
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
    app::WavSink sink(file_, true);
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
    app::WavSink sink(file_, true);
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
    app::WavSink sink(file_, true);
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
    app::WavSink sink(file_, true, app::WavSink::max_riff_data, &refuse);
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
    app::WavSink sink(file_, true);
    std::vector<int16_t> a = ramp(100, 0, 1);
    sink.write(a.data(), 100, 48000);
    sink.write(a.data(), 100, 24000);
    sink.finish();
    EXPECT_EQ(sink.error(), "");
}

uint32_t u32_at(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}
uint64_t u64_at(const std::string& b, size_t at) { return u32_at(b, at) | uint64_t(u32_at(b, at + 4)) << 32; }

// What sox makes of a WAV: "Samples read" and "Length (seconds)" of its stat.
struct SoxStat {
    long samples = -1;
    double seconds = -1;
};
SoxStat sox_stat(const std::string& command) {
    SoxStat stat;
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    size_t at = out.find("Samples read:");
    if (at != std::string::npos) stat.samples = atol(out.c_str() + at + 13);
    at = out.find("Length (seconds):");
    if (at != std::string::npos) stat.seconds = atof(out.c_str() + at + 17);
    return stat;
}

TEST(WavPipe, HeaderAtTheFirstRateWithUnknownSizes) {
    // What a reader of a pipe sees: one header, with the rate of the audio
    // and the sizes sox and other readers take as "to the end".
    support::TempDir dir;
    std::string got = dir.path("got.wav");
    FILE* pipe = popen(("cat > " + got).c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    std::vector<int16_t> a = ramp(16000, 0, 1);
    {
        app::WavSink sink(pipe, false);
        sink.write(a.data(), 16000, 16000);
        sink.finish();
    }
    ASSERT_EQ(pclose(pipe), 0);
    std::string bytes = support::read_file(got);
    ASSERT_EQ(bytes.size(), 44u + 64000);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32_at(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32_at(bytes, 24), 16000u) << "the rate of the audio, not a default";
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32_at(bytes, 40), 0xFFFFFFFFu);
    SoxStat sox = sox_stat("sox -t wav - -n stat < " + got);
    EXPECT_EQ(sox.samples, 32000) << "every sample, both channels";
    EXPECT_NEAR(sox.seconds, 1.0, 0.001);
}

TEST_F(WavFile, PastThirtyTwoBitSizesBecomesRf64) {
    // The limit brought down from 4 GiB to 4000 bytes: a file just within it
    // stays plain RIFF; one past it gets the ds64 chunk, as EBU Tech 3306 lays it out.
    const struct {
        int frames;
        bool rf64;
    } cases[] = {{1000, false}, {1001, true}, {5000, true}};
    for (auto c : cases) {
        FILE* file = fopen(path_.c_str(), "w+b");
        ASSERT_NE(file, nullptr);
        std::vector<int16_t> a = ramp(c.frames, -3000, 3);
        {
            app::WavSink sink(file, true, 4000);
            // In pieces, so that the samples span several blocks of the writer.
            for (int at = 0; at < c.frames; at += 333)
                sink.write(a.data() + 2 * at, size_t(std::min(333, c.frames - at)), 22050);
            sink.finish();
        }
        fclose(file);
        std::string b = support::read_file(path_);
        uint64_t data = uint64_t(c.frames) * 4;
        if (!c.rf64) {
            EXPECT_EQ(b.size(), 44 + data);
            EXPECT_EQ(b.substr(0, 4), "RIFF");
            EXPECT_EQ(u32_at(b, 40), data);
            continue;
        }
        ASSERT_EQ(b.size(), 80 + data) << c.frames;
        EXPECT_EQ(b.substr(0, 4), "RF64");
        EXPECT_EQ(u32_at(b, 4), 0xFFFFFFFFu);
        EXPECT_EQ(b.substr(8, 4), "WAVE");
        EXPECT_EQ(b.substr(12, 4), "ds64") << "the first chunk";
        EXPECT_EQ(u32_at(b, 16), 28u);
        EXPECT_EQ(u64_at(b, 20), b.size() - 8) << "RIFF size";
        EXPECT_EQ(u64_at(b, 28), data) << "data size";
        EXPECT_EQ(u64_at(b, 36), uint64_t(c.frames)) << "sample count: frames";
        EXPECT_EQ(u32_at(b, 44), 0u) << "table length";
        EXPECT_EQ(b.substr(48, 4), "fmt ");
        EXPECT_EQ(u32_at(b, 52), 16u);
        EXPECT_EQ(u32_at(b, 60), 22050u);
        EXPECT_EQ(b.substr(72, 4), "data");
        EXPECT_EQ(u32_at(b, 76), 0xFFFFFFFFu);
        std::vector<int16_t> samples(size_t(c.frames) * 2);
        memcpy(samples.data(), b.data() + 80, data);
        EXPECT_EQ(samples, a) << "every sample, moved whole";
        SoxStat sox = sox_stat("sox " + path_ + " -n stat");
        EXPECT_EQ(sox.samples, 2L * c.frames) << c.frames;
    }
}

TEST(WavOutputFile, Rf64ThroughTheRunsOwnOutput) {
    // As --wav writes it: into the hidden temporary, read back to move the
    // samples up, then put in place.
    support::TempDir dir;
    app::OutputFile out("WAV file", dir.path("out.wav"));
    std::string error;
    ASSERT_TRUE(out.open(&error)) << error;
    ASSERT_TRUE(out.seekable());
    std::vector<int16_t> a = ramp(3000, 5, -2);
    {
        app::WavSink sink(out.stream(), out.seekable(), 4000);
        sink.write(a.data(), 3000, 48000);
        sink.finish();
    }
    ASSERT_TRUE(out.commit(&error)) << error;
    std::string b = support::read_file(dir.path("out.wav"));
    ASSERT_EQ(b.size(), 80u + 12000);
    EXPECT_EQ(b.substr(0, 4), "RF64");
    EXPECT_EQ(u64_at(b, 28), 12000u);
    std::vector<int16_t> samples(6000);
    memcpy(samples.data(), b.data() + 80, 12000);
    EXPECT_EQ(samples, a);
}

TEST(WavFullDisk, HeaderMatchesTheSamplesThatLanded) {
    // A disk that takes 10,000 bytes: the header counts what is there, whole frames.
    support::TempDir dir;
    std::string path = dir.path("out.wav");
    std::vector<int16_t> a = ramp(40000, 0, 1);
    int error = 0;
    {
        FileSizeLimit limit(10'000);
        FILE* file = fopen(path.c_str(), "w+b");
        ASSERT_NE(file, nullptr);
        {
            app::WavSink sink(file, true);
            sink.write(a.data(), 40000, 44100);
            sink.finish();
            error = sink.write_error();
        }
        fclose(file);
    }
    EXPECT_EQ(error, EFBIG);
    support::Wav w = support::parse_wav(support::read_file(path));
    EXPECT_EQ(w.error, "");
    EXPECT_EQ(w.data_size, (10'000u - 44) / 4 * 4);
    EXPECT_EQ(std::vector<int16_t>(a.begin(), a.begin() + long(w.samples.size())), w.samples);
}

TEST(AudioTapRecording, FullDiskSaysSo) {
    app::AudioTap tap(nullptr);
    std::string error;
    ASSERT_TRUE(tap.start_recording("/dev/full", 0, &error)) << error;
    std::vector<int16_t> a = ramp(40000, 0, 1);
    tap.write(a.data(), 40000, 44100);
    EXPECT_FALSE(tap.stop_recording(0, &error));
    EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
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

// A recording from the window follows virtual time from key to key: the
// board's silence is zero samples at the recording's rate, its sound where
// it played.
TEST(AudioTapRecording, FollowsVirtualTimeSilenceIncluded) {
    struct Step {
        uint64_t at_us;
        int frames;  // written then (0: the clock's advance only)
        unsigned rate;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        uint64_t stop_us;
        unsigned rate;    // the file's
        int first_sound;  // the step that wrote the first sound; -1: none
    } cases[] = {
        {"silence only", {{500'000, 0, 0}, {1'000'000, 0, 0}}, 2'000'000, 44100, -1},
        // A second of browsing, a tenth of a second of sound, then silence again.
        {"browse, play, browse",
         {{500'000, 0, 0}, {1'000'000, 0, 0}, {1'050'000, 2205, 44100}, {1'100'000, 2205, 44100},
          {2'000'000, 0, 0}},
         3'000'000, 44100, 2},
        // The silence before the first sound is written at its rate.
        {"first sound at 22.05 kHz", {{1'000'000, 0, 0}, {1'040'000, 1024, 22050}}, 1'500'000, 22050, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dir;
        std::string path = dir.path("rec.wav");
        vpc::Clock clock;
        app::AudioTap tap(nullptr);
        tap.set_clock(&clock);
        std::string error;
        ASSERT_TRUE(tap.start_recording(path, 0, &error)) << error;
        std::vector<int16_t> sound(2 * 4096, 1000);
        for (const Step& step : c.steps) {
            clock.advance(step.at_us - clock.now());
            if (step.frames) tap.write(sound.data(), size_t(step.frames), step.rate);
            tap.advance(step.at_us);
        }
        clock.advance(c.stop_us - clock.now());
        ASSERT_TRUE(tap.stop_recording(c.stop_us, &error)) << error;
        support::Wav wav = support::parse_wav(support::read_file(path));
        ASSERT_EQ(wav.error, "");
        EXPECT_EQ(wav.rate, c.rate);
        EXPECT_NEAR(double(wav.frames()), double(c.stop_us) / 1e6 * c.rate, 2.0) << "the whole time from key to key";
        size_t first = size_t(std::find_if(wav.samples.begin(), wav.samples.end(), [](int16_t v) { return v != 0; }) -
                              wav.samples.begin());
        if (c.first_sound < 0) {
            EXPECT_EQ(first, wav.samples.size()) << "nothing but zeros";
            continue;
        }
        // The samples of a write have just played: they end where they were written.
        const Step& step = c.steps[size_t(c.first_sound)];
        double played_from = double(step.at_us) / 1e6 - double(step.frames) / step.rate;
        EXPECT_NEAR(double(first / 2), played_from * c.rate, 1.5);
    }
}

TEST(AudioTapRecording, SoundInChunksGetsNoSilenceBetweenThem) {
    // The board hands over a chunk every 23 ms while it plays: the recording
    // is those samples, back to back, and nothing else.
    support::TempDir dir;
    std::string path = dir.path("rec.wav");
    app::AudioTap tap(nullptr);
    std::string error;
    ASSERT_TRUE(tap.start_recording(path, 0, &error)) << error;
    std::vector<int16_t> chunk = ramp(1024, 1, 1);
    uint64_t t = 0;
    for (int i = 0; i < 100; ++i) {
        t += 1024 * 1'000'000ull / 44100;
        tap.write(chunk.data(), 1024, 44100);
        tap.advance(t);
    }
    ASSERT_TRUE(tap.stop_recording(t, &error)) << error;
    support::Wav wav = support::parse_wav(support::read_file(path));
    ASSERT_EQ(wav.error, "");
    ASSERT_GE(wav.frames(), 102400u);
    EXPECT_LE(wav.frames(), 102400u + 2);
    for (size_t i = 0; i < 102400; ++i) ASSERT_EQ(wav.samples[2 * i], int16_t(i % 1024 + 1)) << "frame " << i;
}

}  // namespace

