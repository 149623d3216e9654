/*
 * Cuts the dumped SDI stream into tracks with the help of the board log, and makes the MP3 data
 * and tags that playback tests feed in. The log supplies the byte counts and the dump the bytes,
 * so both must come from the same run.
 */
#include "support/playback_support.h"

#include <stdexcept>

#include "support/core_support.h"

namespace playback_test {

std::vector<std::string> Segments(const std::string& board_log, const std::string& sdi) {
    std::vector<size_t> starts;
    // Running total of SDI bytes logged so far; its value at a soft reset is that segment's offset
    // in the dump.
    size_t taken = 0;
    for (const core_test::BoardEvent& e : core_test::parse_board_log(board_log)) {
        if (e.event == "sdi" && !e.fields.empty()) taken += std::stoul(e.fields[0]);
        if (e.event == "softreset") starts.push_back(taken);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < starts.size(); i++) {
        // Resets after 10 and 30 bytes give segments [10, 30) and [30, end). Bytes before the
        // first reset belong to no segment, and a log without resets gives an empty result.
        size_t end = i + 1 < starts.size() ? starts[i + 1] : sdi.size();
        out.push_back(sdi.substr(starts[i], end - starts[i]));
    }
    return out;
}

static std::string Field(const std::string& text, size_t width, char fill) {
    // Cuts long text and pads short text, so each field has exactly its width.
    std::string f = text.substr(0, width);
    f.resize(width, fill);
    return f;
}

std::string Tag(const std::string& title, const std::string& artist, const std::string& album,
                const std::string& year, const std::string& comment, int genre, char fill) {
    std::string tag = "TAG" + Field(title, 30, fill) + Field(artist, 30, fill) +
                      Field(album, 30, fill) + Field(year, 4, fill) + Field(comment, 30, fill);
    tag.push_back((char)genre);
    return tag;
}

std::string Fixture(const std::string& name) {
    std::string bytes = core_test::read_file(std::string(KUVO_FIXTURES) + "/" + name);
    if (bytes.empty()) throw std::runtime_error("missing fixture " + name);
    return bytes;
}

std::string Untagged(const std::string& mp3) {
    // An ID3v1 tag is the last 128 bytes and starts with "TAG"; the size check keeps the
    // subtraction from wrapping on short input.
    if (mp3.size() >= 128 && mp3.compare(mp3.size() - 128, 3, "TAG") == 0)
        return mp3.substr(0, mp3.size() - 128);
    return mp3;
}

std::string ShortAudio() { return Untagged(Fixture("stereo-44k-128.mp3")).substr(0, 1500); }

}  // namespace playback_test
