#include "support/x_display.h"

#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include "support/files.h"
#include "support/process.h"

// Last: Xlib's macros (None, Status, ...) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace support {

XServer::XServer() {
    // The server picks a free display itself and says which on stdout. It
    // does not reset when its last client leaves: a program connecting while
    // it resets (after the check below, or between two xdotool calls) is
    // turned away and finds no display.
    server_ = std::make_unique<Background>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-noreset", "-screen", "0", "1600x768x24", "-nolisten", "tcp"},
        dir_.root(), std::vector<std::string>{});
    if (!wait_for_file(dir_.path(".stdout"), 20)) return;
    std::string number = read_file(dir_.path(".stdout"));
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) return;
    // Handed out only once it takes a client: under a loaded suite a program
    // started on a display just announced once found none there.
    std::string display = ":" + number;
    for (int tries = 0; tries < 200; ++tries) {
        if (Display* d = XOpenDisplay(display.c_str())) {
            XCloseDisplay(d);
            display_ = display;
            return;
        }
        usleep(50 * 1000);
    }
}

XServer::~XServer() { stop(); }

void XServer::stop() {
    // Asked to go, the server takes its socket and lock file with it; killed,
    // it would leave them for the next server of that number to trip over.
    if (!server_) return;
    server_->signal(SIGTERM);
    server_->wait(5);
    server_.reset();
}

std::string XServer::xdotool(const std::string& args) const {
    std::string command = "DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

namespace {
// A window that went meanwhile is an empty picture, not the end of the test.
int ignore_error(Display*, XErrorEvent*) { return 0; }
}  // namespace

Picture XServer::grab(unsigned long window) const {
    Picture picture;
    XSetErrorHandler(ignore_error);
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return picture;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, window, &a)) {
        XImage* image = XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (image) {
            picture.width = a.width;
            picture.height = a.height;
            picture.pixels.resize(size_t(a.width) * size_t(a.height));
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    picture.pixels[size_t(y) * size_t(a.width) + size_t(x)] =
                        uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return picture;
}

}  // namespace support
