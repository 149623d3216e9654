/*
 * Tests the windowed front end from two sides: direct calls check the key mapping, the window
 * scale and the version gate of the module's entry, and the built programs run as child processes
 * check what a user would see. The child runs choose SDL drivers through the environment, so no
 * real display or sound device is needed. They judge the result by exit status, stderr or stdout,
 * and the PNG files left in a temporary directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <SDL_scancode.h>
#include <string>
#include <vector>
#include "app/keys/sdl_keymap.h"
#include "app/window/sdl_front_end.h"
#include "app/window/window.h"
#include "support/files.h"
#include "support/process.h"
#include "support/screen.h"
#include "vpc/cell_text.h"
#include "vpc/vga_hardware.h"
#include "support/temp_dir.h"
#include "vpc/keyboard.h"

namespace {

TEST(WindowKeys, HostKeysMatchTheScriptKeys) {
    // A host key must send what the key script's name for it sends.
    const std::pair<SDL_Scancode, const char*> keys[] = {
        {SDL_SCANCODE_ESCAPE, "Esc"},       {SDL_SCANCODE_RETURN, "Enter"},   {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_TAB, "Tab"},          {SDL_SCANCODE_BACKSPACE, "Backspace"},
        {SDL_SCANCODE_UP, "Up"},            {SDL_SCANCODE_DOWN, "Down"},      {SDL_SCANCODE_LEFT, "Left"},
        {SDL_SCANCODE_RIGHT, "Right"},      {SDL_SCANCODE_0, "0"},            {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_2, "2"},              {SDL_SCANCODE_9, "9"},            {SDL_SCANCODE_A, "A"},
        {SDL_SCANCODE_I, "I"},              {SDL_SCANCODE_K, "K"},            {SDL_SCANCODE_L, "L"},
        {SDL_SCANCODE_O, "O"},              {SDL_SCANCODE_P, "P"},            {SDL_SCANCODE_U, "U"},
        {SDL_SCANCODE_Z, "Z"},              {SDL_SCANCODE_F1, "F1"},          {SDL_SCANCODE_F10, "F10"},
        {SDL_SCANCODE_F11, "F11"},          {SDL_SCANCODE_F12, "F12"},        {SDL_SCANCODE_LSHIFT, "LShift"},
        {SDL_SCANCODE_RSHIFT, "RShift"},    {SDL_SCANCODE_LCTRL, "LCtrl"},    {SDL_SCANCODE_RCTRL, "RCtrl"},
        {SDL_SCANCODE_LALT, "LAlt"},        {SDL_SCANCODE_RALT, "RAlt"},      {SDL_SCANCODE_MINUS, "Minus"},
        {SDL_SCANCODE_EQUALS, "Equals"},    {SDL_SCANCODE_LEFTBRACKET, "LBracket"},
        {SDL_SCANCODE_RIGHTBRACKET, "RBracket"}, {SDL_SCANCODE_SEMICOLON, "Semicolon"},
        {SDL_SCANCODE_APOSTROPHE, "Apostrophe"}, {SDL_SCANCODE_GRAVE, "Grave"},
        {SDL_SCANCODE_BACKSLASH, "Backslash"}, {SDL_SCANCODE_COMMA, "Comma"}, {SDL_SCANCODE_PERIOD, "Period"},
        {SDL_SCANCODE_SLASH, "Slash"},      {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
        {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"}, {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
        {SDL_SCANCODE_KP_0, "KP0"},         {SDL_SCANCODE_KP_5, "KP5"},       {SDL_SCANCODE_KP_9, "KP9"},
        {SDL_SCANCODE_KP_PLUS, "KPPlus"},   {SDL_SCANCODE_KP_MINUS, "KPMinus"},
        {SDL_SCANCODE_KP_MULTIPLY, "KPStar"}, {SDL_SCANCODE_KP_DIVIDE, "KPSlash"},
        {SDL_SCANCODE_KP_ENTER, "KPEnter"}, {SDL_SCANCODE_KP_PERIOD, "KPPeriod"},
        {SDL_SCANCODE_INSERT, "Insert"},    {SDL_SCANCODE_DELETE, "Delete"},  {SDL_SCANCODE_HOME, "Home"},
        {SDL_SCANCODE_END, "End"},          {SDL_SCANCODE_PAGEUP, "PageUp"},  {SDL_SCANCODE_PAGEDOWN, "PageDown"},
        {SDL_SCANCODE_PRINTSCREEN, "PrintScreen"}, {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
        {SDL_SCANCODE_LGUI, "LGui"},        {SDL_SCANCODE_RGUI, "RGui"},      {SDL_SCANCODE_APPLICATION, "Application"},
    };
    // ASSERT rather than EXPECT on both lookups: the two codes start uninitialised, so comparing
    // them after a failed lookup would read garbage. Make code and extended flag are compared
    // separately because a pair such as Enter and KPEnter can share a make code.
    for (auto [scancode, name] : keys) {
        vpc::KeyCode from_host, from_name;
        ASSERT_TRUE(app::pc_key_for_scancode(scancode, &from_host)) << name;
        ASSERT_TRUE(vpc::key_by_name(name, &from_name)) << name;
        EXPECT_EQ(from_host.make, from_name.make) << name;
        EXPECT_EQ(from_host.extended, from_name.extended) << name;
    }
    vpc::KeyCode none;
    EXPECT_FALSE(app::pc_key_for_scancode(SDL_SCANCODE_AUDIOPLAY, &none)) << "no such key on a PC/AT keyboard";
}

// The expected values fit a 640x480 picture, with the smaller quotient of the two sides deciding:
// 1920x1080 gives 3 across but 2 down, so 2. At 1279x960 one missing column drops the scale from 2
// to 1. Sizes below one whole picture, even 0x0, still give 1.
TEST(WindowScale, LargestWholeFactorAtLeastOne) {
    const struct {
        int w, h, scale;
    } cases[] = {{1920, 1080, 2}, {2560, 1440, 3}, {3840, 2160, 4}, {1280, 960, 2},
                 {1279, 960, 1}, {640, 480, 1}, {320, 200, 1}, {0, 0, 1}};
    for (auto c : cases) EXPECT_EQ(app::Window::scale_for(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

// The module's entry gives its front end only to programs of its own version.
TEST(WindowModule, RefusesAnotherVersion) {
    for (const char* other : {"", "0.0.0", "0.1.0-other"}) EXPECT_EQ(kuvo_front_end(other), nullptr) << other;
    // The version is asked of the built program, so this test needs no edit when the number
    // changes.
    std::string version = support::run_process(support::bin("kuvo"), {"--version"}, support::TempDir()).out;
    // The first 5 characters are the name and its space. For "kuvo 0.1.0\n" the newline is at 10,
    // so 10 - 5 = 5 characters remain: "0.1.0".
    version = version.substr(5, version.find('\n') - 5);  // "kuvo 0.1.0\n..."
    // Compares addresses: the entry must hand out the very object that sdl_front_end() refers to.
    EXPECT_EQ(kuvo_front_end(version.c_str()), &app::sdl_front_end()) << version;
}

TEST(WindowRun, NoDisplayIsAStartUpError) {
    support::TempDir dir;
    // A video driver inherited from the test's own environment, such as offscreen, would let the
    // window open and defeat the test.
    support::Background kuvo(support::bin("kuvo"), {}, dir.root(),
                              {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(kuvo.wait(60), 2);
    std::string err = kuvo.err();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.rfind("kuvo: ", 0), 0u) << err;
    // The first newline must also be the last character. Empty text would pass here, as both sides
    // become npos, so the prefix check is what demands a message.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

TEST(WindowRun, ACaptureDirectoryThatCannotBeUsedIsAStartUpError) {
    support::TempDir dir;
    dir.file("plain", "x");
    // Two ways to be unusable: a name that was never created, and one that is a regular file.
    for (const char* capture : {"missing", "plain"}) {
        // With the offscreen driver a lack of display cannot be what causes status 2.
        support::Background kuvo(support::bin("kuvo"), {"--capture-dir", capture}, dir.root(),
                                  {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(kuvo.wait(60), 2) << capture;
        EXPECT_EQ(kuvo.err().rfind(std::string("kuvo: --capture-dir ") + capture + ": ", 0), 0u) << kuvo.err();
    }
}

TEST(WindowRun, ScriptRunsAndASignalEndsTheRun) {
    // The window stays open after the script until a signal ends the run as
    // it would end a headless one: outputs finished, 128 + the signal.
    // Software drawing throughout keeps the GL stack (and its leaks) out.
    support::TempDir dir;
    support::Background kuvo(support::bin("kuvo"),
                              {"--fast", "--keys", "300ms shot:a.png Down 300ms shot:b.png", "--screenshot", "end.png"},
                              dir.root(),
                              {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software",
                               "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy"});
    // The second shot is the script's last step, so its file marks the script's end.
    ASSERT_TRUE(support::wait_for_file(dir.path("b.png"), 60)) << kuvo.err();
    // A wait that runs out with the program still alive gives -1.
    EXPECT_EQ(kuvo.wait(1), -1) << "ended before the signal: " << kuvo.err();
    kuvo.signal(SIGINT);
    // SIGINT is 2, so 128 + 2 = 130.
    EXPECT_EQ(kuvo.wait(60), 130) << kuvo.err();
    EXPECT_FALSE(support::read_file(dir.path("a.png")).empty());
    // Byte equality holds only while the picture stands still between the script's last shot and
    // the signal.
    EXPECT_EQ(support::read_file(dir.path("end.png")), support::read_file(dir.path("b.png")));
}

// A bench program opens its text screen only with --window; the window stays
// after the program's end until closed (a signal here), or not at all with
// --exit-on-end, and its stdout is as without one.
TEST(WindowRun, BenchProgramsTextScreenInAWindow) {
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software",
                                          "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy"};
    support::TempDir dir;
    support::ProcessResult r = support::run_process(
        support::bin("RegPeek"), {"--window", "--exit-on-end", "--fast", "--screenshot", "end.png"}, dir, env, 60);
    EXPECT_EQ(r.status, 0) << r.err;
    // Here the text is UTF-8, while the screen check below expects the same word in code page 866.
    EXPECT_EQ(r.out, "Тест чтения SCI пройден");
    std::vector<uint8_t> px;
    ASSERT_TRUE(support::read_png_indices(dir.path("end.png"), px));
    uint8_t row[80];
    // Characters are recognised from the screenshot's pixels, which proves the text was drawn and
    // not merely stored. The row has no terminator, hence the explicit length of 4 below.
    vpc::row_chars(px.data(), vpc::VgaHardware::text_top, row);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(row), 4), "\x92\xa5\xe1\xe2") << "Тест";

    support::Background lingering(support::bin("RegPeek"), {"--window", "--fast"}, dir.root(), env);
    EXPECT_EQ(lingering.wait(3), -1) << "ended with the program: " << lingering.err();
    lingering.signal(SIGTERM);
    // SIGTERM is 15, so 128 + 15 = 143.
    EXPECT_EQ(lingering.wait(60), 143) << lingering.err();
}

}  // namespace
