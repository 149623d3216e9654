/*
 * Turns DOS paths into host paths by walking them one directory at a time, matching each component
 * against the DOS names in a listing of the host directory. The walk gives a Position and an
 * unresolved last component; changing directory, resolving a name, opening a file and starting a
 * search each then treat that last part in their own way. Current directories are kept per drive,
 * as DOS names and host names side by side. Searches live in a fixed table of slots and are
 * reached through numeric handles. Names once given are remembered per host directory, so even
 * const lookups may add to that memory.
 */
#include "vpc/drives.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <string_view>
#include <vector>

#include "vpc/dos_names.h"
#include "vpc/host_listing.h"

namespace vpc {
namespace {

constexpr int drive_count = 4;  // A to D; only C and D can exist

bool separator(char c) { return c == '\\' || c == '/'; }


bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A place on a drive: the DOS names from the root down and the host names
// they stand for.
struct Position {
    // dos[i] and host[i] name the same directory at the same depth, so the two vectors must grow
    // and shrink together. Both empty means the drive's root.
    int drive = 0;
    std::vector<std::string> dos;
    std::vector<std::string> host;
};

// The two halves of the current directory have the same rule as in Position: equal length, same
// directory at each index. They start empty, at the root.
struct Drive {
    bool exists = false;
    std::string host_root;  // empty: a drive with nothing on it
    std::vector<std::string> cwd_dos, cwd_host;
};

struct Search {
    bool active = false;
    uint32_t handle = 0;
    // Position in the order of starts, not a clock time; the lowest value marks the search to give
    // up when the table is full.
    uint64_t started = 0;
    std::vector<DosEntry> entries;
    size_t next = 0;
};

// "." and ".." carry the time of the directory they are listed in, as DOS
// stamps both when it makes the directory.
DosEntry dot_entry(const char* name, time_t directory_time) {
    // Zeroed first, so the size of a dot entry is 0.
    DosEntry e{};
    strcpy(e.name, name);
    e.attrib = 0x10;
    dos_timestamp(directory_time, &e.date, &e.time);
    return e;
}

}  // namespace

struct Drives::Impl {
    HostAccess host;
    std::array<Drive, drive_count> drives;
    int current = DRIVE_C;
    std::array<Search, max_searches> searches;
    uint64_t searches_started = 0;
    uint32_t generation = 0;
    // Per host directory: once given, a DOS name stands for the same host
    // file for the rest of the run, whatever is added beside it.
    mutable std::map<std::string, GivenNames> given_;
    FileIds opened;

    // With host_root "/music" and host names "Rock" and "Live Set" this gives "/music/Rock/Live
    // Set"; at the root it is host_root itself, with no separator added.
    std::string host_path(const Position& p) const {
        std::string path = drives[p.drive].host_root;
        for (const std::string& name : p.host) path += "/" + name;
        return path;
    }

    // The root keeps its backslash ("D:\") while deeper paths have none at the end
    // ("D:\MUSIC\ROCK"), which is why the first name is added without a separator.
    std::string dos_path(const Position& p) const {
        std::string path = std::string(1, char('A' + p.drive)) + ":\\";
        for (size_t i = 0; i < p.dos.size(); ++i) path += (i ? "\\" : "") + p.dos[i];
        return path;
    }

    // A drive with no host directory lists as empty and succeeds, so its root can still be entered
    // and searched. Otherwise the names given so far in this host directory are passed along and
    // extended, which keeps an alias found in one call valid in the next.
    bool list(const Position& p, bool with_details, std::vector<HostEntry>* out) const {
        if (drives[p.drive].host_root.empty()) {
            out->clear();
            return true;
        }
        return list_host_directory(host_path(p), with_details, out, &given_[host_path(p)], host.open_directory);
    }

