// What each host's file access gives the part the hosts share (files.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace platform {

// Writes all n bytes to the open file; on a failure false, with the
// system's reason in why.
bool writeToHandle(std::intptr_t handle, const char* data, std::size_t n, Message& why);

}  // namespace platform
