/*
 * Sets up a throwaway drive, timed key presses and a player on a virtual PC, and sorts out what
 * the board took in. A fuzzer fills the drive, starts the player through call, hands over the keys
 * with play_keys and runs the player again. Key times count from the moment play_keys is called,
 * so start-up has to come first. Afterwards TrackSegments pairs the board's log with its intake to
 * recover the bytes of each track.
 */
#include "fuzz/player_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fuzz/check.h"
#include "runtime/host/host.h"
#include "runtime/pc.h"

namespace fuzz {

namespace fs = std::filesystem;

ScratchDrive::ScratchDrive() {
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    // mkdtemp writes the chosen letters over the X's in place, so the pattern must be a mutable
    // string and is a real path only afterwards.
    std::string pattern = base + "/kuvo-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) abort();
    root_ = pattern;
}

ScratchDrive::~ScratchDrive() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void ScratchDrive::clear() const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(root_, ignored)) fs::remove_all(entry.path(), ignored);
}

void ScratchDrive::file(const std::string& name, std::string_view bytes) const {
    std::ofstream out(root_ + "/" + name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) abort();
}

namespace {

const char* const key_names[] = {"Esc", "1", "Up", "Down", "I", "U", "K", "L", "O", "P", "2", "Enter"};

}  // namespace

std::vector<TimedKey> ReadKeys(FuzzedDataProvider& in) {
    std::vector<TimedKey> keys;
    int count = in.ConsumeIntegral<uint8_t>() % 4;
    uint64_t at = 0;
    for (int i = 0; i < count; i++) {
        TimedKey key;
        key.name = key_names[in.ConsumeIntegral<uint8_t>() % (sizeof key_names / sizeof key_names[0])];
        at += 20'000ull * in.ConsumeIntegral<uint8_t>();
        key.at_us = at;
        uint8_t hold = in.ConsumeIntegral<uint8_t>();
        // Hold byte 4 gives 50,000 us: a press at 40,000 is released at 90,000, and the next comes
        // no earlier. Byte 0 means held to the end only on the last key; on an earlier one it
        // gives 10,000 us.
        key.hold_us = hold == 0 && i == count - 1 ? 0 : 10'000ull * (hold + 1);
        at += key.hold_us;
        keys.push_back(key);
    }
    return keys;
}

bool IsStopKey(const TimedKey& key) {
    return std::string_view(key.name) == "Esc" || std::string_view(key.name) == "1";
}

namespace {

vpc::MachineConfig Config(const std::string& drive_d, FILE* log, FILE* dump, vpc::AudioSink* audio) {
    vpc::MachineConfig config;
    config.drive_d = drive_d;
    config.board_log = log;
    config.sdi_dump = dump;
    config.audio = audio;
    config.text_out = nullptr;
    return config;
}

}  // namespace

PlayerRun::PlayerRun(const std::string& drive_d)
    : machine_(Config(drive_d, log_.get(), dump_.get(), &audio_)), state_(new Player()) {}

PlayerRun::~PlayerRun() {
    // The runner refers to the machine and goes first. Members outlive this body, so machine_
    // still exists while the player's file is closed.
    keys_.reset();
    if (state_->fp) pc::fclose(state_->fp);
    state_->fp = nullptr;
}

void PlayerRun::play_keys(const std::vector<TimedKey>& keys) {
    app::KeyScript script;
    uint64_t origin = machine_->clock().now();
    for (const TimedKey& k : keys) {
        app::KeyAction press;
        press.at_us = origin + k.at_us;
        press.kind = app::KeyAction::Kind::Press;
        if (!vpc::key_by_name(k.name, &press.key)) abort();
        script.actions.push_back(press);
        if (k.hold_us == 0) continue;
        app::KeyAction release = press;
        release.at_us += k.hold_us;
        release.kind = app::KeyAction::Kind::Release;
        script.actions.push_back(release);
    }
    // Stable, so a release and the next press at the same microsecond keep their order, release
    // first.
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const app::KeyAction& a, const app::KeyAction& b) { return a.at_us < b.at_us; });
    script.end_us = script.actions.empty() ? origin : script.actions.back().at_us;
    keys_ = std::make_unique<app::KeyScriptRunner>(*machine_, std::move(script));
}

PlayerRun::End PlayerRun::call(const std::function<void()>& body, uint64_t limit_us) {
    // The limit is added to the current clock, so a caller wanting none passes UINT64_MAX / 2;
    // UINT64_MAX itself would wrap to a time already past.
    machine_->stop_at_keyboard_read(machine_->clock().now() + limit_us);
    End end = End::Returned;
    try {
        body();
    } catch (const pc::host::ProgramExit&) {
        end = End::Exited;
    } catch (const vpc::RunStopped&) {
        end = End::TimedOut;
    }
    machine_->stop_at_keyboard_read(vpc::Clock::never);
    return end;
}

// Walks the log and takes each "sdi n" line's n bytes off the front of the intake. With intake
// "abcde", the lines "0 sdi 2", "5 softreset", "9 sdi 3" give "ab" and "cde".
std::vector<std::string> TrackSegments(std::string_view log, std::string_view intake) {
    std::vector<std::string> segments(1);
    size_t taken = 0;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        if (end == std::string_view::npos) end = log.size();
        std::string_view line = log.substr(start, end - start);
        start = end + 1;
        size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        std::string_view event = line.substr(space + 1);
        if (event == "softreset") {
            segments.emplace_back();
        } else if (event.substr(0, 4) == "sdi ") {
            size_t n = strtoul(std::string(event.substr(4)).c_str(), nullptr, 10);
            FUZZ_CHECK(taken + n <= intake.size(), "the log counts %zu bytes, the dump has %zu",
                       taken + n, intake.size());
            segments.back().append(intake.substr(taken, n));
            taken += n;
        }
    }
    // Bytes left over would mean the log missed some, and every cut after the gap would be
    // misplaced.
    FUZZ_CHECK(taken == intake.size(), "the log counts %zu bytes, the dump has %zu", taken,
               intake.size());
    return segments;
}

}  // namespace fuzz
