#include "vpc/ppdev_port.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vpc {
namespace {

int system_ioctl(int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }

}  // namespace

std::unique_ptr<PpdevPort> PpdevPort::open(const std::string& device, std::string* error) {
    int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = device + ": cannot open: " + strerror(errno);
        return nullptr;
    }
    return claim(fd, device, &system_ioctl, error);
}

std::unique_ptr<PpdevPort> PpdevPort::claim(int fd, const std::string& device, Ioctl ioctl,
                                            std::string* error) {
    if (ioctl(fd, PPCLAIM, nullptr) != 0) {
        int reason = errno;
        ::close(fd);
        *error = device + ": cannot claim the parallel port: " + strerror(reason);
        if (reason == ENOTTY || reason == EINVAL) *error += " (not a ppdev device)";
        return nullptr;
    }
    return std::unique_ptr<PpdevPort>(new PpdevPort(fd, ioctl));
}

PpdevPort::~PpdevPort() {
    ioctl_(fd_, PPRELEASE, nullptr);
    ::close(fd_);
}

uint8_t PpdevPort::read(int offset) {
    unsigned long request;
    switch (offset) {
    case 0: request = PPRDATA; break;
    case 1: request = PPRSTATUS; break;
    case 2: request = PPRCONTROL; break;
    default: return 0xFF;
    }
    unsigned char value = 0xFF;
    if (ioctl_(fd_, request, &value) != 0) return 0xFF;
    return value;
}

void PpdevPort::write(int offset, uint8_t value) {
    unsigned char v = value;
    if (offset == 0) ioctl_(fd_, PPWDATA, &v);
    else if (offset == 2) ioctl_(fd_, PPWCONTROL, &v);
}

}  // namespace vpc
