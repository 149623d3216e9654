/*
 * Captures a virtual PC's board outputs in memory, sends it streams, and works out what a stream
 * should decode to. BoardRig connects the machine to its buffers, and stream pushes bytes through
 * the attached run-time. stream_facts reads the same bytes independently of the board, stepping
 * from frame header to frame header, so its totals can be compared with the captured audio that
 * rising_crossings and peak measure.
 */
#include "support/board_support.h"

#include <stdlib.h>

#include <stdexcept>

#include "VS1001.h"

namespace board_test {

namespace {
vpc::MachineConfig rig_config(bool cold, BoardRig& rig) {
    vpc::MachineConfig config;
    config.cold_board = cold;
    config.board_log = rig.log.get();
    config.sdi_dump = rig.dump.get();
    config.vcd = rig.vcd.get();
    config.audio = &rig.audio;
    config.text_out = nullptr;
    return config;
}
}  // namespace

// The config points into this object, which works because machine is declared after the buffers
// and audio: it is built last and destroyed first.
BoardRig::BoardRig(bool cold) : machine(rig_config(cold, *this)) {
    for (core_test::MemFile* file : {&log, &dump, &vcd}) file->before_read([this] { machine->flush_held(); });
}

std::vector<core_test::BoardEvent> BoardRig::events() { return core_test::parse_board_log(log.text()); }

std::vector<core_test::BoardEvent> BoardRig::events(const std::string& name) {
    return core_test::events_named(events(), name);
}

void stream(const std::string& bytes, size_t from, size_t to) {
    // A to beyond the end is cut to the string's size.
    for (size_t i = from; i < to && i < bytes.size(); ++i) {
        while (DREQ()) pc::delay(1);
        SDIWrite(uint8_t(bytes[i]));
    }
}

void stream(const std::string& bytes) { stream(bytes, 0, bytes.size()); }

// Layer III headers only, as the fixtures are; an Info/Xing frame carries no audio.
StreamFacts stream_facts(const std::string& bytes) {
    static const unsigned rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static const unsigned mpeg1_kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const unsigned mpeg2_kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    StreamFacts facts;
    // An ID3v2 tag stores its size in four 7-bit bytes and leaves out its 10-byte header: size
    // bytes 0, 0, 2, 1 mean 257, so frames start at 267.
    size_t at = 0;
    if (size > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        at = 10 + ((size_t(b[6]) << 21) | (size_t(b[7]) << 14) | (size_t(b[8]) << 7) | b[9]);
    bool first = true;
    while (at + 4 <= size) {
        // Must come before the sync test, which would throw on the tag's first letter.
        if (b[at] == 'T' && b[at + 1] == 'A' && b[at + 2] == 'G') break;  // ID3v1 at the end
        if (b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) throw std::runtime_error("fixture: lost frame sync");
        int version = (b[at + 1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        int row = version == 3 ? 0 : version == 2 ? 1 : 2;
        unsigned rate = rates[row][(b[at + 2] >> 2) & 3];
        const unsigned* kbps_table = row == 0 ? mpeg1_kbps : mpeg2_kbps;
        unsigned kbps = kbps_table[b[at + 2] >> 4];
        // Table entries 0 and 15 are zero. Without this throw the length could be 0 and the loop
        // would not advance.
        if (!kbps) throw std::runtime_error("fixture: free-format or bad frame");
        // Integer division drops the fraction before the padding bit is added: MPEG-1 at 128 kbps
        // and 44100 Hz gives 417 bytes, or 418 with padding.
        size_t length = (row == 0 ? 144000u : 72000u) * kbps / rate + ((b[at + 2] >> 1) & 1);
        facts.rate = rate;
        facts.samples_per_frame = row == 0 ? 1152 : 576;
        std::string body = bytes.substr(at, 64);
        // Only the first frame can be the info frame. It is left out of the count but still
        // stepped over by its length.
        bool info = first && (body.find("Info") != std::string::npos || body.find("Xing") != std::string::npos);
        if (!info) ++facts.frames;
        first = false;
        at += length;
    }
    return facts;
}

size_t rising_crossings(const std::vector<int16_t>& x, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from + 1; i < to && i < x.size(); ++i) n += x[i - 1] <= 0 && x[i] > 0;
    return n;
}

int peak(const std::vector<int16_t>& x, size_t from, size_t to) {
    int p = 0;
    // Widening to int first lets -32768 give 32768.
    for (size_t i = from; i < to && i < x.size(); ++i) p = std::max(p, abs(int(x[i])));
    return p;
}

}  // namespace board_test
