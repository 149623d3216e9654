/*
 * Loads MP3 fixtures, derives smaller or tagged data from them, and works out from the frame
 * headers how much audio a stream holds. stream_facts() decodes nothing: it hops from header to
 * header by computed frame length and throws when a hop does not land on a sync pattern.
 */
#include "support/fixtures.h"

#include <stdint.h>

#include <stdexcept>

#include "support/files.h"

namespace support {

std::string fixture(const std::string& name) {
    std::string bytes = read_file(std::string(KUVO_FIXTURES) + "/" + name);
    // read_file() returns an empty string on failure, so an empty fixture is reported as missing
    // too.
    if (bytes.empty()) throw std::runtime_error("missing fixture " + name);
    return bytes;
}

std::string untagged(const std::string& mp3) {
    if (mp3.size() >= 128 && mp3.compare(mp3.size() - 128, 3, "TAG") == 0) return mp3.substr(0, mp3.size() - 128);
    return mp3;
}

std::string short_audio() { return untagged(fixture("stereo-44k-128.mp3")).substr(0, 1500); }

namespace {

// Longer text is cut to `width` and shorter text is filled up, so the tag's offsets stay fixed.
std::string field(const std::string& text, size_t width, char fill) {
    std::string f = text.substr(0, width);
    f.resize(width, fill);
    return f;
}

}  // namespace

std::string id3v1_tag(const std::string& title, const std::string& artist, const std::string& album,
                      const std::string& year, const std::string& comment, int genre, char fill) {
    // 3 + 30 + 30 + 30 + 4 + 30 makes 127 bytes; the genre byte completes the 128.
    std::string tag = "TAG" + field(title, 30, fill) + field(artist, 30, fill) + field(album, 30, fill) +
                      field(year, 4, fill) + field(comment, 30, fill);
    tag.push_back(char(genre));
    return tag;
}

StreamFacts stream_facts(const std::string& bytes) {
    static const unsigned rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static const unsigned mpeg1_kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const unsigned mpeg2_kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    StreamFacts facts;
    size_t at = 0;
    // The ID3v2 size has seven bits per byte and leaves out the ten-byte header: size bytes 0, 0,
    // 2, 1 mean 257, so the first frame is at 267.
    if (size > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        at = 10 + ((size_t(b[6]) << 21) | (size_t(b[7]) << 14) | (size_t(b[8]) << 7) | b[9]);
    bool first = true;
    while (at + 4 <= size) {
        if (b[at] == 'T' && b[at + 1] == 'A' && b[at + 2] == 'G') break;  // ID3v1 at the end
        if (b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) throw std::runtime_error("fixture: lost frame sync");
        int version = (b[at + 1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        int row = version == 3 ? 0 : version == 2 ? 1 : 2;
        unsigned rate = rates[row][(b[at + 2] >> 2) & 3];
        const unsigned* kbps_table = row == 0 ? mpeg1_kbps : mpeg2_kbps;
        unsigned kbps = kbps_table[b[at + 2] >> 4];
        // Both ends of the bitrate tables are 0. Such a frame gives no usable length, and the walk
        // could not move on by it.
        if (!kbps) throw std::runtime_error("fixture: free-format or bad frame");
        // A frame's bytes are samples / 8 * bitrate / rate, rounded down, plus the padding bit.
        // MPEG-1 at 128 kbps and 44100 Hz gives 144000 * 128 / 44100 = 417, or 418 when padded.
        size_t length = (row == 0 ? 144000u : 72000u) * kbps / rate + ((b[at + 2] >> 1) & 1);
        facts.rate = rate;
        facts.samples_per_frame = row == 0 ? 1152 : 576;
        // The marker sits just after the header and side information, so the first 64 bytes are
        // enough; only the first frame may be taken for an Info/Xing frame.
        std::string body = bytes.substr(at, 64);
        bool info = first && (body.find("Info") != std::string::npos || body.find("Xing") != std::string::npos);
        if (!info) ++facts.frames;
        first = false;
        at += length;
    }
    return facts;
}

}  // namespace support
