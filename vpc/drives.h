// DOS drives for the virtual PC: D over a host directory, C empty. Names are
// DOS 8.3 in upper case; longer host names get stable NAME~1.EXT aliases.
// Every DOS name is resolved through the listing of its directory, so no
// name (no "..", no drive letter trick) climbs out of the host directory
// given. Symbolic links under it are followed wherever they lead, as music
// libraries are often put together from links; the drive only ever reads.
#pragma once
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <memory>
#include <sys/types.h>
#include <set>
#include <string>
#include <utility>

namespace vpc {

struct DosEntry {
    char name[13];  // 8.3, upper case
    uint8_t attrib; // 0x10 directory (archive clear), 0x20 file
    uint32_t size;
    uint16_t time;  // modification time as DOS packs it: hour<<11 | minute<<5 | second/2
    uint16_t date;  // (year-1980)<<9 | month<<5 | day
};

// Host files by device and inode.
using FileIds = std::set<std::pair<dev_t, ino_t>>;
// The calls a drive reads its host directory with. Tests stand in for them
// to meet a file or directory that cannot be opened, as root too.
struct HostAccess {
    int (*open_file)(const char* path, int flags);  // open(2), read-only
    DIR* (*open_directory)(const char* path);
    static HostAccess system();
};

class Drives {
public:
    enum { DRIVE_C = 2, DRIVE_D = 3 };
    static constexpr int max_path = 64;  // "D:\MUSIC\ROCK", as DOS limits it
    static constexpr int max_searches = 64;

    // drive_d: host directory for D (must exist; empty: no drive D).
    explicit Drives(const std::string& drive_d, HostAccess host = HostAccess::system());
    ~Drives();

    // Whether `path` can serve as drive D; if not, `why` names it and the reason.
    static bool usable_directory(const std::string& path, std::string* why);

    int setdisk(int drive);                      // 0 = A:; returns number of drives
    int current_drive() const;
    int chdir(const char* dos_path);             // 0 or -1
    // "D:\MUSIC", "D:\" for a root; cut to length - 1 characters, false then.
    bool getcwd(char* buffer, int length) const;

    // Directory search in the current directory of the current drive (or the
    // drive/path in the pattern). Handle is stored by the caller. The search
    // works on a snapshot taken by findfirst; its handle is free again once
    // findnext has reported the end, and at most max_searches stay open (the
    // oldest goes first). 0 when an entry was found, -1 otherwise.
    int findfirst(const char* pattern, int attrib, uint32_t* handle, DosEntry* out);
    int findnext(uint32_t handle, DosEntry* out);

    // A host file for a DOS name; null (errno set) if missing, a directory, or
    // outside. `host_path`, if given, gets the host file's path.
    FILE* open_file(const char* dos_name, std::string* host_path = nullptr);
    // Every host file opened in this run: inputs no output may replace.
    const FileIds& opened_files() const;

    // From now on the host is read through `host` (tests).
    void set_host_access(HostAccess host);

    // Drive C over a host directory, writable, for programs that write
    // files (a CPU running DOS binaries); until then C has nothing on it.
    void set_drive_c(const std::string& host_root);

    bool has_drive(int drive) const;
    // Files may be made, changed and removed there (C over a host directory).
    bool writable(int drive) const;
    // The current directory of any drive (0 = A:), as getcwd gives it.
    bool getcwd_of(int drive, char* buffer, int length) const;

    // A DOS name resolved: the host path of the entry it names or, where
    // there is none, of the one it would name if made (an 8.3 name in a
    // directory that exists). False (errno) otherwise.
    struct Resolved {
        int drive = 0;
        std::string host_path;
        bool exists = false;
        bool directory = false;
    };
    bool resolve(const char* dos_name, Resolved* out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vpc
