// A display of a test's own: an Xvfb server (1600x768, 24-bit colour: a
// 640x480 window opens at scale 1 and has room to grow by the board monitor),
// xdotool to type into it, and the pixels of a window read back.
#pragma once
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace support {

class Background;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when no server could be started.
    const std::string& display() const { return display_; }
    // Ends the server now, as a session that closes does.
    void stop();

    // "DISPLAY=:N", for a program started on it.
    std::string env() const { return "DISPLAY=" + display_; }

    // xdotool with these arguments (shell words); its output without the last new line.
    std::string xdotool(const std::string& args) const;
    // The window's contents; empty when it cannot be read.
    Picture grab(unsigned long window) const;

private:
    TempDir dir_;
    std::unique_ptr<Background> server_;
    std::string display_;
};

}  // namespace support
