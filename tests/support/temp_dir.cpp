/*
 * Makes a uniquely named directory under the system's temporary directory and builds paths below
 * it. Setup calls throw on filesystem errors, whereas the destructor collects them in an error
 * code it ignores, since a destructor must not throw.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kuvo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The root comes first, as it must be readable to be listed. Below it, each directory regains
    // its permissions before the iterator steps into it.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Symbolic links are left alone: their targets may lie outside the tree.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

void TempDir::dir(const std::string& relative) const { fs::create_directories(path(relative)); }

void TempDir::file(const std::string& relative, const std::string& bytes) const {
    fs::path p = path(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void TempDir::link(const std::string& relative, const std::string& target) const {
    fs::create_symlink(target, path(relative));
}

void TempDir::remove(const std::string& relative) const { fs::remove_all(path(relative)); }


}  // namespace support
