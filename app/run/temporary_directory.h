// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the owner goes.
#pragma once
#include <string>

namespace app {

class TemporaryDirectory {
public:
    TemporaryDirectory() = default;
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    bool make(std::string* error);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace app
