// The board's timeline is a function of the bytes and their times alone:
// decoding, audio, DREQ and the log never depend on who reads the port, how
// often, or which outputs are on; and the end of a run plays what was due.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <random>
#include <thread>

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

// Two real streams at different rates.
std::string two_streams() {
    return fixture("mono-16k-32.mp3").substr(0, 6000) + fixture("stereo-22k-64-id3.mp3").substr(0, 4000);
}

// Streams of every shape a decoder meets: files of each layer, rate and kind
// (free format, VBR, an Info frame, an ID3v2 tag in front), cut short,
// spliced, with junk between (noise, zeros, runs of 0xFF, false frame
// headers, tags of every size), bytes lost and bits flipped.
std::string mangled_stream(unsigned seed) {
    static const char* const files[] = {"stereo-44k-128.mp3", "stereo-48k-320.mp3", "stereo-22k-64-id3.mp3",
                                        "mono-16k-32.mp3",    "mono-8k-vbr.mp3",    "bass-22k-64.mp3",
                                        "free-44k-360.mp3",   "layer2-32k-128.mp2"};
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    std::string out;
    auto junk = [&] {
        size_t n = pick(600);
        switch (pick(7)) {
        case 0:
            for (size_t i = 0; i < n; ++i) out.push_back(char(random()));
            break;
        case 1: out.append(n, '\0'); break;
        case 2: out.append(n % 40, '\xFF'); break;
        case 3: {  // an ID3v2 tag, its size in seven-bit bytes
            size_t size = pick(3000);
            out += std::string("ID3\3\0\0", 6);
            for (int shift : {21, 14, 7, 0}) out.push_back(char(size >> shift & 127));
            for (size_t i = 0; i < size; ++i) out.push_back(pick(4) ? '\0' : char(random()));
            break;
        }
        case 4:
            out.insert(out.end(), {'T', 'A', 'G'});
            for (int i = 0; i < 125; ++i) out.push_back(char(random()));
            break;
        case 5:  // sync words with random headers
            for (size_t i = 0; i < n / 4; ++i)
                out += {'\xFF', char(0xE0 | pick(32)), char(random()), char(random())};
            break;
        default: break;
        }
    };
    for (size_t piece = 0, pieces = 1 + pick(4); piece < pieces; ++piece) {
        if (pick(2)) junk();
        auto file = fixture(files[pick(std::size(files))]);
        size_t from = pick(3) ? 0 : pick(file.size());
        size_t length = std::min<size_t>(pick(3) ? file.size() - from : pick(file.size() - from + 1), 12000);
        size_t start = out.size();
        out += file.substr(from, length);
        if (length && !pick(4))
            for (size_t flips = pick(20); flips; --flips) out[start + pick(length)] ^= char(1u << pick(8));
        if (length > 10 && !pick(4)) {
            size_t at = start + pick(length);
            out.erase(at, std::min(pick(300), out.size() - at));
        }
    }
    if (pick(2)) junk();
    return out;
}

