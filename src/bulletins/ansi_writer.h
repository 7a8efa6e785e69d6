// The ANSI colour bulletin: the three screens as lines of SGR colour
// switches ("ESC[0;attribute;foreground;backgroundm"), code page 437 box
// characters and line ends. Box lines are 79 columns; every coloured line
// ends with a reset before its line end.
#pragma once

#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/text_stream.h"

#include <string>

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
    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    // The colour switch of the rows, and the boxes as the file holds them:
    // the colours do not change during a run.
    std::string rowSwitch_;
    std::string titleBoxes_[4];
    std::string creditBox_;
};

}  // namespace bulletins
