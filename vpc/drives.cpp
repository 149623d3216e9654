#include "vpc/drives.h"

#include <errno.h>

namespace vpc {

struct Drives::Impl {
    std::string drive_d;
    int current = 2;
};

Drives::Drives(const std::string& drive_d) : impl_(std::make_unique<Impl>()) { impl_->drive_d = drive_d; }
Drives::~Drives() = default;

int Drives::setdisk(int drive) {
    if (drive == 2 || (drive == 3 && !impl_->drive_d.empty())) impl_->current = drive;
    return impl_->drive_d.empty() ? 3 : 4;
}
int Drives::current_drive() const { return impl_->current; }
int Drives::chdir(const char*) { return -1; }
bool Drives::getcwd(char* buffer, int length) const {
    if (length < 4) return false;
    buffer[0] = char('A' + impl_->current);
    buffer[1] = ':';
    buffer[2] = '\\';
    buffer[3] = 0;
    return true;
}
int Drives::findfirst(const char*, int, uint32_t*, DosEntry*) { return -1; }
int Drives::findnext(uint32_t, DosEntry*) { return -1; }
FILE* Drives::open_file(const char*) {
    errno = ENOENT;
    return nullptr;
}

}  // namespace vpc
