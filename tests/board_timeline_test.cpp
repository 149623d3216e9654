// The board's timeline is a function of the bytes and their times alone:
// decoding, audio, DREQ and the log never depend on who reads the port, how
// often, or which outputs are on; and the end of a run plays what was due.
#include <gtest/gtest.h>

#include <random>

#include "VS1001.h"
#include "support/audio.h"
#include "support/board_rig.h"
#include "support/files.h"
#include "support/fixtures.h"
#include "support/mem_file.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/wav.h"
#include "vpc/vs1001/board.h"

using support::BoardRig;
using support::CapturedAudio;
using support::fixture;

namespace {

// One 144-byte frame (MPEG-2, 16 kHz, mono, 576 samples) and the start of the next.
std::string one_frame() {
    std::string bytes = fixture("mono-16k-32.mp3");
    bytes.resize(160);
    return bytes;
}

// Port traffic fixed in advance, so every board sees the same, whatever it answers.
struct Op {
    enum Kind : uint8_t { data, status, control, wait } kind;
    uint8_t value = 0;
    uint32_t us = 0;  // wait only
};

// The link's bit patterns (VS1001.h), written as traffic.
class Traffic {
public:
    std::vector<Op> ops;

    void wait(uint32_t us) { ops.push_back({Op::wait, 0, us}); }
    void status() { ops.push_back({Op::status}); }
    void control(uint8_t v) { ops.push_back({Op::control, v}); }
    void data(uint8_t v) {
        ops.push_back({Op::data, v});
        port_ = v;
    }
    void sdi(uint8_t byte) {
        int bit = 0;
        for (int i = 7; i >= 0; --i) {
            bit = (byte >> i) & 1;
            data(uint8_t(0x18 - 8 * bit));
            data(uint8_t(0x08 - 8 * bit));
        }
        data(uint8_t(0x38 - 8 * bit));
        data(uint8_t(0x28 - 8 * bit));
    }
    void sci_write(int address, uint16_t value) {
        uint8_t base = port_ & 0xF8;
        data(base | 0x03);
        sci_bits(base, 0x02, 8);
        sci_bits(base, unsigned(address), 8);
        sci_bits(base, value, 16);
        data(base | 0x07);
        data(base | 0x03);
    }
    void sci_read(int address) {
        uint8_t base = port_ & 0xF8;
        data(base | 0x03);
        sci_bits(base, 0x03, 8);
        sci_bits(base, unsigned(address), 8);
        data(base | 0x07);
        for (int i = 0; i < 16; ++i) {
            data(base | 0x05);
            status();
            data(base | 0x07);
        }
        data(base | 0x07);
        data(base | 0x03);
    }

private:
    void sci_bits(uint8_t base, unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            int b = (value >> i) & 1;
            data(uint8_t(base + 7 - b));
            data(uint8_t(base + 5 - b));
        }
    }
    uint8_t port_ = 0;
};

// Two real streams at different rates, sent in bursts with pauses of every
// length, register traffic, soft and hard resets and sine tests in between.
std::vector<Op> random_traffic(unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](unsigned n) { return unsigned(random() % n); };
    std::string bytes = fixture("mono-16k-32.mp3").substr(0, 6000) + fixture("stereo-22k-64-id3.mp3").substr(0, 4000);
    Traffic t;
    size_t sent = 0;
    while (sent < bytes.size()) {
        unsigned r = pick(100);
        if (r < 55) {
            bool polled = pick(2);
            for (unsigned n = pick(50) ? 1 + pick(48) : 2500; n && sent < bytes.size(); --n) {
                if (polled) t.status();
                t.sdi(uint8_t(bytes[sent++]));
            }
        } else if (r < 80) {
            t.wait(pick(3000));
        } else if (r < 82) {
            t.wait(20000 + pick(120000));
        } else if (r < 84) {
            t.wait(300000 + pick(700000));
        } else if (r < 89) {
            t.sci_write(REG_VOL, uint16_t(random()));
        } else if (r < 93) {
            t.sci_read(REG_DECODE_TIME);
        } else if (r < 95) {
            t.sci_write(REG_MODE, uint16_t(pick(2) ? MODE_ENHANCER : 0) | uint16_t(pick(2) ? MODE_SURROUND : 0));
        } else if (r < 96) {
            static const uint16_t words[] = {0x9BF7, 0x0000, 0x37EE, 0x0DFC};
            t.sci_write(REG_CLOCKF, words[pick(4)]);
        } else if (r < 97) {
            t.sci_write(REG_MODE, MODE_RESET);
        } else if (r < 99) {
            for (uint8_t b : {0x53, 0xEF, 0x6E, 0x3E, 0, 0, 0, 0}) t.sdi(b);
            t.wait(pick(30000));
            for (uint8_t b : {0x45, 0x78, 0x69, 0x74, 0, 0, 0, 0}) t.sdi(b);
        } else {
            t.control(0x00);
            t.control(0x01);
            t.sci_write(REG_CLOCKF, CLOCK_WORD);
        }
    }
    t.wait(400000);
    return t.ops;
}

// Who is looking: outputs on, and status reads and audio syncs of an observer
// (a polling program, the realtime audio pump) between the traffic's own.
struct Watch {
    const char* name;
    bool vcd, log, poll;
};
const Watch unwatched{"nothing on", false, false, false};

struct Outcome {
    std::vector<int16_t> audio;
    std::vector<unsigned> rates;
    std::string intake, log;
    std::vector<uint8_t> statuses;  // what the traffic's own status reads saw
    std::vector<uint16_t> regs;
    int fifo = 0;
    uint64_t lost = 0;
};

