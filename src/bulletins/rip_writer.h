// The RIPscrip graphics bulletin: each screen a filled bar with outlined
// boxes on it, and every text on it the label of a plain button. The
// configured ANSI colours are converted to RIPscrip palette numbers once,
// before the first screen.
#pragma once

#include "bulletins/line_text.h"
#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/text.h"
#include "platform/text_stream.h"
#include "scores/scores.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace bulletins {

// RIPscrip colour k stands beside colour number k of the configuration;
// only the even entries (background and the eight pairs' roles) are used.
using RipColourTable = std::array<std::uint16_t, config::kColourNumbers>;

// Walks the colour numbers: a 0 or 1 is an attribute that takes the
// number after it as its foreground; any other number is looked at as a
// background. Numbers out of range set nothing and are not reported.
RipColourTable convertColours(const config::ColourNumbers& numbers);

// A two-digit RIPscrip number (base 36, digits 0-9 then A-Z).
void megaNum2(int value, char out[3]);

// A caller's name or word as part of a button's label, which is
// "icon<>label<>host command": a backslash goes before every byte that
// would start a command or escape one, and a '>' that would form "<>" with
// the byte before it (the text's own, or the line's last) becomes the
// control-byte placeholder. Bytes are replaced one for one, so the text
// keeps its width.
LineText& appendLabelText(LineText& line, std::string_view text);

// Converts the configured colours when it is made: they do not change
// during a run.
class RipWriter {
public:
    RipWriter(platform::TextStream& out, const config::BulletinConfig& config);

    void headerLine();
    void screenSetUp(Screen screen);
    // The all-time or the last-month row of the high-score screen.
    void highScoreRow(Box which, const Row& row);
    void boxTexts(Screen screen);
    // Row index 0 carries the style that the rows after it go on using:
    // rows 1 to 9 of a list, 1 to 11 of the hall of fame's months.
    void listRow(const ListScreen& screen, int index, const Row& row);
    void creditBox(Screen screen);
    void footerLine();

private:
    LineText& style(LineText& line, config::ColourRole label) const;
    LineText& colour(LineText& line, config::ColourRole role) const;
    void rowButton(LineText& line, int index) const;

    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    RipColourTable colours_;
    // "!|1B...": the button style of each label colour (title, heading,
    // row, credit), made once.
    platform::Text<48> styles_[4];
};

}  // namespace bulletins
