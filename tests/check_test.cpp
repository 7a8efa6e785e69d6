// plorgraf --check, the real program on real files: each problem an
// operator meets is found on its line, and the check leaves the directory
// exactly as it was.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fixtures::RunResult;
using fixtures::TempDir;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Everything of a directory a program could change: every name in it, dot
// files included, with its kind, permissions, links, size, time of change
// and bytes; and the directory's own time of change, which a file made
// and removed again moves.
std::string snapshot(const TempDir& dir, bool directoryTime = true)
{
    namespace fs = std::filesystem;
    std::ostringstream s;
    const auto line = [&s](const std::string& path, const std::string& name) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            return;
        s << name << " " << std::oct << st.st_mode << std::dec << " " << st.st_nlink << " " << st.st_size
          << " " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec;
        if (S_ISREG(st.st_mode))
            s << " " << std::hash<std::string>()(readFile(path));
        s << "\n";
    };
    if (directoryTime)
        line(dir.path(), ".");
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path()))
        names.push_back(fs::relative(e.path(), dir.path()).string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        line(dir.file(name), name);
    return s.str();
}

// Runs the program in dir with these arguments, its output kept outside
// it; prefix (setpriv, strace) goes before the program.
RunResult runIn(const TempDir& dir, const std::vector<std::string>& args, const std::string& prefix = "",
                const std::string& program = PLORGRAF_BIN)
{
    static TempDir outputs;
    std::string command = "cd '" + dir.path() + "' && " + prefix + fixtures::underEmulator(program);
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += " </dev/null >'" + outputs.file("out") + "' 2>'" + outputs.file("err") + "'";
    const int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = outputs.read("out");
    r.err = outputs.read("err");
    return r;
}

RunResult check(const TempDir& dir, const std::string& config, const std::string& prefix = "",
                const std::string& program = PLORGRAF_BIN)
{
    return runIn(dir, {"--check", config}, prefix, program);
}

// The lines a check prints, from the problems and their count.
std::string report(const std::vector<std::string>& problems)
{
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    if (problems.empty())
        return "no problems found\n";
    return out + std::to_string(problems.size()) + (problems.size() == 1 ? " problem found\n" : " problems found\n");
}

// A run stops on a bulletin it cannot write with this message.
std::string stops(const std::string& path)
{
    return "; it stops with \"Error Opening " + path + " file for Output ...... Aborting!\"";
}

// The sample directory: the score files and the sample configuration as
// the build writes it, its bulletins beside the score files.
void writeSample(const TempDir& dir)
{
    fixtures::writeSampleScores(dir);
    const std::string sample = std::filesystem::path(PLORGRAF_BIN).parent_path().string() + "/examples/PLORGRAF.CFG";
    dir.write("PLORGRAF.CFG", readFile(sample));
    ASSERT_NE(dir.read("PLORGRAF.CFG").find("\nSCORES.ANS\n"), std::string::npos);
}

TEST(Check, SampleHasNoProblemAndLeavesEveryByteAsItWas)
{
    TempDir dir;
    writeSample(dir);
    // An old bulletin, which a run replaces.
    dir.write("SCORES.TXT", "yesterday");
    const std::string before = snapshot(dir);
    // The short option, and the configuration by its default name.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--check", "PLORGRAF.CFG"}, {"-c"}}) {
        const RunResult r = runIn(dir, args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.out, "no problems found\n") << args[0];
        EXPECT_EQ(r.err, "") << args[0];
        EXPECT_EQ(snapshot(dir), before) << args[0];
    }
    // A run right after finds nothing held.
    const RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.exists("SCORES.ANS"));
    EXPECT_NE(dir.read("SCORES.TXT"), "yesterday");
}

