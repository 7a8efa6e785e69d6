/*
 * Writes the operator's header or footer line, which the plain-text and RIPscrip writers both use.
 */
#include "bulletins/screens.h"

#include "config/config.h"

namespace bulletins {

void writeOperatorLine(platform::TextStream& out, std::string_view text, bool lineEnd)
{
    if (config::isNone(text))
        return;
    out.write(text.data(), text.size());
    if (lineEnd)
        out.endLine();
}

}  // namespace bulletins
