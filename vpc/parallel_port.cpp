#include "vpc/parallel_port.h"

namespace vpc {

// The control latch's reset bit: high on a warm PC (the board runs, out of
// reset), low from a cold start.
ParallelPort::ParallelPort(bool cold) : control_(cold ? 0x00 : 0x01) {}

ParallelPort::~ParallelPort() { unplug(); }

void ParallelPort::plug(LptDevice& device) {
    if (&device == socket_.device) return;
    unplug();
    if (device.socket_) device.socket_->empty();
    device.socket_ = &socket_;
    socket_.device = &device;
}

void ParallelPort::unplug() {
    if (socket_.device == &socket_.nothing) return;
    socket_.device->socket_ = nullptr;
    socket_.empty();
}

}  // namespace vpc
