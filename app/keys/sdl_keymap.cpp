/*
 * Translates SDL scancodes into PC key codes through a table that pairs each supported scancode
 * with a key name. The first lookup resolves the names with vpc::key_by_name into an array indexed
 * by scancode; later lookups only read that array. To support another key, add a pair whose name
 * key_by_name knows.
 */
#include "app/keys/sdl_keymap.h"
#include <SDL_scancode.h>
#include <array>
#include <utility>

namespace app {

namespace {

// Host keys by the key script's names, so the make codes live in one place.
constexpr std::pair<SDL_Scancode, const char*> names[] = {
    {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"}, {SDL_SCANCODE_3, "3"}, {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"}, {SDL_SCANCODE_7, "7"}, {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"}, {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "Minus"}, {SDL_SCANCODE_EQUALS, "Equals"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_Q, "Q"}, {SDL_SCANCODE_W, "W"}, {SDL_SCANCODE_E, "E"}, {SDL_SCANCODE_R, "R"},
    {SDL_SCANCODE_T, "T"}, {SDL_SCANCODE_Y, "Y"}, {SDL_SCANCODE_U, "U"}, {SDL_SCANCODE_I, "I"},
    {SDL_SCANCODE_O, "O"}, {SDL_SCANCODE_P, "P"},
    {SDL_SCANCODE_LEFTBRACKET, "LBracket"}, {SDL_SCANCODE_RIGHTBRACKET, "RBracket"},
    {SDL_SCANCODE_RETURN, "Enter"}, {SDL_SCANCODE_LCTRL, "LCtrl"},
    {SDL_SCANCODE_A, "A"}, {SDL_SCANCODE_S, "S"}, {SDL_SCANCODE_D, "D"}, {SDL_SCANCODE_F, "F"},
    {SDL_SCANCODE_G, "G"}, {SDL_SCANCODE_H, "H"}, {SDL_SCANCODE_J, "J"}, {SDL_SCANCODE_K, "K"},
    {SDL_SCANCODE_L, "L"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"}, {SDL_SCANCODE_APOSTROPHE, "Apostrophe"},
    {SDL_SCANCODE_GRAVE, "Grave"}, {SDL_SCANCODE_LSHIFT, "LShift"}, {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_Z, "Z"}, {SDL_SCANCODE_X, "X"}, {SDL_SCANCODE_C, "C"}, {SDL_SCANCODE_V, "V"},
    {SDL_SCANCODE_B, "B"}, {SDL_SCANCODE_N, "N"}, {SDL_SCANCODE_M, "M"},
    {SDL_SCANCODE_COMMA, "Comma"}, {SDL_SCANCODE_PERIOD, "Period"}, {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_RSHIFT, "RShift"}, {SDL_SCANCODE_KP_MULTIPLY, "KPStar"}, {SDL_SCANCODE_LALT, "LAlt"},
    {SDL_SCANCODE_SPACE, "Space"}, {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F2, "F2"}, {SDL_SCANCODE_F3, "F3"}, {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"}, {SDL_SCANCODE_F6, "F6"}, {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"}, {SDL_SCANCODE_F10, "F10"}, {SDL_SCANCODE_F11, "F11"}, {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"}, {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_KP_7, "KP7"}, {SDL_SCANCODE_KP_8, "KP8"}, {SDL_SCANCODE_KP_9, "KP9"},
    {SDL_SCANCODE_KP_MINUS, "KPMinus"},
    {SDL_SCANCODE_KP_4, "KP4"}, {SDL_SCANCODE_KP_5, "KP5"}, {SDL_SCANCODE_KP_6, "KP6"},
    {SDL_SCANCODE_KP_PLUS, "KPPlus"},
    {SDL_SCANCODE_KP_1, "KP1"}, {SDL_SCANCODE_KP_2, "KP2"}, {SDL_SCANCODE_KP_3, "KP3"},
    {SDL_SCANCODE_KP_0, "KP0"}, {SDL_SCANCODE_KP_PERIOD, "KPPeriod"},
    {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
    {SDL_SCANCODE_KP_ENTER, "KPEnter"}, {SDL_SCANCODE_RCTRL, "RCtrl"}, {SDL_SCANCODE_KP_DIVIDE, "KPSlash"},
    {SDL_SCANCODE_PRINTSCREEN, "PrintScreen"}, {SDL_SCANCODE_RALT, "RAlt"},
    {SDL_SCANCODE_HOME, "Home"}, {SDL_SCANCODE_UP, "Up"}, {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_LEFT, "Left"}, {SDL_SCANCODE_RIGHT, "Right"}, {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_DOWN, "Down"}, {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_INSERT, "Insert"}, {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_LGUI, "LGui"}, {SDL_SCANCODE_RGUI, "RGui"}, {SDL_SCANCODE_APPLICATION, "Menu"},
};

// One slot of the array; the key means something only while the flag is true.
struct Mapped {
    bool known = false;
    vpc::KeyCode key;
};

// Resolved once, so a key event is one index.
const std::array<Mapped, SDL_NUM_SCANCODES>& by_scancode() {
    // A function-local static is initialised once, on first use, even if several threads arrive
    // together.
    static const std::array<Mapped, SDL_NUM_SCANCODES> map = [] {
        // The braces value-initialise the slots, so a scancode absent from the table stays
        // unknown.
        std::array<Mapped, SDL_NUM_SCANCODES> m{};
        // A name that key_by_name rejects leaves its slot unknown, so a misspelt name shows up as
        // a dead key and not as an error. Were a scancode listed twice, the later pair would win.
        for (auto [scancode, name] : names) m[scancode].known = vpc::key_by_name(name, &m[scancode].key);
        return m;
    }();
    return map;
}

}  // namespace

// The answer depends on the scancode alone, not on modifiers or earlier calls, so a key's press
// and its release get the same code.
bool pc_key_for_scancode(int sdl_scancode, vpc::KeyCode* out) {
    // The value indexes the array directly, so negative numbers and those from SDL_NUM_SCANCODES
    // up have to be turned away first.
    if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return false;
    const Mapped& m = by_scancode()[sdl_scancode];
    // On failure *out keeps its former value; KeyRouter::route records the result in to_pc, which
    // says whether the key counts.
    if (!m.known) return false;
    *out = m.key;
    return true;
}

}  // namespace app
