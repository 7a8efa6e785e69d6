// The ANSI colour bulletin: the three screens as lines of SGR colour
// switches ("ESC[0;attribute;foreground;backgroundm"), code page 437 box
// characters and line ends. Box lines are 79 columns; every coloured line
// ends with a reset before its line end.
#pragma once

#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/text_stream.h"

#include <cstddef>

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

    // A colour switch at its widest: three 16-bit numbers with their signs.
    static constexpr std::size_t kLongestSwitch = 4 + 3 * 7;
    // A box line at its longest, before its line end: three colour
    // switches, the frame's four characters, a border and the reset.
    static constexpr std::size_t kLongestBoxLine = 3 * kLongestSwitch + 4 + kBorderWidth + 4;
    // One text line of a box: lead spaces in the frame colour, the text in
    // the line's own colour, trailing spaces in the bottom-right colour.
    // Lead and trail are at most LineText::kMaxPadding.
    struct TextLine {
        config::ColourRole colour;
        int lead;
        // The text in an array of the border's width, copied whole.
        char text[kBorderWidth + 1];
        std::size_t length;
        int trail;
    };
    static constexpr TextLine textLineOf(config::ColourRole colour, int lead, const char* text, int trail)
    {
        TextLine t{colour, lead, {}, 0, trail};
        for (; text[t.length] != '\0'; ++t.length)
            t.text[t.length] = text[t.length];
        return t;
    }

private:
    struct Switch {
        char bytes[kLongestSwitch];
        std::size_t size = 0;
    };
    const Switch& colour(config::ColourRole role) const { return switches_[static_cast<int>(role)]; }
    LineText& append(LineText& line, config::ColourRole role) const;
    LineText& topBorder(LineText& line, config::ColourRole topLeft, config::ColourRole bottomRight) const;
    LineText& textLine(LineText& line, config::ColourRole topLeft, config::ColourRole bottomRight,
                       const TextLine& text) const;
    LineText& bottomBorder(LineText& line, config::ColourRole topLeft, config::ColourRole bottomRight) const;

    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    // The colour switch of each role, made once: the colours do not change.
    Switch switches_[config::kColourRoles];
    // Made from the switches, each with its line ends.
    static constexpr std::size_t kMadeLine = kLongestBoxLine + platform::TextStream::kLineEndSize;
    MadeLines<kMadeLine> titleTop_;
    MadeLines<kMadeLine> titleBottom_;
    MadeLines<3 * kMadeLine> creditBox_;
};

}  // namespace bulletins
