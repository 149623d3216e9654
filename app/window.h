// The player's window: the 640x480 screen at the largest whole scale that
// fits, keys into the keyboard controller. Pumped from a clock timer, on the
// program's own thread.
#pragma once
#include <stdint.h>
#include <memory>
#include <deque>
#include <string>
#include <utility>
#include "vpc/keyboard.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace vpc {
class Machine;
class Vga;
}

namespace app {

class Window {
public:
    // Null (with the reason) when no display can be opened.
    static std::unique_ptr<Window> open(const std::string& title, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Arms a timer on the machine's clock that presents the screen and feeds
    // keys; closing the window ends the run (vpc::RunStopped).
    void attach(vpc::Machine& machine);
    void present(const vpc::Vga& vga);

    // Whole-number scale for a 640x480 screen on a desktop of this size, at least 1.
    static int scale_for(int desktop_width, int desktop_height);

private:
    Window() = default;
    static void pump(void* self, uint64_t now_us);
    bool poll_events();  // false once the window is closed

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    vpc::Machine* machine_ = nullptr;
    int timer_ = -1;
    uint64_t last_pump_ms_ = 0;
    std::deque<std::pair<vpc::KeyCode, bool>> keys_;  // host key events not yet passed on (true: down)
    uint64_t shown_changes_ = 0;  // the screen's change count when last presented
    bool exposed_ = true;         // the window needs drawing whatever the screen holds
};

}  // namespace app
