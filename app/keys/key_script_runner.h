// Plays a key script into a running machine from a clock timer.
#pragma once
#include <stddef.h>
#include "app/keys/key_script.h"
#include "vpc/virtual_clock.h"

namespace vpc {
class Machine;
}

namespace app {

class KeyScriptRunner {
public:
    // Arms the machine's clock for the first action; the timer goes with the runner.
    KeyScriptRunner(vpc::Machine& machine, KeyScript script);
    KeyScriptRunner(const KeyScriptRunner&) = delete;
    KeyScriptRunner& operator=(const KeyScriptRunner&) = delete;

    bool done() const { return next_ == script_.actions.size(); }

private:
    static void fire(void* self, uint64_t now_us);
    void apply(const KeyAction& action);
    void arm_next(uint64_t now_us);

    vpc::Machine& machine_;
    KeyScript script_;
    size_t next_ = 0;
    vpc::Clock::Timer timer_;
};

}  // namespace app
