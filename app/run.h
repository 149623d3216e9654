// The real main() of the four host programs: options, the virtual PC, the
// program run on it, and the outputs.
#pragma once

namespace app {

struct Program {
    const char* name;  // for messages, --help and --version
    int (*entry)();    // the program's own main
    bool windowed;     // opens a window unless --headless
};

int run(const Program& program, int argc, char** argv);

}  // namespace app
