#include "support/files.h"

#include <stdio.h>

namespace support {

std::string read_file(const std::string& path) {
    // In blocks: a stream iterator's byte at a time takes seconds over a
    // wire log in the unoptimised sanitizer build.
    std::string out;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return out;
    char block[1 << 16];
    size_t n;
    while ((n = fread(block, 1, sizeof block, file)) > 0) out.append(block, n);
    fclose(file);
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace support
