#include "runtime/format.h"

#include "runtime/pc.h"

namespace pc {
namespace {

// Collects output so the sink is called per piece rather than per byte.
struct Out {
    Out(FormatSink s, void* c) : sink(s), context(c) {}
    FormatSink sink;
    void* context;
    char buffer[64];
    int used = 0;
    int total = 0;

    void put(char c) {
        if (used == (int)sizeof buffer) flush();
        buffer[used++] = c;
        ++total;
    }
    void repeat(char c, int n) {
        for (int i = 0; i < n; ++i) put(c);
    }
    void flush() {
        if (used > 0) sink(context, buffer, used);
        used = 0;
    }
};

struct Conversion {
    bool left = false;
    bool zero = false;
    int width = 0;
};

// Digits of `value` in `radix`, least significant first; returns the count.
int digits(unsigned long value, unsigned radix, bool upper, char* out) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int n = 0;
    do {
        out[n++] = set[value % radix];
        value /= radix;
    } while (value != 0);
    return n;
}

void put_padded(Out& out, const Conversion& conv, const char* text, int length) {
    int pad = conv.width > length ? conv.width - length : 0;
    if (!conv.left) out.repeat(' ', pad);
    for (int i = 0; i < length; ++i) out.put(text[i]);
    if (conv.left) out.repeat(' ', pad);
}

void put_number(Out& out, const Conversion& conv, bool negative, unsigned long magnitude, unsigned radix,
                bool upper) {
    // Enough decimal digits for any long (each byte needs fewer than three).
    char reversed[3 * sizeof(unsigned long)];
    int n = digits(magnitude, radix, upper, reversed);
    int length = n + (negative ? 1 : 0);
    int pad = conv.width > length ? conv.width - length : 0;
    if (conv.left) {
        if (negative) out.put('-');
        while (n > 0) out.put(reversed[--n]);
        out.repeat(' ', pad);
    } else if (conv.zero) {
        // The sign goes before the zeros: "-0042".
        if (negative) out.put('-');
        out.repeat('0', pad);
        while (n > 0) out.put(reversed[--n]);
    } else {
        out.repeat(' ', pad);
        if (negative) out.put('-');
        while (n > 0) out.put(reversed[--n]);
    }
}

}  // namespace

int vformat(FormatSink sink, void* context, const char* format, va_list args) {
    Out out(sink, context);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        const char* start = p++;
        Conversion conv;
        for (;; ++p) {
            if (*p == '-') conv.left = true;
            else if (*p == '0') conv.zero = true;
            else break;
        }
        while (*p >= '0' && *p <= '9') {
            // Widths past the screen's are meaningless; the cap keeps the sum in range.
            if (conv.width < 1000) conv.width = conv.width * 10 + (*p - '0');
            ++p;
        }
        bool is_long = false;
        if (*p == 'l') {
            is_long = true;
            ++p;
        }
        switch (*p) {
        case 'c': {
            char c = (char)va_arg(args, int);
            put_padded(out, conv, &c, 1);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) s = "(null)";
            int length = 0;
            while (s[length]) ++length;
            put_padded(out, conv, s, length);
            break;
        }
        case 'd':
        case 'i': {
            long v = is_long ? va_arg(args, long) : (long)va_arg(args, int);
            // Negate as unsigned so the most negative value survives.
            unsigned long magnitude = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
            put_number(out, conv, v < 0, magnitude, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long v = is_long ? va_arg(args, unsigned long) : (unsigned long)va_arg(args, unsigned);
            put_number(out, conv, false, v, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case '%':
            out.put('%');
            break;
        default:
            // Not a conversion: the text stands as written (a lone '%' at the end too).
            if (!*p) {
                for (const char* q = start; q < p; ++q) out.put(*q);
                continue;
            }
            for (const char* q = start; q <= p; ++q) out.put(*q);
            break;
        }
        ++p;
    }
    out.flush();
    return out.total;
}

// Radix 10 is signed; any other radix shows the value's bits as unsigned.
char* itoa(int value, char* buffer, int radix) {
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    bool negative = radix == 10 && value < 0;
    unsigned magnitude = negative ? 0u - (unsigned)value : (unsigned)value;
    char reversed[8 * sizeof(unsigned)];  // radix 2 needs one digit per bit
    int n = 0;
    do {
        unsigned digit = magnitude % (unsigned)radix;
        reversed[n++] = (char)(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= (unsigned)radix;
    } while (magnitude != 0);
    char* p = buffer;
    if (negative) *p++ = '-';
    while (n > 0) *p++ = reversed[--n];
    *p = '\0';
    return buffer;
}

int format(FormatSink sink, void* context, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vformat(sink, context, format, args);
    va_end(args);
    return n;
}

}  // namespace pc
