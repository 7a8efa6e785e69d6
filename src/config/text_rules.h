// What a value of the configuration holds that a person reads otherwise
// than the run: the reader's refusals and the check's rules tell them.
#pragma once

#include <cstring>
#include <string_view>

namespace config {

// A ';' after a blank: a comment to a person, part of the value to the run
// (a comment goes on a line of its own).
inline bool holdsComment(std::string_view text)
{
    const std::size_t at = text.find(';');
    return at != std::string_view::npos && at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t');
}

// Double or single quotes around the whole value, which no line of the
// configuration takes away.
inline bool inQuotes(std::string_view text)
{
    return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
}

// A ~ that only a shell makes a home directory.
inline bool startsWithTilde(std::string_view text)
{
    return text == "~" || (text.size() >= 2 && text[0] == '~' && (text[1] == '/' || text[1] == '\\'));
}

}  // namespace config
