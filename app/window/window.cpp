#include "app/window/window.h"
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "app/audio/audio_tap.h"
#include "app/keys/key_router.h"
#include "app/run/quiet_stderr.h"
#include "app/run/signals.h"
#include "app/window/board_monitor.h"
#include "app/window/display_watch.h"
#include "app/window/end_overlay.h"
#include "app/window/help_overlay.h"
#include "runtime/host/host_files.h"
#include "vpc/machine.h"

namespace app {

namespace {

constexpr uint64_t pump_interval_us = 16'000;
// A fast clock reaches the pump far more often than a screen can show.
constexpr uint64_t min_wall_interval_ms = 10;
constexpr uint64_t title_interval_ms = 200;
// How often a paused or ended window looks at its events.
constexpr int idle_wait_ms = 50;

constexpr int screen_w = vpc::Vga::width, screen_h = vpc::Vga::height;
constexpr int texture_w = screen_w + BoardMonitor::width;
// Size changes this soon after the window asked for one are the answer to it
// (a window manager's, or none), not the user's.
constexpr uint64_t own_resize_ms = 1000;

}  // namespace

int Window::scale_for(int desktop_width, int desktop_height) {
    int scale = desktop_width / screen_w;
    int by_height = desktop_height / screen_h;
    if (by_height < scale) scale = by_height;
    return scale < 1 ? 1 : scale;
}

int Window::fitted_scale(int scale, int logical_w, int usable_w, int usable_h) {
    while (scale > 1 && (logical_w * scale > usable_w || screen_h * scale > usable_h)) --scale;
    return scale < 1 ? 1 : scale;
}

int Window::scale_of(int w, int h, int logical_w) {
    int scale = w / logical_w < h / screen_h ? w / logical_w : h / screen_h;
    return scale < 1 ? 1 : scale;
}

Window::Placement Window::place(int output_w, int output_h, int logical_w, int logical_h) {
    if (output_w <= 0 || output_h <= 0) return {0, 0, 0, 0};
    int w, h;
    int scale = output_w / logical_w < output_h / logical_h ? output_w / logical_w : output_h / logical_h;
    if (scale >= 1) {
        w = logical_w * scale;
        h = logical_h * scale;
    } else if (int64_t(output_w) * logical_h < int64_t(output_h) * logical_w) {
        w = output_w;
        h = int(int64_t(output_w) * logical_h / logical_w);
    } else {
        h = output_h;
        w = int(int64_t(output_h) * logical_w / logical_h);
    }
    return {(output_w - w) / 2, (output_h - h) / 2, w, h};
}

Window::Window(WindowSetup setup)
    : setup_(std::move(setup)),
      captures_(setup_.program, setup_.capture_dir, setup_.tap),
      title_(setup_.program, setup_.drive_d),
      screen_(screen_w, screen_h) {
    monitor_ = std::make_unique<BoardMonitor>(setup_.no_board);
    help_ = help_lines(setup_.program, setup_.program_keys);
}

std::unique_ptr<Window> Window::open(WindowSetup setup, std::string* error) {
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
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
        !(asked && !strcmp(asked, driver))) {
        *error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window(std::move(setup)));
    SDL_Rect usable{0, 0, screen_w, screen_h};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    int scale = scale_for(usable.w, usable.h);
    w->scale_ = scale;
    w->own_resize_until_ms_ = SDL_GetTicks64() + own_resize_ms;
    w->window_ = SDL_CreateWindow(w->setup_.program.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  screen_w * scale, screen_h * scale, SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        *error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, screen_w, screen_h);
    watch_display(w->window_);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        *error = SDL_GetError();
        return nullptr;
    }
    // Sharp pixels: nearest neighbour, whole-number scale where it fits (place()).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    texture_w, screen_h);
    if (!w->texture_) {
        *error = SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureScaleMode(w->texture_, SDL_ScaleModeNearest);
    return w;
}

Window::~Window() {
    if (setup_.tap) setup_.tap->set_clock(nullptr);  // the machine's, gone before the tap
    // Taking down what lived on a lost display would reach it again.
    if (display_lost()) return;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::attach(vpc::Machine& machine) {
    machine_ = &machine;
    timer_ = machine.clock().add_timer(&Window::pump, this, machine.clock().now() + pump_interval_us);
    machine.clock().set_sleeper(&Window::sleep, this);
    if (setup_.tap) setup_.tap->set_clock(&machine.clock());
    update_title();
    refresh(true);
}

int Window::logical_width() const { return monitor_shown_ ? texture_w : screen_w; }

// ---- events ------------------------------------------------------------------

bool Window::poll_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // The port holds one byte: a quick tap polled in one go would have its
    // release overwrite the press unseen, so one key event goes in per pump.
    if (!keys_.empty() && !ended_) {
        auto [key, down] = keys_.front();
        keys_.pop_front();
        if (down) machine_->keyboard().press(key);
        else machine_->keyboard().release(key);
    }
    return !quit_;
}

