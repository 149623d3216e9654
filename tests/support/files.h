// Outputs read back: a whole file, and text cut into lines.
#pragma once
#include <string>
#include <vector>

namespace support {

// The whole file, bytes as they are; empty if it cannot be read.
std::string read_file(const std::string& path);

// The lines of `text`, without their '\n' (a last line needs none).
std::vector<std::string> lines(const std::string& text);

}  // namespace support