TEST(Check, TyposAreFoundOnTheirLinesAndNothingIsWritten)
{
    const struct {
        std::string name;
        std::string config;
        std::vector<std::string> found;  // the first problems, in order
        std::size_t count;               // all of them
        int runStatus;                   // a run's on the same file, which tells the same lines
    } cases[] = {
        {"blue", fixtures::withLine(fixtures::configFile("S.ANS", "S.TXT", "NONE"), 6, "blue"),
         {"C.CFG:6: backgroundColour: \"blue\" is not a number: the run reads it as 0, which is not an ANSI "
          "background colour (40 to 47): the ANSI bulletin writes ESC[0;1;34;0m; for blue write 44"},
         1, 0},
        {"99", fixtures::withLine(fixtures::configFile("S.ANS", "S.TXT", "NONE"), 6, "99"),
         {"C.CFG:6: backgroundColour: 99 is not an ANSI background colour (40 to 47): the ANSI bulletin "
          "writes ESC[0;1;34;99m"},
         1, 0},
        {"NONE with a blank", fixtures::configFile("S.ANS", "NONE ", "NONE"),
         {"C.CFG:3: plainPath: \"NONE \" is not NONE: the run writes the plain-text bulletin to a file of that "
          "name; only NONE, in capitals and alone on its line, turns it off"},
         1, 0},
        {"a comment after a path", fixtures::configFile("S.ANS ; the colour one", "S.TXT", "NONE"),
         {"C.CFG:2: ansiPath: \"S.ANS ; the colour one\" holds a comment after the path: the run writes the "
          "ANSI bulletin to a file of the whole line's name, comment and blanks included; a comment goes on a "
          "line of its own, starting with ';'"},
         1, 0},
        {"a path from the home directory", fixtures::configFile("~/S.ANS", "S.TXT", "NONE"),
         {"C.CFG:2: ansiPath: \"~/S.ANS\" starts with ~, which only a shell turns into a home directory: the "
          "run writes the ANSI bulletin under a directory named ~; write the whole path",
          "C.CFG:2: ansiPath: the run cannot write ~/S.ANS: No such file or directory (its directory does not "
          "exist)" + stops("~/S.ANS")},
         2, 1},
        {"an empty path", fixtures::configFile("S.ANS", "", "NONE"),
         {"C.CFG:3: plainPath: the line is empty: the run cannot open a file without a name and stops; write "
          "NONE to turn this bulletin off"},
         1, 1},
        {"a missing colour line", [] {
             std::string c = fixtures::configFile("S.ANS", "S.TXT", "NONE");
             return fixtures::withLine(c, 7, "").erase(c.find("\n1\n34\n") + 1, 1);  // line 7 gone
         }(),
         {"C.CFG:7: frameTopLeft attribute: from this line on, each colour line holds what the line after it "
          "takes: a line is missing above this one, so every later setting is read one line early (the lines "
          "from here to creditColour foreground are not told one by one)",
          "C.CFG:23: the file ends after 21 of its 22 settings (the last, headerLine, is on this line), "
          "without footerLine: the run refuses it and writes no bulletin"},
         2, 1},
        {"a colour line too many", fixtures::withLine(fixtures::configFile("S.ANS", "S.TXT", "NONE"), 7, "\n1"),
         {"C.CFG:7: frameTopLeft attribute: from this line on, each colour line holds what the line before it "
          "takes: this line is one too many, so every later setting is read one line late (the lines from here "
          "to creditColour foreground are not told one by one)"},
         1, 0},
        {"CR line ends", [] {
             std::string c = fixtures::configFile("S.ANS", "S.TXT", "NONE");
             for (char& ch : c)
                 ch = ch == '\n' ? '\r' : ch;
             return c;
         }(),
         {"C.CFG:1: the lines end in a carriage return alone (as old Macintosh editors end them): the run drops "
          "every carriage return and reads the file as one line; save it with CR LF or LF line ends",
          "C.CFG:1: the file ends after 0 of its 22 settings, without ansiPath to footerLine: the run refuses "
          "it and writes no bulletin"},
         2, 1},
        {"UTF-16", [] {
             std::string c = "\xFF\xFE";
             for (char ch : fixtures::configFile("S.ANS", "S.TXT", "NONE"))
                 c += std::string(1, ch) + '\0';
             return c;
         }(),
         {"C.CFG:1: the file is saved as UTF-16 (\"Unicode\"), two bytes a character: the run reads one byte a "
          "character and finds no setting it can use; save it as plain text (ANSI, or code page 437)"},
         1, 1},
        {"300 characters", fixtures::configFile("S.ANS", std::string(300, 'p'), "S.RIP"),
         {"C.CFG:3: the line is longer than 255 characters, and the run reads it 256 characters at a time, "
          "each piece as a line of its own: characters 1 to 256 are plainPath and characters 257 on are "
          "ripPath, so every later setting is read 1 line early",
          "C.CFG:4: backgroundColour: \"S.RIP\" is not a number: the run reads it as 0, which is not an ANSI "
          "background colour (40 to 47): the ANSI bulletin writes ESC[0;40;1;0m"},
         19, 1},
        {"21 settings", [] {
             std::string c = fixtures::configFile("S.ANS", "S.TXT", "NONE", "");
             return c.erase(c.rfind("NONE\n"));  // no footer line
         }(),
         {"C.CFG:23: the file ends after 21 of its 22 settings (the last, headerLine, is on this line), without "
          "footerLine: the run refuses it and writes no bulletin"},
         1, 1},
        {"one file twice", fixtures::configFile("S.ANS", "S.TXT", "./S.ANS"),
         {"C.CFG:4: ripPath: the run cannot write ./S.ANS: it names the same file as line 2 (ansiPath)" +
          stops("./S.ANS")},
         1, 1},
        {"an existing file twice", fixtures::configFile("OLD.TXT", "NONE", "OLD.TXT"),
         {"C.CFG:4: ripPath: the run cannot write OLD.TXT: it names the same file as line 2 (ansiPath)" +
          stops("OLD.TXT")},
         1, 1},
        // As DOS took them, on every file system.
        {"one file in two cases", fixtures::configFile("S.ANS", "s.ans", "NONE"),
         {"C.CFG:3: plainPath: the run cannot write s.ans: it names the same file as line 2 (ansiPath) (names that "
          "differ only in the case of their letters are one file)" + stops("s.ans")},
         1, 1},
        {"a score file in another case", fixtures::configFile("S.ANS", "plorix.scr", "NONE"),
         {"C.CFG:3: plainPath: the run cannot write plorix.scr: plorix.scr is one of the game's files (names that "
          "differ only in the case of their letters are one file)" + stops("plorix.scr")},
         1, 1},
        {"a score file", fixtures::configFile("S.ANS", "PLORIX.SCR", "NONE"),
         {"C.CFG:3: plainPath: the run cannot write PLORIX.SCR: PLORIX.SCR is one of the game's files" +
          stops("PLORIX.SCR")},
         1, 1},
        {"the configuration", fixtures::configFile("NONE", "NONE", "C.CFG"),
         {"C.CFG:4: ripPath: the run cannot write C.CFG: C.CFG is the configuration file" + stops("C.CFG")},
         1, 1},
        {"a missing directory", fixtures::configFile("nowhere/S.ANS", "S.TXT", "NONE"),
         {"C.CFG:2: ansiPath: the run cannot write nowhere/S.ANS: No such file or directory (its directory does "
          "not exist)" + stops("nowhere/S.ANS")},
         1, 1},
        {"a symbolic link", fixtures::configFile("LINK.ANS", "NONE", "NONE"),
         {"C.CFG:2: ansiPath: the run cannot write LINK.ANS: LINK.ANS is a symbolic link; name the file itself" +
          stops("LINK.ANS")},
         1, 1},
        // The files made from a bulletin are told at the bulletin's line.
        {"a screen file that is another bulletin",
         fixtures::configFile("S.ANS", "S2.ANS", "NONE") + "[plorgraf]\nscreen-files = yes\n",
         {"C.CFG:3: plainPath: the run cannot write S2.ANS: S2.ANS names the same file as S2.ANS" + stops("S2.ANS")},
         1, 1},
        {"a bulletin that is a UTF-8 twin",
         fixtures::configFile("S.ANS", "NONE", "S.UTF8ANS") + "[plorgraf]\nutf8 = yes\n",
         {"C.CFG:4: ripPath: the run cannot write S.UTF8ANS: S.UTF8ANS names the same file as S.UTF8ANS" +
          stops("S.UTF8ANS")},
         1, 1},
        {"a FIFO", fixtures::configFile("NONE", "FIFO.TXT", "NONE"),
         {"C.CFG:3: plainPath: the run cannot write FIFO.TXT: FIFO.TXT is neither a regular file nor a device" +
          stops("FIFO.TXT")},
         1, 1},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fixtures::writeSampleScores(dir);
        dir.write("C.CFG", c.config);
        dir.write("OLD.TXT", "yesterday");
        dir.write("target", "not a bulletin");
        ASSERT_EQ(symlink("target", dir.file("LINK.ANS").c_str()), 0);
        ASSERT_EQ(mkfifo(dir.file("FIFO.TXT").c_str(), 0644), 0);
        const std::string before = snapshot(dir);
        const RunResult r = check(dir, "C.CFG");
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        std::istringstream lines(r.out);
        std::vector<std::string> got;
        for (std::string l; std::getline(lines, l);)
            got.push_back(l);
        ASSERT_EQ(got.size(), c.count + 1) << c.name << ":\n" << r.out;
        for (std::size_t i = 0; i < c.found.size(); ++i)
            EXPECT_EQ(got[i], c.found[i]) << c.name;
        EXPECT_EQ(got.back(), std::to_string(c.count) + (c.count == 1 ? " problem found" : " problems found"))
            << c.name;
        EXPECT_EQ(snapshot(dir), before) << c.name;
        // A run says on standard error what the check says of the settings,
        // line for line, and ends as it always did.
        const RunResult run = fixtures::runPlorgraf(dir, {"C.CFG"});
        EXPECT_EQ(run.status, c.runStatus) << c.name << ": " << run.err;
        for (const std::string& line : c.found) {
            if (line.find(": the run cannot write ") != std::string::npos ||
                line.find(": the file ends after ") != std::string::npos)
                continue;  // the run's own fatal message says that
            EXPECT_NE(run.err.find(line + "\n"), std::string::npos) << c.name << ": " << line << "\n" << run.err;
        }
        EXPECT_EQ(run.err.find(" note: "), std::string::npos) << run.err;
    }
}

