// The keyboard controller's data port (vpc/pc_ports.h): it holds the last byte
// the keyboard sent (scan-code set 1). Fed by the window or a key script.
#pragma once
#include <stdint.h>
#include <string_view>
#include <vector>

#include "vpc/pc_ports.h"

namespace vpc {

struct KeyCode {
    uint8_t make = 0;       // set-1 make code; break = make + 0x80
    bool extended = false;  // 0xE0 is sent first
};

// Key names of the key script: "Esc", "Enter", "Up", "A", "1", "F1", "LShift", ...
// Case does not matter. False for a name that is no key.
bool key_by_name(std::string_view name, KeyCode* out);

// Every name key_by_name knows, in the scan-code table's order (the plain
// keys, then those sent after 0xE0); a key's other names follow its first.
struct KeyName {
    std::string_view name;
    KeyCode key;
};
std::vector<KeyName> key_names();

// The bytes the keyboard sends for a press or a release, in order: 0xE0 first
// for an extended key, then the make code (release: make + 0x80). Returns 1 or 2.
int scan_bytes(KeyCode key, bool release, uint8_t out[2]);

class KeyboardController {
public:
    uint8_t read_data() const { return last_; }
    // On the port bus: the data port; writes (commands to the keyboard) are ignored.
    uint8_t read(uint16_t port, uint64_t) const { return port == port::keyboard_data ? last_ : 0xFF; }
    void write(uint16_t, uint8_t, uint64_t) {}
    void press(KeyCode key);
    void release(KeyCode key);
    void send(uint8_t byte) { last_ = byte; }

private:
    uint8_t last_ = 0;
};

}  // namespace vpc
