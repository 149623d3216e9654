// The MP3 files of tests/fixtures, files made from them, and what a stream
// should decode to according to its frame headers.
#pragma once
#include <stddef.h>

#include <string>

namespace support {

// A fixture's bytes; throws when it is missing.
std::string fixture(const std::string& name);
// `mp3` without a trailing ID3v1 tag.
std::string untagged(const std::string& mp3);
// A tiny playable file, untagged: the player's prefill takes all of it.
std::string short_audio();

// A 128-byte ID3v1 tag from its fields, each padded with `fill` to its width.
std::string id3v1_tag(const std::string& title, const std::string& artist, const std::string& album = "",
                      const std::string& year = "", const std::string& comment = "", int genre = 0,
                      char fill = ' ');

struct StreamFacts {
    unsigned rate = 0;
    size_t frames = 0;  // audio frames
    size_t samples_per_frame = 0;
    size_t samples() const { return frames * samples_per_frame; }
};
// Walks the Layer III frame headers, as the fixtures have; an Info/Xing frame
// carries no audio.
StreamFacts stream_facts(const std::string& bytes);

}  // namespace support
