/*
 * Reaches the parallel port's registers by ioctl on a descriptor the object owns. open() gets the
 * descriptor and claim() takes it over, closing it if the claim fails, so a PpdevPort exists only
 * with its port claimed; the register methods go through read() and write().
 */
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
        // Kept before close(), which may change errno.
        int reason = errno;
        ::close(fd);
        *error = device + ": cannot claim the parallel port: " + strerror(reason);
        // Typical of a descriptor whose driver does not know PPCLAIM, such as an ordinary file's.
        if (reason == ENOTTY || reason == EINVAL) *error += " (not a ppdev device)";
        return nullptr;
    }
    return std::unique_ptr<PpdevPort>(new PpdevPort(fd, ioctl));
}

PpdevPort::~PpdevPort() {
    // Releasing needs the descriptor, so it comes before close().
    ioctl_(fd_, PPRELEASE, nullptr);
    ::close(fd_);
}

void PpdevPort::write_data(uint8_t value, uint64_t) { write(PPWDATA, value); }
void PpdevPort::write_control(uint8_t value, uint64_t) { write(PPWCONTROL, value); }
uint8_t PpdevPort::read_status(uint64_t) { return read(PPRSTATUS); }
// The latch argument goes unused here and in read_control(): the register itself is read back.
uint8_t PpdevPort::read_data(uint8_t, uint64_t) { return read(PPRDATA); }
uint8_t PpdevPort::read_control(uint8_t, uint64_t) { return read(PPRCONTROL); }

uint8_t PpdevPort::read(unsigned long request) {
    unsigned char value = 0xFF;
    if (ioctl_(fd_, request, &value) != 0) return 0xFF;
    return value;
}

void PpdevPort::write(unsigned long request, uint8_t value) {
    unsigned char v = value;
    ioctl_(fd_, request, &v);
}

}  // namespace vpc
