// The SAUCE 00 record that art viewers and boards read at the end of a
// display file: byte 0x1A (end of file for DOS readers, which stop there),
// then 128 bytes of title, author, group, date, size, type and the text's
// width, line count and font. Laid out as the public SAUCE 00.5
// description (acid.org/info/sauce/sauce.htm) gives it; no comment block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bulletins {

// The record's file types of DataType 1 (character): ASCII, ANSi, RIPscrip.
enum class SauceType : std::uint8_t { Ascii = 0, Ansi = 1, RipScript = 3 };

struct SauceFields {
    std::string_view title;   // up to 35 bytes used
    std::string_view author;  // up to 20
    std::string_view group;   // up to 20
    std::string_view date;    // CCYYMMDD
    SauceType type = SauceType::Ascii;
    std::uint32_t fileSize = 0;  // the bytes before the 0x1A
    std::uint16_t lines = 0;     // text only: the line count
};

// 0x1A and the record.
constexpr std::size_t kSauceRecordSize = 128;
constexpr std::size_t kSauceSize = 1 + kSauceRecordSize;

// Makes the 0x1A and the record. Text fields are blank-padded and cut at
// their width; a control byte in them becomes a blank, so that a viewer
// that prints the fields prints nothing that acts. Text files get width
// 80, their line count and the font IBM VGA, no iCE colours; a RIPscrip
// file 640 x 350 in 16 colours.
void makeSauce(const SauceFields& fields, char (&out)[kSauceSize]);

}  // namespace bulletins
