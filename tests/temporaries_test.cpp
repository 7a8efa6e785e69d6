// Which names in a bulletin directory the sweep takes for what a killed
// run left: the program's own temporary names, and nothing that merely
// looks like one.
#include "platform/posix_io.h"

#include <gtest/gtest.h>

namespace {

TEST(Temporaries, TheSweepTakesOurNamesAndNoOther)
{
    struct Case {
        const char* name;
        bool ours;
    } cases[] = {
        {".plorgraf-abcdefgh", true},
        {".S.ANS.plorgraf-qwerty", true},   // an earlier version's
        {".plorgraf-abcdefghi", false},     // a letter too many
        {".plorgraf-abcdefgh.bak", false},  // someone's copy of one
        {".plorgraf-abcdefg", false},
        {".plorgraf-ABCDEFGH", false},
        {".plorgraf-abcd3fgh", false},
        {"plorgraf-abcdefgh", false},
        {"keep.plorgraf-abcdef", false},
        {".S.ANS.plorgraf-qwerty.bak", false},
        {".S.ANS.plorgraf-qwert", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::posix::isOurTemporaryName(c.name), c.ours) << c.name;
    // Every name the program makes is one the sweep takes.
    for (int i = 0; i < 1000; ++i) {
        const auto name = platform::posix::newTempName();
        ASSERT_TRUE(platform::posix::isOurTemporaryName(name.c_str())) << name.c_str();
    }
}

}  // namespace
