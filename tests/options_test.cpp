// The options the real program answers without running, and the
// arguments that look like options but name a configuration file.
#include "bulletins/screens.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>

namespace {

using fixtures::RunResult;
using fixtures::TempDir;

const std::string kHelp =
    "Usage: plorgraf [configuration-file]\n"
    "       plorgraf --check [configuration-file]\n"
    "Writes the bulletins named in the configuration file (PLORGRAF.CFG when\n"
    "none is given) from the score files PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR\n"
    "and WORDHIGH.DAT in the current directory. Give a configuration file\n"
    "whose name starts with '-' as ./-name.\n"
    "\n"
    "  -c, --check    check the configuration, its bulletins and the score\n"
    "                 files, write nothing, report each problem as\n"
    "                 FILE:LINE: what is wrong; exit 1 if there is any\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "The manual: man plorgraf (on Windows, README.md beside plorgraf.exe).\n";

std::set<std::string> namesIn(const TempDir& dir)
{
    std::set<std::string> names;
    DIR* d = opendir(dir.path().c_str());
    for (struct dirent* e; d != nullptr && (e = readdir(d)) != nullptr;)
        names.insert(e->d_name);
    if (d != nullptr)
        closedir(d);
    return names;
}

TEST(Options, HelpAndVersionAnswerAndTouchNothing)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    // A configuration that would write a bulletin, also under the options'
    // own names: neither is read.
    const std::string cfg = fixtures::configFile("NONE", "SCORES.TXT", "NONE");
    for (const char* name : {"PLORGRAF.CFG", "--help", "-V"})
        dir.write(name, cfg);
    const std::set<std::string> before = namesIn(dir);
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-h"}, kHelp},
        {{"--help"}, kHelp},
        {{"--help", "PLORGRAF.CFG"}, kHelp},
        {{"-V"}, "plorgraf 1.10\n"},
        {{"--version"}, "plorgraf 1.10\n"},
    };
    for (const auto& c : cases) {
        RunResult r = fixtures::runPlorgraf(dir, c.args);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
        EXPECT_EQ(namesIn(dir), before) << c.args[0];
    }
    // The version shown is the one the bulletins' credit names.
    EXPECT_NE(std::string(bulletins::kCreditText).find(" v1.10,"), std::string::npos);
}

TEST(Options, AnyOtherArgumentIsTheConfigurationPath)
{
    TempDir dir;
    for (const char* arg : {"-x", "-help", "--HELP", "-v", "--", "-", "--version=1", "-check", "--CHECK", "-C"}) {
        RunResult r = fixtures::runPlorgraf(dir, {arg});
        EXPECT_EQ(r.status, 1) << arg;
        EXPECT_EQ(r.out, "") << arg;
        EXPECT_EQ(r.err, fixtures::fatalLine(std::string("Error Opening ") + arg + " file for Input",
                                             "No such file or directory"))
            << arg;
    }
    // A configuration file named like an option, given with its directory.
    dir.write("-h", fixtures::configFile("NONE", "SCORES.TXT", "NONE"));
    RunResult r = fixtures::runPlorgraf(dir, {"./-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dir.exists("SCORES.TXT"));
}

}  // namespace
