// Code page 437, the character set of the IBM PC: each byte as the
// character a PC shows for it, and that character in UTF-8. A fact of the
// PC, like its palette (palette.h): the bulletins' UTF-8 twins, the web
// page, the JSON document and the history's names all read this one table.
// Bytes 0x00-0x1F and 0x7F stay the control characters they are.
#pragma once

#include <cstdint>

namespace platform {

// Bytes 0x80-0xFF of code page 437, as the IBM PC's character table draws
// them.
inline constexpr std::uint16_t kCp437HighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The Unicode character of a code page 437 byte.
constexpr std::uint32_t cp437ToUnicode(unsigned char byte)
{
    return byte < 0x80 ? byte : kCp437HighHalf[byte - 0x80];
}

// A byte's character in UTF-8: one to three bytes (every character of
// the code page is below U+10000), then room for a whole word's copy.
struct Utf8Form {
    char bytes[4];
    unsigned char size;
};

// The encoding of one character below U+10000.
constexpr Utf8Form utf8FormOf(std::uint32_t u)
{
    if (u < 0x80)
        return {{static_cast<char>(u), 0, 0, 0}, 1};
    if (u < 0x800)
        return {{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0, 0}, 2};
    return {{static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
             static_cast<char>(0x80 | (u & 0x3F)), 0},
            3};
}

// Every byte's form, made when the program is built.
struct Utf8Table {
    Utf8Form forms[256];
};
constexpr Utf8Table makeUtf8Table()
{
    Utf8Table t{};
    for (int i = 0; i < 256; ++i)
        t.forms[i] = utf8FormOf(cp437ToUnicode(static_cast<unsigned char>(i)));
    return t;
}
inline constexpr Utf8Table kUtf8 = makeUtf8Table();

constexpr const Utf8Form& utf8Form(unsigned char byte)
{
    return kUtf8.forms[byte];
}

}  // namespace platform
