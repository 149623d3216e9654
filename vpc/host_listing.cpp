/*
 * Reads a host directory into entries with DOS names, attributes and, on request, sizes and packed
 * times. Each directory entry is first classified as file, directory or neither; the names kept
 * are then given DOS names as one set, since an alias depends on its neighbours, and the result is
 * sorted.
 */
#include "vpc/host_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "vpc/dos_names.h"

namespace vpc {
namespace {

enum class Kind { Skip, File, Directory };

// The type from readdir settles plain files and directories without a stat. Links and unknown
// types need one, as not every file system reports types; flags 0 makes fstatat follow links.
Kind kind_of(int dir_fd, const dirent* entry, bool with_details, DosEntry* dos) {
    unsigned char type = entry->d_type;
    if (!with_details) {
        if (type == DT_DIR) return Kind::Directory;
        if (type == DT_REG) return Kind::File;
    }
    if (type != DT_DIR && type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) return Kind::Skip;
    struct stat st;
    if (fstatat(dir_fd, entry->d_name, &st, 0) != 0) return Kind::Skip;  // broken link
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return Kind::Skip;
    if (with_details) {
        dos_timestamp(st.st_mtime, &dos->date, &dos->time);
        // DOS sizes are 32 bits.
        if (S_ISREG(st.st_mode)) dos->size = st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size);
    }
    return S_ISDIR(st.st_mode) ? Kind::Directory : Kind::File;
}

}  // namespace

void dos_timestamp(time_t host_time, uint16_t* date, uint16_t* time) {
    struct tm t{};
    bool known = localtime_r(&host_time, &t) != nullptr;
    // A time localtime_r cannot convert is sent to whichever end of the range its sign points to.
    int year = known ? t.tm_year + 1900 : host_time < 0 ? 0 : 9999;
    if (year < 1980) {
        *date = 1 << 5 | 1;  // 1 January 1980, midnight
        *time = 0;
        return;
    }
    // The year has seven bits, so 1980 + 127 = 2107 is the last. For scale, 15 March 2024 packs as
    // 44 << 9 | 3 << 5 | 15 = 22639.
    if (year > 2107) {
        *date = uint16_t(127 << 9 | 12 << 5 | 31);
        *time = uint16_t(23 << 11 | 59 << 5 | 29);
        return;
    }
    *date = uint16_t((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    *time = uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

bool list_host_directory(const std::string& path, bool with_details, std::vector<HostEntry>* out,
                         GivenNames* given, DIR* (*open_directory)(const char*)) {
    // Cleared before the directory is opened, so a failure leaves no old entries behind.
    out->clear();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(open_directory(path.c_str()), &closedir);
    if (!dir) return false;
    std::vector<std::string> names;
    std::vector<HostEntry> entries;
    while (const dirent* entry = readdir(dir.get())) {
        // This also drops the host's own "." and "..".
        if (entry->d_name[0] == '.') continue;
        HostEntry e{};
        Kind kind = kind_of(dirfd(dir.get()), entry, with_details, &e.dos);
        if (kind == Kind::Skip) continue;
        e.host_name = entry->d_name;
        e.dos.attrib = kind == Kind::Directory ? 0x10 : 0x20;
        names.push_back(e.host_name);
        entries.push_back(std::move(e));
    }
    std::vector<std::string> dos = given ? dos_names_for(names, given) : dos_names_for(names);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Cut to 12 characters, which leaves room for the terminator in the 13-byte name.
        size_t n = std::min(dos[i].size(), sizeof entries[i].dos.name - 1);
        memcpy(entries[i].dos.name, dos[i].data(), n);
        entries[i].dos.name[n] = 0;
    }
    // Sorting must wait until the names are copied in: dos[i] matches entries[i] only in the order
    // read.
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
        return strcmp(a.dos.name, b.dos.name) < 0;
    });
    *out = std::move(entries);
    return true;
}

}  // namespace vpc
