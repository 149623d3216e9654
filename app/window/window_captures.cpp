/*
 * Claims a name in the capture directory, has the capture written there and reports the outcome in
 * one line. A screenshot is finished on return, while a recording stays with the audio tap, which
 * holds both whether one is running and its path, so no copy of that state is kept here.
 */
#include "app/window/window_captures.h"
#include <stdio.h>
#include <utility>
#include "app/audio/audio_tap.h"
#include "app/outputs/capture_name.h"
#include "app/outputs/outputs.h"

namespace app {

void say(const std::string& line) {
    fputs((line + "\n").c_str(), stdout);
    // Flushed so that the line shows at once even when stdout is a pipe.
    fflush(stdout);
}

WindowCaptures::WindowCaptures(std::string program, std::string dir, AudioTap* tap)
    : program_(std::move(program)), dir_(std::move(dir)), tap_(tap) {}

void WindowCaptures::fail(const std::string& path, const std::string& error) {
    // The name was claimed with an empty file: it goes with the capture.
    if (!path.empty()) remove(path.c_str());
    fprintf(stderr, "%s: %s\n", program_.c_str(), error.c_str());
}

void WindowCaptures::screenshot(const vpc::Vga& vga) {
    std::string error;
    std::string path = claim_capture_name(dir_, program_, "png", &error);
    // An empty path means no name was claimed: nothing is written, and fail() has no file to
    // remove.
    if (path.empty() || !write_screenshot(vga, path, &error)) return fail(path, error);
    say("saved " + path);
}

void WindowCaptures::start_recording(uint64_t now_us) {
    if (!tap_ || tap_->recording()) return;
    std::string error;
    std::string path = claim_capture_name(dir_, program_, "wav", &error);
    if (path.empty() || !tap_->start_recording(path, now_us, &error)) return fail(path, error);
    say("recording " + path);
}

void WindowCaptures::stop_recording(uint64_t now_us) {
    if (!recording()) return;
    std::string error;
    // Taken while the tap is still recording, so the message does not depend on what the tap keeps
    // afterwards.
    std::string path = tap_->recording_path();
    if (tap_->stop_recording(now_us, &error)) say("saved " + path);
    else fprintf(stderr, "%s: %s\n", program_.c_str(), error.c_str());
}

bool WindowCaptures::recording() const { return tap_ && tap_->recording(); }

}  // namespace app
