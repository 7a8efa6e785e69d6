// A canvas as a PNG file's bytes, through libpng: 640 x 350, a 16-colour
// palette (the EGA default palette) with 4 bits a pixel.
#pragma once

#include "preview/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace preview {

// False with error set when libpng refuses (no memory).
bool encodePng(const Canvas& canvas, std::vector<std::uint8_t>& png, std::string& error);

}  // namespace preview
