// The virtual decoder board as the link sees it: register transfers, SDI
// bytes, resets and junk on the wire, driven through VS1001.h.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "VS1001.h"
#include "support/board_log.h"
#include "support/board_rig.h"
#include "support/fixtures.h"
#include "support/mem_file.h"

using support::BoardRig;

namespace {

bool times_never_go_back(const std::vector<support::BoardEvent>& events) {
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].t < events[i - 1].t) return false;
    return true;
}

// SCI bit pairs as the link writes them, for transfers the link never makes.
void sci_bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        int b = (value >> i) & 1;
        pc::outportb(LPT_DATA, uint8_t(7 - b));
        pc::outportb(LPT_DATA, uint8_t(5 - b));
    }
}

}  // namespace

TEST(BoardSci, EveryRegisterKeepsItsOwnValue) {
    BoardRig rig;
    std::map<int, uint16_t> written;
    for (int r = 0; r < 16; ++r) {
        if (r == REG_DECODE_TIME) continue;
        // MODE without its self-clearing reset bit.
        uint16_t v = uint16_t((0x1111 * r) ^ 0xA50B) & (r == REG_MODE ? 0xFFFB : 0xFFFF);
        SCIWrite(r, v);
        written[r] = v;
    }
    for (auto [r, v] : written) {
        EXPECT_EQ(uint16_t(RegPeek(r)), v) << "register " << r;
        EXPECT_EQ(rig.board().reg(r), v) << "register " << r;
    }
    // The extremes of one register, and the data port's upper bits left as found.
    pc::outportb(LPT_DATA, 0xE8);
    for (uint16_t v : {uint16_t(0xFFFF), uint16_t(0x0000), uint16_t(12345)}) {
        SCIWrite(REG_VOL, v);
        EXPECT_EQ(uint16_t(RegPeek(REG_VOL)), v);
    }
    EXPECT_EQ(rig.dump.text(), "") << "SCI transfers made SDI bytes";
}

TEST(BoardSci, TransfersAreLogged) {
    BoardRig rig;
    SCIWrite(REG_VOL, 0x3039);
    EXPECT_EQ(RegPeek(REG_VOL), 12345);
    rig.finish();
    auto events = rig.events();
    ASSERT_EQ(events.size(), 3u) << rig.log.text();
    EXPECT_EQ(events[0].event, "sci-write");
    EXPECT_EQ(events[0].fields, (std::vector<std::string>{"11", "3039"}));
    EXPECT_EQ(events[1].event, "sci-read");
    EXPECT_EQ(events[1].fields, (std::vector<std::string>{"11", "3039"}));
    EXPECT_EQ(events[2].event, "end");
    EXPECT_TRUE(times_never_go_back(events));
}

