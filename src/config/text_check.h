// The check's rules for the lines of text among the 22 settings: the
// bulletins' paths and the header and footer lines (config_check.cpp
// calls them for each).
#pragma once

#include "config/config_check.h"

namespace config {

// Setting n (from 1), a path or a screen line: one that looks like NONE or
// like a setting of the [plorgraf] section, and a path that is empty,
// holds a comment, a ~ or quotes, has blanks around it, or holds what the
// system (rules) refuses or drops.
void checkText(const ConfigResult& loaded, int n, std::string_view path, CheckReport& report, NameRules rules);

}  // namespace config
