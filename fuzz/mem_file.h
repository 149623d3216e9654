// A growing in-memory FILE* for a board log, SDI dump or waveform.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string_view>

namespace fuzz {

class MemFile {
public:
    MemFile() : file_(open_memstream(&buffer_, &size_)) {
        if (!file_) abort();
    }
    ~MemFile() {
        fclose(file_);
        free(buffer_);
    }
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    FILE* get() { return file_; }
    // Everything written so far; valid until the next write.
    std::string_view text() {
        fflush(file_);
        return std::string_view(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};

}  // namespace fuzz
