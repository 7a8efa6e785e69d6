// A text of the configuration as its messages show it.
#pragma once

#include "platform/text.h"

#include <string_view>

namespace config {

// In double quotes, with bytes that are not printable ASCII (and " and \)
// written as \xNN or \" and \\, cut after 80 characters.
platform::Message quoted(std::string_view text);

}  // namespace config
