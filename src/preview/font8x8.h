// Font 0 of a RIPscrip terminal: the IBM PC's 8 x 8 character table, 256
// glyphs of 8 rows, the top row first, the leftmost pixel in the high bit.
// The table is taken at build time from the VGA BIOS image of Debian's
// seabios package (its fonts are in the public domain): see
// cmake/font8x8.cmake.
#pragma once

namespace preview {

extern const unsigned char kFont8x8[256][8];

}  // namespace preview
