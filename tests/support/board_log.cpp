/*
 * Turns the board log's text into events and uses them to pick out register writes or to cut up
 * the SDI dump. parse_board_log feeds the rest: events_named filters its result, sci_writes joins
 * the fields of the filtered events, and sdi_segments adds up byte counts to find where the resets
 * fall in the dump.
 */
#include "support/board_log.h"

#include <stdlib.h>

#include "support/files.h"

namespace support {

std::vector<BoardEvent> parse_board_log(const std::string& text) {
    std::vector<BoardEvent> events;
    for (const std::string& line : lines(text)) {
        if (line.empty()) continue;
        std::vector<std::string> words;
        for (size_t i = 0; i < line.size();) {
            size_t j = line.find(' ', i);
            if (j == std::string::npos) j = line.size();
            // Repeated spaces give no empty words.
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j + 1;
        }
        BoardEvent e;
        char* rest = nullptr;
        unsigned long long t = words.size() >= 2 ? strtoull(words[0].c_str(), &rest, 10) : 0;
        // The first word must be a number to its last character. "120 sdi 32" gives t = 120, event
        // "sdi" and one field, while "12x sdi 32" is kept whole as the event.
        if (words.size() < 2 || !rest || *rest != '\0') {
            e.event = line;
        } else {
            e.t = t;
            e.event = words[1];
            e.fields.assign(words.begin() + 2, words.end());
        }
        events.push_back(e);
    }
    return events;
}

std::vector<BoardEvent> events_named(const std::vector<BoardEvent>& events, const std::string& event) {
    std::vector<BoardEvent> named;
    for (const BoardEvent& e : events)
        if (e.event == event) named.push_back(e);
    return named;
}

std::vector<std::string> sci_writes(const std::vector<BoardEvent>& events) {
    std::vector<std::string> writes;
    for (const BoardEvent& e : events_named(events, "sci-write")) {
        std::string s;
        for (const std::string& f : e.fields) s += (s.empty() ? "" : " ") + f;
        writes.push_back(s);
    }
    return writes;
}

std::vector<std::string> sdi_segments(const std::string& board_log, const std::string& sdi) {
    std::vector<size_t> starts;
    size_t taken = 0;
    for (const BoardEvent& e : parse_board_log(board_log)) {
        if (e.event == "sdi" && !e.fields.empty()) taken += std::stoul(e.fields[0]);
        // Records the dump offset reached so far, which relies on the log and the dump covering
        // the same bytes from the start.
        if (e.event == "softreset") starts.push_back(taken);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < starts.size(); i++) {
        // A segment ends where the next starts, and the last runs to the end of the dump: resets
        // at 0 and 100 in 250 bytes give lengths 100 and 150.
        size_t end = i + 1 < starts.size() ? starts[i + 1] : sdi.size();
        out.push_back(sdi.substr(starts[i], end - starts[i]));
    }
    return out;
}

}  // namespace support
