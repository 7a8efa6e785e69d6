#include "bulletins/screens.h"

#include "config/config.h"

#include <cstring>

namespace bulletins {

void writeOperatorLine(platform::TextStream& out, std::string_view text, bool lineEnd)
{
    if (config::isNone(text))
        return;
    // A line from the configuration file has no line feed and is at most
    // a piece long: it is built in the stream's buffer like any other line.
    // Any other text goes through the stream's translating write.
    if (lineEnd && text.size() <= config::kMaxLineLength &&
        std::memchr(text.data(), '\n', text.size()) == nullptr) {
        LineText line = startLine<config::kMaxLineLength>(out);
        line.text(text);
        finishLine(out, line);
        return;
    }
    out.write(text.data(), text.size());
    if (lineEnd)
        out.write("\n", 1);
}

}  // namespace bulletins
