// The picture a RIPscrip terminal draws on: 640 x 350 pixels, each one of
// the 16 colours of the EGA default palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace preview {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr int kColours = 16;

struct Rgb {
    std::uint8_t r, g, b;
};
// The EGA default palette, colour 0 black to 15 white.
extern const std::array<Rgb, kColours> kEgaPalette;

// Pixels as colour numbers, row by row from the top left; all 0 (black) at
// first. Every drawing call clips to the screen: a point outside it is
// left out, never an error.
class Canvas {
public:
    Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0) {}

    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t colour)
    {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            pixels_[index(x, y)] = colour;
    }
    // Every pixel from (x0, y0) to (x1, y1), both corners included.
    void fill(int x0, int y0, int x1, int y1, std::uint8_t colour);
    // The 8 x 8 glyph of byte c of font 0 with its top left at (x, y): its
    // set bits in colour, its clear bits left as they are.
    void glyph(int x, int y, unsigned char c, std::uint8_t colour);
    // Moves the pixels from (x0, y0 + by) to (x1, y1) up by "by" rows and
    // fills the rows left free at the bottom with colour; the rectangle
    // must lie on the screen.
    void scrollUp(int x0, int y0, int x1, int y1, int by, std::uint8_t colour);
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool operator==(const Canvas& other) const { return pixels_ == other.pixels_; }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; }
    std::vector<std::uint8_t> pixels_;
};

}  // namespace preview
