// How a run ended, told from what the machine saw at the end: the words the
// window's end overlay shows and the one line on stderr, in every mode.
#pragma once
#include <stdint.h>
#include <string>

namespace app {

// What a program's own ends mean, given by the program's front end.
struct ProgramEnds {
    uint8_t quit_make = 0;        // the make code of a key that quits it; 0: none
    const char* quit = nullptr;   // its words: "quit with the 1 key"
    // A failing end while a file of drive D is open: the stream was refused,
    // and the program's last line says why.
    const char* refused = nullptr;  // "stream refused"
};

// What the harness saw when the run ended.
struct EndFacts {
    int status = 0;
    bool by_itself = false;      // the program's own exit
    bool script_ended = false;   // a run without a window stopped where its key script ends
    bool had_script = false;
    std::string console_tail;    // the last bytes the program wrote to the console (CP866)
    uint8_t key_port = 0;        // the last byte on the keyboard port
    bool file_open = false;      // a file of drive D still open
};

struct EndReason {
    int status = 0;
    std::string why;  // "quit with the 1 key"; empty when nothing is known

    std::string state() const { return "ended with status " + std::to_string(status); }
    // "kuvo: ended with status 1: quit with the 1 key"
    std::string line(const std::string& program) const;
};

EndReason end_reason(const EndFacts& facts, const ProgramEnds& ends);

// The last line of console output with something on it, as UTF-8; control
// bytes count as spaces.
std::string last_console_line(const std::string& console_tail);

}  // namespace app
