// The PC's 16-colour text palette, which RIPscrip's is too, beside ANSI's
// eight colour numbers.
#pragma once

#include <cstdint>

namespace platform {

// The PC palette counts blue, green and red as bits 0, 1 and 2 of a
// colour; ANSI colour numbers (30 to 37, 40 to 47, less their base) count
// red, green and blue. The one swap turns either into the other. PC
// entries 8 to 15 are the bright versions of 0 to 7.
constexpr int kPcOfAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ansiOfPcColour(int pc) { return kPcOfAnsiColour[pc & 7]; }

// The red, green and blue of each PC colour as a VGA shows it, 0xRRGGBB:
// black, blue, green, cyan, red, magenta, brown, light grey, then their
// bright versions (dark grey to white).
constexpr std::uint32_t kPcColourRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace platform
