// The window's title: the program, what it is doing (browsing, playing a
// host file, paused, ended with its status) and drive D.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "app/window/stream_watch.h"

namespace app {

struct TitleState {
    bool ended = false;
    int status = 0;       // ended only
    std::string playing;  // the host file being read; empty: browsing
    bool paused = false;
    bool fast = false;
    bool recording = false;
};

// "kuvo - paused (playing SONG.MP3), recording - D: /music"
std::string title_text(const std::string& program, const std::string& drive_d, const TitleState& state);

class WindowTitle {
public:
    WindowTitle(std::string program, std::string drive_d) : program_(std::move(program)), drive_d_(std::move(drive_d)) {}

    // Looks at what the program has open; true when the title changed.
    bool update(TitleState state, const std::vector<pc::host::OpenStream>& open, uint64_t now_us);
    const std::string& text() const { return text_; }
    bool playing() const { return playing_; }  // as the title last said

private:
    std::string program_, drive_d_;
    StreamWatch watch_;
    std::string text_;
    bool playing_ = false;
};

}  // namespace app
