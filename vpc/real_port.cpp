#include "vpc/real_port.h"

#include "vpc/io_port.h"
#include "vpc/ppdev_port.h"

namespace vpc {

std::unique_ptr<LptDevice> open_real_port(RealPortKind kind, const std::string& device, std::string* error) {
    if (kind == RealPortKind::Ppdev) return PpdevPort::open(device, error);
    return IoPort::open(0x378, error);
}

}  // namespace vpc