    // The entry named `name` (any case) in the directory at `p`.
    bool find(const Position& p, std::string_view name, HostEntry* found) const {
        // Details are not asked for, which spares a stat for entries whose type the directory
        // already tells. The comparison is with the DOS name, so a long host name is found by its
        // alias and not by its own spelling.
        std::vector<HostEntry> entries;
        if (!list(p, false, &entries)) return false;
        std::string wanted = dos_upper(name);
        for (HostEntry& e : entries) {
            if (wanted == e.dos.name) {
                *found = std::move(e);
                return true;
            }
        }
        return false;
    }

    // One step of a walk through directories: ".", "..", or a directory's name.
    bool step(Position* p, std::string_view name) const {
        if (name == ".") return true;
        if (name == "..") {
            if (p->dos.empty()) return false;  // DOS has no parent of a root
            p->dos.pop_back();
            p->host.pop_back();
            return true;
        }
        HostEntry e;
        // The cheap tests on the name come first, so an empty component (two separators in a row)
        // or a wildcard fails without reading the directory.
        if (name.empty() || has_wildcard(name) || !find(*p, name, &e) || !(e.dos.attrib & 0x10)) return false;
        p->dos.push_back(e.dos.name);
        p->host.push_back(e.host_name);
        return true;
    }

    // Walks `path` up to its last component, which is left in `last` (empty
    // when the path ends in a separator). `rooted`: nothing but a drive's root.
    bool walk(const char* path, Position* p, std::string* last, bool* rooted) const {
        errno = ENOENT;
        if (!path) return false;
        std::string_view rest(path);
        p->drive = current;
        if (rest.size() >= 2 && rest[1] == ':') {
            char letter = dos_upper(rest.substr(0, 1))[0];
            // A letter past the table must be turned away before it is used as an index: E would
            // be index 4 of 4 drives.
            if (letter < 'A' || letter >= 'A' + drive_count || !drives[letter - 'A'].exists) return false;
            p->drive = letter - 'A';
            rest.remove_prefix(2);
        }
        const Drive& drive = drives[p->drive];
        if (!rest.empty() && separator(rest[0])) {
            p->dos.clear();
            p->host.clear();
            rest.remove_prefix(1);
            *rooted = rest.empty();
        } else {
            // Relative paths start from the current directory of the drive named, which need not
            // be the current drive.
            p->dos = drive.cwd_dos;
            p->host = drive.cwd_host;
            *rooted = false;
        }
        // Each part followed by a separator must be an existing directory; the rest after the last
        // separator leaves the loop untouched.
        for (;;) {
            size_t cut = rest.find_first_of("\\/");
            if (cut == std::string_view::npos) break;
            if (!step(p, rest.substr(0, cut))) return false;
            rest.remove_prefix(cut + 1);
        }
        *last = std::string(rest);
        return true;
    }

    // Takes the first free slot or, when none is free, the one started earliest, whose handle then
    // stops working.
    Search* new_search() {
        Search* slot = &searches[0];
        for (Search& s : searches) {
            if (!s.active) {
                slot = &s;
                break;
            }
            if (s.started < slot->started) slot = &s;
        }
        // The handle carries the slot and a generation, so a stale handle of
        // a recycled slot finds nothing instead of another caller's search.
        if (++generation >= (1u << 24)) generation = 1;
        *slot = Search{};
        slot->active = true;
        // The third search of a run, placed in slot 2, gets 3 * 64 + 2 = 194; search_of finds the
        // slot again as 194 % 64 = 2 and then compares the whole handle.
        slot->handle = generation * max_searches + uint32_t(slot - searches.data());
        slot->started = ++searches_started;
        return slot;
    }

