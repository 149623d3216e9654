#include "vpc/cp866.h"

#include "gfx/cp866.h"

namespace vpc {

char32_t cp866_to_unicode(uint8_t byte) {
    // Text keeps the control bytes as they are; only a glyph shows one as its symbol.
    return byte < 0x80 ? char32_t(byte) : char32_t(gfx::cp866_unicode[byte]);
}

void append_cp866_as_utf8(std::string& out, uint8_t byte) {
    char32_t c = cp866_to_unicode(byte);
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace vpc