bool Window::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        exposed_ = true;
        // The user's resize sets the scale the window keeps through the monitor's toggles and full screen.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen_ &&
            SDL_GetTicks64() > own_resize_until_ms_)
            scale_ = scale_of(event.window.data1, event.window.data2, logical_width());
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_KeyboardEvent& k = event.key;
        handle_key(k.keysym.scancode, event.type == SDL_KEYDOWN, k.repeat != 0, (k.keysym.mod & KMOD_CTRL) != 0,
                   (k.keysym.mod & KMOD_ALT) != 0);
        break;
    }
    default: return false;
    }
    pacing_.input(SDL_GetTicks64());
    return true;
}

bool Window::handle_event(void* self, const SDL_Event& event) { return static_cast<Window*>(self)->handle(event); }

void Window::sleep(void* context, uint64_t us) {
    auto* self = static_cast<Window*>(context);
    self->pacing_.sleep(self->machine_->clock(), us, &Window::handle_event, self);
}

// Long pace slices while nothing on screen or in the speakers can change.
void Window::choose_pace(uint64_t wall_ms) {
    vpc::vs1001::Board* board = machine_->board();
    bool sounding = title_.playing() || (board && (board->sine_active() || board->fifo_level() > 0));
    bool busy = sounding || captures_.recording() || !keys_.empty() || fast_;
    // The monitor changing counts as the screen changing: its chart needs frames.
    bool idle = pacing_.choose(machine_->clock(), wall_ms, machine_->vga().changes() + panel_changes_, busy);
    if (idle && setup_.device) setup_.device->rest();
}

void Window::handle_key(int scancode, bool down, bool repeat, bool ctrl, bool alt) {
    KeyRouter::Route r = router_.route(scancode, down, repeat, ctrl, alt);
    if (r.pressed != Hotkey::None) act(r.pressed);
    if (r.released == Hotkey::FastForward && fast_) set_fast_forward(false);
    if (r.to_pc) keys_.push_back({r.key, r.down});
}

void Window::act(Hotkey hotkey) {
    switch (hotkey) {
    case Hotkey::FullScreen:
        if (!fullscreen_) SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
        own_resize_until_ms_ = SDL_GetTicks64() + own_resize_ms;
        if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            fprintf(stderr, "%s: cannot change to full screen: %s\n", setup_.program.c_str(), SDL_GetError());
            break;
        }
        fullscreen_ = !fullscreen_;
        if (!fullscreen_) {
            // Without a window manager nothing answers the way back, and SDL
            // would go on drawing for the desktop's size: the size and place
            // are set again, at the user's scale (the monitor may have come or gone).
            apply_size();
            SDL_SetWindowPosition(window_, windowed_x_, windowed_y_);
        }
        exposed_ = true;
        say(fullscreen_ ? "full screen" : "windowed");
        break;
    case Hotkey::Screenshot: captures_.screenshot(machine_->vga()); break;
    case Hotkey::Record: toggle_recording(); break;
    case Hotkey::Pause:
        if (!ended_) set_paused(!paused_);
        break;
    case Hotkey::FastForward:
        if (!ended_ && !paused_) set_fast_forward(true);
        break;
    case Hotkey::Quit:
        say("quit");
        quit_ = true;
        break;
    case Hotkey::Help:
        help_shown_ = !help_shown_;
        exposed_ = true;
        say(help_shown_ ? "help shown" : "help hidden");
        break;
    case Hotkey::Monitor: toggle_monitor(); break;
    case Hotkey::None: break;
    }
}

void Window::set_paused(bool on) {
    paused_ = on;
    if (setup_.device) setup_.device->hold(on);
    // Wall time went by that virtual time did not: pacing starts afresh.
    if (!on && setup_.realtime && !fast_) machine_->clock().set_realtime(true);
    say(on ? "paused" : "resumed");
    update_title();
}

void Window::set_fast_forward(bool on) {
    fast_ = on;
    if (setup_.realtime) machine_->clock().set_realtime(!on);
    say(on ? "fast forward" : "normal speed");
    update_title();
}

void Window::toggle_monitor() {
    monitor_shown_ = !monitor_shown_;
    if (setup_.tap) setup_.tap->set_metering(monitor_shown_);
    if (monitor_shown_) {
        monitor_->clear();
        int peaks[2];
        if (setup_.tap) setup_.tap->take_peaks(peaks);
    }
    if (!fullscreen_) apply_size();
    exposed_ = true;
    say(monitor_shown_ ? "monitor shown" : "monitor hidden");
}

void Window::apply_size() {
    // The user's scale, lowered only as far as this desktop needs: the next
    // toggle on a roomier layout gets it back.
    int scale = scale_;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) == 0)
        scale = fitted_scale(scale_, logical_width(), usable.w, usable.h);
    own_resize_until_ms_ = SDL_GetTicks64() + own_resize_ms;
    SDL_SetWindowMinimumSize(window_, screen_w, screen_h);
    SDL_SetWindowSize(window_, logical_width() * scale, screen_h * scale);
}

void Window::toggle_recording() {
    uint64_t now = machine_->clock().now();
    if (captures_.recording()) captures_.stop_recording(now);
    else if (!ended_) captures_.start_recording(now);
    update_title();
}

// ---- the run -----------------------------------------------------------------