    // The remainder is below max_searches for whatever number a program passes in, so the index
    // stays in range; a slot that is free or reused gives null.
    Search* search_of(uint32_t handle) {
        Search& s = searches[handle % max_searches];
        return s.active && s.handle == handle ? &s : nullptr;
    }
};

namespace {
// open takes a variable argument list, so its address does not fit the two-argument pointer in
// HostAccess.
int system_open(const char* path, int flags) { return open(path, flags); }
}  // namespace

HostAccess HostAccess::system() { return {&system_open, &opendir}; }

// C exists from the start, with nothing on it, and is the current drive; D exists only when a host
// directory is given.
Drives::Drives(const std::string& drive_d, HostAccess host) : impl_(std::make_unique<Impl>()) {
    impl_->host = host;
    impl_->drives[DRIVE_C].exists = true;
    if (!drive_d.empty()) {
        impl_->drives[DRIVE_D].exists = true;
        impl_->drives[DRIVE_D].host_root = drive_d;
    }
}

Drives::~Drives() = default;

void Drives::set_host_access(HostAccess host) { impl_->host = host; }

bool Drives::usable_directory(const std::string& path, std::string* why) {
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        if (why) *why = path + ": " + strerror(errno);
        return false;
    }
    closedir(dir);
    return true;
}

// A drive that does not exist leaves the current one as it is. The result counts letters from A up
// to the last drive present, so A and B are included though they cannot be selected.
int Drives::setdisk(int drive) {
    if (drive >= 0 && drive < drive_count && impl_->drives[drive].exists) impl_->current = drive;
    return impl_->drives[DRIVE_D].exists ? 4 : 3;
}

int Drives::current_drive() const { return impl_->current; }

void Drives::set_drive_c(const std::string& host_root) { impl_->drives[DRIVE_C].host_root = host_root; }

bool Drives::has_drive(int drive) const { return drive >= 0 && drive < drive_count && impl_->drives[drive].exists; }

bool Drives::writable(int drive) const { return drive == DRIVE_C && !impl_->drives[DRIVE_C].host_root.empty(); }

bool Drives::getcwd_of(int drive, char* buffer, int length) const {
    if (!has_drive(drive)) return false;
    // getcwd reports on the current drive, so that is switched for the call and put back whatever
    // the outcome.
    int current = impl_->current;
    impl_->current = drive;
    bool ok = getcwd(buffer, length);
    impl_->current = current;
    return ok;
}

bool Drives::resolve(const char* dos_name, Resolved* out) const {
    Position p;
    std::string name;
    bool rooted;
    if (!impl_->walk(dos_name, &p, &name, &rooted)) {
        errno = ENOENT;
        return false;
    }
    out->drive = p.drive;
    // These forms name a directory the walk has already reached or one step from it, so there is
    // no entry to look up by name.
    if (rooted || name.empty() || name == "." || name == "..") {
        if (!rooted && !name.empty() && !impl_->step(&p, name)) return false;
        out->host_path = impl_->host_path(p);
        out->exists = true;
        out->directory = true;
        return true;
    }
    if (has_wildcard(name)) {
        errno = ENOENT;
        return false;
    }
    HostEntry e;
    if (impl_->find(p, name, &e)) {
        out->host_path = impl_->host_path(p) + "/" + e.host_name;
        out->exists = true;
        out->directory = e.dos.attrib & 0x10;
        return true;
    }
    // A name with no entry is accepted only if DOS could hold it unchanged, and only where a host
    // directory lies behind the drive.
    if (!is_dos_83(name) || impl_->drives[p.drive].host_root.empty()) {
        errno = ENOENT;
        return false;
    }
    // The name for a new entry is upper-cased, so "d:\new.txt" would be made as NEW.TXT on the
    // host.
    out->host_path = impl_->host_path(p) + "/" + dos_upper(name);
    out->exists = false;
    out->directory = false;
    return true;
}

