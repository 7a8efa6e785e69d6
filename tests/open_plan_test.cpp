// The open of an output through the file system's seam: each thing the
// host can be (the file, its directory, its mount, who holds them, who the
// run is) against what the open makes of it and why, as a table; the hold
// on a directory shared by the outputs in it, however it is named; and
// what a check leaves (nothing made, no lock taken: who holds one is
// asked instead).
#include "memory_file_system.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

using platform::BulletinFile;
using platform::FileType;
using platform::OpenFor;
using platform::Why;
using testing_fs::MemoryFileSystem;

enum class Got { New, Replaced, InPlace, Device, Refused };

Got kindOf(const BulletinFile& f)
{
    if (!f.isOpen())
        return Got::Refused;
    if (f.isCharDevice())
        return Got::Device;
    if (f.writtenInPlace())
        return Got::InPlace;
    return f.place().exists ? Got::Replaced : Got::New;
}

const char* nameOf(Got g)
{
    switch (g) {
    case Got::New: return "new";
    case Got::Replaced: return "replaced";
    case Got::InPlace: return "in place";
    case Got::Device: return "device";
    case Got::Refused: return "refused";
    }
    return "?";
}

// The old bulletin of most cases, in the directory "out".
void oldBulletin(MemoryFileSystem& fs)
{
    fs.put("S.ANS", "old");
}

TEST(OpenPlan, EachHostObservationAgainstWhatTheOpenMakesOfIt)
{
    using Setup = std::function<void(MemoryFileSystem&)>;
    const auto with = [](Setup first, Setup then) {
        return [=](MemoryFileSystem& fs) {
            first(fs);
            then(fs);
        };
    };
    struct Case {
        const char* what;
        Setup setup;
        OpenFor purpose;
        Got got;
        Why why;            // for Got::InPlace
        std::string error;  // for Got::Refused
        int code;           // the error number told with it
        std::size_t locks;  // held once it is open
    };
    const Setup none = [](MemoryFileSystem&) {};
    const OpenFor W = OpenFor::Writing, C = OpenFor::Checking;
    const Case cases[] = {
        {"a free name", none, W, Got::New, {}, "", 0, 1},
        {"a free name, the directory refusing new files",
         [](MemoryFileSystem& fs) { fs.directory().refusesNewFiles = true; }, W, Got::Refused, {},
         "the directory out refuses new files: Permission denied", 0, 0},
        {"the user's own file", oldBulletin, W, Got::Replaced, {}, "", 0, 2},
        {"a file with two names",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").otherNames = 1; }), W, Got::InPlace,
         Why::OtherNames, "", 0, 2},
        {"a file with two names, as root",
         with(oldBulletin,
              [](MemoryFileSystem& fs) {
                  fs.file("S.ANS").otherNames = 1;
                  fs.runAs = {true, 0};
              }),
         W, Got::Refused, {}, "out/S.ANS has 2 names; a run as root writes no file that has other names", 0, 0},
        {"a character device, never locked",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").type = FileType::CharDevice; }), W,
         Got::Device, {}, "", 0, 0},
        {"a mount point of its own",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").mountRoot = true; }), W, Got::InPlace,
         Why::OwnMount, "", 0, 2},
        {"a file on another file system than its directory",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").otherDevice = true; }), W, Got::InPlace,
         Why::OwnMount, "", 0, 2},
        {"another user's file in a sticky directory of root's",
         with(oldBulletin,
              [](MemoryFileSystem& fs) {
                  fs.directory().owned = {01777, 0, 0};
                  fs.file("S.ANS").owner = 1001;
              }),
         W, Got::InPlace, Why::StickyDirectory, "", 0, 2},
        {"a directory refusing new files",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.directory().refusesNewFiles = true; }), W, Got::InPlace,
         Why::DirectoryRefuses, "", 0, 2},
        {"a new file that cannot get the old one's access",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.refusesAccess = true; }), W, Got::InPlace,
         Why::AccessNotCopied, "", 0, 2},
        {"a symbolic link",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").type = FileType::SymbolicLink; }), W,
         Got::Refused, {}, "out/S.ANS is a symbolic link; name the file itself", 0, 0},
        {"a directory", with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").type = FileType::Directory; }),
         W, Got::Refused, {}, "Is a directory", EISDIR, 0},
        {"a FIFO", with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").type = FileType::Other; }), W,
         Got::Refused, {}, "out/S.ANS is neither a regular file nor a device", 0, 0},
        {"a file that may not be written",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").writable = false; }), W, Got::Refused, {},
         "Permission denied", EACCES, 0},
        {"a directory another run holds", with(oldBulletin, [](MemoryFileSystem& fs) { fs.directory().held = true; }),
         W, Got::Refused, {}, "Held by another program", 0, 0},
        {"a file another program holds", with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").held = true; }),
         W, Got::Refused, {}, "Held by another program", 0, 0},
        {"a directory on a file system that locks none",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.directory().locksNothing = true; }), W, Got::Replaced, {},
         "", 0, 1},
        {"a directory that can be written but not listed",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.directory().unlisted = true; }), W, Got::Replaced, {}, "",
         0, 1},
        {"another file put in its place between the look and the open",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.replacedBeforeOpen = "S.ANS"; }), W, Got::Refused, {},
         "another program put a new file in its place at this moment; run again", 0, 0},
        {"a link put in its place between the look and the open",
         with(oldBulletin,
              [](MemoryFileSystem& fs) {
                  fs.replacedBeforeOpen = "S.ANS";
                  fs.replacedWith = FileType::SymbolicLink;
              }),
         W, Got::Refused, {}, "out/S.ANS is a symbolic link; name the file itself", 0, 0},
        {"a check of the user's own file: nothing made or held", oldBulletin, C, Got::Replaced, {}, "", 0, 0},
        {"a check of a free name", none, C, Got::New, {}, "", 0, 0},
        {"a check of a free name, the directory refusing new files",
         [](MemoryFileSystem& fs) { fs.directory().refusesNewFiles = true; }, C, Got::Refused, {},
         "the directory out refuses new files: Permission denied", 0, 0},
        {"a check of a file with two names",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").otherNames = 1; }), C, Got::InPlace,
         Why::OtherNames, "", 0, 0},
        {"a check of a file another program holds",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.file("S.ANS").held = true; }), C, Got::Refused, {},
         "Held by another program", 0, 0},
        {"a check of a directory another run holds",
         with(oldBulletin, [](MemoryFileSystem& fs) { fs.directory().held = true; }), C, Got::Refused, {},
         "Held by another program", 0, 0},
        {"a check of a free name in a directory another run holds",
         [](MemoryFileSystem& fs) { fs.directory().held = true; }, C, Got::Refused, {}, "Held by another program",
         0, 0},
        // Where the host cannot tell who holds a lock, a check tells none
        // (and takes none to find out).
        {"a check of a held file and directory, the table of locks unreadable",
         with(oldBulletin,
              [](MemoryFileSystem& fs) {
                  fs.file("S.ANS").held = true;
                  fs.directory().held = true;
                  fs.lockTableReadable = false;
              }),
         C, Got::Replaced, {}, "", 0, 0},
        {"a check of a directory that can be written but not listed, held: not asked",
         with(oldBulletin,
              [](MemoryFileSystem& fs) {
                  fs.directory().unlisted = true;
                  fs.directory().held = true;
              }),
         C, Got::Replaced, {}, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem fs;
        c.setup(fs);
        const MemoryFileSystem::Names before = fs.names();
        BulletinFile file(fs);
        const bool opened = file.open("out/S.ANS", nullptr, 0, c.purpose);
        EXPECT_EQ(opened, c.got != Got::Refused);
        EXPECT_STREQ(nameOf(kindOf(file)), nameOf(c.got));
        if (c.got == Got::InPlace) {
            EXPECT_EQ(file.whyInPlace(), c.why);
        }
        EXPECT_EQ(file.error().view(), c.error);
        EXPECT_EQ(file.errorCode(), c.code);
        EXPECT_EQ(fs.heldLocks(), c.locks);
        // A check makes no file and takes no lock, not even for a moment
        // (a run then would find the file held); a refusal leaves nothing
        // of the run's.
        if (c.purpose == C) {
            for (const std::string& step : fs.log) {
                EXPECT_NE(step, "make");
                EXPECT_NE(step, "lock");
            }
            // Nor does it keep the file open: only its directory.
            EXPECT_EQ(fs.openHandles(), opened ? 2u : 1u);
        }
        file.discard();
        EXPECT_EQ(fs.openHandles(), 1u);  // the test's own handle on "out"
        EXPECT_EQ(fs.heldLocks(), 0u);
        // (Another program changed the directory in two cases.)
        if (fs.replacedBeforeOpen.empty()) {
            EXPECT_EQ(fs.names(), before);
        }
    }
}

