// The board log read back: one event a line, "T EVENT FIELDS...", and the
// SDI dump cut where the log says the decoder was reset.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace support {

struct BoardEvent {
    uint64_t t = 0;
    std::string event;
    std::vector<std::string> fields;
};

// Lines that do not start with a time are kept with t = 0 and the whole line
// as the event, so a malformed log fails the comparison instead of vanishing.
std::vector<BoardEvent> parse_board_log(const std::string& text);
// Only the events named `event`.
std::vector<BoardEvent> events_named(const std::vector<BoardEvent>& events, const std::string& event);
// "R VVVV" of every register write, in order.
std::vector<std::string> sci_writes(const std::vector<BoardEvent>& events);

// The SDI bytes between consecutive soft resets, the first one of start-up
// included: track i of a player run is segments[i + 1], starting with the
// reset's two zero bytes.
std::vector<std::string> sdi_segments(const std::string& board_log, const std::string& sdi);

}  // namespace support
