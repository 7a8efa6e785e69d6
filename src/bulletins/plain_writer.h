// The plain-text bulletin: the three screens in monochrome, drawn with the
// single-line box characters of code page 437. Box lines are 78 characters.
#pragma once

#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/text_stream.h"

#include <string>

namespace bulletins {

class PlainWriter {
public:
    PlainWriter(platform::TextStream& out, const config::BulletinConfig& config);

    void headerLine();
    void titleBox(Box box);
    void scoreRow(const Row& row);
    void wordRow(const Row& row);
    void creditBox();
    // The footer after the word screen ends the file: it has no line end.
    void footerLine(bool endOfFile);

private:
    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    // The boxes, as the file holds them: they are the same on every screen.
    std::string titleBoxes_[4];
    std::string creditBox_;
};

}  // namespace bulletins
