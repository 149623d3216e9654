/*
 * Hands the run its SDL audio device, window and display state through one shared FrontEnd object.
 */
#include "app/window/sdl_front_end.h"
#include <string.h>
#include "app/audio/sdl_audio.h"
#include "app/window/display_watch.h"
#include "app/window/window.h"

namespace app {

namespace {

class SdlFrontEnd final : public FrontEnd {
public:
    std::unique_ptr<AudioDevice> open_audio(std::string* error) override { return SdlAudioSink::open(error); }
    std::unique_ptr<ProgramWindow> open_window(WindowSetup setup, std::string* error) override {
        return Window::open(std::move(setup), error);
    }
    // The app:: is needed: unqualified, the name would find this method and recurse without end.
    bool display_lost() const override { return app::display_lost(); }
};

}  // namespace

FrontEnd& sdl_front_end() {
    // Made on first use and kept until exit; callers must not delete it.
    static SdlFrontEnd front_end;
    return front_end;
}

}  // namespace app

// A module from another version of the programs may not match their classes.
app::FrontEnd* kuvo_front_end(const char* version) {
    return strcmp(version, KUVO_VERSION) == 0 ? &app::sdl_front_end() : nullptr;
}
