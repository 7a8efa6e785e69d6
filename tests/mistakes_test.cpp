// An operator's ordinary mistakes in the configuration, each with what the
// check says, what a run says and does, and what it leaves: the real
// program on real files. Every line of the check and the run is written
// out here as the operator reads it.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// The sample's 22 lines, 24 file lines: its paths on lines 2 to 4, its
// empty header line 23 and its footer NONE 24.
const std::string kLines = fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "NONE");
// The names stand in the order listDirectory gives them, not the order the configuration names
// them in, because the listing is compared as one string.
const std::string kBulletins = "S.ANS S.RIP S.TXT";

// Builds the whole output expected of a check: each line as given, then the closing count, so a
// row of the table lists only the lines themselves.
std::string checkLines(const std::vector<std::string>& problems)
{
    std::string out;
    int count = 0;
    for (const std::string& p : problems) {
        out += p + "\n";
        // A line holding ": note: " is printed but not counted: the comparison adds 1 for a
        // problem and 0 for a note.
        count += p.find(": note: ") == std::string::npos;
    }
    // Reached with no lines at all, and also with nothing but notes, which still stand above the
    // closing line.
    if (count == 0)
        return out + "no problems found\n";
    // One problem takes the singular; the quoted path below gives two lines, so its output ends
    // with "2 problems found".
    return out + std::to_string(count) + (count == 1 ? " problem found\n" : " problems found\n");
}

struct Mistake {
    const char* what;
    std::string config;               // the whole file, C.CFG
    // Empty also means that the check must exit with 0; with one line or more it must exit with 1.
    std::vector<std::string> check;   // the check's lines but its count
    std::string runErrors;            // what a run writes on standard error
    int status;                       // the run's
    // Names separated by single spaces, in the listing's order; empty where the run stops before
    // it leaves an output.
    std::string made;                 // the directory after the run, but the game's files
};

TEST(Mistakes, EachGetsALineThatFixesItAndWritesNothingItShouldNot)
{
    std::string deletedHeader = kLines;
    deletedHeader.erase(deletedHeader.rfind("\n\nNONE\n") + 1, 1);
    const std::string section = "[plorgraf]\n";
    const Mistake mistakes[] = {
        {"NONE turns the web page off", kLines + section + "web-page = NONE\njson = none\n", {}, "", 0, kBulletins},
        {"a deleted empty header line: [plorgraf] falls on the footer",
         deletedHeader + section + "board = mystic\n",
         {"C.CFG:24: the line [plorgraf] stands where footerLine, setting 22 of 22, belongs: only 21 settings "
          "come before it, without footerLine; a line above it is missing (an empty line counts as a setting): "
          "the run refuses it and writes no bulletin"},
         fixtures::fatalLine("Configuration file C.CFG line 24: the line [plorgraf] stands where footerLine, "
                             "setting 22 of 22, belongs: only 21 settings come before it, without footerLine; a "
                             "line above it is missing (an empty line counts as a setting)"),
         1, ""},
        {"a setting before the section's line", kLines + "board = mystic\n" + section + "utf8 = no\n",
         {"C.CFG:25: a setting of the [plorgraf] section, but before the line [plorgraf]: the run does not read "
          "it (move it below line 26, the line [plorgraf], where the section begins)"},
         "C.CFG:25: a setting of the [plorgraf] section, but before the line [plorgraf]: the run does not read "
         "it (move it below line 26, the line [plorgraf], where the section begins)\n",
         0, kBulletins},
        {"a comment after the web page's path", kLines + section + "web-page = index.html  ; for the web site\n",
         {"C.CFG:26: web-page: \"index.html  ; for the web site\" holds a comment: the run takes the whole value, "
          "comment included, as the web page's path; a comment goes on a line of its own, starting with ';'"},
         "C.CFG:26: web-page: \"index.html  ; for the web site\" holds a comment: the run takes the whole value, "
         "comment included, as the web page's path; a comment goes on a line of its own, starting with ';'\n",
         0, "S.ANS S.RIP S.TXT index.html  ; for the web site"},
        {"a quoted path", kLines + section + "json = \"www/s.json\"\n",
         {"C.CFG:26: json: the value is in quotes, which the run keeps as part of the JSON document's path; write "
          "it without them",
          "C.CFG:26: json: the run cannot write \"www/s.json\": No such file or directory (its directory does not "
          "exist); it stops with \"Error Opening \"www/s.json\" file for Output ...... Aborting!\""},
         fixtures::fatalLine("Error Opening \"www/s.json\" file for Output", "No such file or directory") +
             "C.CFG:26: json: the value is in quotes, which the run keeps as part of the JSON document's path; "
             "write it without them\n",
         1, ""},
        {"a section's setting among the 22, with no section line",
         fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "web-page = s.html"),
         {"C.CFG:24: footerLine: \"web-page = s.html\" is a setting of the [plorgraf] section, but it is "
          "footerLine, setting 22 of the 22: the run writes it after every screen (a line above it is missing?); "
          "the section's settings go after the 22, below a line [plorgraf]"},
         "C.CFG:24: footerLine: \"web-page = s.html\" is a setting of the [plorgraf] section, but it is "
         "footerLine, setting 22 of the 22: the run writes it after every screen (a line above it is missing?); "
         "the section's settings go after the 22, below a line [plorgraf]\n",
         0, kBulletins},
    };
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.what);
        // A new directory for each row, so that no output of one mistake can show up in the
        // listing of the next.
        fixtures::TempDir dir;
        fixtures::writeSampleScores(dir);
        dir.write("C.CFG", m.config);
        const std::string game = "C.CFG PALLTIME.DAT PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT";
        const fixtures::RunResult check = fixtures::runPlorgraf(dir, {"--check", "C.CFG"});
        EXPECT_EQ(check.out, checkLines(m.check));
        EXPECT_EQ(check.status, m.check.empty() ? 0 : 1);
        // Compared before the run starts: the check reports on output paths, yet must leave the
        // directory exactly as it was set up.
        EXPECT_EQ(fixtures::listDirectory(dir), game);
        const fixtures::RunResult run = fixtures::runPlorgraf(dir, {"C.CFG"});
        EXPECT_EQ(run.err, m.runErrors);
        EXPECT_EQ(run.status, m.status);
        std::string made = fixtures::listDirectory(dir);
        for (const char* name : {"C.CFG", "PALLTIME.DAT", "PLORIX.MB4", "PLORIX.SCR", "WORDHIGH.DAT"}) {
            const std::size_t at = made.find(name);
            // Also proves that the run kept each of the game's files; without this stop, erase
            // would throw on a position of npos.
            ASSERT_NE(at, std::string::npos) << name;
            // Takes the name together with the space after it, if one follows. WORDHIGH.DAT before
            // index.html loses 13 characters, but as the last name only its own 12.
            made.erase(at, std::string(name).size() + (at + std::string(name).size() < made.size() ? 1 : 0));
        }
        // When the last name erased ended the listing, the space before it remains: "S.ANS S.RIP
        // S.TXT " becomes kBulletins here. After a refused run nothing remains, and back() must
        // not be called on an empty string.
        if (!made.empty() && made.back() == ' ')
            made.pop_back();
        EXPECT_EQ(made, m.made);
    }
}

