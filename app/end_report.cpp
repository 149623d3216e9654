/*
 * Builds a one-line exit message: finds the last non-blank line in the console tail, trims it, and
 * appends it as UTF-8 to the program name and status.
 */
#include "app/end_report.h"
#include "vpc/cp866.h"

namespace app {

std::string end_report(const std::string& program, int status, const std::string& console_tail) {
    // The last line with something on it; control bytes count as spaces.
    std::string line, last;
    // The added newline sends an unfinished last line through the same branch: "a\r\n  b " gives
    // "b".
    for (char c : console_tail + "\n") {
        if (c == '\n' || c == '\r') {
            size_t from = line.find_first_not_of(' ');
            if (from != std::string::npos) last = line.substr(from, line.find_last_not_of(' ') + 1 - from);
            line.clear();
        } else {
            line += uint8_t(c) < 0x20 ? ' ' : c;
        }
    }
    std::string report = program + ": ended with status " + std::to_string(status);
    if (last.empty()) return report;
    report += ": ";
    for (char c : last) vpc::append_cp866_as_utf8(report, uint8_t(c));
    return report;
}

}  // namespace app
