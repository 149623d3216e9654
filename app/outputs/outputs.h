// The files a run writes on demand: screens, at the end or from the script.
#pragma once
#include <string>
#include "vpc/drives.h"

namespace vpc {
class Vga;
}

namespace app {

// Thrown from inside a run when an output cannot be written; the run ends
// with status 2 and this one line.
struct RunFailure {
    std::string message;
};

// Checks that `path` can be created later, leaving an existing file as it is.
bool probe_output(const std::string& what, const std::string& path, std::string* error);

// Each written whole or not at all: a failed write leaves an older file as
// it was, and so does one that would replace a file among `inputs`.
bool write_screenshot(const vpc::Vga& vga, const std::string& path, std::string* error,
                      const vpc::FileIds* inputs = nullptr);
bool write_console_dump(const vpc::Vga& vga, const std::string& path, std::string* error,
                        const vpc::FileIds* inputs = nullptr);

}  // namespace app
