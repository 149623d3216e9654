// Test helpers for the front ends: reading WAV files back, and a program
// started in the background that the test can signal.
#pragma once
#include <stdint.h>
#include <sys/types.h>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

struct Wav {
    std::string error;  // empty when the file parsed
    uint32_t riff_size = 0;
    uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
    uint32_t rate = 0, byte_rate = 0;
    uint32_t data_size = 0;        // as the header says
    std::vector<int16_t> samples;  // interleaved, as found in the data chunk
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Walks the RIFF chunks; the sizes are checked against the bytes present.
Wav parse_wav(const std::string& bytes);

// A built executable running in `dir` with extra environment settings
// ("NAME=value", or "NAME" alone to remove it), stdout and stderr to files there.
class Background {
public:
    Background(const std::string& executable, const std::vector<std::string>& args,
               const std::string& dir, const std::vector<std::string>& env);
    ~Background();  // kills it if it still runs
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void signal(int number);
    // Exit status, -signal if killed, or -1 if still running after `timeout_s`.
    int wait(unsigned timeout_s);
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::string dir_;
};

// True once `path` exists and is not empty, false after `timeout_s`.
bool wait_for_file(const std::string& path, unsigned timeout_s);

}  // namespace app_test
