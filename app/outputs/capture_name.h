// Names for captures taken from the window: the next free STEM_NNN.EXT in a
// directory, one past the highest already there, so they sort in the order taken.
#pragma once
#include <string>

namespace app {

// Creates the file (empty, so that nobody else takes the name) and returns
// its path; empty with the reason when the directory cannot take it.
std::string claim_capture_name(const std::string& dir, const std::string& stem, const std::string& ext,
                               std::string* error);

// Whether captures can be written to `dir`; if not, why.
bool usable_capture_dir(const std::string& dir, std::string* why);

}  // namespace app
