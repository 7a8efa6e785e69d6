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
    AnsiWriter(platform::TextStream& out, const config::BulletinConfig& config);

    void headerLine();
    void titleBox(Box box);
    void scoreRow(const Row& row);
    void wordRow(const Row& row);
    void creditBox();
    void footerLine();

private:
    // The configured colours, by what they paint.
    enum Role {
        kFrameTopLeft,
        kFrameBottomRight,
        kCreditFrameTopLeft,
        kCreditFrameBottomRight,
        kTitle,
        kHeading,
        kRow,
        kCredit,
        kRoles
    };
    struct Frame {
        Role topLeft;
        Role bottomRight;
    };
    struct TextLine {
        Role colour;
        int lead;          // spaces kept in the frame colour before the text
        const char* text;  // in the line's own colour
        int trail;         // spaces in the bottom-right colour after it
    };

    void topBorder(const Frame& frame);
    void textLine(const Frame& frame, const TextLine& line);
    void bottomBorder(const Frame& frame);

    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    // The colour switch of each role, made once: the colours do not change.
    LineText switches_[kRoles];
};

}  // namespace bulletins
