/*
 * Composes the title from a state and reports a change only when the text differs from the last
 * one.
 */
#include "app/window/window_title.h"

namespace app {

std::string title_text(const std::string& program, const std::string& drive_d, const TitleState& s) {
    std::string state;
    if (s.ended) {
        state = "ended with status " + std::to_string(s.status);
    } else {
        state = s.playing.empty() ? "browsing" : "playing " + s.playing;
        // Paused wins over fast forward: with both set and nothing playing, the state reads
        // "paused (browsing)".
        if (s.paused) state = "paused (" + state + ")";
        else if (s.fast) state += " (fast forward)";
    }
    if (s.recording) state += ", recording";
    return program + " - " + state + " - D: " + drive_d;
}

bool WindowTitle::update(TitleState state, const std::vector<pc::host::OpenStream>& open, uint64_t now_us) {
    // After the end the streams are no longer looked at, and playing_ keeps its last value.
    if (!state.ended) {
        state.playing = watch_.look(open, now_us);
        playing_ = !state.playing.empty();
    }
    std::string text = title_text(program_, drive_d_, state);
    if (text == text_) return false;
    text_ = std::move(text);
    return true;
}

}  // namespace app
