/*
 * Packs the canvas into 4-bit rows, hands them to libpng with the palette and collects the encoded
 * bytes in the caller's vector through a write callback. A failure inside libpng jumps back to the
 * setjmp, which frees the structures and returns false. The output may hold part of a picture by
 * then, so its bytes count only after a true result.
 */
#include "preview/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace preview {

namespace {

// The io pointer is the vector that encodePng() gave to png_set_write_fn; libpng calls this once
// for each piece of output, in order.
void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

}  // namespace

bool encodePng(const Canvas& canvas, std::vector<std::uint8_t>& out, std::string& error)
{
    out.clear();
    // With no error handler passed in, libpng keeps its default one, which reports an error by
    // longjmp.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start (out of memory)";
        return false;
    }
    // The rows, two pixels a byte, the left one in the high half.
    static_assert(kWidth % 2 == 0, "whole bytes a row");
    // A row takes 320 bytes, 112000 for the picture; neighbours of colours 1 and 15 become the
    // byte 0x1F.
    std::vector<png_byte> packed(static_cast<std::size_t>(kWidth / 2) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 2)
            packed[static_cast<std::size_t>(y * kWidth + x) / 2] =
                static_cast<png_byte>(canvas.at(x, y) << 4 | canvas.at(x + 1, y));
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y)
        rows[static_cast<std::size_t>(y)] = &packed[static_cast<std::size_t>(y * kWidth / 2)];
    png_color palette[kColours];
    for (int c = 0; c < kColours; ++c)
        palette[c] = {kEgaPalette[c].r, kEgaPalette[c].g, kEgaPalette[c].b};

    // The vectors are built above this point because a longjmp runs no destructors for objects
    // created after it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng could not make the picture";
        return false;
    }
    png_set_write_fn(png, &out, append, noFlush);
    png_set_IHDR(png, info, kWidth, kHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, kColours);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace preview
