// The board's sound after decoding: the output FIFO's ring and the audio path.
#include <gtest/gtest.h>

#include <vector>

#include "vpc/audio_sink.h"
#include "vpc/vs1001/audio_out.h"
#include "vpc/vs1001/audio_path.h"
#include "vpc/vs1001/registers.h"

namespace {

struct Recorder : vpc::AudioSink {
    std::vector<int16_t> samples;
    void write(const int16_t* frames, size_t count, unsigned) override {
        samples.insert(samples.end(), frames, frames + 2 * count);
    }
};

// Frames of n, a stereo frame i being (base + i, -(base + i)).
std::vector<int16_t> frames(int base, size_t n) {
    std::vector<int16_t> v;
    for (size_t i = 0; i < n; ++i) {
        v.push_back(int16_t(base + int(i)));
        v.push_back(int16_t(-(base + int(i))));
    }
    return v;
}

}  // namespace

// Frames go round the ring in order, a frame short of samples padded with
// zeros, wherever the ring's end falls.
TEST(BoardAudio, FramesComeOutInOrderAcrossTheRingsEnd) {
    Recorder sink;
    vpc::vs1001::AudioOut out(&sink);
    std::vector<int16_t> expected;
    const size_t frame = 1152;
    for (int f = 0; f < 12; ++f) {
        size_t have = f % 3 == 2 ? frame / 3 : frame;  // every third short
        std::vector<int16_t> v = frames(f * 2000, have);
        out.frame(v.data(), have, frame);
        expected.insert(expected.end(), v.begin(), v.end());
        expected.insert(expected.end(), 2 * (frame - have), 0);
        out.play(frame - 100 * size_t(f % 2), 44100);  // leave some behind now and then
    }
    out.play(4096, 44100);
    out.flush();
    ASSERT_EQ(sink.samples.size(), expected.size());
    EXPECT_EQ(sink.samples, expected);
}

// A frame the decoder gave nothing for is silence.
TEST(BoardAudio, AFrameWithNoSamplesIsSilence) {
    Recorder sink;
    vpc::vs1001::AudioOut out(&sink);
    out.frame(nullptr, 0, 576);
    out.play(576, 22050);
    out.flush();
    EXPECT_EQ(sink.samples, std::vector<int16_t>(2 * 576, 0));
}

// At full volume with nothing on the path every sample stays, the extremes
// too; each setting on its own changes them.
TEST(BoardAudio, ThePathChangesNothingOnlyWhenNothingIsSet) {
    std::vector<int16_t> in = {32767, -32768, 1, -1, 1000, -1000, 0, 12345};
    struct Setting {
        const char* name;
        uint16_t mode, vol;
        bool changes;
    };
    for (Setting s : {Setting{"nothing set", 0, 0x0000, false}, Setting{"left quieter", 0, 0x0100, true},
                      Setting{"right quieter", 0, 0x0001, true},
                      Setting{"differential", vpc::vs1001::mode_differential, 0x0000, true},
                      Setting{"enhancer", vpc::vs1001::mode_enhancer, 0x0000, true}}) {
        SCOPED_TRACE(s.name);
        vpc::vs1001::AudioPath path;
        path.set_mode(s.mode);
        path.set_volume(s.vol);
        std::vector<int16_t> v = in;
        path.process(v.data(), v.size() / 2);
        EXPECT_EQ(v != in, s.changes);
    }
    // Back to nothing set after a volume change: the same again.
    vpc::vs1001::AudioPath path;
    path.set_volume(0x2020);
    path.set_volume(0x0000);
    std::vector<int16_t> v = in;
    path.process(v.data(), v.size() / 2);
    EXPECT_EQ(v, in);
}
