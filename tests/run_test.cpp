// The real program, run in a temporary directory with real files.
#include "expected.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fixtures::RunResult;
using fixtures::sameBytes;
using fixtures::sp;
using fixtures::TempDir;

// Standard output of a run that can open none of the four score files, one message for each in the
// order they are tried. Tests compare the whole output with this text, so a changed order fails
// them as a changed word does.
const std::string kMessages =
    "\nError Opening Score Data File PLORIX.MB4\n"
    "\nError Opening Score Data File PALLTIME.DAT\n"
    "\nError Opening Score Data File PLORIX.SCR\n"
    "\nError Opening Score Data File WORDHIGH.DAT\n";

// Keeps the nanoseconds of the modification time, so that a rewrite within the same second as the
// first write is still noticed.
struct timespec modified(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

TEST(Run, CompleteRunWritesAllThreeBulletinsAndLeavesScoreFilesAlone)
{
    TempDir dir;
    const fixtures::NamedFile scoreFiles[] = {
        {"PLORIX.MB4", fixtures::scoreRecord({"Last", 11, 30, 2026, 5, 600})},
        {"PALLTIME.DAT", fixtures::scoreRecord({"Best", 1, 2, 1999, 70, 80})},
        {"PLORIX.SCR", fixtures::topTenFile({{"Top", 12, 31, 2025, 9, 1234}})},
        {"WORDHIGH.DAT", fixtures::wordFile({{"Wordy", 1, 2, 2026, 3, 120, "QUIZ"}})}};
    for (const fixtures::NamedFile& f : scoreFiles) {
        dir.write(f.name, f.bytes);
        // Opening a score file for writing now fails for an ordinary user. Root is not bound by
        // the mode bits, and there the comparisons after the run have to show a change.
        ASSERT_EQ(chmod(dir.file(f.name).c_str(), 0444), 0);
    }
    dir.write("PLORGRAF.CFG", fixtures::configFile("SCORES.ANS", "SCORES.TXT", "SCORES.RIP", "", "bye"));
    struct timespec before = modified(dir.file("PLORIX.SCR"));

    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // The rows' columns: the centred name, then the numbers and the date.
    const std::string best = sp(15) + "Best" + sp(16) + "  " + sp(8) + "70" + sp(7) + sp(8) + "80" +
                             sp(4) + "01-02-1999 ";
    // Names are centred in 35 columns: Last leaves 31 spare, 15 on the left and 16 on the right.
    // Both counts are set to the right in 10 columns, here 9 spaces and 5, then 7 spaces and 600.
    // The first two parts of the date take two digits each.
    const std::string last = sp(15) + "Last" + sp(16) + "  " + sp(9) + "5" + sp(7) + sp(7) + "600" +
                             sp(4) + "11-30-2026 ";
    const std::string top = sp(16) + "Top" + sp(16) + "  " + sp(9) + "9" + sp(7) + sp(6) + "1234" +
                            sp(4) + "12-31-2025 ";
    // The name cell is kept apart from the rest of the word row because the bulletins join the two
    // differently: with two spaces in the plain and ANSI rows, with one in the RIP row.
    const std::string wordCell = sp(15) + "Wordy" + sp(15);
    const std::string word = sp(6) + "QUIZ" + "  " + sp(4) + "3" + "  " + sp(7) + "120" + "  " +
                             "01-02-2026";
    const config::BulletinConfig c = fixtures::sampleConfig("", "bye");
    const std::string firstRow = expected::ripStyle(c, 14) + "|1U0K2GH82W0000";
    // The all-time best is printed before last month's, although the messages show that PLORIX.MB4
    // is opened first: the order of reading is not the order of the rows.
    expected::Rows plain{best + "\n", last + "\n", top + "\n", wordCell + "  " + word + "\n"};
    expected::Rows ansi{expected::ansiRow(c, best), expected::ansiRow(c, last),
                        expected::ansiRow(c, top), expected::ansiRow(c, wordCell + "  " + word + " ")};
    expected::Rows rip{"<>" + best + " <>\n", "<>" + last + " <>\n", firstRow + "<>" + top + " <>\n",
                       firstRow + "<>" + wordCell + " " + word + "<>\n"};
    EXPECT_TRUE(sameBytes(expected::ansiBulletin(c, ansi), dir.read("SCORES.ANS")));
    EXPECT_TRUE(sameBytes(expected::plainBulletin(c, plain), dir.read("SCORES.TXT")));
    EXPECT_TRUE(sameBytes(expected::ripBulletin(c, rip), dir.read("SCORES.RIP")));
    for (const fixtures::NamedFile& f : scoreFiles)
        EXPECT_TRUE(sameBytes(f.bytes, dir.read(f.name))) << f.name;
    // Equal bytes would also be found after a rewrite with the same content, so the time of the
    // last change must stand still too.
    struct timespec after = modified(dir.file("PLORIX.SCR"));
    EXPECT_EQ(before.tv_sec, after.tv_sec);
    EXPECT_EQ(before.tv_nsec, after.tv_nsec);

    // A second run over existing, longer bulletins replaces them whole.
    dir.write("SCORES.TXT", std::string(10000, 'x'));
    // If the old file were just overwritten from its start, the x's behind the end of the new
    // bulletin would stay and fail the comparison.
    EXPECT_EQ(fixtures::runPlorgraf(dir).status, 0);
    EXPECT_TRUE(sameBytes(expected::plainBulletin(c, plain), dir.read("SCORES.TXT")));
}

// The second argument names a usable configuration as well, so DEFAULT.TXT would appear if the
// program read past the first. The last run has no argument and falls back to PLORGRAF.CFG in its
// directory.
TEST(Run, ConfigurationPathComesFromTheFirstArgumentOnly)
{
    TempDir dir;
    dir.write("other.cfg", fixtures::configFile("NONE", "OTHER.TXT", "NONE"));
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "DEFAULT.TXT", "NONE"));
    RunResult r = fixtures::runPlorgraf(dir, {"other.cfg", "PLORGRAF.CFG", "x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kMessages);
    EXPECT_TRUE(dir.exists("OTHER.TXT"));
    EXPECT_FALSE(dir.exists("DEFAULT.TXT"));
    EXPECT_EQ(fixtures::runPlorgraf(dir).status, 0);
    EXPECT_TRUE(dir.exists("DEFAULT.TXT"));
}

TEST(Run, MissingConfigurationEndsTheRunWithStatusOne)
{
    TempDir dir;
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // A relative path's reason names the directory it was looked for in.
    const std::string missing = "No such file or directory in " + dir.path();
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening PLORGRAF.CFG file for Input", missing));
    r = fixtures::runPlorgraf(dir, {"nowhere/x.cfg"});
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening nowhere/x.cfg file for Input", missing));
    // An absolute path says by itself where the file was looked for, so its reason ends without
    // the directory.
    r = fixtures::runPlorgraf(dir, {dir.file("nowhere.cfg")});
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening " + dir.file("nowhere.cfg") + " file for Input",
                                         "No such file or directory"));

    // A path of 256 characters is the longest taken; one more is refused
    // though the file is there.
    ASSERT_EQ(::mkdir(dir.file("d").c_str(), 0755), 0);
    // The 2 characters of d/ and 254 of the name make 256. The directory is needed because a
    // single file name may have at most 255 bytes on the usual Linux file systems; with one more c
    // the name has exactly 255 and can still be created.
    const std::string longest = "d/" + std::string(254, 'c');
    for (const std::string& path : {longest, longest + "c"})
        dir.write(path, fixtures::configFile("NONE", "NONE", "NONE"));
    r = fixtures::runPlorgraf(dir, {longest});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kMessages);
    r = fixtures::runPlorgraf(dir, {longest + "c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Configuration file path is longer than 256 characters"));
}