TEST(Check, HeldFilesAreFoundAndLetGo)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("C.CFG", fixtures::configFile("S.ANS", "HELD.TXT", "NONE"));
    dir.write("HELD.TXT", "yesterday");
    // Another program holds the bulletin and the all-time high score, the
    // way a run does, until its input ends.
    if (std::system("command -v flock >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "flock (util-linux) is not installed";
    const std::string hold = "flock -n -x '" + dir.file("HELD.TXT") + "' flock -n -x '" +
                             dir.file("PALLTIME.DAT") + "' sh -c 'touch \"" + dir.file(".held") +
                             "\"; read x; exit 0'";
    FILE* holder = popen(hold.c_str(), "w");
    ASSERT_NE(holder, nullptr);
    // However slowly the machine starts it: the test's own time limit ends a hang.
    for (int i = 0; i < 11000 && !dir.exists(".held"); ++i)
        usleep(10000);
    ASSERT_TRUE(dir.exists(".held"));
    const std::string before = snapshot(dir);
    const RunResult r = check(dir, "C.CFG");
    EXPECT_EQ(pclose(holder), 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, report({"C.CFG:3: plainPath: the run cannot write HELD.TXT: Held by another program" +
                                 stops("HELD.TXT"),
                             "PALLTIME.DAT: cannot be opened (Held by another program): the run says \"Error "
                             "Opening Score Data File PALLTIME.DAT\" and goes on, and the all-time high score is "
                             "NoOneYet"}));
    EXPECT_EQ(snapshot(dir), before);
    // Let go, the check finds nothing, and a run works.
    EXPECT_EQ(check(dir, "C.CFG").out, "no problems found\n");
    EXPECT_EQ(fixtures::runPlorgraf(dir, {"C.CFG"}).status, 0);
    EXPECT_NE(dir.read("HELD.TXT"), "yesterday");
}

// "FILE: cannot be opened (REASON)" and what the run does without it.
std::string scoreFileProblem(const std::string& name, const std::string& reason, const std::string& without)
{
    return name + ": cannot be opened (" + reason + "): the run says \"Error Opening Score Data File " + name +
           "\" and goes on, and " + without;
}

TEST(Check, ScoreFilesAndConfigurationThatCannotBeOpened)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    ASSERT_EQ(unlink(dir.file("PLORIX.MB4").c_str()), 0);
    ASSERT_EQ(unlink(dir.file("PALLTIME.DAT").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("PALLTIME.DAT").c_str(), 0644), 0);
    ASSERT_EQ(unlink(dir.file("PLORIX.SCR").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("PLORIX.SCR").c_str(), 0755), 0);
    ASSERT_EQ(rename(dir.file("WORDHIGH.DAT").c_str(), dir.file("words").c_str()), 0);
    ASSERT_EQ(symlink("words", dir.file("WORDHIGH.DAT").c_str()), 0);
    const std::string before = snapshot(dir);
    const RunResult r = check(dir, "MISSING.CFG");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, report({"MISSING.CFG: cannot be opened (No such file or directory in " + dir.path() + "): the run stops with "
                             "\"Error Opening MISSING.CFG file for Input ...... Aborting!\"",
                             scoreFileProblem("PLORIX.MB4", "No such file or directory",
                                              "last month's high score is NoOneYet"),
                             scoreFileProblem("PALLTIME.DAT", "Not a regular file",
                                              "the all-time high score is NoOneYet"),
                             scoreFileProblem("PLORIX.SCR", "Is a directory", "the top-ten list is empty"),
                             scoreFileProblem("WORDHIGH.DAT", "A symbolic link", "the word list is empty")}));
    EXPECT_EQ(snapshot(dir), before);
}

