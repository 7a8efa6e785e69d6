// Which names in a bulletin directory the sweep takes for what a killed
// run left: the program's own temporary names, and an earlier version's
// for the bulletin at hand; nothing that merely looks like one.
#include "platform/posix_io.h"
#include "platform/temporaries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// ".plorgraf-", six drawn characters and their two check characters
// (FNV-1a of the six, mod 1,296, as two of a-z0-9), computed here.
std::string tempName(const std::string& six)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint32_t h = 2166136261u;
    for (char c : six)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    h %= 1296;
    return ".plorgraf-" + six + alphabet[h / 36] + alphabet[h % 36];
}

TEST(Temporaries, TheSweepTakesOurNamesAndNoOther)
{
    const std::string ours = tempName("abc123");
    struct Case {
        std::string name;
        bool ours;
    } cases[] = {
        {ours, true},
        {tempName("zz9z00"), true},
        {".plorgraf-abcdefgh", false},  // no check characters
        {".plorgraf-abcdefghi", false},
        {".plorgraf-abcdefgh.bak", false},
        {ours + ".bak", false},
        {ours.substr(0, ours.size() - 1), false},
        {".plorgraf-ABC123" + ours.substr(ours.size() - 2), false},
        {".plorgraf-settings", false},
        {ours.substr(1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::isTempName(c.name.c_str()), c.ours) << c.name;
    // Every name the program makes is one the sweep takes.
    for (int i = 0; i < 1000; ++i) {
        const auto name = platform::posix::newTempName();
        ASSERT_TRUE(platform::isTempName(name.c_str())) << name.c_str();
    }
}

// An output's steady names are the program's own, the same on every call,
// and differ from attempt to attempt and from output to output.
TEST(Temporaries, SteadyNamesAreTheProgramsOwnAndTheSameEveryTime)
{
    std::set<std::string> seen;
    for (const char* target : {"S.ANS", "S.TXT", "SCORES1.UTF8ANS", "index.html"}) {
        for (int attempt = 0; attempt < platform::kSteadyTempNames; ++attempt) {
            const std::string name = platform::steadyTempName(target, attempt).c_str();
            EXPECT_TRUE(platform::isTempName(name.c_str())) << name;
            EXPECT_EQ(name, platform::steadyTempName(target, attempt).c_str());
            EXPECT_TRUE(seen.insert(name).second) << name << " twice";
        }
    }
}

TEST(Temporaries, AnEarlierVersionsNameOnlyForItsOwnBulletin)
{
    struct Case {
        const char* name;
        const char* bulletin;
        bool ours;
    } cases[] = {
        {".S.ANS.plorgraf-qwerty", "S.ANS", true},
        {".S.ANS.plorgraf-qwerty", "S.TXT", false},
        {".S.ANS.plorgraf-qwert1", "S.ANS", false},
        {".S.ANS.plorgraf-qwerty.bak", "S.ANS", false},
        {".S.ANS.plorgraf-qwert", "S.ANS", false},
        {"S.ANS.plorgraf-qwerty", "S.ANS", false},
        {".OLD.ANS.plorgraf-qwerty", "S.ANS", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::isEarlierTempName(c.name, c.bulletin), c.ours) << c.name << " for " << c.bulletin;
}

}  // namespace
