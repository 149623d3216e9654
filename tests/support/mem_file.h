// A growing in-memory FILE*, for the logs and dumps a virtual PC writes.
#pragma once
#include <stddef.h>
#include <stdio.h>

#include <functional>
#include <string>

namespace support {

class MemFile {
public:
    MemFile();
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;
    FILE* get() { return file_; }
    std::string text();  // everything written so far
    // Runs before every text(): a machine writing here hands over what it holds.
    void before_read(std::function<void()> hook) { before_read_ = std::move(hook); }

private:
    std::function<void()> before_read_;
    FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

}  // namespace support
