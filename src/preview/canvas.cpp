/*
 * Draws into one array of colour numbers, stored row by row: filled boxes, scrolled boxes and font
 * glyphs. fill() clips its own rectangle and glyph() leaves that to set(), while scrollUp() copies
 * rows without clipping and then clears through fill().
 */
#include "preview/canvas.h"

#include "preview/font8x8.h"

#include <algorithm>

namespace preview {

const std::array<Rgb, kColours> kEgaPalette = {{
    {0x00, 0x00, 0x00},  // black
    {0x00, 0x00, 0xAA},  // blue
    {0x00, 0xAA, 0x00},  // green
    {0x00, 0xAA, 0xAA},  // cyan
    {0xAA, 0x00, 0x00},  // red
    {0xAA, 0x00, 0xAA},  // magenta
    {0xAA, 0x55, 0x00},  // brown
    {0xAA, 0xAA, 0xAA},  // light grey
    {0x55, 0x55, 0x55},  // dark grey
    {0x55, 0x55, 0xFF},  // light blue
    {0x55, 0xFF, 0x55},  // light green
    {0x55, 0xFF, 0xFF},  // light cyan
    {0xFF, 0x55, 0x55},  // light red
    {0xFF, 0x55, 0xFF},  // light magenta
    {0xFF, 0xFF, 0x55},  // yellow
    {0xFF, 0xFF, 0xFF},  // white
}};

void Canvas::fill(int x0, int y0, int x1, int y1, std::uint8_t colour)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kWidth - 1);
    y1 = std::min(y1, kHeight - 1);
    // An empty row range ends the loop below by itself, but x0 past the right edge must not reach
    // index().
    if (x0 > x1)
        return;
    for (int y = y0; y <= y1; ++y)
        std::fill_n(&pixels_[index(x0, y)], x1 - x0 + 1, colour);
}

void Canvas::scrollUp(int x0, int y0, int x1, int y1, int by, std::uint8_t colour)
{
    const std::size_t width = static_cast<std::size_t>(x1 - x0 + 1);
    // Going downwards reads each row before it is overwritten. With rows 0 to 9 and by 3, rows 3
    // to 9 land on 0 to 6, and 7 to 9 are filled.
    for (int y = y0; y + by <= y1; ++y)
        std::copy_n(&pixels_[index(x0, y + by)], width, &pixels_[index(x0, y)]);
    fill(x0, std::max(y0, y1 - by + 1), x1, y1, colour);
}

void Canvas::glyph(int x, int y, unsigned char c, std::uint8_t colour)
{
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (kFont8x8[c][row] & (0x80 >> column))
                set(x + column, y + row, colour);
}

}  // namespace preview
