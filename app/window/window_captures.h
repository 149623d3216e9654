// The window's captures: a screenshot of the program's screen and a recording
// of the board's audio, each under the next free name in the capture
// directory, each said in one line (stdout when done, stderr when not).
#pragma once
#include <stdint.h>
#include <string>

namespace vpc {
class Vga;
}

namespace app {

class AudioTap;

class WindowCaptures {
public:
    // `tap` may be null: no recording then.
    WindowCaptures(std::string program, std::string dir, AudioTap* tap);

    void screenshot(const vpc::Vga& vga);
    // At virtual time `now_us`: a recording follows virtual time.
    void start_recording(uint64_t now_us);
    // Saves a recording still going.
    void stop_recording(uint64_t now_us);
    bool recording() const;

private:
    void fail(const std::string& path, const std::string& error);

    std::string program_;
    std::string dir_;
    AudioTap* tap_;
};

// What a hotkey did, on stdout, one line each.
void say(const std::string& line);

}  // namespace app
