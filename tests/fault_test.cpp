// Files that are not what they should be: the run reports them and goes on,
// or fails cleanly, and never loses a bulletin.
#include "fixtures.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fixtures::RunResult;
using fixtures::TempDir;

TEST(Faults, BulletinInsideARegularFileIsAnOpenFailure)
{
    TempDir dir;
    dir.write("notadir", "x");
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "notadir/S.TXT", "NONE"));
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening notadir/S.TXT file for Output", "Not a directory") +
                         fixtures::noGameLine(dir.path()));
    EXPECT_EQ(dir.read("notadir"), "x");
}

TEST(Faults, BulletinThatMayNotBeWrittenIsAnOpenFailure)
{
    // Permission bits do not stop root, so as root the program runs as
    // nobody for this test.
    std::string runAs;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv (util-linux) to drop privileges";
        runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    dir.write("PLORGRAF.CFG", fixtures::configFile("OLD.ANS", "NONE", "NONE"));
    dir.write("OLD.ANS", "the bulletin of yesterday");
    ASSERT_EQ(chmod(dir.file("OLD.ANS").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.file("PLORGRAF.CFG").c_str(), 0444), 0);
    // A copy of the program inside the directory, so that nobody can run
    // it wherever the build tree lies.
    ASSERT_EQ(std::system(("cp '" PLORGRAF_BIN "' '" + dir.file("plorgraf") + "'").c_str()), 0);
    std::string command = "cd '" + dir.path() + "' && " + runAs +
                          fixtures::underEmulator("./plorgraf") + " </dev/null >/dev/null 2>'" +
                          dir.path() + "/err'";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(dir.read("err"), fixtures::fatalLine("Error Opening OLD.ANS file for Output", "Permission denied") +
                                   fixtures::noGameLine(dir.path()));
    EXPECT_EQ(dir.read("OLD.ANS"), "the bulletin of yesterday");
}

TEST(Faults, ScoreFilesThatAreNotRegularFilesCountAsMissing)
{
    TempDir dir;
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "S.TXT", "NONE"));
    ASSERT_EQ(fixtures::runPlorgraf(dir).status, 0);
    const std::string withoutScores = dir.read("S.TXT");

    // A text somebody wants published, reached through a link; a directory;
    // a FIFO whose writer never writes; a device that never ends.
    dir.write("secret", "SECRET=do-not-publish" + std::string(200, 'x'));
    ASSERT_EQ(symlink(dir.file("secret").c_str(), dir.file("PLORIX.MB4").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("PALLTIME.DAT").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.file("PLORIX.SCR").c_str(), 0644), 0);
    int idleWriter = ::open(dir.file("PLORIX.SCR").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(idleWriter, 0);
    ASSERT_EQ(symlink("/dev/zero", dir.file("WORDHIGH.DAT").c_str()), 0);

    // A run that waited for the FIFO's writer would never end: the test's
    // time limit (tests/CMakeLists.txt) ends it as a failure.
    RunResult r = fixtures::runPlorgraf(dir);
    ::close(idleWriter);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "\nError Opening Score Data File PLORIX.MB4\n"
              "\nError Opening Score Data File PALLTIME.DAT\n"
              "\nError Opening Score Data File PLORIX.SCR\n"
              "\nError Opening Score Data File WORDHIGH.DAT\n");
    EXPECT_TRUE(fixtures::sameBytes(withoutScores, dir.read("S.TXT")));
}

// The descriptors this process has open.
int openDescriptors()
{
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    for (struct dirent* e; d != nullptr && (e = readdir(d)) != nullptr;)
        n += e->d_name[0] != '.';
    if (d != nullptr)
        closedir(d);
    return n;
}

TEST(Faults, ARefusedScoreFileLeavesNoDescriptorOpen)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("DIRECTORY").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.file("FIFO").c_str(), 0644), 0);
    int idleWriter = ::open(dir.file("FIFO").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(idleWriter, 0);
    ASSERT_EQ(symlink("/dev/null", dir.file("LINK").c_str()), 0);
    dir.write("HELD", "x");
    platform::InputFile holder;
    ASSERT_TRUE(holder.open(dir.file("HELD").c_str(), platform::Sharing::DenyReadWrite));
    const int before = openDescriptors();
    ASSERT_GT(before, 0);
    // A directory, a FIFO and a device are opened before they are refused;
    // a link is refused by the open itself; a held file after its lock.
    for (const char* name : {"DIRECTORY", "FIFO", "HELD", "LINK", "MISSING"}) {
        platform::InputFile file;
        const platform::Sharing sharing =
            std::string(name) == "HELD" ? platform::Sharing::DenyReadWrite : platform::Sharing::DenyNone;
        EXPECT_FALSE(file.open(dir.file(name).c_str(), sharing, platform::Accept::RegularFileOnly)) << name;
        EXPECT_EQ(openDescriptors(), before) << name;
    }
    platform::InputFile device;
    EXPECT_FALSE(device.open("/dev/null", platform::Sharing::DenyNone, platform::Accept::RegularFileOnly));
    EXPECT_EQ(openDescriptors(), before) << "/dev/null";
    ::close(idleWriter);
}

TEST(Faults, ScoreFileThatVanishesOrIsLockedBetweenRuns)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "S.TXT", "NONE"));
    ASSERT_EQ(fixtures::runPlorgraf(dir).out, "");
    const std::string full = dir.read("S.TXT");

    ASSERT_EQ(unlink(dir.file("WORDHIGH.DAT").c_str()), 0);
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\nError Opening Score Data File WORDHIGH.DAT\n");
    EXPECT_EQ(dir.read("S.TXT").size(), full.size() - 10 * 80);

    int holder = ::open(dir.file("PALLTIME.DAT").c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    r = fixtures::runPlorgraf(dir);
    ::close(holder);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "\nError Opening Score Data File PALLTIME.DAT\n"
              "\nError Opening Score Data File WORDHIGH.DAT\n");
    EXPECT_NE(dir.read("S.TXT").find("NoOneYet"), std::string::npos);
}

}  // namespace
