/*
 * Picks the words for why a run ended by trying the signs in a fixed order: the end of the key
 * script, the quit key, a refused stream, then the last console line. A run that ended neither by
 * its script nor by itself gets its status and no reason.
 */
#include "app/run/end_reason.h"
#include "vpc/cp866.h"

namespace app {

std::string last_console_line(const std::string& console_tail) {
    std::string line, last;
    // The added newline closes a last line that has none of its own.
    for (char c : console_tail + "\n") {
        if (c == '\n' || c == '\r') {
            size_t from = line.find_first_not_of(' ');
            // Blank lines never get here, so the last line with text survives them.
            if (from != std::string::npos) last = line.substr(from, line.find_last_not_of(' ') + 1 - from);
            line.clear();
        } else {
            line += uint8_t(c) < 0x20 ? ' ' : c;
        }
    }
    std::string utf8;
    for (char c : last) vpc::append_cp866_as_utf8(utf8, uint8_t(c));
    return utf8;
}

EndReason end_reason(const EndFacts& facts, const ProgramEnds& ends) {
    EndReason reason;
    reason.status = facts.status;
    if (facts.script_ended) {
        reason.why = facts.had_script ? "the key script ended" : "the program waits for a key and no key script gives one";
        return reason;
    }
    if (!facts.by_itself) return reason;
    // The program takes the key it quits on and ends before its release comes.
    if (ends.quit_make && ends.quit && facts.key_port == ends.quit_make) {
        reason.why = ends.quit;
        return reason;
    }
    std::string last = last_console_line(facts.console_tail);
    if (facts.status != 0 && facts.file_open && ends.refused && !last.empty()) {
        reason.why = std::string(ends.refused) + ": " + last;
        return reason;
    }
    reason.why = last;
    return reason;
}

std::string EndReason::line(const std::string& program) const {
    return program + ": " + state() + (why.empty() ? "" : ": " + why);
}

}  // namespace app
