// The playlist: a few files on drive D, tagged or not, MP3 or not, built from
// the input, played by the 2 key's run with keys pressed along the way. Each
// track the decoder takes in must be the reset's two zeros and the start of a
// tagged MP3 of the directory; without keys, every such file whole, in
// listing order (a refused header may end the program on its track).
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/player_run.h"
#include "player/kuvo.h"
#include "player/playlist.h"
#include "player/text.h"

namespace {

const fuzz::ScratchDrive drive;
constexpr uint64_t run_limit_us = 300'000'000;
constexpr uint64_t round_limit_us = 30'000'000;  // long enough to go round a few times
constexpr uint64_t stop_within_us = 1'000'000;

const char* const names[] = {"A.MP3", "B.MP3", "C.MP3", "D.MP3", "E.MP3", "NOTES.TXT"};

bool Tagged(const std::string& bytes) { return bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0; }

// `track` is the two zeros and the start of `file`; once the file is whole,
// only zeros may follow (they push the last frames through the decoder).
bool TrackOf(const std::string& track, const std::string& file, bool* whole) {
    std::string head = std::string(2, '\0') + file;
    size_t n = std::min(track.size(), head.size());
    if (track.compare(0, n, head, 0, n) != 0) return false;
    *whole = track.size() >= head.size();
    return track.find_first_not_of('\0', head.size()) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<fuzz::TimedKey> keys = fuzz::ReadKeys(in);
    std::map<std::string, std::string> files;
    int count = 1 + in.ConsumeIntegral<uint8_t>() % 5;
    for (int i = 0; i < count; i++) {
        const char* name = names[in.ConsumeIntegral<uint8_t>() % (sizeof names / sizeof names[0])];
        std::string bytes = in.ConsumeBytesAsString(in.ConsumeIntegral<uint16_t>() % 4096);
        if (in.ConsumeBool()) {
            // A tag: "TAG" and the fields from the input, space-filled.
            std::string tag = "TAG" + in.ConsumeBytesAsString(125);
            tag.resize(128, ' ');
            bytes += tag;
        }
        files[name] = bytes;
    }
    drive.clear();
    for (const auto& [name, bytes] : files) drive.file(name, bytes);

    fuzz::PlayerRun run(drive.root());
    Player& s = run.state();
    if (run.call([&] { StartPlayer(&s); }, run_limit_us) != fuzz::PlayerRun::End::Returned) abort();
    std::vector<std::string> entries;
    for (int i = 1; i < s.d && entries.size() < PLAYLIST_MAX; i++) {
        auto it = files.find(s.dir[i]);
        FUZZ_CHECK(it != files.end(), "the listing shows %s, which is not on the drive", s.dir[i]);
        if (IsMp3Name(s.dir[i]) && Tagged(it->second)) entries.push_back(it->second);
    }
    // Up held to the end steps back from every entry but the first, so the
    // playlist goes round its first two entries for as long as it is held.
    bool up_held = !keys.empty() && keys.back().hold_us == 0 && std::string_view(keys.back().name) == "Up";
    uint64_t start = run.machine().clock().now();
    run.play_keys(keys);
    fuzz::PlayerRun::End end = run.call([&] { RunPlaylist(&s); }, up_held ? round_limit_us : run_limit_us);
    uint64_t ended = run.machine().clock().now() - start;
    run.finish();

    if (!up_held)
        FUZZ_CHECK(end != fuzz::PlayerRun::End::TimedOut, "a playlist of %zu tracks still playing after %llu s",
                   entries.size(), (unsigned long long)(run_limit_us / 1'000'000));
    if (!keys.empty() && keys.back().hold_us == 0 && std::string_view(keys.back().name) == "1")
        FUZZ_CHECK(ended <= keys.back().at_us + stop_within_us, "1 held from %llu ms, the run went on to %llu ms",
                   (unsigned long long)(keys.back().at_us / 1000), (unsigned long long)(ended / 1000));

    std::vector<std::string> segments = fuzz::TrackSegments(run.log(), run.intake());
    FUZZ_CHECK(segments.size() >= 2, "no start-up reset in the log");
    std::vector<std::string> tracks(segments.begin() + 2, segments.end());
    for (size_t t = 0; t < tracks.size(); t++) {
        bool whole = false, found = false;
        if (keys.empty()) {
            FUZZ_CHECK(t < entries.size(), "track %zu of a playlist of %zu", t + 1, entries.size());
            found = TrackOf(tracks[t], entries[t], &whole);
            bool last = t + 1 == tracks.size();
            FUZZ_CHECK(whole || (last && end == fuzz::PlayerRun::End::Exited),
                       "track %zu of %zu cut to %zu bytes", t + 1, entries.size(), tracks[t].size());
        } else {
            for (const std::string& e : entries) found = found || TrackOf(tracks[t], e, &whole);
        }
        FUZZ_CHECK(found, "track %zu (%zu bytes) is no playlist file's start", t + 1, tracks[t].size());
    }
    if (keys.empty() && end == fuzz::PlayerRun::End::Returned)
        FUZZ_CHECK(tracks.size() == entries.size(), "%zu tracks played of %zu", tracks.size(), entries.size());
    return 0;
}
