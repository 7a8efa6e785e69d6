// What a run as root reads of the system's tables: every line of any
// length, and who mounted a FUSE file system from its line of the mount
// table, or that it cannot be told.
#include "fixtures.h"
#include "platform/ownership_posix.h"
#include "platform/system_tables.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

namespace {

using platform::posix::Mounter;

TEST(SystemTables, EveryLineIsHandedOverWhateverItsLength)
{
    fixtures::TempDir dir;
    const std::string longLine(20000, 'x');
    // Lines across the reader's buffer, an empty one, and a last one
    // without its line feed.
    std::vector<std::string> lines = {"short", longLine, "", std::string(8191, 'y'), std::string(8192, 'z')};
    for (int i = 0; i < 3000; ++i)
        lines.push_back("entry " + std::to_string(i));
    lines.push_back("the last, unended");
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    text.pop_back();
    dir.write("table", text);
    std::vector<std::string> seen;
    EXPECT_TRUE(platform::posix::forEachLine(dir.file("table").c_str(), [&](std::string_view line) {
        seen.emplace_back(line);
        return false;
    }));
    EXPECT_EQ(seen, lines);
    // Stopped where the reader says.
    int count = 0;
    platform::posix::forEachLine(dir.file("table").c_str(), [&](std::string_view) { return ++count == 2; });
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(platform::posix::forEachLine(dir.file("missing").c_str(), [](std::string_view) { return false; }));
}

TEST(MountTable, WhoMountedAFuseFileSystemIsToldByItsLine)
{
    const dev_t device = makedev(0, 44);
    const std::string longPoint = "/srv/" + std::string(5000, 'm');
    struct Case {
        std::string line;
        bool mine;
        Mounter::Kind kind;
        unsigned long user;
    } cases[] = {
        {"50 32 0:44 / /mnt rw,nosuid - fuse.bindfs /src rw,user_id=65534,group_id=65534,allow_other", true,
         Mounter::User, 65534},
        {"50 32 0:44 / " + longPoint + " rw shared:7 master:2 - fuse." + std::string(4000, 'x') + " " + longPoint +
             " rw,user_id=1000,group_id=1000",
         true, Mounter::User, 1000},
        {"50 32 0:44 / /mnt rw - fuseblk /dev/loop0 rw,user_id=0,group_id=0,allow_other", true,
         Mounter::ShowsItsOwners, 0},
        // A line of the device that does not say who mounted it.
        {"50 32 0:44 / /mnt rw - fuse.sshfs host: rw,group_id=0", true, Mounter::Unknown, 0},
        {"50 32 0:44 / /mnt rw,user_id=1000", true, Mounter::Unknown, 0},
        {"50 32 0:44 / /mnt rw - fuse src rw,user_id=10x00", true, Mounter::Unknown, 0},
        // Another device's line, or no device at all.
        {"50 32 0:45 / /mnt rw - fuse src rw,user_id=1000", false, Mounter::ShowsItsOwners, 0},
        {"50 32 8:1 / / rw - ext4 /dev/sda1 rw", false, Mounter::ShowsItsOwners, 0},
        {"garbage", false, Mounter::ShowsItsOwners, 0},
        {"", false, Mounter::ShowsItsOwners, 0},
    };
    for (const Case& c : cases) {
        Mounter m;
        EXPECT_EQ(platform::posix::mountLineOf(c.line, device, m), c.mine) << c.line.substr(0, 80);
        if (!c.mine)
            continue;
        EXPECT_EQ(m.kind, c.kind) << c.line.substr(0, 80);
        EXPECT_EQ(m.user, c.user) << c.line.substr(0, 80);
        EXPECT_EQ(m.kind == Mounter::Unknown, !m.why.empty()) << c.line.substr(0, 80);
    }
}

}  // namespace
