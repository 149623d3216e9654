// The files a run writes: logs opened at the start, screens written on demand.
#pragma once
#include <stdio.h>
#include <string>

namespace vpc {
class Vga;
}

namespace app {

// Thrown from inside a run when an output cannot be written; the run ends
// with status 2 and this one line.
struct RunFailure {
    std::string message;
};

// Creates (truncates) `path` for writing; the error names `what` and the reason.
FILE* open_output(const std::string& what, const std::string& path, std::string* error);

// Checks that `path` can be created later, leaving an existing file as it is.
bool probe_output(const std::string& what, const std::string& path, std::string* error);

// Flushes and closes; false with the reason if anything written was lost.
bool close_output(const std::string& what, const std::string& path, FILE* file, std::string* error);

bool write_screenshot(const vpc::Vga& vga, const std::string& path, std::string* error);
bool write_console_dump(const vpc::Vga& vga, const std::string& path, std::string* error);

}  // namespace app
