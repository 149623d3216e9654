#include "app/keys/key_script_runner.h"
#include "app/outputs/outputs.h"
#include "vpc/machine.h"

namespace app {

KeyScriptRunner::KeyScriptRunner(vpc::Machine& machine, KeyScript script)
    : machine_(machine), script_(std::move(script)) {
    timer_ = machine_.clock().add_timer(&KeyScriptRunner::fire, this);
    if (!done()) timer_.arm(script_.actions[0].at_us);
}

// From inside the callback: an action already due waits one microsecond, so
// the program gets a port access in between.
void KeyScriptRunner::arm_next(uint64_t now_us) {
    if (done()) return;
    uint64_t at = script_.actions[next_].at_us;
    timer_.arm(at > now_us ? at : now_us + 1);
}

void KeyScriptRunner::fire(void* context, uint64_t now_us) {
    auto* self = static_cast<KeyScriptRunner*>(context);
    auto& actions = self->script_.actions;
    bool keyed = false;
    while (!self->done() && actions[self->next_].at_us <= now_us) {
        const KeyAction& action = actions[self->next_];
        bool is_key = action.kind == KeyAction::Kind::Press || action.kind == KeyAction::Kind::Release;
        // The clock can jump past several actions at once (a long delay in
        // fast mode); a second key event now would overwrite the first
        // before the program could read it, so it waits a microsecond.
        if (is_key && keyed) break;
        keyed = keyed || is_key;
        ++self->next_;
        self->apply(action);
    }
    self->arm_next(now_us);
}

void KeyScriptRunner::apply(const KeyAction& action) {
    std::string error;
    switch (action.kind) {
    case KeyAction::Kind::Press: machine_.keyboard().press(action.key); break;
    case KeyAction::Kind::Release: machine_.keyboard().release(action.key); break;
    case KeyAction::Kind::Shot:
        if (!write_screenshot(machine_.vga(), action.file, &error, &machine_.drives().opened_files()))
            throw RunFailure{error};
        break;
    case KeyAction::Kind::Dump:
        if (!write_console_dump(machine_.vga(), action.file, &error, &machine_.drives().opened_files()))
            throw RunFailure{error};
        break;
    }
}

}  // namespace app
