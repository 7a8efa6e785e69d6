// The host's handle of an open file or directory: a descriptor, or a
// Windows handle.
#pragma once

#include <cstdint>

namespace platform {

// The value of no handle.
constexpr std::intptr_t kClosed = -1;

}  // namespace platform
