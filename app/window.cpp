/*
 * Shows the machine's VGA picture in an SDL window and passes host keys to its keyboard. open()
 * builds the window, renderer and texture; attach() then puts pump() on the machine's virtual
 * clock, and from there each pump re-arms itself, takes in events and redraws if something
 * changed. Event polling needs the machine that attach() sets. A closed window leaves pump() as a
 * vpc::RunStopped exception, through whoever is running the clock.
 */
#include "app/window.h"
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <stdlib.h>
#include <string.h>
#include "app/quiet_stderr.h"
#include "app/sdl_keymap.h"
#include "vpc/machine.h"

namespace app {

namespace {

// Virtual time, so a run faster than realtime pumps more often per host second; the wall-clock
// limit below thins that out.
constexpr uint64_t pump_interval_us = 16'000;
// A fast clock reaches the pump far more often than a screen can show.
constexpr uint64_t min_wall_interval_ms = 10;

}  // namespace

// The tighter direction decides: 1920x1080 gives 3 across and 2 down, so 2. A desktop smaller than
// the screen still gets 1.
int Window::scale_for(int desktop_width, int desktop_height) {
    int scale = desktop_width / vpc::Vga::width;
    int by_height = desktop_height / vpc::Vga::height;
    if (by_height < scale) scale = by_height;
    return scale < 1 ? 1 : scale;
}

// Once `w` exists, a failed step just returns: the destructor frees what was made so far and shuts
// the video subsystem down. The display check before it has to do that shutdown by hand.
std::unique_ptr<Window> Window::open(const std::string& title, std::string* error) {
    SDL_SetMainReady();
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = SDL_GetError();
            return nullptr;
        }
    }
    // SDL falls back to a window nobody sees when there is no display; that
    // is only wanted when asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = getenv("SDL_VIDEODRIVER");
    // The same driver name in the environment lets it through: SDL_VIDEODRIVER=dummy with driver
    // "dummy" goes on, an unset variable with "dummy" does not.
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
        !(asked && !strcmp(asked, driver))) {
        *error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window);
    SDL_Rect usable{0, 0, vpc::Vga::width, vpc::Vga::height};
    // If neither query answers, the starting rectangle of one screen stands and the scale comes to
    // 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    int scale = scale_for(usable.w, usable.h);
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  vpc::Vga::width * scale, vpc::Vga::height * scale,
                                  SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        *error = SDL_GetError();
        return nullptr;
    }
    // Below this size even scale 1 could not show the whole screen.
    SDL_SetWindowMinimumSize(w->window_, vpc::Vga::width, vpc::Vga::height);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    // The second try asks for software rendering, for hosts where the default choice fails.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        *error = SDL_GetError();
        return nullptr;
    }
    // Sharp pixels: whole-number scale, letterboxed, nearest neighbour.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(w->renderer_, vpc::Vga::width, vpc::Vga::height);
    SDL_RenderSetIntegerScale(w->renderer_, SDL_TRUE);
    // SDL fixes a texture's filtering when it is created, so the scale quality hint has to be set
    // before this.
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    vpc::Vga::width, vpc::Vga::height);
    if (!w->texture_) {
        *error = SDL_GetError();
        return nullptr;
    }
    return w;
}

// Also runs on a half-built window, hence the null checks. The order is the reverse of creation,
// as the texture belongs to the renderer and the renderer to the window.
Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The clock keeps `this` as the timer's context, so the window must still exist whenever the timer
// fires. The first picture is drawn at once rather than one interval later.
void Window::attach(vpc::Machine& machine) {
    machine_ = &machine;
    timer_ = machine.clock().add_timer(&Window::pump, this, machine.clock().now() + pump_interval_us);
    present(machine.vga());
}

void Window::present(const vpc::Vga& vga) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = 0xFF000000u | uint32_t(vpc::vga_palette[i][0]) << 16 |
                     uint32_t(vpc::vga_palette[i][1]) << 8 | vpc::vga_palette[i][2];
    void* target;
    int pitch;
    // Returning here leaves shown_changes_ and exposed_ as they were, so a pump that found a
    // redraw due finds it due again next time.
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
    const uint8_t* source = vga.pixels();
    for (int y = 0; y < vpc::Vga::height; ++y) {
        // Rows are stepped by SDL's pitch in bytes, which may be more than width * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + y * pitch);
        for (int x = 0; x < vpc::Vga::width; ++x) row[x] = colours[source[y * vpc::Vga::width + x] & 15];
    }
    SDL_UnlockTexture(texture_);
    shown_changes_ = vga.changes();
    exposed_ = false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

bool Window::poll_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT: exposed_ = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            vpc::KeyCode key;
            // Held keys repeat as the PC keyboard's typematic does: the make code again.
            if (pc_key_for_scancode(event.key.keysym.scancode, &key))
                keys_.push_back({key, event.type == SDL_KEYDOWN});
            break;
        }
        default: break;
        }
    }
    // The port holds one byte: a quick tap polled in one go would have its
    // release overwrite the press unseen, so one key event goes in per pump.
    if (!keys_.empty()) {
        // Events wait in order: a tap polled in one go is pressed in this pump and released in the
        // next one that gets past the wall-clock limit.
        auto [key, down] = keys_.front();
        keys_.pop_front();
        if (down) machine_->keyboard().press(key);
        else machine_->keyboard().release(key);
    }
    return true;
}

void Window::pump(void* context, uint64_t now_us) {
    auto* self = static_cast<Window*>(context);
    // Re-armed before anything else, so the early return below does not end the pumping.
    self->machine_->clock().arm(self->timer_, now_us + pump_interval_us);
    uint64_t wall = SDL_GetTicks64();
    if (wall - self->last_pump_ms_ < min_wall_interval_ms) return;
    self->last_pump_ms_ = wall;
    if (!self->poll_events()) throw vpc::RunStopped{};
    // The screen mostly stands still: draw only after a drawing call.
    const vpc::Vga& vga = self->machine_->vga();
    if (self->exposed_ || vga.changes() != self->shown_changes_) self->present(vga);
}

}  // namespace app
