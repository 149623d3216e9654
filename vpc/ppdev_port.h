// A real parallel port through the Linux ppdev driver (/dev/parportN). Every
// register access is one ioctl on the claimed port; the values are the PC
// registers' own bits, as the port's in/out instructions see them.
#pragma once
#include <stdint.h>
#include <memory>
#include <string>
#include "vpc/external_port.h"

namespace vpc {

class PpdevPort final : public ExternalPort {
public:
    using Ioctl = int (*)(int fd, unsigned long request, void* argument);

    // Null, with `error` naming the device and the reason, when the device
    // cannot be opened or claimed.
    static std::unique_ptr<PpdevPort> open(const std::string& device, std::string* error);
    // Claims the port on an open descriptor of `device`, which it then owns;
    // `ioctl` stands in for the system's (tests).
    static std::unique_ptr<PpdevPort> claim(int fd, const std::string& device, Ioctl ioctl,
                                            std::string* error);

    ~PpdevPort() override;  // releases the port and closes the device

    // 0 data, 1 status (read-only), 2 control. The driver keeps only the four
    // control lines of a control write. A failing read gives 0xFF, the value
    // of a port with nothing on it.
    uint8_t read(int offset) override;
    void write(int offset, uint8_t value) override;

private:
    PpdevPort(int fd, Ioctl ioctl) : fd_(fd), ioctl_(ioctl) {}
    int fd_;
    Ioctl ioctl_;
};

}  // namespace vpc
