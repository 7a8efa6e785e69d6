// Text on the web page and in the JSON document: code page 437 bytes as
// UTF-8 (utf8.h), each control byte as the placeholder every bulletin shows
// for one (board_codes.h). On the page, the five characters that could
// start or end markup or an attribute are written as character references,
// so that nothing a caller wrote can add an element or an attribute; in
// the JSON document '"' and '\' are escaped. Nothing else changes: a
// board's codes mean nothing to a browser or a bot.
#pragma once

#include "platform/text_stream.h"

#include <string_view>

namespace bulletins {

// The text as the content of an element or an attribute value.
void writeHtmlText(platform::TextStream& out, std::string_view cp437);

// The text as a JSON string, quotes included.
void writeJsonString(platform::TextStream& out, std::string_view cp437);

}  // namespace bulletins
