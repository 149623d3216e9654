// How a run on the CPU ends other than by running on.
#pragma once
#include <string>

namespace dosvm {

// The program ended (int 21h 4Ch or 00h, int 20h): its status.
struct ProgramExit {
    int status;
};

// The run cannot go on: a service that is not modelled, a CPU fault, a file
// that does not load. One line, without the program's name.
struct RunError {
    std::string message;
};

}  // namespace dosvm
