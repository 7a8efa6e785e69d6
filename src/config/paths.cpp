/*
 * Sorts relative paths from rooted ones, joins a path to a directory, and finds the characters
 * Windows refuses in a path or drops from its end. Backslashes and drive letters count only under
 * the Windows rules, which the last two functions take for granted.
 */
#include "config/paths.h"

#include <cstring>

namespace config {

namespace {

bool isSeparator(char c, NameRules rules)
{
    return c == '/' || (rules == NameRules::Windows && c == '\\');
}

bool hasDrive(std::string_view path)
{
    return path.size() >= 2 && (path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z' && path[1] == ':';
}

}  // namespace

bool isRelative(std::string_view path, NameRules rules)
{
    if (path.empty() || isSeparator(path[0], rules))
        return false;
    // Under Windows rules even "C:name" is not relative, as it names its own drive.
    return rules == NameRules::Posix || !hasDrive(path);
}

bool fromDirectory(std::string_view directory, std::string_view path, platform::Path& out, NameRules rules)
{
    const bool separated = !directory.empty() && (isSeparator(directory.back(), rules) ||
                                                  (rules == NameRules::Windows && directory.back() == ':'));
    // Tested before out is touched, so a refused join leaves it as it was.
    if (directory.size() + (separated ? 0 : 1) + path.size() > platform::kMaxPathLength)
        return false;
    out = directory;
    if (!separated)
        out.append('/');
    out.append(path);
    return true;
}

std::size_t refusedByWindows(std::string_view path)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Unsigned, so that code page 437 bytes from 0x80 up don't turn negative and pass for
        // control characters.
        const auto c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || std::strchr("<>\"|?*", c) != nullptr)
            return i;
        // Only a drive's colon passes: "C:\a:b" gives 4.
        if (c == ':' && !(i == 1 && hasDrive(path)))
            return i;
    }
    return std::string_view::npos;
}

std::size_t droppedByWindows(std::string_view path)
{
    std::size_t n = 0;
    while (n < path.size() && (path[path.size() - 1 - n] == ' ' || path[path.size() - 1 - n] == '.'))
        ++n;
    // "." and ".." are directories, not names with dots to drop.
    const std::size_t start = path.find_last_of(std::string_view("/\\", 2)) + 1;
    const std::string_view last(path.data() + start, path.size() - start);
    return last == "." || last == ".." ? 0 : n;
}

}  // namespace config
