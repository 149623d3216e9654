/*
 * Formats board events and byte counts as text lines for the log file. Both kinds of event flush
 * the pending counts first, so bytes counted before an event appear above it. Without a file
 * nothing is written, and the counts simply stay pending.
 */
#include "vpc/vs1001/board_log.h"

#include <string.h>

namespace vpc::vs1001 {
namespace {

// A stream writes a line every service pass: formatted here, not by printf,
// whose parsing of the format cost more than the rest of the line.
class Line {
public:
    explicit Line(uint64_t t) { number(t); }
    void number(uint64_t v) {
        // Twenty digits fit the largest uint64_t. They come out lowest first, so 120 is stored as
        // 0, 2, 1 and put in reverse.
        char digits[20];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n) put(digits[--n]);
    }
    void hex4(unsigned v) {
        for (int shift = 12; shift >= 0; shift -= 4) put("0123456789abcdef"[(v >> shift) & 0xF]);
    }
    void text(const char* s) {
        while (*s) put(*s++);
    }
    void space() { put(' '); }
    void write(FILE* file) {
        put('\n');
        fwrite_unlocked(buf_, 1, size_t(n_), file);
    }

private:
    void put(char c) {
        // A full buffer drops whatever follows, the closing newline included.
        if (n_ == int(sizeof buf_)) return;
        buf_[n_++] = c;
    }
    char buf_[256];
    int n_ = 0;
};

}  // namespace

void BoardLog::flush(uint64_t t) {
    if (!file_) return;
    // Stamped with the flush's time, not that of the bytes counted.
    if (sdi_pending_) count_line(t, "sdi", sdi_pending_);
    if (lost_pending_) count_line(t, "overflow", lost_pending_);
    sdi_pending_ = lost_pending_ = 0;
}

void BoardLog::count_line(uint64_t t, const char* name, uint64_t count) {
    Line line(t);
    line.space();
    line.text(name);
    line.space();
    line.number(count);
    line.write(file_);
}

void BoardLog::event(uint64_t t, const char* name, const char* fields) {
    if (!file_) return;
    flush(t);
    // A line longer than the buffer is written whole all the same.
    if (strlen(name) + (fields ? strlen(fields) : 0) > 200) {
        fprintf(file_, "%llu %s%s%s\n", static_cast<unsigned long long>(t), name, fields ? " " : "", fields ? fields : "");
        return;
    }
    // At most 20 digits, two spaces, 200 characters and a newline: 223 of the buffer's 256.
    Line line(t);
    line.space();
    line.text(name);
    if (fields) {
        line.space();
        line.text(fields);
    }
    line.write(file_);
}

void BoardLog::register_event(uint64_t t, const char* name, int address, uint16_t value) {
    if (!file_) return;
    flush(t);
    Line line(t);
    line.space();
    line.text(name);
    line.space();
    // number() takes unsigned values, so the sign goes out separately.
    if (address < 0) {
        line.text("-");
        address = -address;
    }
    line.number(uint64_t(address));
    line.space();
    line.hex4(value);
    line.write(file_);
}

}  // namespace vpc::vs1001
