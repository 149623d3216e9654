// Key names and the scan-code set 1 bytes they send.
#include <gtest/gtest.h>

#include <vector>

#include "vpc/keyboard.h"

namespace {

// Checks the way from a key's name to the bytes a PC keyboard sends for it. key_by_name turns a
// name into a make code and an extended flag, scan_bytes turns that pair into one or two bytes for
// a press or a release, and KeyboardController leaves the last of them to be read at the data
// port. The tables hold the expected codes as literals, so a slip in the lookup cannot also slip
// into the expectation.
struct Named {
    const char* name;
    uint8_t make;
    bool extended;
};

TEST(Keyboard, NamesGiveSetOneCodes) {
    // The codes do not always follow the names' order: 0 comes after 9 (0x0A, then 0x0B), and F1
    // to F10 run from 0x3B to 0x44, but F11 jumps to 0x57 because 0x45 is NumLock. Menu and
    // Application are two names for one key.
    const Named cases[] = {
        {"Esc", 0x01, false},        {"1", 0x02, false},          {"9", 0x0A, false},
        {"0", 0x0B, false},          {"Minus", 0x0C, false},      {"Equals", 0x0D, false},
        {"Backspace", 0x0E, false},  {"Tab", 0x0F, false},        {"Q", 0x10, false},
        {"P", 0x19, false},          {"LBracket", 0x1A, false},   {"RBracket", 0x1B, false},
        {"Enter", 0x1C, false},      {"LCtrl", 0x1D, false},      {"A", 0x1E, false},
        {"L", 0x26, false},          {"Semicolon", 0x27, false},  {"Apostrophe", 0x28, false},
        {"Grave", 0x29, false},      {"LShift", 0x2A, false},     {"Backslash", 0x2B, false},
        {"Z", 0x2C, false},          {"M", 0x32, false},          {"Comma", 0x33, false},
        {"Period", 0x34, false},     {"Slash", 0x35, false},      {"RShift", 0x36, false},
        {"KPStar", 0x37, false},     {"LAlt", 0x38, false},       {"Space", 0x39, false},
        {"CapsLock", 0x3A, false},   {"F1", 0x3B, false},         {"F10", 0x44, false},
        {"NumLock", 0x45, false},    {"ScrollLock", 0x46, false}, {"KP7", 0x47, false},
        {"KP8", 0x48, false},        {"KP9", 0x49, false},        {"KPMinus", 0x4A, false},
        {"KP4", 0x4B, false},        {"KP5", 0x4C, false},        {"KP6", 0x4D, false},
        {"KPPlus", 0x4E, false},     {"KP1", 0x4F, false},        {"KP2", 0x50, false},
        {"KP3", 0x51, false},        {"KP0", 0x52, false},        {"KPPeriod", 0x53, false},
        {"F11", 0x57, false},        {"F12", 0x58, false},
        // The extended keys share make codes with the keypad and the left-hand keys.
        {"KPEnter", 0x1C, true},     {"RCtrl", 0x1D, true},       {"KPSlash", 0x35, true},
        {"RAlt", 0x38, true},        {"Home", 0x47, true},        {"Up", 0x48, true},
        {"PageUp", 0x49, true},      {"Left", 0x4B, true},        {"Right", 0x4D, true},
        {"End", 0x4F, true},         {"Down", 0x50, true},        {"PageDown", 0x51, true},
        {"Insert", 0x52, true},      {"Delete", 0x53, true},      {"LGui", 0x5B, true},
        {"RGui", 0x5C, true},        {"Menu", 0x5D, true},        {"Application", 0x5D, true},
        // Any case.
        {"esc", 0x01, false},        {"ENTER", 0x1C, false},      {"pageup", 0x49, true},
        {"a", 0x1E, false},          {"kp8", 0x48, false},        {"f12", 0x58, false},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        vpc::KeyCode key;
        // ASSERT ends the test on a refused name, so the comparisons below never read a key that
        // the lookup did not fill.
        ASSERT_TRUE(vpc::key_by_name(c.name, &key));
        EXPECT_EQ(key.make, c.make);
        // Enter and KPEnter both have make code 0x1C; this flag alone tells them apart.
        EXPECT_EQ(key.extended, c.extended);
    }
}

TEST(Keyboard, UnknownNamesAreRefusedAndLeaveTheKeyAlone) {
    // A name must match as a whole: one letter short, one letter over, a stray space or a number
    // outside the range is refused, not taken as the nearest key.
    for (const char* name : {"", "Entr", "Enterr", "F13", "F0", "KP", "KP10", "AA", "Up ", " Up", "-", "Ä"}) {
        SCOPED_TRACE(name);
        // No name in the table above gives 0x77, so a lookup that wrote its result before failing
        // would show.
        vpc::KeyCode key{0x77, true};
        EXPECT_FALSE(vpc::key_by_name(name, &key));
        EXPECT_EQ(key.make, 0x77);
        EXPECT_TRUE(key.extended);
    }
}

TEST(Keyboard, PressAndReleaseBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> press, release;
    };
    // A release is the make code with bit 7 set: 0x1E becomes 0x9E. For extended keys 0xE0 goes
    // first both times and stays unchanged, so Up is E0 48, then E0 C8.
    const Case cases[] = {
        {"A", {0x1E}, {0x9E}},
        {"Esc", {0x01}, {0x81}},
        {"F12", {0x58}, {0xD8}},
        {"KP8", {0x48}, {0xC8}},
        {"Up", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"KPEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"LGui", {0xE0, 0x5B}, {0xE0, 0xDB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vpc::KeyCode key;
        ASSERT_TRUE(vpc::key_by_name(c.name, &key));
        // Two bytes is the longest sequence, prefix and code. Only the first n are compared, as a
        // plain key fills just one.
        uint8_t bytes[2];
        int n = vpc::scan_bytes(key, false, bytes);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + n), c.press);
        n = vpc::scan_bytes(key, true, bytes);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + n), c.release);

        // The data port holds the last byte sent.
        vpc::KeyboardController keyboard;
        // For Up the port then reads 0x48, not the 0xE0 sent before it.
        keyboard.press(key);
        EXPECT_EQ(keyboard.read_data(), c.press.back());
        keyboard.release(key);
        EXPECT_EQ(keyboard.read_data(), c.release.back());
    }
}

}  // namespace