TEST(OpenPlan, PathsThatNameNoFile)
{
    struct Case {
        const char* path;
        std::string error;
        int code;
    } cases[] = {
        {"", "No such file or directory", ENOENT},
        {"out/", "Is a directory", EISDIR},
        {"out/..", "Is a directory", EISDIR},
        {"gone/S.ANS", "No such file or directory", ENOENT},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        BulletinFile file(fs);
        EXPECT_FALSE(file.open(c.path)) << c.path;
        EXPECT_EQ(file.error().view(), c.error) << c.path;
        EXPECT_EQ(file.errorCode(), c.code) << c.path;
        EXPECT_EQ(fs.openHandles(), 1u) << c.path;
    }
}

// The outputs of one directory hold it once: one open of it for each way
// it is named, one lock, one sync; a second lock through a handle of its
// own would be refused by the file system (as flock refuses it).
TEST(OpenPlan, OutputsInOneDirectoryShareItsHoldHoweverItIsNamed)
{
    MemoryFileSystem fs;
    fs.hasUnnamedFiles = false;
    fs.addDirectory({"bul", "./bul"});
    BulletinFile a(fs), b(fs), c(fs);
    BulletinFile* files[] = {&a, &b, &c};
    ASSERT_TRUE(a.open("bul/A.ANS", files, 0)) << a.error();
    ASSERT_TRUE(b.open("bul/B.ANS", files, 1)) << b.error();
    ASSERT_TRUE(c.open("./bul/C.ANS", files, 2)) << c.error();
    int opens = 0, locks = 0;
    for (const std::string& step : fs.log) {
        opens += step == "open directory";
        locks += step == "lock";
    }
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(fs.heldLocks(), 1u);
    for (BulletinFile* f : files)
        ASSERT_TRUE(f->writeAll("new", 3));
    int failed = -1;
    ASSERT_TRUE(BulletinFile::putInPlace(files, 3, failed)) << files[failed]->error();
    int syncs = 0;
    for (const std::string& step : fs.log)
        syncs += step == "sync directory";
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(fs.directory(1).names.size(), 3u);
    EXPECT_EQ(fs.openHandles(), 1u);
    EXPECT_EQ(fs.heldLocks(), 0u);
}

}  // namespace