TEST(Run, ShortConfigurationIsRefusedAndNoBulletinIsTouched)
{
    TempDir dir;
    std::string config = fixtures::configFile("A.ANS", "A.TXT", "NONE");
    // The RIP path is NONE too, so the search runs from the end: a search from the start would cut
    // at that line and lose far more settings than the footer.
    config = config.substr(0, config.rfind("NONE\n"));  // drop the footer line
    dir.write("PLORGRAF.CFG", config);
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Configuration file PLORGRAF.CFG has only 21 of its 22 settings"));
    EXPECT_FALSE(dir.exists("A.ANS"));
}

TEST(Run, AllBulletinsOffStillReadsTheScoreFiles)
{
    TempDir dir;
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "NONE", "NONE"));
    // Nothing is to be written, yet the score files are opened all the same, as the four messages
    // prove. Their absence is no failure: the status stays 0.
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kMessages);
    // Not one score file: the run says where it looked.
    EXPECT_EQ(r.err, fixtures::noGameLine(dir.path()));
    // Only the configuration is there.
    EXPECT_EQ(std::system(("test $(ls -A " + dir.path() + " | wc -l) -eq 1").c_str()), 0);
}

TEST(Run, ByteOrderMarkIsSkipped)
{
    // Saved by a Windows editor, with a comment first and with a path
    // first: each bulletin in its own file, as without the mark.
    const std::string config = fixtures::configFile("B.ANS", "B.TXT", "B.RIP");
    // The builder's text starts with a comment line; cutting after the first newline gives a text
    // that starts with the ANSI path. If the mark were not skipped, it would hide the semicolon in
    // one case and become part of the file name in the other.
    for (const std::string& text : {config, config.substr(config.find('\n') + 1)}) {
        TempDir plain;
        fixtures::writeSampleScores(plain);
        plain.write("PLORGRAF.CFG", text);
        ASSERT_EQ(fixtures::runPlorgraf(plain).status, 0);
        TempDir marked;
        fixtures::writeSampleScores(marked);
        marked.write("PLORGRAF.CFG", "\xEF\xBB\xBF" + text);
        const RunResult r = fixtures::runPlorgraf(marked);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(fixtures::listDirectory(marked), fixtures::listDirectory(plain));
        for (const char* name : {"B.ANS", "B.TXT", "B.RIP"})
            EXPECT_TRUE(sameBytes(marked.read(name), plain.read(name))) << name;
    }
}

