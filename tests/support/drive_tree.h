// A temporary host directory tree for drive tests, removed at the end.
#pragma once
#include <string>

namespace drive_test {

class DriveTree {
public:
    DriveTree();
    ~DriveTree();
    DriveTree(const DriveTree&) = delete;
    DriveTree& operator=(const DriveTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    void dir(const std::string& relative) const;                           // mkdir -p
    void file(const std::string& relative, const std::string& bytes = "") const;
    void link(const std::string& relative, const std::string& target) const;  // symlink

private:
    std::string root_;
};

bool running_as_root();

}  // namespace drive_test