// Changes the directory of the drive in the path without making that drive current. An empty last
// part is refused by step, so a path ending in a separator other than the root's gives -1.
int Drives::chdir(const char* dos_path) {
    Position p;
    std::string last;
    bool rooted;
    if (!impl_->walk(dos_path, &p, &last, &rooted)) return -1;
    if (!rooted && !impl_->step(&p, last)) return -1;
    // Measured on the full DOS path with drive and root, and before anything is stored, so a path
    // that is too long leaves the old directory in force.
    if (int(impl_->dos_path(p).size()) > max_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    Drive& drive = impl_->drives[p.drive];
    drive.cwd_dos = std::move(p.dos);
    drive.cwd_host = std::move(p.host);
    return 0;
}

bool Drives::getcwd(char* buffer, int length) const {
    if (!buffer || length <= 0) return false;
    const Drive& drive = impl_->drives[impl_->current];
    Position p{impl_->current, drive.cwd_dos, drive.cwd_host};
    std::string path = impl_->dos_path(p);
    // One byte is kept for the terminator: with length 4, "D:\MUSIC" becomes "D:\" and the result
    // is false.
    size_t n = std::min(path.size(), size_t(length - 1));
    memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    return n == path.size();
}

// Matches are collected before a slot is taken, so a search that finds nothing does not push out
// an older one. The first entry is then delivered through findnext.
int Drives::findfirst(const char* pattern, int attrib, uint32_t* handle, DosEntry* out) {
    *handle = 0;
    Position p;
    std::string name;
    bool rooted;
    std::vector<HostEntry> listing;
    if (!impl_->walk(pattern, &p, &name, &rooted) || name.empty() || !impl_->list(p, true, &listing)) {
        errno = ENOENT;
        return -1;
    }
    name = dos_upper(name);
    // Of `attrib` only the directory bit matters: without it directories and the dot entries are
    // left out, with it they are added to the files.
    bool directories = attrib & 0x10;
    std::vector<DosEntry> found;
    // A root has no dot entries, so they are offered only below it, ahead of the sorted listing.
    if (!p.dos.empty() && directories) {
        struct stat directory{};
        stat(impl_->host_path(p).c_str(), &directory);  // just listed; gone since: the earliest time
        for (const char* dot : {".", ".."})
            if (dos_wildcard_match(name, dot)) found.push_back(dot_entry(dot, directory.st_mtime));
    }
    for (const HostEntry& e : listing) {
        if ((e.dos.attrib & 0x10) && !directories) continue;
        if (dos_wildcard_match(name, e.dos.name)) found.push_back(e.dos);
    }
    if (found.empty()) {
        errno = ENOENT;
        return -1;
    }
    Search* s = impl_->new_search();
    s->entries = std::move(found);
    *handle = s->handle;
    return findnext(*handle, out);
}

int Drives::findnext(uint32_t handle, DosEntry* out) {
    Search* s = impl_->search_of(handle);
    if (!s) {
        errno = ENOENT;
        return -1;
    }
    // Reaching the end clears the slot, so a further call with the same handle fails in search_of.
    if (s->next == s->entries.size()) {
        *s = Search{};
        errno = ENOENT;
        return -1;
    }
    *out = s->entries[s->next++];
    return 0;
}

// The caller owns the stream returned and closes it.
FILE* Drives::open_file(const char* dos_name, std::string* host_path) {
    Position p;
    std::string name;
    bool rooted;
    if (!impl_->walk(dos_name, &p, &name, &rooted)) {
        errno = ENOENT;
        return nullptr;
    }
    if (name == "." || name == ".." || rooted) {
        errno = EISDIR;
        return nullptr;
    }
    HostEntry e;
    if (name.empty() || has_wildcard(name) || !impl_->find(p, name, &e)) {
        errno = ENOENT;
        return nullptr;
    }
    if (e.dos.attrib & 0x10) {
        errno = EISDIR;
        return nullptr;
    }
    // Non-blocking, and checked again once open: the entry may have been
    // replaced by something a read would wait on forever.
    std::string path = impl_->host_path(p) + "/" + e.host_name;
    int fd = impl_->host.open_file(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st{};
    // If fstat fails, st is still all zero, so the error becomes ENOENT.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : ENOENT;
        close(fd);
        // errno is set after close, which may change it itself.
        errno = error;
        return nullptr;
    }
    // The flag was needed only to open without waiting; reads through the stream are to block as
    // usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    if (host_path) *host_path = path;
    // Recorded by device and inode, so the same file is recognised later under another path or
    // link.
    impl_->opened.insert({st.st_dev, st.st_ino});
    return file;
}

const FileIds& Drives::opened_files() const { return impl_->opened; }

}  // namespace vpc