TEST(Run, ASectionSettingBeforeTheSectionLineIsToldAsTheCheckTellsIt)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "S.TXT", "NONE") + "; ours\ngame-directory = data\n");
    const RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "PLORGRAF.CFG:26: a setting of the [plorgraf] section, but before any line [plorgraf]: the "
                     "run does not read it (put the line [plorgraf] before it)\n");
    const RunResult check = fixtures::runPlorgraf(dir, {"--check"});
    EXPECT_EQ(check.out, r.err + "1 problem found\n");
}

TEST(Run, AnyScoreFileThereMeansTheDirectoryIsTheGames)
{
    // One of the four is enough: a game before its first month, say.
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "S.TXT", "NONE"));
    // Leaves WORDHIGH.DAT, the last of the four in reading order, so a program that looked for the
    // first file alone would wrongly report that no game is there.
    for (const char* name : {"PLORIX.MB4", "PALLTIME.DAT", "PLORIX.SCR"})
        ASSERT_EQ(unlink(dir.file(name).c_str()), 0);
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(unlink(dir.file("WORDHIGH.DAT").c_str()), 0);
    r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, fixtures::noGameLine(dir.path()));
    EXPECT_TRUE(dir.exists("S.TXT"));
    // The configuration's game directory, empty: that is the one named.
    ASSERT_EQ(::mkdir(dir.file("data").c_str(), 0755), 0);
    // The working directory is filled again, so the notice can come only from looking into data,
    // which stays empty.
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "S.TXT", "NONE") + "[plorgraf]\ngame-directory = data\n");
    r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, fixtures::noGameLine("data"));
}

TEST(Run, OnlyExactNoneDisablesABulletin)
{
    TempDir dir;
    // Lower case, or a space before or after, makes these ordinary file names. The spaces are
    // kept, so the files made must carry them too.
    dir.write("PLORGRAF.CFG", fixtures::configFile("none", " NONE", "NONE "));
    EXPECT_EQ(fixtures::runPlorgraf(dir).status, 0);
    for (const char* name : {"none", " NONE", "NONE "})
        EXPECT_TRUE(dir.exists(name)) << '"' << name << '"';
}

TEST(Run, EmptyPathIsAnOpenFailure)
{
    TempDir dir;
    // An empty line is still a setting and holds its place. If it were passed over, the settings
    // after it would each move up by one.
    dir.write("PLORGRAF.CFG", fixtures::configFile("", "NONE", "NONE"));
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening  file for Output", "No such file or directory") +
                         "PLORGRAF.CFG:2: ansiPath: the line is empty: the run cannot open a file without a name "
                         "and stops; write NONE to turn this bulletin off\n" +
                         fixtures::noGameLine(dir.path()));
    EXPECT_EQ(r.out, "");
}

