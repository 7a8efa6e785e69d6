// The pictures plorgraf-preview writes: a RIPscrip colour number reaches
// the PNG as the EGA default palette's colour.
#include "preview/ansi_picture.h"
#include "preview/bulletin_check.h"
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

// The height of a PNG, from its header.
unsigned pngHeight(const std::vector<std::uint8_t>& png)
{
    return png.size() < 24 ? 0 : static_cast<unsigned>(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]);
}

TEST(Picture, LinesFilledAreNeverFewerThanLibansiloveDraws)
{
    // Each case: the bytes and the lines they fill, exactly as many as the
    // library's picture has where the count can tell; -1 where it counts
    // more, as it must to stay above the library.
    const std::string a79(79, 'A'), a80(80, 'A');
    struct Case {
        std::string bytes;
        int lines;
    } cases[] = {
        {"A\r\nB\r\nC\r\n", 3},
        {"A\r\nB\r\nC", 3},
        {a79 + "\r\n" + a79 + "\r\n", 2},
        {a80 + "\r\n", 1},                      // the 81st column wraps, at the line end
        {a80 + "\r\nB", 3},                     // ... so the next text is two lines down
        {a80 + "A", 2},
        {"\x1B[0;1;37;40m" + a79 + "\r\n", 1},  // sequences take no column
        {"\x1B[5BA", 6},
        {"A\x1B[3AB\x1B[2BC", 3},               // up 3 is clamped at the top, then down 2
        {"\x1B[10;5HA", -1},
        {"\x1B[1;2;3;400BA", -1},                // one move in the library, 400 here
        {"\x1B[3CA\x1B[99CB", 2},               // forward past the last column: the next wraps
        {"\x1B[0000000000000000000BA", 1},       // no letter in 14 bytes: text, one byte dropped
        {"A\x1B[sB\r\nC\x1B[uD", 2},
        {"A\r\n\x1A\r\n\r\nB", 1},            // the text ends at 0x1A
    };
    for (const Case& k : cases) {
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(preview::renderAnsi(k.bytes, png, error)) << error;
        const unsigned drawn = pngHeight(png) / 16;
        const int filled = preview::linesFilled(k.bytes, 500);
        if (k.lines >= 0) {
            EXPECT_EQ(drawn, static_cast<unsigned>(k.lines)) << k.bytes;
            EXPECT_EQ(filled, k.lines) << k.bytes;
        } else {
            EXPECT_GT(filled, static_cast<int>(drawn)) << k.bytes;
        }
    }
    // Past the most, the count stops there.
    EXPECT_EQ(preview::linesFilled("\x1B[4000000000BA", 500), 501);
    EXPECT_EQ(preview::linesFilled(std::string(500, '\n') + "A", 500), 501);
    EXPECT_EQ(preview::linesFilled(std::string(499, '\n') + "A" + std::string(9999, '\n'), 500), 500);
}

}  // namespace
