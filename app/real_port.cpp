/*
 * Opens the port kind the choice asks for, handing on the device name for ppdev alone, and puts
 * --port: before the reason for a failure.
 */
#include "app/real_port.h"
#include "vpc/real_port.h"

namespace app {

std::unique_ptr<vpc::LptDevice> open_port(const PortChoice& choice, std::string* error) {
    std::string why;
    std::unique_ptr<vpc::LptDevice> port;
    if (choice.real == PortChoice::Real::Ppdev)
        port = vpc::open_real_port(vpc::RealPortKind::Ppdev, choice.device, &why);
    else
        port = vpc::open_real_port(vpc::RealPortKind::Io, "", &why);
    if (!port) *error = "--port: " + why;
    return port;
}

}  // namespace app