TEST(Run, FailedOpenLeavesEveryBulletinAsItWas)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("OLD.ANS", "last good ANSI bulletin");
    // The ANSI bulletin is opened before the text bulletin, so the failure comes when OLD.ANS is
    // already open: opening it must not empty it.
    dir.write("PLORGRAF.CFG", fixtures::configFile("OLD.ANS", "missing/dir/X.TXT", "NEW.RIP"));
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening missing/dir/X.TXT file for Output", "No such file or directory"));
    EXPECT_EQ(dir.read("OLD.ANS"), "last good ANSI bulletin");
    EXPECT_FALSE(dir.exists("NEW.RIP"));

    // A failed run creates no bulletin, not even an empty one, and leaves
    // no file of its own.
    dir.write("PLORGRAF.CFG", fixtures::configFile("NEW.ANS", "missing/X.TXT", "NEW.RIP"));
    // Here the first bulletin did not exist before the run, so whatever opening NEW.ANS created
    // has to be gone again once the second path fails.
    EXPECT_EQ(fixtures::runPlorgraf(dir).status, 1);
    EXPECT_FALSE(dir.exists("NEW.ANS"));
    EXPECT_FALSE(dir.exists("NEW.RIP"));
    // This is the full list of what may be there, so a leftover temporary file shows as one name
    // too many.
    EXPECT_EQ(fixtures::listDirectory(dir), "OLD.ANS PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT");
}

TEST(Run, BulletinHeldByAnotherProcessIsAnOpenFailure)
{
    TempDir dir;
    dir.write("A.ANS", "ansi of yesterday");
    dir.write("B.TXT", "text of yesterday");
    dir.write("PLORGRAF.CFG", fixtures::configFile("A.ANS", "B.TXT", "C.RIP"));
    // Opening to read is enough, because flock gives an exclusive lock whatever the mode of the
    // descriptor. LOCK_NB makes the call return at once instead of waiting when the lock cannot be
    // had.
    int holder = ::open(dir.file("B.TXT").c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    RunResult r = fixtures::runPlorgraf(dir);
    ::close(holder);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening B.TXT file for Output", "Held by another program") +
                         fixtures::noGameLine(dir.path()));
    EXPECT_EQ(dir.read("A.ANS"), "ansi of yesterday");
    EXPECT_EQ(dir.read("B.TXT"), "text of yesterday");
    EXPECT_FALSE(dir.exists("C.RIP"));
    EXPECT_EQ(fixtures::runPlorgraf(dir).status, 0);

    // The same file named twice: the second open finds it held.
    dir.write("PLORGRAF.CFG", fixtures::configFile("A.ANS", "./A.ANS", "NONE"));
    // The two paths differ as text, so the run has to compare the files they lead to. The reason
    // must name the earlier bulletin instead of blaming another program.
    r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening ./A.ANS file for Output", "./A.ANS names the same file as A.ANS") +
                         fixtures::noGameLine(dir.path()));
}

