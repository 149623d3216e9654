/*
 * Builds a throwaway directory tree under the system's temporary directory. The constructor makes
 * a uniquely named root, the helpers fill it by paths relative to that root, and the destructor
 * restores owner permissions and then deletes it.
 */
#include "support/drive_tree.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace drive_test {

namespace fs = std::filesystem;

DriveTree::DriveTree() {
    std::string pattern = (fs::temp_directory_path() / "kuvo-drive-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp overwrites the X's in place, so it needs a writable buffer ending in a null; the
    // real name is read back from it.
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    root_ = buffer.data();
}

DriveTree::~DriveTree() {
    std::error_code ignored;
    // Tests take permissions away; give them back so everything can go.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Each directory gets its permissions back before the increment that descends into it. The
    // error_code overloads keep filesystem errors from throwing out of the destructor.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // fs::permissions follows symlinks, so links are skipped to leave their targets alone,
        // which may lie outside the tree.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

void DriveTree::dir(const std::string& relative) const { fs::create_directories(path(relative)); }

void DriveTree::file(const std::string& relative, const std::string& bytes) const {
    fs::path p = path(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The target is stored as given, not joined to the root, and the link's parent directory must
// already exist.
void DriveTree::link(const std::string& relative, const std::string& target) const {
    fs::create_symlink(target, path(relative));
}

bool running_as_root() { return geteuid() == 0; }

}  // namespace drive_test