void Window::pump(void* context, uint64_t now_us) {
    auto* self = static_cast<Window*>(context);
    self->timer_.arm(now_us + pump_interval_us);
    // A recording's silence follows virtual time, however fast it runs.
    if (self->setup_.tap) self->setup_.tap->advance(now_us);
    uint64_t wall = SDL_GetTicks64();
    if (wall - self->last_pump_ms_ < min_wall_interval_ms) return;
    self->last_pump_ms_ = wall;
    if (!self->poll_events()) throw vpc::RunStopped{};
    // Paused: virtual time stands still here, in the clock's own callback.
    while (self->paused_) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, idle_wait_ms)) {
            self->handle(event);
            while (SDL_PollEvent(&event)) self->handle(event);
        }
        if (self->quit_ || self->signalled()) throw vpc::RunStopped{};
        self->refresh(false);
    }
    // What is playing changes slowly; the title need not be rebuilt every frame.
    if (wall - self->last_title_ms_ >= title_interval_ms) {
        self->last_title_ms_ = wall;
        self->update_title();
    }
    self->choose_pace(wall);
    self->refresh(false, true);
}

void Window::ended(const EndReason& reason) {
    ended_ = true;
    status_ = reason.status;
    end_lines_ = end_lines(setup_.program, reason);
    paused_ = false;
    keys_.clear();
    stop_recording();
    update_title();
    refresh(true);
}

bool Window::signalled() const { return setup_.signals && setup_.signals->caught(); }

void Window::stop_recording() { captures_.stop_recording(machine_->clock().now()); }

void Window::linger() {
    while (!quit_ && !signalled()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, idle_wait_ms)) {
            handle(event);
            while (SDL_PollEvent(&event)) handle(event);
        }
        refresh(false);
    }
}

void Window::update_title() {
    TitleState state;
    state.ended = ended_;
    state.status = status_;
    state.paused = paused_;
    state.fast = fast_;
    state.recording = captures_.recording();
    if (title_.update(state, pc::host::open_machine_streams(), machine_->clock().now()))
        SDL_SetWindowTitle(window_, title_.text().c_str());
}

// ---- drawing -----------------------------------------------------------------

void Window::refresh(bool force, bool advance) {
    const vpc::Vga& vga = machine_->vga();
    // The screen mostly stands still: draw only after a drawing call, and
    // the monitor only when what it shows has changed.
    bool changed = vga.changes() != shown_changes_;
    bool panel_changed = false;
    if (monitor_shown_) {
        uint64_t wall = SDL_GetTicks64();
        double seconds = last_frame_ms_ ? double(wall - last_frame_ms_) / 1000.0 : 0.0;
        last_frame_ms_ = wall;
        int peaks[2] = {0, 0};
        if (setup_.tap) setup_.tap->take_peaks(peaks);
        vpc::vs1001::Board* board = machine_->board();
        vpc::vs1001::BoardStatus status;
        if (board) board->status(&status);
        if (setup_.device) monitor_->set_host_dropouts(setup_.device->dropouts());
        panel_changed = monitor_->update(board ? &status : nullptr, peaks, seconds, advance, paused_);
        if (panel_changed) ++panel_changes_;
    }
    if (!force && !changed && !exposed_ && !panel_changed) return;
    if (changed) {
        shown_.assign(vga.pixels(), vga.pixels() + size_t(screen_w) * screen_h);
        shown_changes_ = vga.changes();
    }
    present();
}

void Window::present() {
    memcpy(screen_.pixels(), shown_.data(), shown_.size());
    if (ended_) draw_end(screen_, end_lines_);
    if (help_shown_) draw_help(screen_, help_);
    // The DOS screen in its own palette (a program may set the DAC), the
    // monitor in the VGA's 16 colours.
    uint8_t screen_rgb[16][3];
    machine_->vga().palette(screen_rgb);
    uint32_t colours[16], panel_colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i] = 0xFF000000u | uint32_t(screen_rgb[i][0]) << 16 | uint32_t(screen_rgb[i][1]) << 8 |
                     screen_rgb[i][2];
        panel_colours[i] = 0xFF000000u | uint32_t(vpc::vga_palette[i][0]) << 16 |
                           uint32_t(vpc::vga_palette[i][1]) << 8 | vpc::vga_palette[i][2];
    }
    void* target;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
    const uint8_t* panel = monitor_->canvas().pixels();
    for (int y = 0; y < screen_h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + y * pitch);
        const uint8_t* source = screen_.pixels() + y * screen_w;
        for (int x = 0; x < screen_w; ++x) row[x] = colours[source[x] & 15];
        if (!monitor_shown_) continue;
        const uint8_t* side = panel + y * BoardMonitor::width;
        for (int x = 0; x < BoardMonitor::width; ++x) row[screen_w + x] = panel_colours[side[x] & 15];
    }
    SDL_UnlockTexture(texture_);
    exposed_ = false;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    Placement p = place(out_w, out_h, logical_width(), screen_h);
    SDL_Rect source{0, 0, logical_width(), screen_h};
    SDL_Rect dest{p.x, p.y, p.w, p.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, &source, &dest);
    SDL_RenderPresent(renderer_);
}

}  // namespace app
