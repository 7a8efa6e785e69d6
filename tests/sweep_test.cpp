// What a run removes of what killed runs left, through the file system's
// seam: a small directory is read once, however many outputs are in it; a
// large one is not read at all, and the outputs' steady names are looked
// up instead; nothing goes that is not the program's own, nothing while
// another run may be using it, nothing in a check.
#include "memory_file_system.h"
#include "platform/files.h"
#include "platform/sweep.h"
#include "platform/temporaries.h"

#include <gtest/gtest.h>

namespace {

using platform::BulletinFile;
using platform::FileType;
using platform::OpenFor;
using testing_fs::MemoryFileSystem;

std::string steady(const char* target, int attempt)
{
    return platform::steadyTempName(target, attempt).c_str();
}

std::string drawn(const char* six)
{
    return platform::checkedTempName(six).c_str();
}

// Opens S.ANS, S.TXT (both there) and S.RIP (new) in "out", and puts
// them in place: the run's end, or only its opens.
bool run(MemoryFileSystem& fs, OpenFor purpose = OpenFor::Writing)
{
    fs.put("S.ANS", "old ansi");
    fs.put("S.TXT", "old text");
    BulletinFile files[3] = {BulletinFile(fs), BulletinFile(fs), BulletinFile(fs)};
    BulletinFile* list[3] = {&files[0], &files[1], &files[2]};
    const char* paths[3] = {"out/S.ANS", "out/S.TXT", "out/S.RIP"};
    for (int i = 0; i < 3; ++i) {
        if (!list[i]->open(paths[i], list, i, purpose))
            return false;
    }
    if (purpose == OpenFor::Checking)
        return true;
    for (BulletinFile* f : list)
        f->writeAll("new", 3);
    int failed = -1;
    return BulletinFile::putInPlace(list, 3, failed);
}

// What killed runs left, and files that look like it but are not the
// program's own or not for this run's outputs.
struct Planted {
    std::vector<std::string> gone, kept;
};
Planted plant(MemoryFileSystem& fs)
{
    Planted p;
    p.gone = {steady("S.ANS", 0), drawn("abc123"), ".S.ANS.plorgraf-qwerty", ".S.RIP.plorgraf-abcdef"};
    p.kept = {".OLD.ANS.plorgraf-qwerty", ".plorgraf-settings", ".plorgraf-abcdefgh", ".S.TXT.plorgraf-qwert1",
              drawn("theirs"), drawn("second"), drawn("linkab")};
    for (const std::string& name : p.gone)
        fs.put(name, "left");
    for (const std::string& name : p.kept)
        fs.put(name, "not the run's");
    fs.file(drawn("theirs")).owner = MemoryFileSystem::kUser + 1;
    fs.file(drawn("second")).otherNames = 1;
    fs.file(drawn("linkab")).type = FileType::SymbolicLink;
    return p;
}

TEST(Sweep, ASmallDirectoryIsReadOnceForEveryOutputInIt)
{
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        MemoryFileSystem fs;
        fs.hasUnnamedFiles = unnamed;
        const Planted p = plant(fs);
        ASSERT_TRUE(run(fs));
        const MemoryFileSystem::Names now = fs.names();
        for (const std::string& name : p.gone)
            EXPECT_EQ(now.count(name), 0u) << name;
        for (const std::string& name : p.kept)
            EXPECT_EQ(now.count(name), 1u) << name;
        EXPECT_EQ(now.at("S.RIP"), "new");
        EXPECT_EQ(fs.directory().listings, 1);
    }
}

TEST(Sweep, ALargeDirectoryIsNotReadAndTheSteadyNamesAreLookedUp)
{
    MemoryFileSystem fs;
    fs.hasUnnamedFiles = false;
    fs.directory().listingBytes = platform::kListedDirectoryBytes + 1;
    const Planted p = plant(fs);
    // Another user's file under S.TXT's first steady name, and what a
    // killed run left under its second: the new file takes the second.
    fs.put(steady("S.TXT", 0), "theirs");
    fs.file(steady("S.TXT", 0)).owner = MemoryFileSystem::kUser + 1;
    fs.put(steady("S.TXT", 1), "left");
    fs.put("S.ANS", "old ansi");
    fs.put("S.TXT", "old text");
    BulletinFile ansi(fs), text(fs);
    BulletinFile* list[2] = {&ansi, &text};
    ASSERT_TRUE(ansi.open("out/S.ANS", list, 0));
    ASSERT_TRUE(text.open("out/S.TXT", list, 1));
    EXPECT_EQ(fs.names().at(steady("S.ANS", 0)), "");  // the new file, empty so far
    EXPECT_EQ(fs.names().at(steady("S.TXT", 0)), "theirs");
    EXPECT_EQ(fs.names().at(steady("S.TXT", 1)), "");
    ansi.writeAll("new", 3);
    text.writeAll("new", 3);
    int failed = -1;
    ASSERT_TRUE(BulletinFile::putInPlace(list, 2, failed));
    EXPECT_EQ(fs.directory().listings, 0);
    // What can only be found by reading the directory stays.
    const MemoryFileSystem::Names now = fs.names();
    EXPECT_EQ(now.count(drawn("abc123")), 1u);
    EXPECT_EQ(now.count(".S.ANS.plorgraf-qwerty"), 1u);
    EXPECT_EQ(now.count(steady("S.TXT", 1)), 0u);
    EXPECT_EQ(now.at(steady("S.TXT", 0)), "theirs");
    EXPECT_EQ(now.at("S.TXT"), "new");
}

TEST(Sweep, NothingGoesWhileAnotherRunMayUseItNorInACheck)
{
    struct Case {
        const char* what;
        bool locksNothing, unlisted;
        OpenFor purpose;
    } cases[] = {
        {"a directory on a file system that locks none", true, false, OpenFor::Writing},
        {"a directory that can be written but not listed", false, true, OpenFor::Writing},
        {"a check", false, false, OpenFor::Checking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem fs;
        fs.directory().locksNothing = c.locksNothing;
        fs.directory().unlisted = c.unlisted;
        const Planted p = plant(fs);
        ASSERT_TRUE(run(fs, c.purpose));
        const MemoryFileSystem::Names now = fs.names();
        for (const std::string& name : p.gone)
            EXPECT_EQ(now.count(name), 1u) << name;
        EXPECT_EQ(fs.directory().listings, 0);
    }
}

}  // namespace
