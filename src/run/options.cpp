/*
 * Sorts the command line by its leading arguments, in tests that share no state and return false
 * to pass it on. Their order matters: refuseUnknownOption exempts only the check's option, so it
 * would refuse --help and --version had answerOption not taken them first.
 */
#include "run/options.h"

#include <cstdio>
#include <string_view>

namespace run {

const char kHelpText[] =
    "Usage: plorgraf [configuration-file]\n"
    "       plorgraf --check [configuration-file]\n"
    "Writes the bulletins named in the configuration file (PLORGRAF.CFG when\n"
    "none is given) from the score files PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR\n"
    "and WORDHIGH.DAT in the game's directory: the current one, or the one\n"
    "the configuration's game-directory names, from which the run then takes\n"
    "every relative path of the configuration too. Give a configuration file\n"
    "whose name starts with '-' as ./-name.\n"
    "\n"
    "  -c, --check    check the configuration, its bulletins and the score\n"
    "                 files, write nothing, report each problem as\n"
    "                 FILE:LINE: what is wrong; exit 1 if there is any\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "The manual: man plorgraf (on Windows, README.md beside plorgraf.exe).\n";

bool isCheckOption(int argc, char** argv)
{
    if (argc < 2)
        return false;
    // As a view, == compares characters rather than pointers, and the whole argument must match:
    // --check=x is no check.
    const std::string_view option = argv[1];
    return option == "-c" || option == "--check";
}

bool answerOption(int argc, char** argv)
{
    if (argc < 2)
        return false;
    const std::string_view option = argv[1];
    if (option == "-h" || option == "--help")
        std::fputs(kHelpText, stdout);
    else if (option == "-V" || option == "--version")
        std::printf("plorgraf %s\n", kVersion);
    else
        return false;
    std::fflush(stdout);
    return true;
}

bool refuseUnknownOption(int argc, char** argv)
{
    // For -c --foo, argc is 3 and argv[2] is tested; for -c alone, argc is 2 and nothing is
    // refused.
    const int at = isCheckOption(argc, argv) ? 2 : 1;
    if (argc <= at)
        return false;
    const std::string_view argument = argv[at];
    // The size test keeps both indexes in range; a bare -- is refused, while -x passes as a path.
    if (argument.size() < 2 || argument[0] != '-' || argument[1] != '-')
        return false;
    std::fputs("plorgraf: unknown option ", stderr);
    // Written with fputs, so a % in the argument is printed as it stands.
    std::fputs(argv[at], stderr);
    std::fputs(" (a configuration file of that name is given as ./", stderr);
    std::fputs(argv[at], stderr);
    std::fputs(")\n", stderr);
    std::fputs(kHelpText, stderr);
    return true;
}

}  // namespace run
