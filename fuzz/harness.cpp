#include "harness.h"

namespace harness {

std::vector<std::string_view> linesOf(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string_view::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    if (at < bytes.size())
        lines.push_back(bytes.substr(at));
    return lines;
}

}  // namespace harness