Outcome replay(const std::vector<Op>& ops, const Watch& w, uint32_t io_us = 1) {
    support::MemFile log, dump, vcd;
    CapturedAudio audio;
    vpc::vs1001::BoardOutputs out;
    out.sdi_dump = dump.get();
    out.audio = &audio;
    if (w.log) out.log = log.get();
    if (w.vcd) out.vcd = vcd.get();
    Outcome o;
    {
        vpc::vs1001::Board board(false, out);
        uint64_t t = 0, poll = 0;
        auto look_until = [&](uint64_t end) {
            for (; w.poll && poll < end; poll += 700) {
                board.read_status(poll);
                if (poll % 3500 == 0) board.sync(poll);
            }
        };
        for (const Op& op : ops) {
            look_until(t);
            switch (op.kind) {
            case Op::data: board.write_data(op.value, t); break;
            case Op::status: o.statuses.push_back(board.read_status(t)); break;
            case Op::control: board.write_control(op.value, t); break;
            case Op::wait: t += op.us; continue;
            }
            t += io_us;
        }
        look_until(t);
        board.finish(t);
        for (int r = 0; r < 16; ++r) o.regs.push_back(board.reg(r));
        o.fifo = board.fifo_level();
        o.lost = board.overflow_bytes();
    }
    o.audio = audio.samples;
    o.rates = audio.rates;
    o.intake = dump.text();
    o.log = log.text();
    return o;
}

}  // namespace

TEST(BoardTimeline, AFrameSentAloneIsPlayedWhetherOrNotAnyoneLooks) {
    std::vector<int16_t> heard[2];
    for (bool polled : {false, true}) {
        SCOPED_TRACE(polled ? "status read every millisecond" : "nobody looks");
        BoardRig rig;
        for (uint8_t b : one_frame()) SDIWrite(b);  // the prefill: no DREQ asked
        for (int ms = 0; ms < 1000; ++ms) {
            pc::delay(1);
            if (polled) DREQ();
        }
        rig.finish();
        EXPECT_EQ(rig.audio.frames(), 576u);
        heard[polled] = rig.audio.samples;
    }
    EXPECT_TRUE(heard[0] == heard[1]);
}

TEST(BoardTimeline, APlayerRunOfOneFrameEndsWithItInTheWav) {
    // The whole file goes out in the prefill; then only the keyboard is read.
    support::TempDir dir;
    dir.file("d/ONE.MP3", one_frame());
    auto r = support::run_process(support::bin("kuvo"),
                                    {"--headless", "--drive-d", dir.path("d"), "--keys", "500ms Down 200ms Enter 1s",
                                     "--wav", "out.wav"},
                                    dir);
    ASSERT_EQ(r.status, 0) << r.err;
    auto wav = support::parse_wav(support::read_file(dir.path("out.wav")));
    ASSERT_EQ(wav.error, "");
    EXPECT_EQ(wav.frames(), 576u);
}

TEST(BoardTimeline, AudioStartsWhenTheWaitingDecoderWakes) {
    // Fewer bytes than a feed chunk, all at once: the waiting decoder looks at
    // them a millisecond after they came, and the frame's 36 ms play from then,
    // whether anyone looks or not.
    struct Case {
        uint32_t after_wake_us;
        size_t frames;
    };
    const Case cases[] = {{0, 0}, {9000, 144}, {18000, 288}, {36000, 576}, {500000, 576}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after_wake_us);
        Traffic t;
        for (uint8_t b : one_frame()) t.sdi(b);
        t.wait(1000 + c.after_wake_us);
        Outcome o = replay(t.ops, unwatched, 0);
        EXPECT_NEAR(double(o.audio.size() / 2), double(c.frames), 1.0);
    }
}

TEST(BoardTimeline, NothingThatWatchesChangesWhatTheBoardDoes) {
    const Watch watches[] = {{"waveform", true, false, false},
                             {"board log", false, true, false},
                             {"polling", false, false, true},
                             {"all of them", true, true, true}};
    bool underrun = false, overflow = false, rate_change = false;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        auto ops = random_traffic(seed);
        Outcome base = replay(ops, unwatched);
        ASSERT_GT(base.audio.size(), 0u);
        const Outcome* logged = nullptr;
        std::vector<Outcome> seen;
        for (const Watch& w : watches) seen.push_back(replay(ops, w));
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(watches[i].name);
            const Outcome& o = seen[i];
            EXPECT_TRUE(o.audio == base.audio) << o.audio.size() / 2 << " frames against " << base.audio.size() / 2;
            EXPECT_EQ(o.rates, base.rates);
            EXPECT_TRUE(o.intake == base.intake);
            EXPECT_TRUE(o.statuses == base.statuses);
            EXPECT_EQ(o.regs, base.regs);
            EXPECT_EQ(o.fifo, base.fifo);
            EXPECT_EQ(o.lost, base.lost);
            if (!watches[i].log) continue;
            if (logged) {
                EXPECT_EQ(o.log, logged->log);
            }
            logged = &o;
        }
        underrun |= logged->log.find(" underrun ") != std::string::npos;
        overflow |= base.lost > 0;
        rate_change |= base.rates.size() > 1;
    }
    // The traffic reached the paths that depend on time.
    EXPECT_TRUE(underrun);
    EXPECT_TRUE(overflow);
    EXPECT_TRUE(rate_change);
}
