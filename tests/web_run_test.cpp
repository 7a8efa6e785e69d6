// The web page and the JSON document of real runs: put in place with the
// bulletins, all or none, by the bulletins' rule, checked by --check, and
// stamped with the run's clock.
#include "fixtures.h"
#include "run/run.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using fixtures::RunResult;
using fixtures::TempDir;

// The section goes last and the text ends in a line break, so a caller can append further settings
// to the same section, as the clock test does with its sauce line.
std::string withWeb(const std::string& config, const std::string& page, const std::string& json)
{
    return config + "[plorgraf]\nweb-page = " + page + "\njson = " + json + "\n";
}

// The form is the one the JSON document's "generated" value has. Its fields have fixed widths and
// run from year down to second, so comparing two such strings as text puts them in order of time.
std::string utcNow()
{
    char text[32];
    const std::time_t t = std::time(nullptr);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return text;
}

TEST(WebRun, PageAndDocumentComeWithTheBulletinsWhichStayAsTheyWere)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    const std::string config = fixtures::configFile("SCORES.ANS", "SCORES.TXT", "SCORES.RIP", "", "bye");
    dir.write("PLORGRAF.CFG", config);
    // A run without the page and the document gives the bytes to compare with. They are read
    // before the second run writes the same three names again.
    ASSERT_EQ(fixtures::runPlorgraf(dir).status, 0);
    const std::string ansi = dir.read("SCORES.ANS"), plain = dir.read("SCORES.TXT"), rip = dir.read("SCORES.RIP");

    dir.write("PLORGRAF.CFG", withWeb(config, "SCORES.HTM", "SCORES.JSON"));
    // Taken on either side of the run, the two times must enclose the one in the document. They
    // count whole seconds, so a quick run can have all three equal; hence the checks below allow
    // equality.
    const std::string before = utcNow();
    const RunResult r = fixtures::runPlorgraf(dir);
    const std::string after = utcNow();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("SCORES.ANS"), ansi);
    EXPECT_EQ(dir.read("SCORES.TXT"), plain);
    EXPECT_EQ(dir.read("SCORES.RIP"), rip);
    EXPECT_EQ(dir.read("SCORES.HTM").compare(0, 16, "<!DOCTYPE html>\n"), 0);
    const std::string json = dir.read("SCORES.JSON");
    ASSERT_EQ(json.compare(0, 17, "{\n  \"generated\": "), 0) << json;
    // The 17 characters checked above end just before the opening quote, so the time itself starts
    // at 18. It is 20 characters long, as in 2000-01-01T03:59:58Z.
    const std::string generated = json.substr(18, 20);
    EXPECT_LE(before, generated);
    EXPECT_LE(generated, after);
}

TEST(WebRun, OneThatCannotBeWrittenLeavesEveryFileAsItWas)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    for (const char* name : {"OLD.ANS", "OLD.HTM", "OLD.JSON"})
        dir.write(name, std::string("last good ") + name);
    // OLD.ANS is there before the run and NEW.TXT is not, so a failed run has both an old file to
    // leave alone and a new one it must not leave behind.
    const std::string config = fixtures::configFile("OLD.ANS", "NEW.TXT", "NONE");
    // Each case has one path that must be refused, while the other could be written. "./OLD.HTM"
    // is spelled differently from the page's "OLD.HTM", so comparing the path texts alone would
    // not find that they are one file.
    struct Case {
        std::string page, json, err;
    } cases[] = {
        {"OLD.HTM", "missing/X.JSON",
         fixtures::fatalLine("Error Opening missing/X.JSON file for Output", "No such file or directory")},
        {"missing/X.HTM", "OLD.JSON",
         fixtures::fatalLine("Error Opening missing/X.HTM file for Output", "No such file or directory")},
        {"OLD.ANS", "OLD.JSON",
         fixtures::fatalLine("Error Opening OLD.ANS file for Output", "OLD.ANS names the same file as OLD.ANS")},
        {"OLD.HTM", "./OLD.HTM",
         fixtures::fatalLine("Error Opening ./OLD.HTM file for Output", "./OLD.HTM names the same file as OLD.HTM")},
        {"OLD.HTM", "PLORIX.SCR",
         fixtures::fatalLine("Error Opening PLORIX.SCR file for Output", "PLORIX.SCR is one of the game's files")},
        {"PLORGRAF.CFG", "OLD.JSON",
         fixtures::fatalLine("Error Opening PLORGRAF.CFG file for Output", "PLORGRAF.CFG is the configuration file")},
    };
    for (const Case& c : cases) {
        dir.write("PLORGRAF.CFG", withWeb(config, c.page, c.json));
        // In the last case the page's path is the configuration file itself, so its bytes are kept
        // to show that the run did not replace it.
        const std::string configBytes = dir.read("PLORGRAF.CFG");
        const RunResult r = fixtures::runPlorgraf(dir);
        EXPECT_EQ(r.status, 1) << c.page << " " << c.json;
        EXPECT_EQ(r.err, c.err);
        for (const char* name : {"OLD.ANS", "OLD.HTM", "OLD.JSON"})
            EXPECT_EQ(dir.read(name), std::string("last good ") + name);
        EXPECT_EQ(dir.read("PLORGRAF.CFG"), configBytes);
        // The whole listing is compared, so a NEW.TXT left by any case fails here. The cases share
        // one directory, and each relies on the one before having changed nothing but the
        // configuration.
        EXPECT_EQ(fixtures::listDirectory(dir),
                  "OLD.ANS OLD.HTM OLD.JSON PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT");
    }
}

