// Text on the web page and in the JSON document: code page 437 bytes as
// UTF-8, each control byte as the placeholder every bulletin shows for
// one (rows.h). On the page, the five characters that could start or end
// markup or an attribute are written as character references, so that
// nothing a caller wrote can add an element or an attribute.
#pragma once

#include "platform/text_stream.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bulletins {

// The text as the content of an element or an attribute value.
void writeHtmlText(platform::TextStream& out, std::string_view cp437);

// The text as a JSON string, quotes included.
void writeJsonString(platform::TextStream& out, std::string_view cp437);

// The UTF-8 bytes of the character c in out; returns how many (1 to 4).
std::size_t utf8Of(std::uint32_t c, char (&out)[4]);

}  // namespace bulletins
