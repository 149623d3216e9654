// The window and the audio device on SDL2, as the module offers them.
#pragma once
#include "app/run/front_end.h"

namespace app {

FrontEnd& sdl_front_end();

}  // namespace app

// The module's entry (app::FrontEndEntry).
extern "C" app::FrontEnd* kuvo_front_end(const char* version);
