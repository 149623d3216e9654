// What hangs on LPT1: the virtual decoder board, nothing, or a real port.
#pragma once

namespace vpc {

enum class PortKind { Virtual, None, External };

}  // namespace vpc
