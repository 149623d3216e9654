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

Kind kind_of(int dir_fd, const dirent* entry, bool with_sizes, uint32_t* size) {
    *size = 0;
    unsigned char type = entry->d_type;
    if (type == DT_DIR) return Kind::Directory;
    if (type == DT_REG && !with_sizes) return Kind::File;
    if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) return Kind::Skip;
    struct stat st;
    if (fstatat(dir_fd, entry->d_name, &st, 0) != 0) return Kind::Skip;  // broken link
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    if (!S_ISREG(st.st_mode)) return Kind::Skip;
    // DOS sizes are 32 bits.
    *size = st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size);
    return Kind::File;
}

}  // namespace

bool list_host_directory(const std::string& path, bool with_sizes, std::vector<HostEntry>* out) {
    out->clear();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), &closedir);
    if (!dir) return false;
    std::vector<std::string> names;
    std::vector<HostEntry> entries;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        uint32_t size;
        Kind kind = kind_of(dirfd(dir.get()), entry, with_sizes, &size);
        if (kind == Kind::Skip) continue;
        HostEntry e{};
        e.host_name = entry->d_name;
        e.dos.attrib = kind == Kind::Directory ? 0x10 : 0x20;
        e.dos.size = size;
        names.push_back(e.host_name);
        entries.push_back(std::move(e));
    }
    std::vector<std::string> dos = dos_names_for(names);
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t n = std::min(dos[i].size(), sizeof entries[i].dos.name - 1);
        memcpy(entries[i].dos.name, dos[i].data(), n);
        entries[i].dos.name[n] = 0;
    }
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
        return strcmp(a.dos.name, b.dos.name) < 0;
    });
    *out = std::move(entries);
    return true;
}

}  // namespace vpc
