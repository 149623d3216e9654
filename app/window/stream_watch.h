// Which file the program is playing, told from outside: the open file whose
// read position moved lately. A file only opened to look at its tag, or left
// open after its run, is not being played.
#pragma once
#include <stdint.h>
#include <map>
#include <string>
#include <vector>
#include "runtime/host/host_files.h"

namespace app {

class StreamWatch {
public:
    static constexpr uint64_t hold_us = 500'000;  // a pause in reading shorter than this is still playing

    // The open streams at virtual time `now_us`; the host name (without its
    // directory) of the one being read, or empty.
    std::string look(const std::vector<pc::host::OpenStream>& open, uint64_t now_us);

private:
    std::map<std::string, long> positions_;
    std::string reading_;
    uint64_t moved_at_ = 0;
};

}  // namespace app
