// What hangs on LPT1: the virtual decoder board, nothing, or a real port
// reached through ppdev (a /dev/parportN device) or direct I/O.
#pragma once

namespace vpc {

enum class PortKind { Virtual, None, Ppdev, Io };

constexpr bool is_real_port(PortKind kind) { return kind == PortKind::Ppdev || kind == PortKind::Io; }

}  // namespace vpc
