// The host command line shared by the four front ends.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "vpc/port_kind.h"

namespace app {

// What --port names.
struct PortChoice {
    vpc::PortKind kind = vpc::PortKind::Virtual;
    std::string device;  // ppdev only: "/dev/parport0"
};

struct Options {
    std::string drive_d;
    bool headless = false;
    bool realtime = false;
    bool fast = false;
    std::string keys;  // inline script, or "@FILE"
    std::string screenshot, console_dump, wav, board_log, sdi_dump, wire, vcd;
    std::string port = "virtual";
    PortChoice port_choice;  // `port` as parsed
    bool cold_board = false;
    uint32_t io_us = 1;
    bool cp866 = false;
    std::string capture_dir = ".";  // the window's screenshots and recordings
    bool exit_on_end = false;       // the window closes when the program ends
    bool window = false;            // a bench program's text screen in a window

    // dosrun only: the DOS program and its arguments, the CPU's speed, drive C.
    std::string program;
    std::vector<std::string> program_args;
    uint32_t cycles = 80000;        // instructions per millisecond (dosvm's default); 0: "max"
    bool every_instruction = false;  // dosrun: no idle loop passed over
    std::string drive_c;            // empty: a fresh temporary directory
};

// The front end that runs DOS binaries on the virtual PC's CPU.
bool dos_program_runner(const std::string& program);

// The bench programs (tonprobe, RegPeek, regblink): terminal programs with
// no files, whose window only --window opens.
bool bench_program(const std::string& program);

struct ParseResult {
    bool run = false;  // false: end now with `status`, after printing out/err
    int status = 0;
    std::string out;  // for stdout (help, version)
    std::string err;  // one line for stderr, without the program name
};

// `program_keys`: the program's keys in words, for its help (and so its man page).
ParseResult parse_options(const std::string& program, const std::vector<std::string>& args,
                          Options* options, const std::vector<std::string>& program_keys = {});

bool parse_port(const std::string& text, PortChoice* out, std::string* error);

}  // namespace app
