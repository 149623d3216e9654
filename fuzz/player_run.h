// The player on a virtual PC whose drive D is a scratch directory the input
// fills: the board's log and SDI intake are kept, and keys are played from a
// list of timed presses read from the input.
#pragma once
#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "app/keys/key_script_runner.h"
#include "fuzz/attached_machine.h"
#include "fuzz/audio_capture.h"
#include "fuzz/mem_file.h"
#include "player/state.h"

namespace fuzz {

// Drive D: one scratch directory for the process, emptied for each input.
class ScratchDrive {
public:
    ScratchDrive();
    ~ScratchDrive();
    const std::string& root() const { return root_; }
    void clear() const;
    void file(const std::string& name, std::string_view bytes) const;

private:
    std::string root_;
};

struct TimedKey {
    const char* name;
    uint64_t at_us;    // from the start of the keys
    uint64_t hold_us;  // 0: held to the end of the run
};

// Up to three presses, read from the end of the input (the rest stays whole
// for file bytes). The last may be held to the end.
std::vector<TimedKey> ReadKeys(FuzzedDataProvider& in);
// Esc ends a playback run, 1 the program.
bool IsStopKey(const TimedKey& key);

class PlayerRun {
public:
    explicit PlayerRun(const std::string& drive_d);
    ~PlayerRun();
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    Player& state() { return *state_; }
    vpc::Machine& machine() { return *machine_; }

    // `keys` from now on.
    void play_keys(const std::vector<TimedKey>& keys);

    enum class End { Returned, Exited, TimedOut };
    // Runs `body` for at most `limit_us` of virtual time (checked at keyboard reads).
    End call(const std::function<void()>& body, uint64_t limit_us);

    // The board's last events out; then the log and intake are complete.
    void finish() { machine_->finish(); }
    // So far: the writes the machine still holds reach the board first.
    std::string_view log() {
        machine_->flush_held();
        return log_.text();
    }
    std::string_view intake() {
        machine_->flush_held();
        return dump_.text();
    }

private:
    MemFile log_, dump_;
    AudioCapture audio_{false};
    AttachedMachine machine_;
    std::unique_ptr<Player> state_;
    std::unique_ptr<app::KeyScriptRunner> keys_;
};

// The intake cut at every soft reset: element i + 1 is what followed the
// i-th reset, element 0 what came before the first.
std::vector<std::string> TrackSegments(std::string_view log, std::string_view intake);

}  // namespace fuzz
