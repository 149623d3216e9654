/*
 * Checks the RIFF header and its size, then walks the chunks, copying the format fields and
 * samples into one result. The first problem ends the walk with a message in `error`; fields read
 * before it stay set.
 */
#include "support/wav.h"

namespace support {

namespace {

// Little-endian. The casts through uint8_t keep bytes from 0x80 up from being sign-extended.
uint32_t u32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t u16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

}  // namespace

Wav parse_wav(const std::string& b) {
    Wav w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        w.error = "not a RIFF WAVE file";
        return w;
    }
    w.riff_size = u32(b, 4);
    // The size field leaves out its own 4 bytes and the "RIFF" before it: a 144-byte file must say
    // 136.
    if (w.riff_size != b.size() - 8) {
        w.error = "RIFF size " + std::to_string(w.riff_size) + " but " + std::to_string(b.size() - 8) +
                  " bytes follow";
        return w;
    }
    bool have_fmt = false, have_data = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        uint32_t size = u32(b, at + 4);
        size_t body = at + 8;
        if (body + size > b.size()) {
            w.error = "chunk " + id + " runs past the end";
            return w;
        }
        // The fields read below reach 16 bytes into the chunk.
        if (id == "fmt " && size >= 16) {
            have_fmt = true;
            w.format = u16(b, body);
            w.channels = u16(b, body + 2);
            w.rate = u32(b, body + 4);
            w.byte_rate = u32(b, body + 8);
            w.block_align = u16(b, body + 12);
            w.bits = u16(b, body + 14);
        } else if (id == "data") {
            have_data = true;
            w.data_size = size;
            w.samples.resize(size / 2);
            for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(u16(b, body + 2 * i));
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    if (!have_fmt || !have_data) w.error = "missing fmt or data chunk";
    return w;
}

}  // namespace support
