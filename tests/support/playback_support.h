// Rig for playback tests: a virtual PC with drive D over a temporary tree,
// the board's log, SDI bytes and audio captured, keys scheduled on the
// virtual clock while player operations are called directly.
#pragma once
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/key_script_runner.h"
#include "player/state.h"
#include "vpc/audio_sink.h"
#include "vpc/machine.h"

namespace playback_test {

// Audio as the board produced it, interleaved left/right.
struct CapturedAudio : vpc::AudioSink {
    std::vector<int16_t> samples;
    unsigned rate = 0;
    void write(const int16_t* frames, size_t count, unsigned r) override {
        samples.insert(samples.end(), frames, frames + 2 * count);
        rate = r;
    }
};

// How a call into the player ended.
struct End {
    bool exited = false;  // pc::exit was called
    int status = 0;
};

class Rig {
public:
    explicit Rig(const std::string& drive_d);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    vpc::Machine& machine() { return *machine_; }
    vpc::Vga& vga() { return machine_->vga(); }
    Player& s() { return *state_; }

    // The player's start-up, as the program does it.
    void start();
    // A key script ("1s Esc", "+I 500ms -I") running from the current time.
    void keys(const std::string& script);
    // `action` runs once `ms` of virtual time from now have passed.
    void at(uint32_t ms, std::function<void()> action);
    // Calls `body`, catching the program's exit.
    End call(const std::function<void()>& body);
    // StartPlayback on `name`, then the run, as the loop head would start it.
    End play(const char* name);

    // The board's log and SDI bytes so far; audio after finish().
    std::string log();
    std::string sdi();
    const CapturedAudio& audio() const { return audio_; }
    void finish();

    // Console row `row` (1-based) as the console dump shows it.
    std::string row(int row) const;

private:
    struct Later;
    FILE* log_ = nullptr;
    FILE* sdi_ = nullptr;
    CapturedAudio audio_;
    std::unique_ptr<vpc::Machine> machine_;
    std::unique_ptr<Player> state_;
    std::vector<std::unique_ptr<app::KeyScriptRunner>> runners_;
    std::vector<std::unique_ptr<Later>> later_;
    bool finished_ = false;
};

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

}  // namespace playback_test
