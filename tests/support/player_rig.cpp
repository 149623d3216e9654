/*
 * Drives the player on a virtual PC, either by calling its operations directly on the rig's state
 * or by running kuvo_main whole. Key scripts and delayed actions are scheduled on the machine's
 * virtual clock before the player code runs. Ends by exception, from the program's exit or the
 * rig's own stop, are turned into a ProgramEnd. Log and SDI text are read through a hook that
 * first flushes what the machine holds.
 */
#include "support/player_rig.h"

#include <stdio.h>

#include <stdexcept>

#include "app/keys/key_script.h"
#include "player/kuvo.h"
#include "player/playback.h"
#include "runtime/host/host.h"
#include "runtime/pc.h"

int kuvo_main();

namespace support {

RigOptions no_board() {
    RigOptions options;
    options.port = vpc::PortKind::None;
    options.board_log = false;
    options.sdi_dump = false;
    return options;
}

namespace {

vpc::MachineConfig Config(const std::string& drive_d, const RigOptions& options, FILE* board_log,
                          FILE* sdi_dump, vpc::AudioSink* audio) {
    vpc::MachineConfig config;
    config.port = options.port;
    config.drive_d = drive_d;
    config.board_log = options.board_log ? board_log : nullptr;
    config.sdi_dump = options.sdi_dump ? sdi_dump : nullptr;
    config.audio = audio;
    return config;
}

}  // namespace

// The clock gets a raw pointer to this object, so later_ keeps it at a fixed address even when the
// vector grows.
struct PlayerRig::Later {
    std::function<void()> action;
    vpc::Clock::Timer timer;
    static void Fire(void* context, uint64_t) {
        auto* later = static_cast<Later*>(context);
        // The action is moved out before it runs, so it can run only once and its captures are
        // released afterwards.
        auto action = std::move(later->action);
        if (action) action();
    }
};

// log_, sdi_ and audio_ are declared before machine_, so they exist when the machine receives
// pointers to them and are destroyed after it. Keep that order.
PlayerRig::PlayerRig(const std::string& drive_d, RigOptions options)
    : machine_(Config(drive_d, options, log_.get(), sdi_.get(), &audio_)), state_(new Player()) {
    for (MemFile* file : {&log_, &sdi_}) file->before_read([this] { machine_->flush_held(); });
}

PlayerRig::~PlayerRig() {
    finish();
    // machine_ is still alive here, since members are destroyed after this body; pc:: calls need
    // it attached.
    if (state_->fp) pc::fclose(state_->fp);
    state_->fp = nullptr;
}

void PlayerRig::graphics() {
    int driver = 0, mode = 0;
    pc::initgraph(&driver, &mode, "");
}

void PlayerRig::start() { StartPlayer(state_.get()); }

// The byte is put on the port before the pass runs, so that this one pass finds it.
void PlayerRig::browser_key(uint8_t byte) {
    hold(byte);
    state_->w = 49001;
    BrowserPass(state_.get());
}

uint64_t PlayerRig::keys(const std::string& script) {
    app::KeyScript keys;
    std::string error;
    if (!app::parse_key_script(script, &keys, &error)) throw std::runtime_error("key script: " + error);
    // Script times count from now.
    uint64_t origin = machine_->clock().now();
    for (auto& action : keys.actions) action.at_us += origin;
    // Shifted by the same origin as the actions: a script of 1 s started at 5 s ends at 6 s of
    // virtual time.
    uint64_t end_us = origin + keys.end_us;
    runners_.push_back(std::make_unique<app::KeyScriptRunner>(*machine_, std::move(keys)));
    return end_us;
}

void PlayerRig::at(uint32_t ms, std::function<void()> action) {
    auto later = std::make_unique<Later>();
    later->action = std::move(action);
    // The clock counts microseconds, so 250 ms becomes 250000; the 64-bit factor keeps large
    // delays from overflowing 32 bits.
    later->timer = machine_->clock().add_timer(Later::Fire, later.get(), machine_->clock().now() + 1000ull * ms);
    later_.push_back(std::move(later));
}

ProgramEnd PlayerRig::call(const std::function<void()>& body) {
    ProgramEnd end;
    try {
        body();
    } catch (const pc::host::ProgramExit& exit) {
        end.exited = true;
        end.status = exit.status;
    }
    return end;
}

ProgramEnd PlayerRig::play(const char* name) {
    return call([&] {
        StartPlayback(state_.get(), name);
        // The pass runs only if `start` is set once StartPlayback returns; otherwise play() ends
        // here.
        if (state_->start) LoopPass(state_.get());
    });
}

ProgramEnd PlayerRig::run_program(const std::string& script) {
    machine_->stop_at_keyboard_read(keys(script));
    ProgramEnd end;
    try {
        end = call([] { kuvo_main(); });
    } catch (const vpc::RunStopped&) {
    }
    // Lifts the stop, so that later calls on this rig can read the keyboard past the script's end.
    machine_->stop_at_keyboard_read(vpc::Clock::never);
    return end;
}

void PlayerRig::finish() {
    // Tests may call finish() before reading the audio, and the destructor calls it again; the
    // flag lets the machine finish only once.
    if (finished_) return;
    finished_ = true;
    machine_->finish();
}

}  // namespace support
