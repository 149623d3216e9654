// Test rig for the player: a virtual PC whose drive D is a temporary tree the
// test builds, attached to the run-time so player operations can be called
// directly, or the whole program run with keys on the virtual clock.
#pragma once
#include <stdint.h>
#include <memory>
#include <string>
#include <vector>
#include "app/key_script_runner.h"
#include "player/state.h"
#include "vpc/machine.h"

namespace player_test {

// A temporary directory, removed with everything in it at the end.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    // mkdir -p below the root.
    void dir(const std::string& relative) const;
    // A file below the root (parent directories made as needed).
    void file(const std::string& relative, const std::string& bytes = "") const;
    void remove(const std::string& relative) const;  // file or directory, recursively

private:
    std::string root_;
};

struct RigOptions {
    vpc::PortKind port = vpc::PortKind::Virtual;
    bool board_log = true;
    bool sdi_dump = true;
};

// How a whole-program run ended.
struct ProgramEnd {
    bool exited = false;  // the program called exit (else the rig stopped it)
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

    // Runs kuvo_main with a key script ("200ms Down 100ms Enter 1s"); the
    // program is stopped at its first keyboard read after the script's end.
    ProgramEnd run_program(const std::string& script);

    std::string board_log();  // the log so far
    std::string sdi_dump();   // the SDI bytes so far

private:
    TempTree files_;  // logs, outside drive D
    FILE* board_log_ = nullptr;
    FILE* sdi_dump_ = nullptr;
    std::unique_ptr<vpc::Machine> machine_;
    std::unique_ptr<Player> state_;
    std::vector<std::unique_ptr<app::KeyScriptRunner>> runners_;
};

// The colour indices of a rectangle (inclusive), row by row.
std::string Pixels(const vpc::Vga& vga, int left, int top, int right, int bottom);

// "" when both screens agree inside the rectangle, else the first differing
// pixel and how many differ. The default is the whole screen.
std::string Difference(const vpc::Vga& actual, const vpc::Vga& expected, int left = 0,
                       int top = 0, int right = vpc::Vga::width - 1,
                       int bottom = vpc::Vga::height - 1);

// A screen in graphics mode to draw a reference rendering on.
std::unique_ptr<vpc::Vga> ReferenceScreen();

enum class Highlight { None, Wide, Narrow };

// "" when the browser's grid cells show `names` (cell 0 first; cells past
// the end empty) with `cell` highlighted as given, and the path line shows
// `path`; else what differs.
std::string BrowserDifference(const vpc::Vga& vga, const std::string& path,
                              const std::vector<std::string>& names, int cell,
                              Highlight highlight);

// The listing entries in use, dir[0] to dir[d - 1].
std::vector<std::string> Listing(const Player& s);

}  // namespace player_test
