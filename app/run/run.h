// The real main() of the four host programs: options, the virtual PC, the
// program run on it, and the outputs.
#pragma once
#include <string>
#include <vector>
#include "app/run/end_reason.h"

namespace vpc {
class Machine;
}

namespace app {

struct Options;

struct Program {
    const char* name;  // for messages, --help and --version
    int (*entry)();    // the program's own main
    bool windowed;     // opens a window unless --headless
    std::vector<std::string> keys = {};  // the program's keys in words, for the window's help
    ProgramEnds ends = {};               // what its own ends mean, for the end's report
    // Instead of `entry`: a program that reaches the machine itself (a DOS
    // binary on its CPU), with the options' program and arguments.
    int (*run_on)(vpc::Machine& machine, const Options& options) = nullptr;
};

// How the machine runs where only tests choose: its two speed-ups off, to
// check that they change nothing (vpc::MachineConfig says what each does).
struct MachineModes {
    bool batch_ports = true;
    bool decode_inline = false;
};

int run(const Program& program, int argc, char** argv, const MachineModes& modes = {});

}  // namespace app
