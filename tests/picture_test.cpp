// The pictures plorgraf-preview writes: a RIPscrip colour number reaches
// the PNG as the EGA default palette's colour.
#include "preview/png_writer.h"
#include "preview/rip_player.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

// The EGA default palette, as the IBM EGA's colour numbers give it.
const unsigned kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(Picture, RipColoursReachThePngThroughTheEgaPalette)
{
    // Sixteen bars 40 pixels wide, colour k from x 40k: fill style S01 and
    // a two-digit colour.
    std::string file;
    const char* digits = "0123456789ABCDEF";
    for (int k = 0; k < 16; ++k) {
        const int x0 = 40 * k, x1 = x0 + 39;
        auto mn = [](int v) { return std::string{"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v / 36],
                                                 "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36]}; };
        file += "!|S010" + std::string(1, digits[k]) + "|B" + mn(x0) + "00" + mn(x1) + mn(349) + "\r\n";
    }
    preview::RipPlayer player;
    ASSERT_TRUE(player.play(file)) << player.error();
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(preview::encodePng(player.canvas(), png, error)) << error;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 350u);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    for (int k = 0; k < 16; ++k)
        for (int x : {40 * k, 40 * k + 39})
            for (int y : {0, 349}) {
                const png_byte* p = &rgb[static_cast<std::size_t>(3 * (y * 640 + x))];
                EXPECT_EQ(static_cast<unsigned>(p[0] << 16 | p[1] << 8 | p[2]), kEga[k])
                    << "colour " << k << " at " << x << "," << y;
            }
}

}  // namespace
