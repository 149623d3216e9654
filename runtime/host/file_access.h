// The host run-time's file read, inline in the programs' own code: a stream
// reads its file a byte at a time. Included at the end of runtime/pc.h, whose
// declarations it completes.
#pragma once
#include <stdio.h>

#include <memory>
#include <string>

namespace pc {

struct FILE {
    ::FILE* host;
    std::string path;  // on the host, when opened on the drives
    std::unique_ptr<char[]> buffer;  // the host stream's, freed after it is closed
};

// A stream that failed to open reads as empty and failed, not as a crash.
inline int fgetc(FILE* file) { return file ? getc_unlocked(file->host) : END_OF_FILE; }

}  // namespace pc
