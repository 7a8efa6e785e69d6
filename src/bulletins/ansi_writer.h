// The ANSI colour bulletin: the three screens as lines of SGR colour
// switches ("ESC[0;attribute;foreground;backgroundm"), code page 437 box
// characters and line ends. Box lines are 79 columns; every coloured line
// ends with a reset before its line end.
#pragma once

#include "bulletins/rows.h"
#include "config/config.h"
#include "platform/text_stream.h"

namespace bulletins {

class AnsiWriter {
public:
    AnsiWriter(platform::TextStream& out, const config::BulletinConfig& config)
        : out_(out), config_(config) {}

    void headerLine();
    void titleBox(Box box);
    void scoreRow(const Row& row);
    void wordRow(const Row& row);
    void creditBox();
    void footerLine();

private:
    struct Frame {
        config::ColourPair topLeft;
        config::ColourPair bottomRight;
    };
    struct TextLine {
        config::ColourPair colour;
        int lead;          // spaces kept in the frame colour before the text
        const char* text;  // in the line's own colour
        int trail;         // spaces in the bottom-right colour after it
    };

    void colourSwitch(const config::ColourPair& pair);
    void endLine();
    void topBorder(const Frame& frame);
    void textLine(const Frame& frame, const TextLine& line);
    void bottomBorder(const Frame& frame);

    platform::TextStream& out_;
    const config::BulletinConfig& config_;
};

}  // namespace bulletins
