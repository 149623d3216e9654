// The one line a windowed run says on stderr when its program ends by itself,
// so that what the screen said is not lost with the window.
#pragma once
#include <string>

namespace app {

// "kuvo: ended with status 1: Wrong format of a stream." from the last
// console bytes (CP866) the program wrote; without the text when there was none.
std::string end_report(const std::string& program, int status, const std::string& console_tail);

}  // namespace app
