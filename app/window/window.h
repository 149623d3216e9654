// The player's window: the 640x480 screen, with the board monitor beside it
// on demand, at the largest whole scale that fits; keys into the keyboard
// controller, all but the window's own hotkeys. Pumped from a clock timer,
// on the program's own thread.
#pragma once
#include <stdint.h>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "app/keys/hotkeys.h"
#include "app/keys/key_router.h"
#include "app/run/end_reason.h"
#include "app/run/front_end.h"
#include "app/window/canvas.h"
#include "app/window/window_captures.h"
#include "app/window/window_pacing.h"
#include "app/window/window_title.h"
#include "vpc/keyboard.h"
#include "vpc/virtual_clock.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vpc {
class Machine;
class Vga;
}

namespace app {

class BoardMonitor;

class Window final : public ProgramWindow {
public:
    // Null (with the reason) when no display can be opened.
    static std::unique_ptr<Window> open(WindowSetup setup, std::string* error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void attach(vpc::Machine& machine) override;
    void stop_recording() override;
    void ended(const EndReason& reason) override;
    void linger() override;

    // Whole-number scale for a 640x480 screen on a desktop of this size, at least 1.
    static int scale_for(int desktop_width, int desktop_height);

    // The largest scale up to `scale` at which a window `logical_w` wide fits the desktop, at least 1.
    static int fitted_scale(int scale, int logical_w, int usable_w, int usable_h);
    // The scale a window of w by h shows a picture `logical_w` wide at, at least 1.
    static int scale_of(int w, int h, int logical_w);

    // Where a picture of logical size goes in an output: at the largest whole
    // scale when at least 1 fits, else shrunk; aspect kept, centred.
    struct Placement {
        int x, y, w, h;
    };
    static Placement place(int output_w, int output_h, int logical_w, int logical_h);

private:
    explicit Window(WindowSetup setup);
    static void pump(void* self, uint64_t now_us);
    bool poll_events();  // false once the window is to close
    // True for an event the run must see soon (a key, a close, a window change).
    bool handle(const SDL_Event& event);
    // The clock's realtime sleep: waits on the window's events, and ends early
    // for one that matters.
    static void sleep(void* self, uint64_t us);
    static bool handle_event(void* self, const SDL_Event& event);
    void choose_pace(uint64_t wall_ms);
    void handle_key(int scancode, bool down, bool repeat, bool ctrl, bool alt);
    void act(Hotkey hotkey);
    void set_paused(bool on);
    void set_fast_forward(bool on);
    void toggle_monitor();
    void apply_size();  // the window's size for what it shows, at the user's scale
    void toggle_recording();
    void update_title();
    // `advance`: from the pump, virtual time having gone on.
    void refresh(bool force, bool advance = false);
    void present();
    int logical_width() const;
    bool signalled() const;

    WindowSetup setup_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    vpc::Machine* machine_ = nullptr;
    vpc::Clock::Timer timer_;
    uint64_t last_pump_ms_ = 0;
    uint64_t last_frame_ms_ = 0;
    uint64_t last_title_ms_ = 0;
    WindowPacing pacing_;
    WindowCaptures captures_;
    WindowTitle title_;
    std::deque<std::pair<vpc::KeyCode, bool>> keys_;  // host key events not yet passed on (true: down)
    KeyRouter router_;
    std::vector<uint8_t> shown_;                       // the program's screen as last presented
    uint64_t shown_changes_ = UINT64_MAX;              // the screen's change count then
    Canvas screen_;                                    // what the left part shows (with the help over it)
    std::unique_ptr<BoardMonitor> monitor_;
    uint64_t panel_changes_ = 0;  // frames in which the monitor's panel changed
    std::vector<std::string> help_;
    bool exposed_ = true;  // the window needs drawing whatever the screen holds
    bool fullscreen_ = false;
    int scale_ = 1;                     // the user's: from the desktop at first, then any resize of theirs
    uint64_t own_resize_until_ms_ = 0;  // size changes till then answer the window's own request
    int windowed_x_ = 0, windowed_y_ = 0;
    bool monitor_shown_ = false;
    bool help_shown_ = false;
    bool paused_ = false;
    bool fast_ = false;
    bool quit_ = false;
    bool ended_ = false;
    int status_ = 0;
    std::vector<std::string> end_lines_;  // over the last screen once ended
};

}  // namespace app
