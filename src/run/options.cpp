#include "run/options.h"

#include <cstdio>
#include <string_view>

namespace run {

const char kVersionText[] = "plorgraf 1.10\n";

const char kHelpText[] =
    "Usage: plorgraf [configuration-file]\n"
    "Writes the bulletins named in the configuration file (PLORGRAF.CFG when\n"
    "none is given) from the score files PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR\n"
    "and WORDHIGH.DAT in the current directory. Give a configuration file\n"
    "whose name starts with '-' as ./-name.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "The manual: man plorgraf (on Windows, README.md beside plorgraf.exe).\n";

bool answerOption(int argc, char** argv)
{
    if (argc < 2)
        return false;
    const char* text = nullptr;
    const std::string_view option = argv[1];
    if (option == "-h" || option == "--help")
        text = kHelpText;
    else if (option == "-V" || option == "--version")
        text = kVersionText;
    else
        return false;
    std::fputs(text, stdout);
    std::fflush(stdout);
    return true;
}

}  // namespace run
