// The picture of an ANSI or plain-text bulletin on an 80-column CP437
// terminal with the IBM 8 x 16 font, through libansilove: PNG bytes, one
// text row 16 pixels high, as many rows as the bulletin has.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

// Draws these bytes, the ones the caller read and checked: the library
// is given them in memory and opens no file. False with error set when
// libansilove cannot render them or makes no picture.
bool renderAnsi(std::string_view bytes, std::vector<std::uint8_t>& png, std::string& error);

}  // namespace preview
