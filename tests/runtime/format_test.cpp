// The run-time's printf formatter and itoa.
#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

#include "runtime/format.h"
#include "runtime/pc.h"

namespace {

// Collects what the formatter hands to its sink, and counts the calls, because one result may
// arrive in several pieces.
struct Collected {
    std::string text;
    int calls = 0;
};

void collect(void* context, const char* bytes, int count) {
    auto* c = static_cast<Collected*>(context);
    // Appended by count, not as a C string, so that a zero byte from "%c" is kept.
    c->text.append(bytes, size_t(count));
    ++c->calls;
}

// Besides returning the text, this checks on every use that the returned count equals the number
// of bytes sent to the sink.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
    Collected c;
    int n = pc::format(&collect, &c, format, args...);
    EXPECT_EQ(n, int(c.text.size())) << format;
    return c.text;
}

TEST(Format, Conversions) {
    EXPECT_EQ(formatted("%d", 0), "0");
    EXPECT_EQ(formatted("%d", -42), "-42");
    EXPECT_EQ(formatted("%i", 7), "7");
    // INT_MIN has no positive counterpart in int, so the digits cannot be had by simply negating
    // the value.
    EXPECT_EQ(formatted("%d", INT_MIN), "-2147483648");
    EXPECT_EQ(formatted("%d", INT_MAX), "2147483647");
    EXPECT_EQ(formatted("%u", 4294967295u), "4294967295");
    // The bits of -1 read as unsigned are 2^32 - 1.
    EXPECT_EQ(formatted("%u", -1), "4294967295");
    EXPECT_EQ(formatted("%x", 0x9BF7), "9bf7");
    EXPECT_EQ(formatted("%X", 0x9BF7), "9BF7");
    EXPECT_EQ(formatted("%x", -1), "ffffffff");
    EXPECT_EQ(formatted("%c", 'A'), "A");
    EXPECT_EQ(formatted("%c", 0xE2), "\xE2");  // a CP866 byte goes out unchanged
    EXPECT_EQ(formatted("%c", 0), std::string(1, '\0'));
    EXPECT_EQ(formatted("%s", "abc"), "abc");
    EXPECT_EQ(formatted("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(formatted("%ld %lu %lx", -5L, 5UL, 255UL), "-5 5 ff");
    // The widest longs, whatever width long has on this build.
    EXPECT_EQ(formatted("%lu", ULONG_MAX), std::to_string(ULONG_MAX));
    EXPECT_EQ(formatted("%ld", LONG_MIN), std::to_string(LONG_MIN));
    EXPECT_EQ(formatted("%ld", LONG_MAX), std::to_string(LONG_MAX));
    EXPECT_EQ(formatted("%lx", ULONG_MAX), std::string(2 * sizeof(unsigned long), 'f'));
    EXPECT_EQ(formatted("100%%"), "100%");
    EXPECT_EQ(formatted("%s=%d;", "VOL", 12), "VOL=12;");
}

TEST(Format, WidthAndFlags) {
    EXPECT_EQ(formatted("%5d|", 42), "   42|");
    EXPECT_EQ(formatted("%-5d|", 42), "42   |");
    EXPECT_EQ(formatted("%05d", 42), "00042");
    // The sign counts towards the width and stands before the zeros: '-', two zeros and "42" make
    // five. With spaces, as in the next line, the padding comes before the sign.
    EXPECT_EQ(formatted("%05d", -42), "-0042");
    EXPECT_EQ(formatted("%5d", -42), "  -42");
    EXPECT_EQ(formatted("%-05d|", -42), "-42  |");  // '-' wins over '0'
    EXPECT_EQ(formatted("%02d:%02d", 3, 7), "03:07");
    EXPECT_EQ(formatted("%04X", 0x3F), "003F");
    EXPECT_EQ(formatted("%2d", 12345), "12345");  // never cut
    EXPECT_EQ(formatted("%5s|%-5s|", "ab", "cd"), "   ab|cd   |");
    EXPECT_EQ(formatted("%3c|%-3c|", 'x', 'y'), "  x|y  |");
    EXPECT_EQ(formatted("%05s", "ab"), "   ab");  // zeros pad numbers only
    EXPECT_EQ(formatted("%08lx", 0xBEEFUL), "0000beef");
}

// An unknown conversion is copied as written, with its flags and width, and so is a '%' that the
// string ends on.
TEST(Format, TextThatIsNoConversionStands) {
    EXPECT_EQ(formatted("50%"), "50%");
    EXPECT_EQ(formatted("%q"), "%q");
    EXPECT_EQ(formatted("%5q"), "%5q");
    EXPECT_EQ(formatted("a%-"), "a%-");
    EXPECT_EQ(formatted(""), "");
}

TEST(Format, LongOutputReachesTheSinkWhole) {
    std::string long_text(300, 'x');
    Collected c;
    int n = pc::format(&collect, &c, "[%s|%200d]", long_text.c_str(), 7);
    // The text is 1 + 300 + 1 + 200 + 1 = 503 characters long, the 7 being padded with 199 spaces.
    std::string expected = "[" + long_text + "|" + std::string(199, ' ') + "7]";
    EXPECT_EQ(c.text, expected);
    EXPECT_EQ(n, int(expected.size()));
    // The output arrives in more than one piece, so a sink has to append and not replace.
    EXPECT_GT(c.calls, 1);

    Collected empty;
    EXPECT_EQ(pc::format(&collect, &empty, ""), 0);
    // With nothing to write the sink is not called at all.
    EXPECT_EQ(empty.calls, 0);
}

// Only radix 10 gives a minus sign; in the others a negative value shows its 32-bit pattern, so -1
// is "ffffffff" in radix 16. A radix outside 2 to 36 gives an empty string.
TEST(Itoa, Radixes) {
    struct Case {
        int value, radix;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, "0"},         {59, 10, "59"},      {-123, 10, "-123"}, {INT_MIN, 10, "-2147483648"},
        {255, 16, "ff"},      {-1, 16, "ffffffff"}, {5, 2, "101"},     {35, 36, "z"},
        {-1, 2, "11111111111111111111111111111111"}, {7, 1, ""},         {7, 37, ""},
    };
    for (const Case& c : cases) {
        // The longest result, 32 binary digits and the terminator, fits in 40 bytes.
        char buffer[40];
        EXPECT_EQ(pc::itoa(c.value, buffer, c.radix), buffer);
        EXPECT_STREQ(buffer, c.text) << c.value << " radix " << c.radix;
    }
}

}  // namespace