// `bytes` sent in bursts with pauses of every length, register traffic, soft
// and hard resets and sine tests in between.
std::vector<Op> random_traffic(unsigned seed, const std::string& bytes) {
    std::mt19937 random(seed);
    auto pick = [&](unsigned n) { return unsigned(random() % n); };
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

// Keeps the audio and how it came: every write's length and rate.
struct ChunkSink : CapturedAudio {
    std::vector<std::pair<size_t, unsigned>> writes;
    void write(const int16_t* frames, size_t count, unsigned rate) override {
        writes.emplace_back(count, rate);
        CapturedAudio::write(frames, count, rate);
    }
};

struct Outcome {
    std::vector<int16_t> audio;
    std::vector<unsigned> rates;
    std::vector<std::pair<size_t, unsigned>> writes;
    std::string intake, log;
    std::vector<uint8_t> statuses;  // what the traffic's own status reads saw
    std::vector<uint16_t> regs;
    int fifo = 0;
    uint64_t lost = 0;
};

// heard: a sink takes the audio (without one, the board has no samples to make).
Outcome replay(const std::vector<Op>& ops, const Watch& w, uint32_t io_us = 1, bool heard = true,
               bool decode_inline = false) {
    support::MemFile log, dump, vcd;
    ChunkSink audio;
    vpc::vs1001::BoardOutputs out;
    out.decode_inline = decode_inline;
    out.sdi_dump = dump.get();
    if (heard) out.audio = &audio;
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
    o.writes = audio.writes;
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
        auto ops = random_traffic(seed, two_streams());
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

namespace {

// Sets an environment variable while it lives.

void expect_same_board(const Outcome& o, const Outcome& base) {
    EXPECT_TRUE(o.intake == base.intake);
    EXPECT_EQ(o.log, base.log);
    EXPECT_TRUE(o.statuses == base.statuses);
    EXPECT_EQ(o.regs, base.regs);
    EXPECT_EQ(o.fifo, base.fifo);
    EXPECT_EQ(o.lost, base.lost);
}

}  // namespace

TEST(BoardTimeline, DecodingBesideTheEmulationGivesWhatDecodingInlineGives) {
    // Inline, the emulation's own decoder says where the frames lie and makes
    // their samples; beside it, a parser says where they lie and a thread
    // decodes. Every output is the same, for streams of every shape, and the
    // board does the same when nobody hears it (no samples made at all).
    const Watch everything{"log and polling", false, true, true};
    size_t frames = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        auto ops = random_traffic(seed, seed <= 2 ? two_streams() : mangled_stream(seed));
        Outcome inline_decoded = replay(ops, everything, 1, true, true);
        Outcome beside = replay(ops, everything);
        EXPECT_TRUE(beside.audio == inline_decoded.audio)
            << beside.audio.size() / 2 << " frames against " << inline_decoded.audio.size() / 2;
        EXPECT_EQ(beside.writes, inline_decoded.writes);
        expect_same_board(beside, inline_decoded);
        SCOPED_TRACE("unheard");
        Outcome unheard = replay(ops, everything, 1, false);
        EXPECT_TRUE(unheard.audio.empty());
        expect_same_board(unheard, inline_decoded);
        frames += inline_decoded.audio.size() / 2;
    }
    EXPECT_GT(frames, 24u * 10000u) << "the streams were decoded";
}

TEST(BoardTimeline, APlayerSessionIsTheSameDecodedInlineOrBeside) {
    // Every output of one scripted session, byte for byte: a tag in front, free
    // format, Layer II, and a stream spliced with noise.
    support::TempDir dir;
    auto file = [&](const char* name, const std::string& bytes) { dir.file(std::string("d/") + name, bytes); };
    file("A.MP3", fixture("stereo-22k-64-id3.mp3"));
    file("B.MP3", fixture("free-44k-360.mp3"));
    file("C.MP3", fixture("layer2-32k-128.mp2"));
    file("D.MP3", mangled_stream(7));
    const char* outputs[] = {"wire", "vcd", "log", "sdi", "wav", "txt", "png"};
    std::map<std::string, std::string> seen[2];
    for (int beside = 0; beside < 2; ++beside) {
        std::string o = beside ? "beside." : "inline.";
        std::vector<std::string> args = {"--headless", "--drive-d", dir.path("d"), "--keys",
                                         "500ms Down 200ms Enter 300ms I 200ms U 200ms K 200ms Esc 300ms Down 200ms "
                                         "Enter 600ms Esc 300ms Down 200ms Enter 600ms Esc 300ms Down 200ms Enter "
                                         "400ms O 200ms Esc 300ms",
                                         "--wire", o + "wire", "--vcd", o + "vcd", "--board-log", o + "log",
                                         "--sdi-dump", o + "sdi", "--wav", o + "wav", "--console-dump", o + "txt",
                                         "--screenshot", o + "png"};
        app::MachineModes modes;
        modes.decode_inline = !beside;
        support::ProcessResult run = support::run_front_end("kuvo", args, dir, modes);
        ASSERT_EQ(run.status, 0) << run.err;
        seen[beside]["stdout"] = run.out;
        for (const char* name : outputs) seen[beside][name] = support::read_file(dir.path(o + name));
    }
    EXPECT_GT(seen[0]["wav"].size(), 100000u) << "it played";
    for (auto& [name, bytes] : seen[0]) EXPECT_TRUE(seen[1][name] == bytes) << name << " differs";
}

TEST(BoardTimeline, ASinkLookedAtFromElsewhereIsWrittenOnTheMachinesThread) {
    // A window meters and records the audio on its way out, on the machine's
    // thread: such a sink never gets a write from another thread.
    struct ThreadSink : CapturedAudio {
        std::vector<std::thread::id> writers;
        void write(const int16_t* frames, size_t count, unsigned rate) override {
            writers.push_back(std::this_thread::get_id());
            CapturedAudio::write(frames, count, rate);
        }
        bool writable_from_any_thread() const override { return false; }
    } sink;
    vpc::vs1001::BoardOutputs out;
    out.audio = &sink;
    {
        vpc::vs1001::Board board(false, out);
        uint64_t t = 0;
        for (const Op& op : random_traffic(3, two_streams())) {
            if (op.kind == Op::wait) t += op.us;
            else if (op.kind == Op::data) board.write_data(op.value, t++);
            else if (op.kind == Op::status) board.read_status(t++);
            else board.write_control(op.value, t++);
        }
        board.finish(t);
    }
    ASSERT_GT(sink.frames(), 10000u);
    for (std::thread::id writer : sink.writers) ASSERT_EQ(writer, std::this_thread::get_id());
}
