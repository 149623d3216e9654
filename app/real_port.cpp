#include "app/real_port.h"

namespace app {

// The backends over ppdev and ioperm plug in here (open_real_port from
// vpc/ppdev_port.h and vpc/io_port.h); until they exist the build has none.
std::unique_ptr<vpc::ExternalPort> open_port(const PortChoice& choice, std::string* error) {
    std::string name = choice.real == PortChoice::Real::Ppdev ? "ppdev:" + choice.device : "io";
    *error = "--port " + name + ": real parallel ports are not available in this build";
    return nullptr;
}

}  // namespace app