// With the files made from the bulletins: every one of the run, or none.
TEST(WebRun, PutInPlaceWithScreenFilesAndTwinsOrNone)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    // This text already ends inside the [plorgraf] section, so the two web settings are added to
    // it directly; withWeb would write the section's heading a second time.
    const std::string config = fixtures::configFile("SCORES.ANS", "NONE", "NONE") +
                               "[plorgraf]\nscreen-files = yes\nutf8 = yes\nboard = synchronet\n";
    // The failing run comes first, while the directory holds only the configuration and the game's
    // files. The listing after it can then show that no output was made, not even SCORES.ANS,
    // whose own path is good.
    dir.write("PLORGRAF.CFG", config + "web-page = SCORES.HTM\njson = missing/X.JSON\n");
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fixtures::listDirectory(dir), "PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT");

    dir.write("PLORGRAF.CFG", config + "web-page = SCORES.HTM\njson = SCORES.JSON\n");
    r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string names = fixtures::listDirectory(dir);
    for (const char* name : {"SCORES.ANS", "SCORES1.ANS", "SCORES3.ANS", "SCORES.HTM", "SCORES.JSON"})
        EXPECT_NE(names.find(name), std::string::npos) << names;
    // The page shows the bulletin, not the board's pauses.
    EXPECT_EQ(dir.read("SCORES.HTM").find('\x01'), std::string::npos);
}

TEST(WebRun, CheckTellsAPathTheRunCannotWrite)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    // Two bad paths stand in one configuration. A run stops with an error for one path, but the
    // check has to report both.
    dir.write("PLORGRAF.CFG", withWeb(fixtures::configFile("SCORES.ANS", "NONE", "NONE"), "SCORES.ANS",
                                      "missing/X.JSON"));
    const RunResult r = fixtures::runPlorgraf(dir, {"--check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("web-page: the run cannot write SCORES.ANS: SCORES.ANS names the same file as "
                         "SCORES.ANS; it stops with \"Error Opening SCORES.ANS file for Output ...... Aborting!\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("json: the run cannot write missing/X.JSON: No such file or directory (its directory "
                         "does not exist); it stops with \"Error Opening missing/X.JSON file for Output "
                         "...... Aborting!\""),
              std::string::npos)
        << r.out;
    // SCORES.ANS could have been written, yet the check must not create it.
    EXPECT_EQ(fixtures::listDirectory(dir), "PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT");
}

// West of Greenwich, the evening of the year's last day: UTC is already
// in the new year.
class FixedClock : public platform::Clock {
public:
    // The two dates differ in year, month and day, so a file that takes the wrong one of them
    // shows it in every part.
    platform::UtcTime now() override { return {2000, 1, 1, 3, 59, 58}; }
    bool today(int& year, int& month, int& day) override
    {
        year = 1999;
        month = 12;
        day = 31;
        return true;
    }
};

// The JSON document and the web page take the clock's time in UTC, a
// SAUCE record its local date.
TEST(WebRun, TheRunsFilesHaveTheClocksTimeAndDate)
{
    TempDir dir;
    // The run happens inside the test's own process, whose current directory is not the temporary
    // one, so the outputs are given by full path.
    dir.write("PLORGRAF.CFG", withWeb(fixtures::configFile("NONE", dir.file("SCORES.TXT"), "NONE"), dir.file("SCORES.HTM"),
                                      dir.file("SCORES.JSON")) + "sauce = yes\n");
    std::string config = dir.file("PLORGRAF.CFG");
    // argv points into config's own characters, so config must stay unchanged until the second run
    // below, which finds new settings under the same path.
    char* argv[] = {const_cast<char*>("plorgraf"), &config[0]};
    fixtures::GameFiles files;
    scores::MemoryMessages messages;
    fixtures::SilentConsole console;
    FixedClock clock;
    ASSERT_EQ(run::runPlorgraf(2, argv, console, files, messages, clock), 0);
    // The 41 characters are the 17 before the value, the 20 of the time with its two quotes, a
    // comma and a line break.
    EXPECT_EQ(dir.read("SCORES.JSON").substr(0, 41), "{\n  \"generated\": \"2000-01-01T03:59:58Z\",\n");
    const std::string plain = dir.read("SCORES.TXT");
    // Without this, a shorter file would make the unsigned subtraction below wrap round.
    ASSERT_GE(plain.size(), 128u);
    // The record's date field: 82 bytes into the last 128.
    EXPECT_EQ(plain.substr(plain.size() - 128 + 82, 8), "19991231");
    // This is the time as a reader of the page sees it, with no leading zero on the day; the last
    // check looks for the datetime attribute, which has the JSON document's form.
    EXPECT_NE(dir.read("SCORES.HTM").find(">1 January 2000 at 03:59:58 UTC</time>"), std::string::npos);

    // The page alone reads the clock too.
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "NONE", "NONE") + "[plorgraf]\nweb-page = " +
                                  dir.file("SCORES.HTM") + "\n");
    ASSERT_EQ(run::runPlorgraf(2, argv, console, files, messages, clock), 0);
    EXPECT_NE(dir.read("SCORES.HTM").find("datetime=\"2000-01-01T03:59:58Z\""), std::string::npos);
}

}  // namespace