TEST(Check, DirectoryThisUserCannotWrite)
{
    // Permission bits do not stop root, so as root the check runs as
    // nobody.
    std::string runAs;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv (util-linux) to drop privileges";
        runAs = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    fixtures::writeSampleScores(dir);
    dir.write("C.CFG", fixtures::configFile("ro/NEW.ANS", "ro/ONE.TXT", "ro/TWO.TXT"));
    ASSERT_EQ(mkdir(dir.file("ro").c_str(), 0755), 0);
    // A bulletin with one name is replaced by a new file beside it; one
    // with two is written in place, which needs no room in the directory.
    dir.write("ro/ONE.TXT", "one");
    dir.write("ro/TWO.TXT", "two");
    ASSERT_EQ(link(dir.file("ro/TWO.TXT").c_str(), dir.file("ro/TWO.BAK").c_str()), 0);
    for (const char* name : {"ro/ONE.TXT", "ro/TWO.TXT"})
        ASSERT_EQ(chmod(dir.file(name).c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.file("PLORIX.MB4").c_str(), 0600), 0);
    if (runAs.empty()) {
        ASSERT_EQ(chmod(dir.file("ro").c_str(), 0555), 0);
        ASSERT_EQ(chmod(dir.file("PLORIX.MB4").c_str(), 0), 0);
    }
    // A copy of the program inside the directory, so that nobody can run
    // it wherever the build tree lies.
    ASSERT_EQ(std::system(("cp '" PLORGRAF_BIN "' '" + dir.file("plorgraf") + "'").c_str()), 0);
    const std::string before = snapshot(dir);
    const std::string command = "cd '" + dir.path() + "' && " + runAs + fixtures::underEmulator("./plorgraf") +
                                " --check C.CFG";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;)
        text += static_cast<char>(c);
    const int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const auto inPlace = [](const std::string& why) {
        return " cannot be replaced whole (" + why +
               "): the run rewrites it in place, last, and a reader at that moment can see part of it";
    };
    EXPECT_EQ(text, report({"C.CFG:2: ansiPath: the run cannot write ro/NEW.ANS: the directory ro refuses new "
                            "files: Permission denied" + stops("ro/NEW.ANS"),
                            "C.CFG:3: plainPath: ro/ONE.TXT" + inPlace("its directory refuses new files"),
                            "C.CFG:4: ripPath: ro/TWO.TXT" + inPlace("it has other names, which all show the new bulletin"),
                            scoreFileProblem("PLORIX.MB4", "Permission denied",
                                             "last month's high score is NoOneYet")}));
    EXPECT_EQ(snapshot(dir), before);
}

