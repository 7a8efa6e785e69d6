#include "run/options.h"

#include <cstdio>
#include <cstring>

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
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)
        text = kHelpText;
    else if (std::strcmp(argv[1], "-V") == 0 || std::strcmp(argv[1], "--version") == 0)
        text = kVersionText;
    else
        return false;
    std::fputs(text, stdout);
    std::fflush(stdout);
    return true;
}

}  // namespace run