TEST(Run, BulletinNamingAGameFileOrTheConfigurationIsRefused)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    // A hard link has a name of its own but leads to the same data, so it can be recognised by the
    // file's identity and not by its path.
    ASSERT_EQ(::link(dir.file("PLORIX.MB4").c_str(), dir.file("hardlink").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    // Another name of a game file is refused as the game file it is; a run
    // as root writes no file with two names at all, so that case is the
    // ordinary user's.
    for (const std::string& path : {std::string("PLORIX.SCR"), std::string("./WORDHIGH.DAT"),
                                    std::string("sub/../PALLTIME.DAT"), std::string("hardlink"),
                                    dir.file("PLORGRAF.CFG")}) {
        dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", path, "NONE"));
        if (path == "hardlink" && !fixtures::canRunAsOrdinaryUser()) {
            std::cout << "skipped: the other name of a game file, as root without setpriv\n";
            continue;
        }
        RunResult r = path == "hardlink" ? fixtures::runPlorgrafAsOrdinaryUser(dir) : fixtures::runPlorgraf(dir);
        EXPECT_EQ(r.status, 1) << path;
        const std::string why = path == dir.file("PLORGRAF.CFG") ? " is the configuration file"
                                                                 : " is one of the game's files";
        EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening " + path + " file for Output", path + why));
        for (const fixtures::NamedFile& f : fixtures::sampleScoreFiles())
            EXPECT_TRUE(sameBytes(f.bytes, dir.read(f.name))) << path << " " << f.name;
        EXPECT_EQ(dir.read("PLORGRAF.CFG"), fixtures::configFile("NONE", path, "NONE"));
    }
    // The configuration in another directory than the score files: each
    // directory is looked at for its own files, also for a score file that
    // is not there (told by its directory and name alone).
    ASSERT_EQ(std::remove(dir.file("PLORIX.SCR").c_str()), 0);
    for (const std::string& path : {std::string("PLORIX.SCR"), std::string("sub/OTHER.CFG")}) {
        dir.write("sub/OTHER.CFG", fixtures::configFile("NONE", path, "NONE"));
        // The run starts in the directory of the score files with its configuration in sub, so a
        // check that looked for both in one place would miss one of the two paths.
        RunResult r = fixtures::runPlorgraf(dir, {"sub/OTHER.CFG"});
        EXPECT_EQ(r.status, 1) << path;
        const std::string why = path == "PLORIX.SCR" ? " is one of the game's files" : " is the configuration file";
        EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening " + path + " file for Output", path + why));
        EXPECT_FALSE(dir.exists("PLORIX.SCR"));
    }
}

TEST(Run, WriteFailureIsReportedAndFailsTheRun)
{
    TempDir dir;
    // /dev/full opens like an ordinary file and then fails each write for lack of space, so the
    // run gets past opening and must report an error of writing instead.
    dir.write("PLORGRAF.CFG", fixtures::configFile("/dev/null", "/dev/full", "NONE"));
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Writing /dev/full file for Output", "No space left on device") +
                         fixtures::noGameLine(dir.path()));
    // The messages are there, so the score files were read before the write failed; the run with
    // an empty path stops earlier, without them.
    EXPECT_EQ(r.out, kMessages);
    // A device that takes the bytes is a bulletin like any other.
    dir.write("PLORGRAF.CFG", fixtures::configFile("/dev/null", "/dev/null", "/dev/null"));
    // The same path is accepted three times here: the rule against naming one file twice does not
    // reach this device.
    EXPECT_EQ(fixtures::runPlorgraf(dir).status, 0);
}

