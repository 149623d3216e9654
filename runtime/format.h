// printf-style formatting for both run-times, freestanding (no libc): the
// DOS .COM and the host build format console text the same way.
//   %c %s %d %i %u %x %X %%, an optional '-' (left-justify) and '0' (pad with
//   zeros) flag, a decimal width, and an 'l' length for a long argument (32
//   bits on DOS, 64 on the Linux build).
// Anything else after '%' is written out as it stands.
// pc::itoa (declared in runtime/pc.h) is defined with the formatter, once for
// both run-times.
#pragma once
#include <stdarg.h>

namespace pc {

// Receives the formatted text in pieces, in order.
using FormatSink = void (*)(void* context, const char* bytes, int count);

// Returns the number of bytes handed to the sink.
int vformat(FormatSink sink, void* context, const char* format, va_list args);
int format(FormatSink sink, void* context, const char* format, ...);

}  // namespace pc
