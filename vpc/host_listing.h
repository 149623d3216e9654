// One host directory as DOS lists it.
#pragma once
#include <string>
#include <vector>
#include "vpc/drives.h"

namespace vpc {

struct HostEntry {
    std::string host_name;
    DosEntry dos;
};

// Hidden names (a leading '.'), broken links and anything that is neither a
// regular file nor a directory (a FIFO would block its reader) are left out;
// links count as what they point to. Sorted by DOS name. Sizes are read only
// when asked for. False when the directory cannot be read.
bool list_host_directory(const std::string& path, bool with_sizes, std::vector<HostEntry>* out);

}  // namespace vpc
