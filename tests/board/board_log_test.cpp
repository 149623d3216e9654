// The board log's lines, byte for byte: tools and the output digests read them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "vpc/vs1001/board_log.h"

namespace {

using vpc::vs1001::BoardLog;

// Returns the text that `write` makes a BoardLog produce, collected in memory.
template <class Write>
std::string logged(Write write) {
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    {
        // The inner scope ends the log before its FILE is closed.
        BoardLog log(file);
        write(log);
    }
    // The stream sets text and size only on a flush or close, so both are read after this. The
    // buffer then belongs to the caller, hence the free.
    fclose(file);
    std::string out(text, size);
    free(text);
    return out;
}

TEST(BoardLog, WritesEachKindOfLine) {
    struct Case {
        const char* name;
        // Lambdas that capture nothing convert to this plain function pointer.
        void (*write)(BoardLog&);
        const char* expected;
    } cases[] = {
        {"plain event", [](BoardLog& l) { l.event(0, "hwreset"); }, "0 hwreset\n"},
        {"fields", [](BoardLog& l) { l.event(18446744073709551615ull, "sine-on", "7e 44100 1"); },
         "18446744073709551615 sine-on 7e 44100 1\n"},
        {"register, small value", [](BoardLog& l) { l.register_event(1068, "sci-write", 0, 4); },
         "1068 sci-write 0 0004\n"},
        {"register, every digit", [](BoardLog& l) { l.register_event(10, "sci-read", 15, 0xfedc); },
         "10 sci-read 15 fedc\n"},
        {"register, address past the registers", [](BoardLog& l) { l.register_event(7, "sci-read", 255, 0); },
         "7 sci-read 255 0000\n"},
        {"counts before the next event, at its time",
         [](BoardLog& l) {
             // Neither count is given a time. Both wait for the next event and are written ahead
             // of it with its time, 600819403.
             l.bytes_taken(1103);
             l.byte_lost();
             l.event(600819403, "end");
         },
         "600819403 sdi 1103\n600819403 overflow 1\n600819403 end\n"},
        {"a field longer than a line's buffer, whole", [](BoardLog& l) { l.event(5, "x", std::string(300, 'f').c_str()); },
         nullptr},
    };
    for (const Case& c : cases) {
        std::string out = logged(c.write);
        // A null `expected` marks the case whose 300-character field is easier to build here than
        // to spell out in the table.
        if (c.expected) EXPECT_EQ(out, c.expected) << c.name;
        else EXPECT_EQ(out, "5 x " + std::string(300, 'f') + "\n") << c.name;
    }
}

}  // namespace