TEST(Check, MakesAndRemovesNoFile)
{
    // The check asks whether a bulletin's directory takes new files; it
    // makes none to find out, unnamed or named, and removes none, new
    // bulletin or old, and a killed run's temporary stays for the run.
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    if (!std::string(PLORGRAF_EMULATOR).empty())
        GTEST_SKIP() << "strace would trace the emulator";
    for (const char* bulletin : {"NEW.TXT", "OLD.TXT"}) {
        TempDir dir;
        fixtures::writeSampleScores(dir);
        dir.write("OLD.TXT", "yesterday");
        dir.write(".plorgraf-aaaaaag9", "a killed run's");
        dir.write("C.CFG", fixtures::configFile("NONE", bulletin, "NONE"));
        TempDir traces;
        const std::string before = snapshot(dir);
        // (LeakSanitizer, in a sanitizer build, cannot run under strace.)
        const RunResult r = check(dir, "C.CFG",
                                  "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=%file,%desc -o '" +
                                      traces.file("calls") + "' ");
        EXPECT_EQ(r.status, 0) << bulletin;
        EXPECT_EQ(r.out, "no problems found\n") << bulletin;
        std::istringstream calls(traces.read("calls"));
        int opens = 0;
        for (std::string line; std::getline(calls, line);) {
            // "PID name(arguments) = result", the PID padded with blanks.
            const std::size_t start = line.find_first_not_of("0123456789 ");
            const std::string name = line.substr(start, line.find('(') - start);
            opens += name == "openat";
            for (const char* change : {"unlink", "unlinkat", "rename", "renameat", "renameat2", "link", "linkat",
                                       "mkdir", "mkdirat"})
                EXPECT_NE(name, change) << bulletin << ": " << line;
            for (const char* flag : {"O_CREAT", "O_TMPFILE"})
                EXPECT_EQ(line.find(flag), std::string::npos) << bulletin << ": " << line;
        }
        EXPECT_GT(opens, 4) << "the calls were not traced: " << traces.read("calls");
        EXPECT_EQ(snapshot(dir), before) << bulletin;
    }
}

}  // namespace

