#include "vpc/parallel_port.h"

namespace vpc {

// The control latch's reset bit: high on a warm PC (the board runs, out of
// reset), low from a cold start.
ParallelPort::ParallelPort(PortKind kind, vs1001::Board* board, ExternalPort* external, bool cold)
    : kind_(kind), board_(board), external_(external), control_(cold ? 0x00 : 0x01) {}

}  // namespace vpc
