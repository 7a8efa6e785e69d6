// The system's own tables, read line by line: the mount table, the lists
// of users and groups, the kernel's table of locks. Internal to
// src/platform (POSIX).
#pragma once

#include <string_view>

namespace platform {
namespace posix {

// Hands each line of the file at path to onLine(line, context), its line
// feed removed, until onLine returns true; a last line without a line
// feed is handed over too. Lines of any length, any number of them: none
// is passed over. False, with errno set, when the file cannot be opened
// or a read fails (what was handed over until then stands).
using OnLine = bool (*)(std::string_view line, void* context);
bool forEachLine(const char* path, OnLine onLine, void* context);

template <class F>
bool forEachLine(const char* path, F&& f)
{
    return forEachLine(path, [](std::string_view line, void* c) { return (*static_cast<F*>(c))(line); },
                       static_cast<void*>(&f));
}

}  // namespace posix
}  // namespace platform
