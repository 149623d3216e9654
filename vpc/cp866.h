// Code page 866 (DOS Cyrillic), the console's character set, as Unicode.
#pragma once
#include <stdint.h>
#include <string>

namespace vpc {

// Unicode code point of a CP866 byte; bytes below 0x80 are ASCII.
char32_t cp866_to_unicode(uint8_t byte);

// Appends the UTF-8 form of a CP866 byte.
void append_cp866_as_utf8(std::string& out, uint8_t byte);

}  // namespace vpc
