// One file a run writes. Bytes go to a hidden temporary beside it, which is
// renamed into place only once every byte is written, so a run that fails or
// is killed leaves an older file whole. A device or FIFO (/dev/null, a pipe)
// is written straight: there is nothing there to keep.
#pragma once
#include <stdio.h>
#include <sys/types.h>
#include <string>

namespace app {

class OutputFile {
public:
    // `what` names the output in messages ("WAV file"); `path` as the user gave it.
    OutputFile(std::string what, std::string path);
    ~OutputFile();  // a file never committed is removed again
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary (or opens the device); false with the reason.
    bool open(std::string* error);
    // The stream into it, made on first use. Every failed write keeps its
    // errno, so a full disk is reported as such however late it is noticed.
    FILE* stream();
    // Where the bytes go now, for writers that open the file by name.
    const std::string& writing_path() const { return writing_; }

    // Flushes, closes and puts the file in place; false with the reason if
    // anything written was lost, and the older file is left as it was.
    bool commit(std::string* error);
    // Throws away what was written; the older file stays.
    void discard();

    const std::string& what() const { return what_; }
    const std::string& path() const { return path_; }

private:
    static ssize_t write_bytes(void* self, const char* bytes, size_t size);
    static int seek(void* self, off64_t* offset, int whence);
    static int close_file(void* self);
    void note(int error) {
        if (!error_) error_ = error;
    }
    void close_all();

    std::string what_, path_;
    std::string target_;   // `path` with its links followed: what the rename replaces
    std::string writing_;  // the temporary, or the target when written straight
    bool temporary_ = false;
    int fd_ = -1;
    FILE* stream_ = nullptr;
    int error_ = 0;  // the first errno a write or close of this file gave
};

// The name an output at `path` is written to in the end: an existing file with
// its links followed, a device or pipe as named, and for a name yet to be made
// (perhaps through a dangling link) the name at the end of its links.
std::string output_target(const std::string& path);

// "cannot VERB WHAT PATH: REASON"
std::string output_error(const std::string& verb, const std::string& what, const std::string& path, int err);

}  // namespace app