TEST(Run, ABulletinOnADeviceIsWrittenALineAtATime)
{
    // Tracing a trivial command tests both that strace is installed and that this system lets it
    // trace, which containers may forbid.
    if (std::system("strace -qq -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace is not installed (Debian: strace) or may not trace here";
    TempDir dir;
    dir.write("PLORGRAF.CFG", fixtures::configFile("/dev/null", "NONE", "NONE"));
    // A sanitizer build's leak check cannot run under strace.
    const std::string command = "cd '" + dir.path() +
                                "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=write "
                                "-e signal=none -o trace " +
                                fixtures::underEmulator(std::string("'") + PLORGRAF_BIN + "'") +
                                " </dev/null >out 2>err";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("err");
    // The byte counts of the writes to the device, in order.
    std::vector<std::size_t> writes;
    std::istringstream trace(dir.read("trace"));
    for (std::string line; std::getline(trace, line);) {
        // Under -f each line starts with the process's number.
        line.erase(0, line.find_first_not_of("0123456789 "));
        const std::size_t fd = line.find('<');
        // Takes just the writes whose descriptor shows /dev/null; those to out and err carry other
        // paths. The byte count is read after the last equals sign, since the written text shown
        // in the line may hold one itself.
        if (line.compare(0, 6, "write(") == 0 && fd != std::string::npos &&
            line.compare(fd, 10, "</dev/null") == 0)
            writes.push_back(std::stoul(line.substr(line.rfind(" = ") + 3)));
    }
    // One for each line, its CR LF included.
    const std::string bulletin = expected::ansiBulletin(fixtures::sampleConfig());
    std::vector<std::size_t> lines;
    // Walks from one CR LF to the next. For ab CR LF c CR LF the ends are found at 2 and 5, which
    // gives lengths of 4 and 3.
    for (std::size_t at = 0, end; (end = bulletin.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(end + 2 - at);
    EXPECT_EQ(writes, lines) << dir.read("trace");
}

}  // namespace

namespace {

using fixtures::sameBytes;
using fixtures::TempDir;

TEST(Samples, ShippedScoreFilesAreTheOnesTheFixtureBuilderMakes)
{
    for (const fixtures::NamedFile& f : fixtures::sampleScoreFiles()) {
        std::ifstream in(std::string(PLORGRAF_SOURCE_DIR) + "/examples/" + f.name, std::ios::binary);
        // The extra parentheses around the first iterator keep the compiler from taking this line
        // for the declaration of a function. A file that cannot be opened reads as empty and so
        // fails the comparison.
        std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(sameBytes(f.bytes, shipped)) << f.name << ": remake with make_samples examples";
    }
    config::ConfigResult c =
        config::loadBulletinConfig(PLORGRAF_SOURCE_DIR "/examples/PLORGRAF.CFG");
    ASSERT_EQ(c.status, config::ConfigStatus::Loaded);
    EXPECT_EQ(c.config.ansiPath, "../build/SCORES.ANS");
    EXPECT_EQ(c.config.ripPath, "../build/SCORES.RIP");
    EXPECT_EQ(c.config.colourNumbers(), fixtures::sampleConfig().colourNumbers());
    EXPECT_EQ(c.config.headerLine, "");
    // As a path NONE turns a bulletin off, but as a footer the loader hands it on as the text it
    // is.
    EXPECT_EQ(c.config.footerLine, "NONE");
}

}  // namespace

namespace {

using fixtures::TempDir;

// What such inputs cost is measured by the benchmark (bench/run.sh).
TEST(Run, HugeInputsGiveTheBulletinsOfTheirFirstParts)
{
    TempDir dir;
    // A list padded to a terabyte (sparse: it takes no disk) is read for
    // its first ten entries only; reading it all would take hours, beyond
    // the test's time limit. Where the file system cannot hold it, a
    // gigabyte.
    dir.write("PLORIX.SCR", fixtures::topTenFile({{"First", 1, 1, 2001, 1, 1}}));
    // The 1 has to be an off_t, because shifting a plain 32-bit int by 40 is undefined. Shifted by
    // 40 it gives a terabyte, by 30 a gigabyte.
    if (::truncate(dir.file("PLORIX.SCR").c_str(), off_t{1} << 40) != 0) {
        ASSERT_EQ(::truncate(dir.file("PLORIX.SCR").c_str(), off_t{1} << 30), 0);
    }
    // Two million comment lines before the settings.
    std::string comments;
    for (int i = 0; i < 2000000; ++i)
        comments += ";\n";
    dir.write("PLORGRAF.CFG", comments + fixtures::configFile("NONE", "S.TXT", "NONE"));
    fixtures::RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    std::string plain = dir.read("S.TXT");
    // The first entry, then nine of the padding's zero entries.
    EXPECT_NE(plain.find("First"), std::string::npos);
    // Ten list rows of 81 bytes add 810 to the 2482 of the rest, 3292 in all. An eleventh row
    // taken from the padding would make it 3373.
    EXPECT_EQ(plain.size(), 2482u + 10 * 81);
}

}  // namespace

namespace {

// A date as CCYYMMDD, in the time zone TZ now names.
std::string dateIn(std::time_t t, bool local)
{
    std::tm parts{};
    if (local)
        localtime_r(&t, &parts);
    else
        gmtime_r(&t, &parts);
    char d[16];
    std::strftime(d, sizeof d, "%Y%m%d", &parts);
    return d;
}

// The SAUCE record's date is the machine's local day, which east or west
// of Greenwich is another day than UTC's for hours of every day: the run
// is made in a time zone whose day differs from UTC's at this hour.
TEST(Run, SauceDateIsTheLocalDay)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "S.TXT", "NONE") + "[plorgraf]\nsauce = yes\n");
    const char* before = std::getenv("TZ");
    const std::string saved = before != nullptr ? before : "";
    std::tm utc{};
    const std::time_t start = std::time(nullptr);
    gmtime_r(&start, &utc);
    // UTC+14 is a day ahead from 10:00 UTC on, UTC-12 a day behind until 12:00.
    setenv("TZ", utc.tm_hour >= 10 ? "PLG-14" : "PLG+12", 1);
    tzset();
    const RunResult r = fixtures::runPlorgraf(dir);
    const std::time_t end = std::time(nullptr);
    const std::string local[2] = {dateIn(start, true), dateIn(end, true)};
    const std::string universal[2] = {dateIn(start, false), dateIn(end, false)};
    if (before != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(local[0], universal[0]);
    const std::string plain = dir.read("S.TXT");
    ASSERT_GE(plain.size(), 128u);
    const std::string date = plain.substr(plain.size() - 128 + 82, 8);
    EXPECT_TRUE(date == local[0] || date == local[1]) << date << " is not the local day " << local[0];
}

}  // namespace
