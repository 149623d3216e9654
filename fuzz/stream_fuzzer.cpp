// The stream path: the input as a file on drive D, played by the player from
// its browser's start command, with keys pressed during the run. The decoder
// must take in the reset's two zeros and then the file, every byte of it in
// order unless a stop key or a refused header cut it short; a stop key held
// down must end the run promptly, whatever the file holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/check.h"
#include "fuzz/player_run.h"
#include "player/kuvo.h"
#include "player/playback.h"

namespace {

const fuzz::ScratchDrive drive;

// Far above what the largest input needs at the lowest bit rate.
constexpr uint64_t run_limit_us = 120'000'000;
// A held stop key acts within this, and so does a held key of any kind
// reach a service pass: the loop reads the keyboard at least this often.
constexpr uint64_t stop_within_us = 1'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<fuzz::TimedKey> keys = fuzz::ReadKeys(in);
    std::string file = in.ConsumeRemainingBytesAsString();
    drive.clear();
    drive.file("SONG.MP3", file);

    fuzz::PlayerRun run(drive.root());
    Player& s = run.state();
    if (run.call([&] { StartPlayer(&s); }, run_limit_us) != fuzz::PlayerRun::End::Returned) abort();
    size_t before = run.intake().size();
    uint64_t start = run.machine().clock().now();
    run.play_keys(keys);
    fuzz::PlayerRun::End end = run.call(
        [&] {
            StartPlayback(&s, "SONG.MP3");
            if (s.start) LoopPass(&s);
        },
        run_limit_us);
    uint64_t ended = run.machine().clock().now() - start;
    run.finish();

    FUZZ_CHECK(end != fuzz::PlayerRun::End::TimedOut, "a %zu-byte file still playing after %llu s",
               file.size(), (unsigned long long)(run_limit_us / 1'000'000));
    bool stopped = false;
    for (const fuzz::TimedKey& k : keys) stopped |= fuzz::IsStopKey(k);
    if (!keys.empty() && keys.back().hold_us == 0 && fuzz::IsStopKey(keys.back()))
        FUZZ_CHECK(ended <= keys.back().at_us + stop_within_us,
                   "%s held from %llu ms, the run went on to %llu ms", keys.back().name,
                   (unsigned long long)(keys.back().at_us / 1000), (unsigned long long)(ended / 1000));

    std::string expected = std::string(2, '\0') + file;
    std::string_view intake = run.intake().substr(before);
    FUZZ_CHECK(intake.size() <= expected.size() && expected.compare(0, intake.size(), intake) == 0,
               "the decoder took in %zu bytes that are not the file's start", intake.size());
    if (!stopped && end == fuzz::PlayerRun::End::Returned)
        FUZZ_CHECK(intake.size() == expected.size(), "a %zu-byte file played as %zu bytes",
                   file.size(), intake.size() - 2);
    return 0;
}
