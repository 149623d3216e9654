// One host directory as DOS lists it.
#pragma once
#include <dirent.h>
#include <stdint.h>
#include <time.h>
#include <string>
#include <vector>
#include "vpc/dos_names.h"
#include "vpc/drives.h"

namespace vpc {

struct HostEntry {
    std::string host_name;
    DosEntry dos;
};

// Hidden names (a leading '.'), broken links and anything that is neither a
// regular file nor a directory (a FIFO would block its reader) are left out;
// links count as what they point to. Sorted by DOS name. Sizes and times are
// read only when asked for. False when the directory cannot be read.
// With `given`, the DOS names given in earlier listings of the directory
// stay with their files (see dos_names_for). `open_directory` stands in for
// the system's opendir (tests).
bool list_host_directory(const std::string& path, bool with_details, std::vector<HostEntry>* out,
                         GivenNames* given = nullptr, DIR* (*open_directory)(const char*) = &opendir);

// A host time as DOS stamps a file: local time, packed as in DosEntry. DOS
// counts from 1980 to 2107 in two-second steps; times outside are clamped.
void dos_timestamp(time_t host_time, uint16_t* date, uint16_t* time);

}  // namespace vpc
