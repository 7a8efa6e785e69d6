// The plain-text bulletin (and the hall of fame's): the screens in monochrome, drawn with the
// single-line box characters of code page 437. Box lines are 78 characters.
#pragma once

#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/text_stream.h"

namespace bulletins {

class PlainWriter {
public:
    PlainWriter(platform::TextStream& out, const config::BulletinConfig& config)
        : out_(out), config_(config) {}

    void headerLine();
    void titleBox(Box box);
    // A score row, or a month row of the hall of fame: each ends with a
    // space after its date.
    void scoreRow(const Row& row);
    void wordRow(const Row& row);
    void creditBox();
    // The footer after the word screen ends the file: it has no line end.
    void footerLine(bool endOfFile);

private:
    platform::TextStream& out_;
    const config::BulletinConfig& config_;
};

}  // namespace bulletins
