/*
 * Wraps open_memstream so that code writing to a FILE* can have its output read as a string.
 */
#include "support/mem_file.h"

#include <stdlib.h>

#include <stdexcept>

namespace support {

MemFile::MemFile() {
    file_ = open_memstream(&buffer_, &size_);
    if (!file_) throw std::runtime_error("open_memstream failed");
}

MemFile::~MemFile() {
    // Closing comes first because the stream still uses the buffer, which the caller must free.
    fclose(file_);
    free(buffer_);
}

std::string MemFile::text() {
    if (before_read_) before_read_();
    // buffer_ and size_ are only up to date after a flush.
    fflush(file_);
    return std::string(buffer_, size_);
}

}  // namespace support
