// A real parallel port through the Linux ppdev driver (/dev/parportN). Every
// register access is one ioctl on the claimed port; the values are the PC
// registers' own bits, as the port's in/out instructions see them.
#pragma once
#include <stdint.h>
#include <memory>
#include <string>
#include "vpc/lpt_device.h"

namespace vpc {

class PpdevPort final : public LptDevice {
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

    // The driver keeps only the four control lines of a control write. A
    // failing read gives 0xFF, the value of a port with nothing on it.
    void write_data(uint8_t value, uint64_t now_us) override;
    void write_control(uint8_t value, uint64_t now_us) override;
    uint8_t read_status(uint64_t now_us) override;
    uint8_t read_data(uint8_t latch, uint64_t now_us) override;
    uint8_t read_control(uint8_t latch, uint64_t now_us) override;

private:
    PpdevPort(int fd, Ioctl ioctl) : fd_(fd), ioctl_(ioctl) {}
    uint8_t read(unsigned long request);
    void write(unsigned long request, uint8_t value);
    int fd_;
    Ioctl ioctl_;
};

}  // namespace vpc
