/*
 * Translates key names to scan codes and scan codes to the bytes a PC keyboard sends. One table
 * serves both the lookup by name and the list of all names. A press or release is turned into one
 * or two bytes, which are handed to the controller's send in order.
 */
#include "vpc/keyboard.h"

#include <stddef.h>

namespace vpc {
namespace {

// `make` is the code without its E0 prefix; `extended` says whether the prefix is sent. Both are
// needed to tell keys apart: 0x48 is KP8 without it and Up with it.
struct NamedKey {
    const char* name;
    uint8_t make;
    bool extended;
};

// Scan-code set 1 of a 104/105-key keyboard (the 101/102 keys plus the two
// Windows keys and Menu). Print Screen is given as its E0 37 core; Pause (an
// E1 sequence with no release) is left out. The window maps host keys by
// these names too, so this is the one table of make codes.
constexpr NamedKey keys[] = {
    {"Esc", 0x01, false}, {"Escape", 0x01, false},
    {"1", 0x02, false}, {"2", 0x03, false}, {"3", 0x04, false}, {"4", 0x05, false},
    {"5", 0x06, false}, {"6", 0x07, false}, {"7", 0x08, false}, {"8", 0x09, false},
    {"9", 0x0A, false}, {"0", 0x0B, false},
    {"Minus", 0x0C, false}, {"Equals", 0x0D, false}, {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"Q", 0x10, false}, {"W", 0x11, false}, {"E", 0x12, false}, {"R", 0x13, false},
    {"T", 0x14, false}, {"Y", 0x15, false}, {"U", 0x16, false}, {"I", 0x17, false},
    {"O", 0x18, false}, {"P", 0x19, false},
    {"LBracket", 0x1A, false}, {"RBracket", 0x1B, false},
    {"Enter", 0x1C, false}, {"Return", 0x1C, false},
    {"LCtrl", 0x1D, false}, {"Ctrl", 0x1D, false},
    {"A", 0x1E, false}, {"S", 0x1F, false}, {"D", 0x20, false}, {"F", 0x21, false},
    {"G", 0x22, false}, {"H", 0x23, false}, {"J", 0x24, false}, {"K", 0x25, false},
    {"L", 0x26, false},
    {"Semicolon", 0x27, false}, {"Apostrophe", 0x28, false}, {"Grave", 0x29, false},
    {"LShift", 0x2A, false}, {"Shift", 0x2A, false}, {"Backslash", 0x2B, false},
    {"Z", 0x2C, false}, {"X", 0x2D, false}, {"C", 0x2E, false}, {"V", 0x2F, false},
    {"B", 0x30, false}, {"N", 0x31, false}, {"M", 0x32, false},
    {"Comma", 0x33, false}, {"Period", 0x34, false}, {"Slash", 0x35, false},
    {"RShift", 0x36, false}, {"KPStar", 0x37, false},
    {"LAlt", 0x38, false}, {"Alt", 0x38, false},
    {"Space", 0x39, false}, {"CapsLock", 0x3A, false},
    {"F1", 0x3B, false}, {"F2", 0x3C, false}, {"F3", 0x3D, false}, {"F4", 0x3E, false},
    {"F5", 0x3F, false}, {"F6", 0x40, false}, {"F7", 0x41, false}, {"F8", 0x42, false},
    {"F9", 0x43, false}, {"F10", 0x44, false},
    {"NumLock", 0x45, false}, {"ScrollLock", 0x46, false},
    {"KP7", 0x47, false}, {"KP8", 0x48, false}, {"KP9", 0x49, false}, {"KPMinus", 0x4A, false},
    {"KP4", 0x4B, false}, {"KP5", 0x4C, false}, {"KP6", 0x4D, false}, {"KPPlus", 0x4E, false},
    {"KP1", 0x4F, false}, {"KP2", 0x50, false}, {"KP3", 0x51, false},
    {"KP0", 0x52, false}, {"KPPeriod", 0x53, false},
    {"IntlBackslash", 0x56, false},  // the 102nd key, left of Z
    {"F11", 0x57, false}, {"F12", 0x58, false},
    {"KPEnter", 0x1C, true}, {"RCtrl", 0x1D, true}, {"KPSlash", 0x35, true},
    {"PrintScreen", 0x37, true}, {"RAlt", 0x38, true},
    {"Home", 0x47, true}, {"Up", 0x48, true}, {"PageUp", 0x49, true}, {"PgUp", 0x49, true},
    {"Left", 0x4B, true}, {"Right", 0x4D, true},
    {"End", 0x4F, true}, {"Down", 0x50, true}, {"PageDown", 0x51, true}, {"PgDn", 0x51, true},
    {"Insert", 0x52, true}, {"Delete", 0x53, true},
    {"LGui", 0x5B, true}, {"RGui", 0x5C, true}, {"Menu", 0x5D, true}, {"Application", 0x5D, true},
};

// Only ASCII letters change, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// `a` has a length and `b` a terminator, so both ends are checked. "PgU" against "PgUp" runs out
// of `a` while `b` still has a letter, and "PgUpX" meets the terminator of `b` inside the loop;
// neither matches.
bool same_name(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == '\0' || lower(a[i]) != lower(b[i])) return false;
    return b[i] == '\0';
}

}  // namespace

// Case does not matter, so "pgup" finds PgUp. `out` is left alone when the name is unknown.
bool key_by_name(std::string_view name, KeyCode* out) {
    for (const NamedKey& k : keys) {
        if (same_name(name, k.name)) {
            *out = KeyCode{k.make, k.extended};
            return true;
        }
    }
    return false;
}

// In table order and with the second names included, so one code can appear twice, as with Esc and
// Escape.
std::vector<KeyName> key_names() {
    std::vector<KeyName> names;
    for (const NamedKey& k : keys) names.push_back({k.name, KeyCode{k.make, k.extended}});
    return names;
}

// Returns the number of bytes written, 1 or 2, so `out` needs room for two. A gives 1E when
// pressed and 9E when released (1E | 80); Up gives E0 48 and E0 C8, the prefix being the same both
// ways.
int scan_bytes(KeyCode key, bool release, uint8_t out[2]) {
    int n = 0;
    if (key.extended) out[n++] = 0xE0;
    out[n++] = uint8_t(release ? key.make | 0x80 : key.make);
    return n;
}

// The prefix must go out first, as it changes the meaning of the byte after it.
void KeyboardController::press(KeyCode key) {
    uint8_t bytes[2];
    int n = scan_bytes(key, false, bytes);
    for (int i = 0; i < n; ++i) send(bytes[i]);
}

// Sends the release codes without checking that the key was pressed; pairing the two calls is up
// to the caller.
void KeyboardController::release(KeyCode key) {
    uint8_t bytes[2];
    int n = scan_bytes(key, true, bytes);
    for (int i = 0; i < n; ++i) send(bytes[i]);
}

}  // namespace vpc
