// MP3 files for playback tests, and the SDI bytes the decoder received cut
// into tracks.
#pragma once
#include <string>
#include <vector>

namespace playback_test {

// The SDI bytes between consecutive soft resets, the first one of start-up
// included: track i of a run is segments[i + 1], starting with the reset's
// two zero bytes.
std::vector<std::string> Segments(const std::string& board_log, const std::string& sdi);

// A 128-byte ID3v1 tag from its fields, each padded with `fill` to its width.
std::string Tag(const std::string& title, const std::string& artist, const std::string& album = "",
                const std::string& year = "", const std::string& comment = "", int genre = 0,
                char fill = ' ');

// A fixture MP3 (tests/fixtures), and the same without a trailing ID3v1 tag.
std::string Fixture(const std::string& name);
std::string Untagged(const std::string& mp3);
// A tiny playable file, untagged: the prefill takes all of it.
std::string ShortAudio();

}  // namespace playback_test
