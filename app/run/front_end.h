// The window and the host's audio device, which need SDL2 (and Xlib): they
// live in a module of their own, loaded only when a run asks for either, so a
// run without them starts without loading those libraries and theirs. The
// module is found relative to the executable (bin/ to lib/kuvo/, the same in
// the build tree and in an installation, wherever its prefix).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "app/run/end_reason.h"
#include "vpc/audio_sink.h"

namespace vpc {
class Machine;
}

namespace app {

class AudioTap;
class StopOnSignal;

// The board's audio on the host's audio device.
class AudioDevice : public vpc::AudioSink {
public:
    // The device stops while the virtual PC is paused; what is queued plays on after.
    virtual void hold(bool on) = 0;
    // Nothing queued: the device may close until sound comes again.
    virtual void rest() = 0;
    // How often the device ran dry while playing: the host fell behind.
    virtual unsigned dropouts() const = 0;
};

struct WindowSetup {
    std::string program;                    // the title, the capture names
    std::string drive_d;                    // the host directory, for the title
    std::string capture_dir = ".";          // screenshots and recordings
    std::vector<std::string> program_keys;  // the program's keys in words, for the help
    std::string no_board = "no board";      // the monitor's word for a machine without a virtual board
    bool realtime = true;                   // the clock's mode, which fast forward suspends
    AudioTap* tap = nullptr;                // the board's audio, for recording and the meters
    AudioDevice* device = nullptr;          // stopped while paused
    const StopOnSignal* signals = nullptr;  // a signal ends a pause or an ended window too
};

// The program's window, as a run drives it.
class ProgramWindow {
public:
    virtual ~ProgramWindow() = default;
    // Arms a timer on the machine's clock that presents the screen and feeds
    // keys; closing the window ends the run (vpc::RunStopped).
    virtual void attach(vpc::Machine& machine) = 0;
    // The run is over, however it ended: a recording still going is saved.
    virtual void stop_recording() = 0;
    // The run ended by itself: the title says so, and the screen how and why.
    virtual void ended(const EndReason& reason) = 0;
    // Keeps the last screen up until the window is closed.
    virtual void linger() = 0;
};

// What the module offers. It stays loaded for the rest of the process.
class FrontEnd {
public:
    // Null, with the reason, when there is no usable device or display.
    virtual std::unique_ptr<AudioDevice> open_audio(std::string* error) = 0;
    virtual std::unique_ptr<ProgramWindow> open_window(WindowSetup setup, std::string* error) = 0;
    // Whether the connection to the display was lost: nothing more may be drawn.
    virtual bool display_lost() const = 0;

protected:
    ~FrontEnd() = default;
};

// The module's one entry point: its front end, or null when it was built
// for another version of the programs.
using FrontEndEntry = FrontEnd* (*)(const char* version);
inline constexpr const char* front_end_entry_name = "kuvo_front_end";

// The front end, the module loaded on first use; null with the reason (the
// loader's own words) when it cannot be loaded.
FrontEnd* load_front_end(std::string* error);
// A front end linked into the process (tests that run a program in-process),
// used instead of the module from then on.
void link_front_end(FrontEnd* front_end);

}  // namespace app
