/*
 * Builds the 0x1A and the record in the caller's array. makeSauce zeroes it, then the helpers
 * place each value at a fixed offset from r, one byte past the array's start. Text fields get no
 * ending NUL, and numbers go low byte first.
 */
#include "bulletins/sauce.h"

#include "platform/text.h"

#include <cstring>

namespace bulletins {

namespace {

void putText(char* field, std::size_t width, std::string_view text)
{
    std::memset(field, ' ', width);
    const std::size_t n = text.size() < width ? text.size() : width;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        field[i] = platform::isControlByte(c) ? ' ' : text[i];
    }
}

void putU16(char* at, std::uint16_t v)
{
    // 640, which is 0x0280, is stored as 0x80, 0x02.
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8);
}

void putU32(char* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

void makeSauce(const SauceFields& f, char (&out)[kSauceSize])
{
    // Bytes that no later line sets stay 0, among them the one that ends the font name.
    std::memset(out, 0, sizeof out);
    out[0] = 0x1A;
    char* r = out + 1;
    std::memcpy(r, "SAUCE00", 7);
    putText(r + 7, 35, f.title);
    putText(r + 42, 20, f.author);
    putText(r + 62, 20, f.group);
    putText(r + 82, 8, f.date);
    putU32(r + 90, f.fileSize);
    r[94] = 1;  // DataType: character
    r[95] = static_cast<char>(f.type);
    if (f.type == SauceType::RipScript) {
        putU16(r + 96, 640);
        putU16(r + 98, 350);
        putU16(r + 100, 16);
    } else {
        putU16(r + 96, 80);
        putU16(r + 98, f.lines);
        // TInfoS: the font, a zero-ended name (TFlags stay 0: no iCE).
        std::memcpy(r + 106, "IBM VGA", 7);
    }
}

}  // namespace bulletins
