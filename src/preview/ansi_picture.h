// The picture of an ANSI or plain-text bulletin on an 80-column CP437
// terminal with the IBM 8 x 16 font, through libansilove: PNG bytes, one
// text row 16 pixels high, as many rows as the bulletin has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace preview {

// False with error set when libansilove cannot read the file or render it.
bool renderAnsi(const char* path, std::vector<std::uint8_t>& png, std::string& error);

}  // namespace preview
