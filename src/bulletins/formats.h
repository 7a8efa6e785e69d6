// The three bulletin formats, in the one order every part of a run keeps:
// the order of the configuration's bulletin lines, in which a run opens
// them and makes the files of each.
#pragma once

#include "config/config.h"

namespace bulletins {

enum class Format { Ansi, Plain, Rip };
constexpr int kFormatCount = 3;

struct FormatRow {
    Format format;
    // The configuration's line of its path.
    config::Line config::BulletinConfig::*path;
    // Text a terminal shows as it comes: a board's codes go into it, it
    // has a UTF-8 twin, and a SAUCE record after it is hidden by the boards
    // that read one. A RIPscrip file is commands, which a RIPscrip client
    // draws whole, a SAUCE record after them as a line of text.
    bool text;
};

constexpr FormatRow kFormats[kFormatCount] = {
    {Format::Ansi, &config::BulletinConfig::ansiPath, true},
    {Format::Plain, &config::BulletinConfig::plainPath, true},
    {Format::Rip, &config::BulletinConfig::ripPath, false},
};

constexpr const FormatRow& formatRow(Format format)
{
    return kFormats[static_cast<int>(format)];
}

namespace detail {
constexpr bool inConfigOrder()
{
    for (int i = 0; i < kFormatCount; ++i) {
        if (static_cast<int>(kFormats[i].format) != i || kFormats[i].path != config::kBulletinPaths[i])
            return false;
    }
    return true;
}
}  // namespace detail
static_assert(kFormatCount == config::kBulletinCount && detail::inConfigOrder(),
              "the formats are the configuration's bulletin lines, in their order");

}  // namespace bulletins
