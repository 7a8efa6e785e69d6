// What becomes of an output, from what the run observed: a table of cases,
// and the rules a run as root and a sticky directory add.
#include "platform/decision.h"

#include <gtest/gtest.h>

namespace {

using platform::Changer;
using platform::Decision;
using platform::FileType;
using platform::ObservedOutput;
using platform::Outcome;
using platform::Owned;
using platform::Why;

// The user every row without the root flag runs as. It must stay nonzero, because zero stands for
// root in both tables.
constexpr unsigned long kBbs = 1000;
// A second ordinary user. It must differ from kBbs, or the rows about another's file would
// describe the run's own file.
constexpr unsigned long kOther = 1001;

// Each row checks the reason as well as the outcome, because the outcome alone does not show which
// rule decided: InPlace is reached for five different reasons, and DirectoryRefuses gives Refuse
// for a free name but InPlace for an existing file.
TEST(Decision, EachOutputsOutcomeAndWhy)
{
    // The values are mode, owner and group. The leading 1 in the octal mode is the sticky bit:
    // anyone may create files here, but only a file's owner, the directory's owner or root may
    // rename or remove one.
    const Owned shared{01777, 0, 0};      // /tmp
    const Owned own{0755, kBbs, kBbs};
    // Same mode as shared, but owned by the run's user, whom the sticky bit does not restrict. So
    // kOther's file is replaced here and written in place in shared.
    const Owned usersSticky{01777, kBbs, kBbs};
    struct Case {
        const char* what;
        FileType type;
        // The count of hard links. Two on a regular file means another name leads to the same
        // contents, which a replacement would leave behind with the old ones. The directory row
        // also has 2 and must still give IsDirectory.
        unsigned long links;
        unsigned long owner;
        Owned directory;
        bool root, ownMount, refusesNewFiles, accessNotCopied;
        Outcome outcome;
        Why why;
    } cases[] = {
        {"a free name", FileType::Missing, 0, 0, own, false, false, false, false, Outcome::New, Why::FreeName},
        {"a free name in a directory refusing files", FileType::Missing, 0, 0, own, false, false, true, false,
         Outcome::Refuse, Why::DirectoryRefuses},
        {"the user's file", FileType::Regular, 1, kBbs, own, false, false, false, false, Outcome::Replace,
         Why::Replaceable},
        {"a file with two names", FileType::Regular, 2, kBbs, own, false, false, false, false, Outcome::InPlace,
         Why::OtherNames},
        {"a file with two names, as root", FileType::Regular, 2, kBbs, own, true, false, false, false,
         Outcome::Refuse, Why::RootRule},
        {"a device with two names, as root", FileType::CharDevice, 2, 0, own, true, false, false, false,
         Outcome::Refuse, Why::RootRule},
        {"a device", FileType::CharDevice, 1, 0, own, false, false, false, false, Outcome::Device, Why::Device},
        {"a bind-mounted file", FileType::Regular, 1, kBbs, own, false, true, false, false, Outcome::InPlace,
         Why::OwnMount},
        {"another's file in /tmp", FileType::Regular, 1, kOther, shared, false, false, false, false,
         Outcome::InPlace, Why::StickyDirectory},
        {"another's file in /tmp, as root", FileType::Regular, 1, kOther, shared, true, false, false, false,
         Outcome::Replace, Why::Replaceable},
        {"the user's own file in /tmp", FileType::Regular, 1, kBbs, shared, false, false, false, false,
         Outcome::Replace, Why::Replaceable},
        {"another's file in the user's own sticky directory", FileType::Regular, 1, kOther, usersSticky, false,
         false, false, false, Outcome::Replace, Why::Replaceable},
        {"a directory refusing new files", FileType::Regular, 1, kBbs, own, false, false, true, false,
         Outcome::InPlace, Why::DirectoryRefuses},
        {"access that cannot be copied", FileType::Regular, 1, kBbs, own, false, false, false, true,
         Outcome::InPlace, Why::AccessNotCopied},
        {"a symbolic link", FileType::SymbolicLink, 1, kBbs, own, false, false, false, false, Outcome::Refuse,
         Why::SymbolicLink},
        {"a directory", FileType::Directory, 2, kBbs, own, false, false, false, false, Outcome::Refuse,
         Why::IsDirectory},
        {"a FIFO", FileType::Other, 1, kBbs, own, false, false, false, false, Outcome::Refuse, Why::Special},
    };
    for (const Case& c : cases) {
        ObservedOutput seen;
        seen.type = c.type;
        seen.links = c.links;
        seen.owner = c.owner;
        seen.directory = c.directory;
        // Both values come from the one root column, so they cannot disagree: true gives user 0,
        // false gives user 1000.
        seen.run = {c.root, c.root ? 0 : kBbs};
        seen.ownMount = c.ownMount;
        seen.directoryRefusesNewFiles = c.refusesNewFiles;
        seen.accessNotCopied = c.accessNotCopied;
        // The observation is filled in by hand, so the root and device rows need neither
        // privileges nor real files.
        const Decision d = platform::decideOutput(seen);
        EXPECT_EQ(d.outcome, c.outcome) << c.what;
        EXPECT_EQ(d.why, c.why) << c.what;
    }
}

// Who besides root could replace a name a run as root looks up: in root's
// sticky /tmp only the name's owner, but a user's own sticky directory is
// that user's whoever owns the name.
TEST(Decision, WhoMayReplaceANameForARunAsRoot)
{
    struct Case {
        const char* what;
        // The write bits name the candidates, and the sticky bit narrows them. 0775 with group 50
        // gives that group; 01777 gives only the name's owner. 01755 lets no one but root write,
        // so owning the name gives kBbs nothing.
        Owned directory;
        unsigned long nameOwner;
        Changer::Kind kind;
        // A group id when the kind is Group, a user id when it is User, and 0 for Nobody and
        // Anyone.
        unsigned long id;
    } cases[] = {
        {"root's 0755", {0755, 0, 0}, kBbs, Changer::Nobody, 0},
        {"root's 0775, group 50", {0775, 0, 50}, 0, Changer::Group, 50},
        {"root's 0777", {0777, 0, 0}, 0, Changer::Anyone, 0},
        {"root's 1777, root's name", {01777, 0, 0}, 0, Changer::Nobody, 0},
        {"root's 1777, bbs's name", {01777, 0, 0}, kBbs, Changer::User, kBbs},
        {"root's 1775, bbs's name", {01775, 0, 50}, kBbs, Changer::User, kBbs},
        {"root's 1755, bbs's name", {01755, 0, 0}, kBbs, Changer::Nobody, 0},
        {"bbs's 1777, root's name", {01777, kBbs, kBbs}, 0, Changer::User, kBbs},
        {"bbs's 0755, root's name", {0755, kBbs, kBbs}, 0, Changer::User, kBbs},
    };
    for (const Case& c : cases) {
        const Changer by = platform::replacerOf(c.directory, c.nameOwner);
        EXPECT_EQ(by.kind, c.kind) << c.what;
        EXPECT_EQ(by.id, c.id) << c.what;
    }
}

}  // namespace
