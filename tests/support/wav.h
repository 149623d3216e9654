// WAV files read back, chunk by chunk, with their sizes checked.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace support {

struct Wav {
    std::string error;  // empty when the file parsed
    uint32_t riff_size = 0;
    uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
    uint32_t rate = 0, byte_rate = 0;
    uint32_t data_size = 0;        // as the header says
    std::vector<int16_t> samples;  // interleaved, as found in the data chunk
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Walks the RIFF chunks; the sizes are checked against the bytes present.
Wav parse_wav(const std::string& bytes);

}  // namespace support
