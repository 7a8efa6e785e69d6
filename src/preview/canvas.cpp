/*
 * Draws into one array of colour numbers and builds the palette that gives them their RGB values;
 * scrollUp clears through the clipping fill, and glyph draws through the clipping set.
 */
#include "preview/canvas.h"

#include "platform/palette.h"
#include "preview/font8x8.h"

#include <algorithm>

namespace preview {

// The PC's own palette (platform/palette.h), the one the web page uses too.
constexpr std::array<Rgb, kColours> egaPalette()
{
    std::array<Rgb, kColours> p{};
    for (int c = 0; c < kColours; ++c) {
        const std::uint32_t rgb = platform::kPcColourRgb[c];
        p[c] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb)};
    }
    return p;
}
const std::array<Rgb, kColours> kEgaPalette = egaPalette();

void Canvas::fill(int x0, int y0, int x1, int y1, std::uint8_t colour)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kWidth - 1);
    y1 = std::min(y1, kHeight - 1);
    // A rectangle wholly left or right of the screen ends with x0 > x1; one above or below it just
    // runs no rows.
    if (x0 > x1)
        return;
    for (int y = y0; y <= y1; ++y)
        std::fill_n(&pixels_[index(x0, y)], x1 - x0 + 1, colour);
}

void Canvas::scrollUp(int x0, int y0, int x1, int y1, int by, std::uint8_t colour)
{
    const std::size_t width = static_cast<std::size_t>(x1 - x0 + 1);
    // Going top down reads each row before it is overwritten.
    for (int y = y0; y + by <= y1; ++y)
        std::copy_n(&pixels_[index(x0, y + by)], width, &pixels_[index(x0, y)]);
    // With rows 10 to 19, by = 8 clears 12 to 19; by = 30 clears all ten.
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