TEST(BoardSci, IncompleteAndUnknownTransfersChangeNothing) {
    struct Case {
        const char* name;
        uint32_t bits;
        int count;
    };
    const Case cases[] = {
        {"write cut after 8 data bits", 0x020B12, 24},
        {"write cut after the address", 0x020B, 16},
        {"write cut after 31 bits", 0x020B1234u >> 1, 31},
        {"unknown instruction", 0x050B1234, 32},
        {"instruction of all ones", 0xFF0B1234, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig;
        SCIWrite(REG_VOL, 0x4242);
        pc::outportb(LPT_DATA, 0x03);
        sci_bits(c.bits, c.count);
        pc::outportb(LPT_DATA, 0x07);
        pc::outportb(LPT_DATA, 0x03);
        EXPECT_EQ(uint16_t(RegPeek(REG_VOL)), 0x4242);
        EXPECT_EQ(rig.events("sci-write").size(), 1u);
    }
}

TEST(BoardSci, BitsPastTheWordAreIgnored) {
    BoardRig rig;
    pc::outportb(LPT_DATA, 0x03);
    sci_bits(0x020B1234, 32);
    sci_bits(0xFFFF, 16);
    pc::outportb(LPT_DATA, 0x07);
    pc::outportb(LPT_DATA, 0x03);
    EXPECT_EQ(uint16_t(RegPeek(REG_VOL)), 0x1234);
}

TEST(BoardSdi, BytesAreTakenInAsSent) {
    BoardRig rig;
    const std::vector<uint8_t> sent = {0x00, 0xFF, 0x53, 0x80, 0x01, 0x7E, 0xA5, 0x00};
    for (uint8_t b : sent) SDIWrite(b);
    SDIWrite(0x1FF);  // the link sends the low eight bits
    SCIWrite(REG_VOL, 0);
    std::vector<uint8_t> expected = sent;
    expected.push_back(0xFF);
    EXPECT_EQ(support::as_bytes(rig.dump.text()), expected);
    auto sdi = rig.events("sdi");
    ASSERT_EQ(sdi.size(), 1u);
    EXPECT_EQ(sdi[0].fields, std::vector<std::string>{"9"});
}

TEST(BoardSdi, TheByteMarkerFramesBytes) {
    // Raw data-port writes; each case ends with the link's own SDIWrite(0xA5).
    struct Case {
        const char* name;
        std::vector<uint8_t> writes;
        std::vector<uint8_t> dump;
    };
    const Case cases[] = {
        // Three bits, then the marker raised at rest: the partial byte is dropped.
        {"partial byte restarted", {0x18, 0x08, 0x10, 0x00, 0x18, 0x08, 0x20}, {0xA5}},
        // Extra clocks with the marker low after a whole byte carry nothing.
        {"clocks after a byte without a marker",
         {0x18, 0x08, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00,
          0x18, 0x08, 0x18, 0x08, 0x20},
         {0x7F, 0xA5}},
        // Marker clocks alone make no byte.
        {"marker clocks only", {0x30, 0x20, 0x38, 0x28, 0x30, 0x20}, {0xA5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig;
        for (uint8_t w : c.writes) pc::outportb(LPT_DATA, w);
        SDIWrite(0xA5);
        EXPECT_EQ(support::as_bytes(rig.dump.text()), c.dump);
    }
}

TEST(BoardReset, HardwareResetHoldsTheChipAndClearsItsRegisters) {
    BoardRig rig;
    SCIWrite(REG_VOL, 0x1234);
    SCIWrite(7, 0x0707);
    pc::outportb(LPT_CONTROL, 0x00);
    EXPECT_TRUE(rig.board().in_reset());
    EXPECT_EQ(DREQ(), 1) << "DREQ is low in reset";
    SCIWrite(REG_VOL, 0x5555);
    SDIWrite(0x42);
    EXPECT_EQ(RegPeek(REG_VOL), 0) << "SO is not driven in reset";
    EXPECT_EQ(rig.dump.text(), "");
    pc::outportb(LPT_CONTROL, 0x01);
    EXPECT_FALSE(rig.board().in_reset());
    EXPECT_EQ(DREQ(), 0);
    for (int r : {int(REG_MODE), int(REG_CLOCKF), int(REG_VOL), 7}) EXPECT_EQ(RegPeek(r), 0) << "register " << r;
    EXPECT_EQ(rig.events("hwreset").size(), 1u);
    // The link's own pulse does the same.
    SCIWrite(REG_VOL, 0x1234);
    xReset();
    EXPECT_EQ(RegPeek(REG_VOL), 0);
    EXPECT_EQ(rig.events("hwreset").size(), 2u);
}

TEST(BoardReset, ColdBoardWaitsForTheResetLine) {
    BoardRig rig(true);
    EXPECT_EQ(pc::inportb(LPT_CONTROL), 0x00);
    EXPECT_TRUE(rig.board().in_reset());
    EXPECT_EQ(DREQ(), 1);
    SCIWrite(REG_VOL, 0x1234);
    EXPECT_EQ(RegPeek(REG_VOL), 0);
    InitDecoder();
    EXPECT_EQ(uint16_t(RegPeek(REG_CLOCKF)), CLOCK_WORD);
    EXPECT_EQ(RegPeek(REG_VOL), 0);
    EXPECT_EQ(DREQ(), 0);
    rig.finish();
    std::vector<std::string> names;
    for (auto& e : rig.events()) names.push_back(e.event);
    // Nothing done in reset shows; then the start sequence.
    const std::vector<std::string> expected = {"hwreset", "sci-write", "softreset", "sci-write",
                                               "sdi",     "sci-read",  "sci-read",  "end"};
    EXPECT_EQ(names, expected) << rig.log.text();
    EXPECT_EQ(rig.events()[0].t, 0u);
}

TEST(BoardReset, WarmBoardStartsClocked) {
    BoardRig rig;
    EXPECT_FALSE(rig.board().in_reset());
    EXPECT_EQ(uint16_t(RegPeek(REG_CLOCKF)), CLOCK_WORD);
    EXPECT_EQ(RegPeek(REG_MODE), 0);
    EXPECT_EQ(DREQ(), 0);
    EXPECT_TRUE(rig.events("hwreset").empty());
}

TEST(BoardWire, JunkNeverHidesTheNextTransfer) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        BoardRig rig;
        std::mt19937 random(seed);
        for (int i = 0; i < 4000; ++i) {
            unsigned r = random();
            switch (r % 16) {
            case 0: pc::inportb(LPT_STATUS); break;
            case 1: pc::outportb(LPT_CONTROL, uint8_t(r >> 8) | (r % 7 ? 1 : 0)); break;
            case 2: pc::delay(uint16_t((r >> 8) % 3)); break;
            default: pc::outportb(LPT_DATA, uint8_t(r >> 8)); break;
            }
        }
        pc::outportb(LPT_CONTROL, 0x01);
        SCIWrite(REG_VOL, uint16_t(seed * 2654435761u));
        EXPECT_EQ(uint16_t(RegPeek(REG_VOL)), uint16_t(seed * 2654435761u));
        // One byte brings the SDI receiver back in step, as the reset sequence's zeros do.
        SDIWrite(0);
        size_t before = rig.dump.text().size();
        const std::vector<uint8_t> pattern = {0x12, 0xFF, 0x00, 0x80, 0x01};
        for (uint8_t b : pattern) SDIWrite(b);
        auto dump = support::as_bytes(rig.dump.text());
        ASSERT_EQ(dump.size(), before + pattern.size());
        EXPECT_EQ(std::vector<uint8_t>(dump.begin() + long(before), dump.end()), pattern);
        rig.finish();
        EXPECT_TRUE(times_never_go_back(rig.events()));
    }
}

namespace {

// The chip-side levels of a VCD, line by line, with their times.
struct Wave {
    std::map<std::string, std::vector<std::pair<uint64_t, char>>> lines;
    char at(const std::string& line, uint64_t t) const {
        char v = '?';
        for (auto& [when, level] : lines.at(line))
            if (when <= t) v = level;
        return v;
    }
};

Wave parse_vcd(const std::string& text) {
    Wave wave;
    std::map<char, std::string> names;
    std::istringstream in(text);
    std::string word;
    uint64_t t = 0;
    while (in >> word) {
        if (word == "$var") {
            std::string type, width, id, name;
            in >> type >> width >> id >> name;
            names[id[0]] = name;
        } else if (word[0] == '#') {
            t = std::stoull(word.substr(1));
        } else if (word.size() == 2 && names.count(word[1])) {
            wave.lines[names[word[1]]].push_back({t, word[0]});
        }
    }
    return wave;
}

// Bits on `data` at each rising edge of SCK while xCS is low, in [from, to).
std::string bits_at_rising_sck(const Wave& w, const std::string& data, uint64_t from = 0,
                               uint64_t to = UINT64_MAX) {
    std::string bits;
    char last = '1';
    for (auto& [t, level] : w.lines.at("SCK")) {
        if (t >= from && t < to && last == '0' && level == '1' && w.at("xCS", t) == '0') bits += w.at(data, t);
        last = level;
    }
    return bits;
}

}  // namespace

TEST(BoardVcd, ShowsTheChipSideOfATransfer) {
    BoardRig rig;
    SCIWrite(REG_VOL, 0x3039);
    uint64_t read_from = rig.machine->clock().now();
    EXPECT_EQ(RegPeek(REG_VOL), 0x3039);
    rig.finish();
    // It names what wrote it, and no date, so that a run's file is the same every time.
    std::string text = rig.vcd.text();
    EXPECT_EQ(text.rfind("$version kuvo ", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(text.find("$date"), std::string::npos);
    Wave w = parse_vcd(text);
    for (const char* line : {"xRESET", "xCS", "SCK", "SI", "SO", "DCLK", "SDATA", "BSYNC", "DREQ"})
        ASSERT_TRUE(w.lines.count(line)) << line;
    EXPECT_EQ(w.at("xRESET", 0), '1');
    EXPECT_EQ(w.at("DREQ", 0), '1');
    // Write: instruction 2, address 11, 0x3039, sampled on SI at SCK's rising edges.
    EXPECT_EQ(bits_at_rising_sck(w, "SI", 0, read_from), "00000010" "00001011" "0011000000111001");
    // Read: instruction 3, address 11 on SI, then the value on SO.
    std::string read_si = bits_at_rising_sck(w, "SI", read_from);
    EXPECT_EQ(read_si.substr(0, 16), "00000011" "00001011");
    std::string so = bits_at_rising_sck(w, "SO", read_from);
    ASSERT_EQ(so.size(), 32u);
    EXPECT_EQ(so.substr(0, 16), std::string(16, 'z'));
    EXPECT_EQ(so.substr(16), "0011000000111001");
    EXPECT_EQ(w.lines.at("SO").back().second, 'z');
    // Times only go forward.
    for (auto& [name, changes] : w.lines)
        for (size_t i = 1; i < changes.size(); ++i) EXPECT_LE(changes[i - 1].first, changes[i].first) << name;
}

// Data writes handed over in runs, as the machine holds them, against the same
// writes one by one: the same bytes in, the same log, the same FIFO, whatever
// the runs' lengths and wherever a run cuts a byte.
namespace {

struct RunCase {
    const char* name;
    std::vector<uint8_t> writes;
};

// Data-port writes the link makes and some it never does, for the board's
// shortcuts to take or refuse.
std::vector<RunCase> run_cases() {
    using Case = RunCase;
    auto sdi = [](std::vector<uint8_t>& w, int byte) {
        for (int i = 7; i >= 0; --i) {
            int b = (byte >> i) & 1;
            w.push_back(uint8_t(0x18 - 8 * b));
            w.push_back(uint8_t(0x08 - 8 * b));
        }
        w.push_back(uint8_t(0x38 - 8 * (byte & 1)));
        w.push_back(uint8_t(0x28 - 8 * (byte & 1)));
    };
    std::vector<Case> cases;
    {
        Case c{"link bytes", {}};
        for (int b : {0x00, 0xFF, 0xA5, 0x5A, 0x01, 0x80}) sdi(c.writes, b);
        cases.push_back(c);
    }
    {
        Case c{"sine start among bytes", {}};
        for (int b : {0x11, 0x53, 0xEF, 0x6E, 0x3E, 0, 0, 0, 0, 0x22, 0x45}) sdi(c.writes, b);
        cases.push_back(c);
    }
    {
        // A clock pair with the data line changed between its writes, and a
        // byte without its marker pair: neither is one step.
        Case c{"almost the link's bytes", {}};
        sdi(c.writes, 0xC3);
        size_t at = c.writes.size();
        sdi(c.writes, 0x3C);
        c.writes[at + 4] ^= 0x08;
        sdi(c.writes, 0x77);
        c.writes.resize(c.writes.size() - 2);
        sdi(c.writes, 0x99);
        sdi(c.writes, 0x66);
        cases.push_back(c);
    }
    {
        // SCI select raised before a byte, other high bits on the port, junk.
        Case c{"SCI lines and junk", {0x04, 0x07, 0x03}};
        sdi(c.writes, 0x42);
        c.writes.push_back(0x0C);
        sdi(c.writes, 0x24);
        for (uint8_t v : {0x40, 0x58, 0x48, 0x80, 0x10, 0x00}) c.writes.push_back(v);
        sdi(c.writes, 0x81);
        cases.push_back(c);
    }
    auto sci = [](std::vector<uint8_t>& w, uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            int b = (bits >> i) & 1;
            w.push_back(uint8_t(7 - b));
            w.push_back(uint8_t(5 - b));
        }
    };
    {
        // The clock left high before a byte and a lone falling clock after it:
        // whether that edge starts a byte depends on the byte's last write.
        Case c{"a clock edge after a byte", {}};
        sdi(c.writes, 0x42);
        for (uint8_t v : {0x18, 0x18}) c.writes.push_back(v);
        sdi(c.writes, 0x24);
        for (uint8_t v : {0x08, 0x08}) c.writes.push_back(v);
        sdi(c.writes, 0x81);
        sdi(c.writes, 0x7E);
        cases.push_back(c);
    }
    {
        // A lone falling clock right after a byte, where a stream polls: it is
        // an edge only if the byte's marker write were not the port's value.
        Case c{"a falling clock right after a byte", {}};
        sdi(c.writes, 0x42);
        for (uint8_t v : {0x08, 0x08}) c.writes.push_back(v);
        sdi(c.writes, 0x24);
        sdi(c.writes, 0x81);
        cases.push_back(c);
    }
    {
        // A register read left driving SO when the SDI bytes drop the select line.
        Case c{"SDI after an SCI read", {0x03}};
        sci(c.writes, 0x0303, 16);  // CLOCKF: its top bit is 1
        c.writes.push_back(0x07);
        sdi(c.writes, 0x42);
        sdi(c.writes, 0x24);
        cases.push_back(c);
    }
    {
        // The marker pair's last write raises SCI select, and a register write follows.
        Case c{"SCI select raised by a byte's last write", {}};
        sdi(c.writes, 0x11);
        sdi(c.writes, 0x22);
        c.writes.back() |= 0x04;
        c.writes.push_back(0x07);
        sci(c.writes, 0x020B1234, 32);
        c.writes.push_back(0x07);
        c.writes.push_back(0x03);
        sdi(c.writes, 0x33);
        cases.push_back(c);
    }
    {
        // A real stream: once a frame has decoded, bytes take the board's
        // quickest path; with no decoding between, the FIFO fills and DREQ drops.
        Case c{"a stream", {}};
        std::string mp3 = support::fixture("stereo-44k-128.mp3").substr(0, 8000);
        for (unsigned char b : mp3) sdi(c.writes, b);
        cases.push_back(c);
    }
    {
        // The same with a poll's eighteen writes now and then not a byte of
        // the link's, where the board answers polls before it checks their
        // writes: a pair whose data line moves, a marker and eight clocks, a
        // transfer cut short within a poll's writes, and a register read over
        // four polls, the select left high at the end of three of them (SO is
        // driven at the last).
        Case c{"a stream with other writes in it", {}};
        std::string mp3 = support::fixture("stereo-44k-128.mp3").substr(0, 6000);
        std::vector<std::vector<uint8_t>> others;
        {
            std::vector<uint8_t> w;
            sdi(w, 0x5A);
            w[4] ^= 0x08;
            others.push_back(w);
        }
        {
            std::vector<uint8_t> w{0x20};
            for (int i = 0; i < 8; ++i) w.insert(w.end(), {0x10, 0x00});
            w.push_back(0x28);
            others.push_back(w);
        }
        {
            std::vector<uint8_t> w{0x04};
            sci(w, 0x0304, 8);
            w.push_back(0x00);
            others.push_back(w);
        }
        {
            std::vector<uint8_t> w{0x04};
            sci(w, 0x03030000, 32);  // CLOCKF, shifted out on SO
            w.push_back(0x05);
            w.resize(72, 0x04);
            w.back() = 0x00;
            others.push_back(w);
        }
        for (size_t i = 0; i < mp3.size(); ++i) {
            sdi(c.writes, (unsigned char)mp3[i]);
            if (i >= 1500 && i % 37 == 0) {
                const std::vector<uint8_t>& w = others[(i / 37) % others.size()];
                c.writes.insert(c.writes.end(), w.begin(), w.end());
            }
        }
        cases.push_back(c);
    }
    return cases;
}

// A board with its log and SDI dump.
struct WatchedBoard {
    support::MemFile log, dump;
    vpc::vs1001::Board board;
    explicit WatchedBoard(bool dumped) : board(false, {log.get(), dumped ? dump.get() : nullptr, nullptr, nullptr}) {}
};

// Two boards that took the same writes in different ways end alike.
void expect_alike(WatchedBoard& a, WatchedBoard& b, uint64_t end) {
    EXPECT_EQ(a.board.read_status(end), b.board.read_status(end));
    EXPECT_EQ(a.board.reg(11), b.board.reg(11));
    a.board.finish(end);
    b.board.finish(end);
    EXPECT_EQ(a.dump.text(), b.dump.text());
    EXPECT_EQ(a.log.text(), b.log.text());
    EXPECT_EQ(a.board.fifo_level(), b.board.fifo_level());
    EXPECT_EQ(a.board.sine_active(), b.board.sine_active());
}

}  // namespace

TEST(BoardRun, TakesWhatTheWritesOneByOneWould) {
    for (const RunCase& c : run_cases()) {
        for (int run : {1, 5, 17, 18, 19, 36, 1000}) {
            SCOPED_TRACE(std::string(c.name) + ", runs of " + std::to_string(run));
            WatchedBoard a(true), b(true);
            vpc::vs1001::Board& one = a.board;
            vpc::vs1001::Board& runs = b.board;
            const uint64_t step = 3;
            for (size_t i = 0; i < c.writes.size(); ++i) one.write_data(uint8_t(c.writes[i]), 100 + i * step);
            for (size_t i = 0; i < c.writes.size(); i += run) {
                int count = int(std::min(c.writes.size() - i, size_t(run)));
                runs.write_data_run(c.writes.data() + i, count, 100 + i * step, step);
            }
            expect_alike(a, b, 100 + c.writes.size() * step);
        }
    }
}

// A stream's byte and its next poll in one step, against the same writes one
// by one and a status read after them: the same status at every poll, the
// same bytes in, the same log. Where the eighteen writes before a poll are not
// one byte of the link's the step must refuse and leave the board as it was.
// The port's run-then-status call, which takes the step where it can, does
// what the writes and the read would, whatever the run.
TEST(BoardRun, TakesAByteAndItsPollInOneStepAsTheWritesOneByOne) {
    struct Run {
        size_t offset;  // writes before the first poll's eighteen
        bool dump;
        uint64_t step;  // µs from one access to the next
        bool waits;     // the writer waits while the decoder is full, as the player does
    };
    std::vector<Run> runs;
    for (size_t offset : {0, 1, 17})
        for (bool dump : {true, false}) runs.push_back({offset, dump, 1, true});
    // A writer that goes on while the decoder is full meets its steps at any
    // phase: a status read at any other time than after the eighteenth write would show.
    for (uint64_t step : {1, 2, 3}) runs.push_back({0, false, step, false});
    for (const RunCase& c : run_cases()) {
        for (const Run& r : runs) {
            const size_t offset = r.offset;
            const bool dump = r.dump;
            {
                SCOPED_TRACE(std::string(c.name) + ", polls " + std::to_string(offset) + " writes off the bytes" +
                             (dump ? ", SDI dumped" : "") + ", " + std::to_string(r.step) + " us a write" +
                             (r.waits ? ", waiting" : ""));
                WatchedBoard a(dump), b(dump), ported(dump), twin(dump);
                // One by one, on two boards: one to compare with each way of stepping.
                struct {
                    vpc::vs1001::Board &a, &b;
                    void write_data(uint8_t v, uint64_t at) {
                        a.write_data(v, at);
                        b.write_data(v, at);
                    }
                    uint8_t read_status(uint64_t at) {
                        b.read_status(at);
                        return a.read_status(at);
                    }
                } one{a.board, twin.board};
                vpc::vs1001::Board& steps = b.board;
                vpc::vs1001::Board& port = ported.board;
                const uint64_t step = r.step;
                const uint8_t* w = c.writes.data();
                const size_t size = c.writes.size();
                uint64_t t = 100;
                size_t i = 0;
                auto apart = [&](size_t count) {
                    for (size_t k = 0; k < count; ++k) one.write_data(uint8_t(w[i + k]), t + k * step);
                    if (count) steps.write_data_run(w + i, int(count), t, step);
                    if (count) port.write_data_run(w + i, int(count), t, step);
                    t += count * step;
                    i += count;
                };
                apart(std::min(offset, size));
                int taken = 0;
                for (; i + 18 <= size; i += 18, t += 19 * step) {
                    for (size_t k = 0; k < 18; ++k) one.write_data(uint8_t(w[i + k]), t + k * step);
                    uint8_t expected = one.read_status(t + 18 * step), got;
                    if (steps.sdi_byte_then_status(w + i, t, step, &got)) {
                        ++taken;
                    } else {
                        steps.write_data_run(w + i, 18, t, step);
                        got = steps.read_status(t + 18 * step);
                    }
                    ASSERT_EQ(expected, got) << "the poll after write " << i + 18;
                    ASSERT_EQ(expected, port.write_data_run_then_status(w + i, 18, t, step)) << "the port's poll after write " << i + 18;
                    // Looking takes what the port's polls left unchecked.
                    if (i % (18 * 101) == 0) {
                        ASSERT_EQ(a.board.fifo_level(), ported.board.fifo_level()) << "after write " << i + 18;
                    }
                    // A full decoder: wait a while, as the player does, so that
                    // its steps fall anywhere between two polls.
                    if (r.waits && !(got & 0x80)) t += 997;
                }
                apart(size - i);
                if (offset != 0) {
                    EXPECT_EQ(taken, 0);
                }
                if (offset == 0 && std::string(c.name) == "a stream") {
                    EXPECT_GT(taken, 100);
                }
                expect_alike(a, b, t);
                expect_alike(twin, ported, t);
            }
        }
    }
}
