#include "bulletins/screens.h"

#include "config/config.h"

namespace bulletins {

void writeOperatorLine(platform::TextStream& out, const std::string& text, bool lineEnd)
{
    if (config::isNone(text))
        return;
    out.write(text);
    if (lineEnd)
        out.write("\n", 1);
}

}  // namespace bulletins
