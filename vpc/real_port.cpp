/*
 * Opens the backend for the given kind; a kind that is not a real port throws rather than
 * returning null.
 */
#include "vpc/real_port.h"

#include <stdexcept>

#include "vpc/io_port.h"
#include "vpc/ppdev_port.h"

namespace vpc {

std::unique_ptr<LptDevice> open_real_port(PortKind kind, const std::string& device, std::string* error) {
    if (kind == PortKind::Ppdev) return PpdevPort::open(device, error);
    if (kind == PortKind::Io) return IoPort::open(0x378, error);
    throw std::invalid_argument("vpc::open_real_port: not a real port kind");
}

}  // namespace vpc
