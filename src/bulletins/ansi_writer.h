// The ANSI colour bulletin (and the hall of fame's): the screens as lines of SGR colour
// switches ("ESC[0;attribute;foreground;backgroundm"), code page 437 box
// characters and line ends. Box lines are 79 columns; every coloured line
// ends with a reset before its line end.
#pragma once

#include "bulletins/line_text.h"
#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/text.h"
#include "platform/text_stream.h"

#include <string_view>

namespace bulletins {

class AnsiWriter {
public:
    AnsiWriter(platform::TextStream& out, const config::BulletinConfig& config);

    void headerLine();
    void titleBox(Box box);
    // A score row, or a month row of the hall of fame.
    void scoreRow(const Row& row);
    void wordRow(const Row& row);
    void creditBox();
    void footerLine();

    // One text line of a box: lead spaces in the frame colour, the text in
    // the line's own colour, trailing spaces in the bottom-right colour.
    struct TextLine {
        config::ColourRole colour;
        int lead;
        std::string_view text;
        int trail;
    };
    // The three text lines of each title box, by Box, and the credit line:
    // the web page lays its boxes out the same.
    static const TextLine kTitleLines[6][3];
    static const TextLine kCreditLine;

private:
    // A box's two frame colours: top and left, bottom and right.
    struct Frame {
        config::ColourRole topLeft;
        config::ColourRole bottomRight;
    };
    LineText& colour(LineText& line, config::ColourRole role) const;
    void topBorder(const Frame& frame);
    void textLine(const Frame& frame, const TextLine& text);
    void bottomBorder(const Frame& frame);
    void row(const Row& row);

    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    // The colour switch of each role, made once: the colours do not change.
    platform::Text<32> switches_[config::kColourRoles];
};

}  // namespace bulletins
