// The real parallel ports behind --port ppdev:DEVICE and --port io.
#pragma once
#include <memory>
#include <string>
#include "app/options.h"
#include "vpc/external_port.h"

namespace app {

// Null with the reason (naming the device) when the port cannot be used.
std::unique_ptr<vpc::ExternalPort> open_port(const PortChoice& choice, std::string* error);

}  // namespace app
