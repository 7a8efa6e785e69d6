// The PC's 16-colour text palette, which RIPscrip's is too, beside ANSI's
// eight colour numbers.
#pragma once

namespace platform {

// The PC palette counts blue, green and red as bits 0, 1 and 2 of a
// colour; ANSI colour numbers (30 to 37, 40 to 47, less their base) count
// red, green and blue. The one swap turns either into the other. PC
// entries 8 to 15 are the bright versions of 0 to 7.
constexpr int kPcOfAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ansiOfPcColour(int pc) { return kPcOfAnsiColour[pc & 7]; }

}  // namespace platform
