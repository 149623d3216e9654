// Test rig for the player: a virtual PC whose drive D is a temporary tree the
// test builds, attached to the run-time so player operations can be called
// directly, keys scheduled on the virtual clock, or the whole program run;
// the board's log, SDI bytes and audio are captured.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/keys/key_script_runner.h"
#include "player/state.h"
#include "support/attached_machine.h"
#include "support/audio.h"
#include "support/mem_file.h"
#include "support/temp_dir.h"
#include "vpc/machine.h"

namespace support {

struct RigOptions {
    vpc::PortKind port = vpc::PortKind::Virtual;
    bool board_log = true;
    bool sdi_dump = true;
};

// No decoder board on the port and no logs: for the screen and the browser alone.
RigOptions no_board();

// How a call into the player, or a whole-program run, ended.
struct ProgramEnd {
    bool exited = false;  // the program called exit (else it returned, or the rig stopped it)
    int status = 0;
};

class PlayerRig {
public:
    explicit PlayerRig(const std::string& drive_d, RigOptions options = {});
    ~PlayerRig();
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    vpc::Machine& machine() { return *machine_; }
    vpc::Vga& vga() { return machine_->vga(); }
    Player& state() { return *state_; }

    // Graphics on, as the player's start-up leaves it (for screen operations alone).
    void graphics();
    // The player's whole start-up on this rig's state.
    void start();
    // The byte port 0x60 holds from now on.
    void hold(uint8_t byte) { machine_->keyboard().send(byte); }
    // One browser pass that finds `byte` with the pacing counter ready.
    void browser_key(uint8_t byte);

    // A key script ("1s Esc", "+I 500ms -I") running from the current time;
    // returns the virtual time the script ends at.
    uint64_t keys(const std::string& script);
    // `action` runs once `ms` of virtual time from now have passed.
    void at(uint32_t ms, std::function<void()> action);
    // Calls `body`, catching the program's exit.
    ProgramEnd call(const std::function<void()>& body);
    // StartPlayback on `name`, then the run, as the loop head would start it.
    ProgramEnd play(const char* name);
    // Runs kuvo_main with a key script ("200ms Down 100ms Enter 1s"); the
    // program is stopped at its first keyboard read after the script's end.
    ProgramEnd run_program(const std::string& script);

    // The board's log and SDI bytes so far ("" when not kept); audio after finish().
    std::string board_log() { return log_.text(); }
    std::string sdi_dump() { return sdi_.text(); }
    const CapturedAudio& audio() const { return audio_; }
    // The board's last events and audio out; once.
    void finish();

private:
    struct Later;
    MemFile log_, sdi_;
    CapturedAudio audio_;
    AttachedMachine machine_;
    std::unique_ptr<Player> state_;
    std::vector<std::unique_ptr<app::KeyScriptRunner>> runners_;
    std::vector<std::unique_ptr<Later>> later_;
    bool finished_ = false;
};

// A test with a drive D tree `d` that it fills, and a rig over it.
class RigOverTree : public ::testing::Test {
protected:
    TempDir d;
    PlayerRig rig{d.root()};
};

}  // namespace support
