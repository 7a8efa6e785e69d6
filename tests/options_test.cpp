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

// The version the build says it makes (CMakeLists.txt's project version),
// as the program shows it: "1.10".
const std::string kVersion = PLORGRAF_VERSION;

// What the usage text promises: the synopsis first, each option, the
// default configuration and the four score files it reads, lines that fit
// an 80-column terminal, and a line end at its end.
void checkHelp(const std::string& help)
{
    EXPECT_EQ(help.rfind("Usage: plorgraf [configuration-file]\n", 0), 0u) << help;
    for (const char* promise : {"-h, --help", "-V, --version", "PLORGRAF.CFG", "PLORIX.MB4", "PALLTIME.DAT",
                                "PLORIX.SCR", "WORDHIGH.DAT", "./-name", "man plorgraf",
                                "-c, --check", "plorgraf --check [configuration-file]", "game-directory"})
        EXPECT_NE(help.find(promise), std::string::npos) << promise;
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    for (std::size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LT(end - at, 80u) << help.substr(at, end - at);
}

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
    const std::string help = fixtures::runPlorgraf(dir, {"-h"}).out;
    checkHelp(help);
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-h"}, help},
        {{"--help"}, help},
        {{"--help", "PLORGRAF.CFG"}, help},
        {{"-V"}, "plorgraf " + kVersion + "\n"},
        {{"--version"}, "plorgraf " + kVersion + "\n"},
    };
    for (const auto& c : cases) {
        RunResult r = fixtures::runPlorgraf(dir, c.args);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
        EXPECT_EQ(namesIn(dir), before) << c.args[0];
    }
    // The version shown is the one the bulletins' credit names.
    EXPECT_NE(std::string(bulletins::kCreditText).find(" v" + kVersion + ","), std::string::npos);
}

TEST(Options, AnyOtherArgumentIsTheConfigurationPath)
{
    TempDir dir;
    const std::string missing = "No such file or directory in " + dir.path();
    for (const char* arg : {"-x", "-help", "-v", "-", "-check", "-C"}) {
        RunResult r = fixtures::runPlorgraf(dir, {arg});
        EXPECT_EQ(r.status, 1) << arg;
        EXPECT_EQ(r.out, "") << arg;
        EXPECT_EQ(r.err, fixtures::fatalLine(std::string("Error Opening ") + arg + " file for Input", missing))
            << arg;
    }
    // A configuration file named like an option, given with its directory.
    dir.write("-h", fixtures::configFile("NONE", "SCORES.TXT", "NONE"));
    RunResult r = fixtures::runPlorgraf(dir, {"./-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dir.exists("SCORES.TXT"));
}

TEST(Options, AnArgumentOfTwoDashesThatIsNoOptionIsRefusedWithTheUsage)
{
    TempDir dir;
    // Even a file of that name is not opened: it is given as ./--name.
    dir.write("--foo", fixtures::configFile("FOO.ANS", "NONE", "NONE"));
    const std::set<std::string> before = namesIn(dir);
    // The usage, as -h shows it (whose every line the test above checks).
    const std::string help = fixtures::runPlorgraf(dir, {"-h"}).out;
    checkHelp(help);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--foo"}, {"--HELP"}, {"--"}, {"--version=1"}, {"--CHECK"},
                                               {"--check", "--foo"}, {"-c", "--foo"}}) {
        const std::string& arg = args.back();
        RunResult r = fixtures::runPlorgraf(dir, args);
        EXPECT_EQ(r.status, 1) << arg;
        EXPECT_EQ(r.out, "") << arg;
        EXPECT_EQ(r.err, "plorgraf: unknown option " + arg + " (a configuration file of that name is given as ./" +
                             arg + ")\n" + help)
            << arg;
        EXPECT_EQ(namesIn(dir), before) << arg;
    }
    RunResult r = fixtures::runPlorgraf(dir, {"./--foo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.exists("FOO.ANS"));
}

}  // namespace
