// When two places are one file: the same directory and name, spelt in
// another case, or the same existing file.
#include "platform/files.h"

#include <gtest/gtest.h>

namespace {

platform::FilePlace place(const char* name, bool foldsCase, std::uint64_t file = 0, bool drops = false)
{
    platform::FilePlace p;
    p.valid = true;
    p.device = 1;
    p.inode = 2;
    p.name = name;
    p.foldsCase = foldsCase;
    p.dropsTrailingBlanksAndDots = drops;
    p.exists = file != 0;
    p.fileDevice = 1;
    p.fileInode = file;
    return p;
}

TEST(Places, NamesAreComparedAsTheDirectoryComparesThem)
{
    struct Case {
        const char* a;
        const char* b;
        bool aFolds, bFolds, same;
    } cases[] = {
        {"S.ANS", "S.ANS", false, false, true},
        {"S.ANS", "s.ans", false, false, true},     // as DOS took them, on every file system
        {"S.ANS", "s.ans", true, true, true},
        {"PLORIX.SCR", "plorix.scr", true, false, true},   // a game file's place, looked at by path
        {"S.ANS", "S.ANS.", true, true, false},
        {"S\xC4.ANS", "S\xE4.ANS", true, true, false},      // only A to Z fold
        {"S.ANZ", "s.ans", true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::samePlace(place(c.a, c.aFolds), place(c.b, c.bFolds)), c.same)
            << c.a << " / " << c.b;
    }
}

TEST(Places, WindowsNamesLoseTheirTrailingBlanksAndDots)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"NEW.ANS", "new.ans ", true},
        {"NEW.ANS", "NEW.ANS.", true},
        {"NEW.ANS", "new.ans. .  ..", true},
        {"NEW", "new.", true},
        {"NEW.ANS", " NEW.ANS", false},       // only the end
        {"NEW.ANS", "NEW .ANS", false},
        {"NEW.ANS", "NEW.ANS_", false},
        {".", "..", false},                   // the directory and its parent
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::samePlace(place(c.a, true, 0, true), place(c.b, true, 0, true)), c.same)
            << '"' << c.a << "\" / \"" << c.b << '"';
        // One Windows place is enough: a game file's place, looked at by path.
        EXPECT_EQ(platform::samePlace(place(c.a, true, 0, true), place(c.b, false)), c.same) << c.a;
    }
}

TEST(Places, OneExistingFileUnderTwoNamesIsOne)
{
    EXPECT_TRUE(platform::samePlace(place("A", false, 7), place("B", false, 7)));
    EXPECT_FALSE(platform::samePlace(place("A", false, 7), place("B", false, 8)));
    platform::FilePlace elsewhere = place("S.ANS", true);
    elsewhere.inode = 3;
    EXPECT_FALSE(platform::samePlace(place("S.ANS", true), elsewhere));
    EXPECT_FALSE(platform::samePlace(place("S.ANS", true), platform::FilePlace()));
}

}  // namespace
