/*
 * Draws the board's state as a panel of text, bars and a strip chart on a canvas, from one status
 * copy per frame. update() first advances what a single status cannot tell, the chart's past
 * columns and the falling meter levels, then has the whole panel redrawn from scratch. It compares
 * the pixels with a kept copy of the last panel, and its result tells the caller whether there is
 * anything new to show. clear() drops that history and the kept copy together, so the next update
 * reports a change.
 */
#include "app/window/board_monitor.h"
#include <math.h>
#include <algorithm>
#include <stdarg.h>
#include <stdio.h>
#include "vpc/vs1001/registers.h"

namespace app {

namespace {

using vpc::vs1001::BoardStatus;
using vpc::vs1001::SciTransfer;
using vpc::vs1001::StreamFormat;

// VGA colour numbers.
enum : uint8_t { black = 0, blue = 1, green = 2, grey = 7, dark_grey = 8, light_green = 10,
                 light_cyan = 11, light_red = 12, yellow = 14, white = 15 };

constexpr int margin = 8;
constexpr int row_height = Canvas::glyph_height;
// Both the left end of the meters and the level that stands for silence.
constexpr double meter_floor_db = -48.0;
// From full scale to the floor takes 48 / 24 = 2 seconds.
constexpr double meter_fall_db_per_s = 24.0;

// The 480 pixel height holds 30 rows of 16, numbered 0 to 29.
int row_y(int row) { return row * row_height; }

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text past 95 characters is cut off by vsnprintf, not written beyond the buffer.
std::string printed(const char* format, ...) {
    char text[96];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

const char* register_name(int address) {
    switch (address) {
    case vpc::vs1001::reg_mode: return "MODE";
    case vpc::vs1001::reg_clockf: return "CLOCKF";
    case vpc::vs1001::reg_decode_time: return "DECODE_TIME";
    case vpc::vs1001::reg_vol: return "VOL";
    default: return nullptr;
    }
}

// Relative to full scale: 32768 gives 0 dB, 16384 about -6. Zero has no logarithm, so it gets the
// floor; very small peaks can come out below the floor.
double peak_db(int peak) { return peak > 0 ? 20.0 * log10(double(peak) / 32768.0) : meter_floor_db; }

}  // namespace

BoardMonitor::BoardMonitor(std::string no_board) : no_board_(std::move(no_board)), canvas_(width, height) {
    clear();
}

void BoardMonitor::clear() {
    // An empty chart fills again from the right edge.
    chart_.clear();
    drawn_.clear();
    level_db_[0] = level_db_[1] = meter_floor_db;
}

// The first match wins, so the order ranks the states: a board in reset is reported as such even
// if it also has the sine test or playback set.
std::string BoardMonitor::state_text(const BoardStatus* status, const std::string& no_board) {
    if (!status) return no_board;
    if (status->in_reset) return "board held in reset";
    if (status->sine) return "sine test";
    if (!status->playing) return "board silent";
    return "playing";
}

std::string BoardMonitor::format_line(const StreamFormat& f) {
    if (!f.known) return "no stream found";
    static const char* const layers[] = {"?", "I", "II", "III"};
    const char* version = f.version == 10 ? "1" : f.version == 20 ? "2" : "2.5";
    // A layer above 3 shows as a question mark instead of reading past the table.
    return printed("MPEG %s Layer %s", version, layers[f.layer <= 3 ? f.layer : 0]);
}

std::string BoardMonitor::rate_line(const StreamFormat& f) {
    if (!f.known) return "";
    return printed("%u kbit/s %u Hz %s", f.bitrate_kbps, f.rate, f.channels == 1 ? "mono" : "stereo");
}

// Steps are half decibels of attenuation: 12 gives "-6.0 dB", 13 gives "-6.5 dB". Zero is handled
// apart so that it does not print as "-0.0 dB".
std::string BoardMonitor::volume_text(uint8_t step) {
    if (step >= 0xFE) return "mute";
    if (step == 0) return "0.0 dB";
    return printed("-%u.%u dB", unsigned(step) / 2, unsigned(step) % 2 * 5);
}

std::string BoardMonitor::transfer_text(const SciTransfer& t) {
    const char* name = register_name(t.address);
    std::string reg = name ? name : printed("SCI%u", unsigned(t.address));
    return printed("%c %s 0x%04X", t.write ? 'W' : 'R', reg.c_str(), unsigned(t.value));
}

bool BoardMonitor::update(const BoardStatus* status, const int peaks[2], double seconds, bool advance,
                          bool paused) {
    // While virtual time stands still the chart must not move, or a pause would look like a
    // stretch of steady FIFO level.
    if (status && advance) {
        // Dropping the oldest column at 304 keeps the chart within the panel's inner width, which
        // is also 304.
        if (chart_.size() == size_t(chart_columns)) chart_.erase(chart_.begin());
        chart_.push_back({uint16_t(status->fifo_level), status->dreq});
    }
    for (int ch = 0; ch < 2; ++ch) {
        // A louder peak takes over at once, a quieter one lets the meter sink: after half a second
        // -6 dB has fallen to -18.
        double fallen = level_db_[ch] - meter_fall_db_per_s * seconds;
        double now = peak_db(peaks[ch]);
        level_db_[ch] = now > fallen ? now : fallen < meter_floor_db ? meter_floor_db : fallen;
    }
    paused_ = paused;
    draw(status);
    // Most frames of an idle board draw the same panel: the window then need not show it again.
    if (drawn_.size() == canvas_.pixels_size() &&
        std::equal(drawn_.begin(), drawn_.end(), canvas_.pixels()))
        return false;
    drawn_.assign(canvas_.pixels(), canvas_.pixels() + canvas_.pixels_size());
    return true;
}

std::string BoardMonitor::dropouts_text(long count) { return printed("Host audio dropouts %ld", count); }

// Paints back to front on a cleared canvas, so nothing of the last frame has to be erased. Without
// a status it stops after the title, the state line and the key hint.
void BoardMonitor::draw(const BoardStatus* s) {
    Canvas& c = canvas_;
    c.fill(0, 0, width - 1, height - 1, black);
    c.fill(0, row_y(0), width - 1, row_y(1) - 1, blue);
    c.text(margin, row_y(0), "BOARD MONITOR", white, blue);
    // Virtual time stands still: nothing here moves until resumed.
    if (paused_) c.text(width - margin - Canvas::glyph_width * 6, row_y(0), "paused", yellow, blue);
    std::string state = state_text(s, no_board_);
    uint8_t state_colour = !s || s->in_reset ? light_red : s->playing ? light_green : yellow;
    c.text(margin, row_y(1), state, state_colour, black);
    c.text(margin, row_y(29), "Ctrl+F3 hides this panel", dark_grey, black);
    if (!s) return;

    const int inner = width - 2 * margin;
    // Used as a divisor below, so a capacity of zero must not get through.
    int capacity = s->fifo_capacity > 0 ? s->fifo_capacity : 1;
    c.text(margin, row_y(2), printed("DREQ %d  FIFO %4d / %d", s->dreq ? 1 : 0, s->fifo_level, capacity),
           grey, black);
    // The FIFO's fill as a bar, and as a strip chart with DREQ under it.
    int bar_top = row_y(3) + 2, bar_bottom = row_y(4) - 3;
    c.frame(margin, bar_top, margin + inner - 1, bar_bottom, dark_grey);
    // The frame takes a pixel at each end, leaving 302: a half-full FIFO lights 151 of them.
    int filled = (inner - 2) * s->fifo_level / capacity;
    if (filled > 0) c.fill(margin + 1, bar_top + 1, margin + filled, bar_bottom - 1, light_green);
    int chart_top = row_y(4), dreq_top = row_y(8) - 8, chart_bottom = row_y(8) - 2;
    c.frame(margin - 1, chart_top, margin + inner, chart_bottom + 1, dark_grey);
    // Right-aligned: the newest column lies at x 311, and a chart still filling up leaves its left
    // part empty.
    int x = margin + inner - int(chart_.size());
    for (const Column& column : chart_) {
        // A full FIFO gives a bar of 54, which reaches up to the chart's top edge at y 64.
        int bar = (dreq_top - 2 - chart_top) * column.fifo / capacity;
        if (bar > 0) c.fill(x, dreq_top - 2 - bar, x, dreq_top - 2, green);
        // DREQ is a line two pixels thick, at y 120 when high and y 125 when low.
        c.fill(x, column.dreq ? dreq_top : chart_bottom - 1, x, column.dreq ? dreq_top + 1 : chart_bottom,
               yellow);
        ++x;
    }

    // The chart's legend: which colour is which line.
    int lx = margin;
    c.fill(lx, row_y(8) + 5, lx + 7, row_y(8) + 10, green);
    // text() returns where it ended, so the second colour sample follows the first label without
    // measuring it.
    lx = c.text(lx + 12, row_y(8), "FIFO fill", grey, black);
    c.fill(lx + 16, row_y(8) + 5, lx + 23, row_y(8) + 6, yellow);
    c.text(lx + 28, row_y(8), "DREQ (up: wants data)", grey, black);

    c.text(margin, row_y(9), format_line(s->format), white, black);
    c.text(margin, row_y(10), rate_line(s->format), white, black);
    c.text(margin, row_y(11), printed("DECODE_TIME %u s (%u:%02u)", unsigned(s->decode_time),
                                      unsigned(s->decode_time) / 60, unsigned(s->decode_time) % 60),
           grey, black);
    // Tested before the split into channels, since both halves would otherwise just read "mute".
    // In other values the left channel is the high byte.
    if (s->vol == 0xFFFF) {
        c.text(margin, row_y(12), "VOL analog power-down", grey, black);
    } else {
        c.text(margin, row_y(12),
               "VOL L " + volume_text(uint8_t(s->vol >> 8)) + "  R " + volume_text(uint8_t(s->vol)), grey, black);
    }
    c.text(margin, row_y(13),
           printed("Enhancer %s  Differential %s", (s->mode & vpc::vs1001::mode_enhancer) ? "on" : "off",
                   (s->mode & vpc::vs1001::mode_differential) ? "on" : "off"),
           grey, black);
    c.text(margin, row_y(14), printed("CLOCKF 0x%04X  MODE 0x%04X", unsigned(s->clockf), unsigned(s->mode)),
           grey, black);
    uint8_t trouble = s->underruns || s->overflow_bytes ? light_red : grey;
    c.text(margin, row_y(15),
           printed("Underruns %u  Overflow %llu B", s->underruns, (unsigned long long)s->overflow_bytes), trouble,
           black);

    // Output level, peak dBFS, falling slowly.
    for (int ch = 0; ch < 2; ++ch) {
        int y = row_y(16 + ch);
        c.text(margin, y, ch == 0 ? "L" : "R", grey, black);
        int left = margin + 16, right = margin + inner - 1;
        c.frame(left, y + 3, right, y + row_height - 4, dark_grey);
        double fraction = (level_db_[ch] - meter_floor_db) / -meter_floor_db;
        // The meter has 286 columns inside its frame, so -24 dB lights 143. A level below the
        // floor gives a negative count and lights none.
        int lit = int(fraction * (right - left - 1));
        for (int px = 0; px < lit; ++px) {
            // The colour follows the column's place on the scale, not the current level: green up
            // to column 232, yellow from 233, red from 281. A loud signal thus keeps its green
            // part.
            double db = meter_floor_db * (1.0 - double(px) / (right - left - 1));
            uint8_t colour = db > -1.0 ? light_red : db > -9.0 ? yellow : light_green;
            c.fill(left + 1 + px, y + 4, left + 1 + px, y + row_height - 5, colour);
        }
    }

    if (host_dropouts_ >= 0)
        c.text(margin, row_y(18), dropouts_text(host_dropouts_), host_dropouts_ ? light_red : grey, black);

    c.text(margin, row_y(19), printed("SCI transfers: %llu", (unsigned long long)s->sci_count), grey, black);
    // Rows 20 to 28 lie between the transfer count and the key hint on row 29, room for nine
    // transfers.
    for (int i = 0; i < s->sci_kept; ++i) {
        // Newest at the top.
        const SciTransfer& t = s->sci[s->sci_kept - 1 - i];
        int y = row_y(20 + i);
        std::string text = transfer_text(t);
        if (t.repeats > 1) text += printed(" x%u", t.repeats);
        c.text(margin, y, text, i == 0 ? white : grey, black);
        std::string when = printed("%.3f s", double(t.at_us) / 1e6);
        // Right-aligned by character count: "12.345 s" is 8 glyphs, so it starts at 320 - 8 - 64 =
        // 248.
        c.text(width - margin - Canvas::glyph_width * int(when.size()), y, when, dark_grey, black);
    }
}

}  // namespace app