// With game-directory, every relative path of the configuration is taken
// from there, as if the run had changed to it: cron needs no cd, and the
// page lands beside the bulletins, not in the user's home.
TEST(Mistakes, RelativePathsAreTakenFromTheGameDirectory)
{
    fixtures::TempDir home;
    ASSERT_EQ(::mkdir(home.file("game").c_str(), 0755), 0);
    for (const fixtures::NamedFile& f : fixtures::sampleScoreFiles())
        home.write(std::string("game/") + f.name, f.bytes);
    // After the 24 lines come the section on 25, game-directory on 26, web-page on 27 and json on
    // 28, the line the check names below.
    home.write("game/C.CFG", kLines + "[plorgraf]\ngame-directory = " + home.file("game") +
                                 "\nweb-page = index.html\njson = www/s.json\n");
    // The configuration's own path is given from the starting directory, home; only the paths
    // inside it are taken from game-directory.
    const fixtures::RunResult check = fixtures::runPlorgraf(home, {"--check", "game/C.CFG"});
    // Only json is reported: game/www does not exist yet, while index.html goes straight into
    // game, which does. The message shows the path already joined to the game directory.
    EXPECT_EQ(check.out, "game/C.CFG:28: json: the run cannot write " + home.file("game/www/s.json") +
                             ": No such file or directory (its directory does not exist); it stops with \"Error "
                             "Opening " + home.file("game/www/s.json") + " file for Output ...... Aborting!\"\n"
                             "1 problem found\n");
    // The only change between the two checks, so the missing directory alone accounts for the
    // problem. It would fail with an existing directory, which shows that the first check did not
    // create www itself.
    ASSERT_EQ(::mkdir(home.file("game/www").c_str(), 0755), 0);
    EXPECT_EQ(fixtures::runPlorgraf(home, {"--check", "game/C.CFG"}).out, "no problems found\n");
    const fixtures::RunResult run = fixtures::runPlorgraf(home, {"game/C.CFG"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // An output taken from the starting directory instead would appear here beside "game".
    EXPECT_EQ(fixtures::listDirectory(home), "game");
    for (const char* name : {"S.ANS", "S.TXT", "S.RIP", "index.html", "www/s.json"})
        EXPECT_TRUE(home.exists(std::string("game/") + name)) << name;
}

}  // namespace
