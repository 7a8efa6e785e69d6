// The RIPscrip graphics bulletin: each screen a filled bar with outlined
// boxes on it, and every text on it the label of a plain button. The
// configured ANSI colours are converted to RIPscrip palette numbers once,
// before the first screen.
#pragma once

#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/text_stream.h"
#include "scores/scores.h"

#include <array>
#include <cstdint>
#include <string>

namespace bulletins {

// RIPscrip colour k stands beside colour number k of the configuration;
// only the even entries (background and the eight pairs' roles) are used.
using RipColourTable = std::array<std::uint16_t, config::kColourNumbers>;

// Walks the colour numbers: a 0 or 1 is an attribute that takes the
// number after it as its foreground; any other number is looked at as a
// background. Numbers out of range set nothing and are not reported.
RipColourTable convertColours(const config::ColourNumbers& numbers);

// A two-digit RIPscrip number (base 36, digits 0-9 then A-Z).
constexpr void megaNum2(int value, char out[3])
{
    constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    out[0] = kDigits[(value / 36) % 36];
    out[1] = kDigits[value % 36];
    out[2] = '\0';
}

// A caller's name or word as part of a button's text, which is
// "icon<>label<>host command": a backslash goes before every byte that
// would start a command or escape one, and no "<>" may form, neither
// inside the text nor with the fixed bytes before and after it. The '>'
// of such a pair becomes the control-byte placeholder; when the '>' is
// the fixed byte after, the text's last '<' does. Bytes are replaced one
// for one, so the text keeps its width. out needs room for twice the text
// and its NUL; returns where the NUL went.
char* escapeLabelText(const char* text, char before, char after, char* out);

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
    // Row index 0 carries the style that rows 1 to 9 go on using.
    void listRow(const ListScreen& screen, int index, const Row& row);
    void creditBox(Screen screen);
    void footerLine();

private:
    // "!|1B...": the button style of a label colour, made once.
    struct Style {
        char bytes[48];
        std::size_t size = 0;
    };
    LineText& appendStyle(LineText& line, config::ColourRole label) const;
    LineText& appendColour(LineText& line, config::ColourRole role) const;

    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    RipColourTable colours_;
    // Title, heading, row and credit.
    Style styles_[4];
};

}  // namespace bulletins