TEST(Check, ConfigurationARootRunRefuses)
{
    // Another user's configuration: a root run refuses it and reads no
    // further; the game's user's own check reports the refusal and goes on.
    if (geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    writeSample(dir);
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(chown(dir.file("PLORGRAF.CFG").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const std::string refusal =
        "PLORGRAF.CFG: a run as root refuses it: PLORGRAF.CFG can be changed by user nobody (it is nobody's "
        "file); a run as root would write wherever nobody says. Run plorgraf as nobody, or give it a "
        "configuration only root can change, such as plorgraf /etc/plorgraf/PLORGRAF.CFG";
    // nobody runs a copy of the program that nobody may reach, wherever
    // the build tree lies (a clone in a directory of root's own).
    TempDir program;
    ASSERT_EQ(chmod(program.path().c_str(), 0755), 0);
    ASSERT_EQ(std::system(("cp '" PLORGRAF_BIN "' '" + program.file("plorgraf") + "'").c_str()), 0);
    const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    const std::string before = snapshot(dir);
    RunResult r = check(dir, "PLORGRAF.CFG");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, report({refusal})) << r.err;
    // As nobody the bulletins' directory is root's: the run cannot write there.
    r = check(dir, "PLORGRAF.CFG", asNobody, program.file("plorgraf"));
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string note = "PLORGRAF.CFG: note: a run as root would refuse it; this user's runs read it\n";
    EXPECT_EQ(r.out.rfind(note + "PLORGRAF.CFG:", 0), 0u) << r.out << r.err;
    EXPECT_EQ(snapshot(dir), before);
    // As the game's user in its own directory, the set-up a crontab of
    // that user's runs: the refusal is a note of one line, and no problem
    // is left.
    ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    r = check(dir, "PLORGRAF.CFG", asNobody, program.file("plorgraf"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, note + "no problems found\n");
    ASSERT_EQ(chown(dir.path().c_str(), 0, 0), 0);
}
