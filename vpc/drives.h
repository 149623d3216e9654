// DOS drives for the virtual PC: D over a host directory, C empty. Names are
// DOS 8.3 in upper case; longer host names get stable NAME~1.EXT aliases.
// Every DOS name is resolved through the listing of its directory, so nothing
// can reach outside the host directory given.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <memory>
#include <string>

namespace vpc {

struct DosEntry {
    char name[13];  // 8.3, upper case
    uint8_t attrib; // 0x10 directory (archive clear), 0x20 file
    uint32_t size;
};

class Drives {
public:
    // drive_d: host directory for D (must exist; empty: no drive D).
    explicit Drives(const std::string& drive_d);
    ~Drives();

    int setdisk(int drive);                      // 0 = A:; returns number of drives
    int current_drive() const;
    int chdir(const char* dos_path);             // 0 or -1
    bool getcwd(char* buffer, int length) const; // "D:\MUSIC"

    // Directory search in the current directory of the current drive (or the
    // drive/path in the pattern). Handle is stored by the caller.
    int findfirst(const char* pattern, int attrib, uint32_t* handle, DosEntry* out);
    int findnext(uint32_t handle, DosEntry* out);

    // A host file for a DOS name; null (errno set) if missing, a directory, or outside.
    FILE* open_file(const char* dos_name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vpc
