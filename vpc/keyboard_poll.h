// A keyboard poll that nothing watches, inline in the programs' own code: an
// idle browser pass is one, a million of them a second of virtual time. A poll
// that cannot be quiet (a timer or the end of the run falls due, the wire is
// logged, port writes are held) is refused and takes the full path.
#pragma once
#include <stdint.h>

#include "vpc/keyboard.h"
#include "vpc/virtual_clock.h"

namespace vpc {

struct KeyboardPoll {
    Clock* clock;
    const KeyboardController* keyboard;
    uint64_t step_us;

    bool poll(uint8_t* value) const {
        if (!clock->advance_quietly(step_us)) return false;
        *value = keyboard->read_data();
        return true;
    }
};

}  // namespace vpc
