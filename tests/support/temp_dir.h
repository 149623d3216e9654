// A temporary host directory for a test (a drive D tree, logs, a program's
// working directory), removed with everything in it at the end.
#pragma once
#include <string>

namespace support {

class TempDir {
public:
    TempDir();
    ~TempDir();  // gives back permissions a test took away, then removes it all
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    void dir(const std::string& relative) const;  // mkdir -p
    // A file of `bytes`, its parent directories made as needed.
    void file(const std::string& relative, const std::string& bytes = "") const;
    void link(const std::string& relative, const std::string& target) const;  // symlink
    void remove(const std::string& relative) const;  // file or directory, recursively

private:
    std::string root_;
};

}  // namespace support
