// A run's outputs opened and put in place end to end through the file
// system's seam, with a failure, a stop or a power cut at every step: a
// failure leaves the old set (or, from the directory's sync on, the new
// one, told); a stop leaves one whole set; a power cut leaves every name
// whole on the disk, the old bulletin or the new one; and once the run
// says it is done, a power cut keeps the new set. Nothing of the run's is
// left open, held or named after it.
#include "memory_file_system.h"
#include "start_mask.h"
#include "platform/files.h"
#include "platform/temporaries.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>

namespace {

using platform::BulletinFile;
using testing_fs::MemoryFileSystem;
using Names = MemoryFileSystem::Names;

// Two bulletins replaced, one made where there was none, one written in
// place (it has a second name), and a file of someone else's beside them;
// what an earlier version left for one of them is swept.
const char* const kPaths[] = {"out/S.ANS", "out/S.TXT", "out/S.RIP", "out/O.ANS"};
const char* const kNew[] = {"new ansi", "new text", "new rip", "new other"};
const Names kOldSet = {{"S.ANS", "old ansi"}, {"S.TXT", "old text"}, {"O.ANS", "old other"}, {"KEEP", "not ours"}};
const Names kNewSet = {
    {"S.ANS", "new ansi"}, {"S.TXT", "new text"}, {"S.RIP", "new rip"}, {"O.ANS", "new other"}, {"KEEP", "not ours"}};
const char kEarlier[] = ".S.TXT.plorgraf-qwerty";

void putOldSet(MemoryFileSystem& fs)
{
    for (const auto& [name, bytes] : kOldSet)
        fs.put(name, bytes);
    fs.file("O.ANS").otherNames = 1;
    fs.put(kEarlier, "an earlier version's new file");
}

// The directory without what an earlier version left (whether it is gone
// yet depends on the step a run stopped at), and without the old files a
// power cut may bring back under temporary names, which the next run
// removes.
Names bulletins(Names names)
{
    names.erase(kEarlier);
    for (auto n = names.begin(); n != names.end();)
        n = n->first.rfind(".plorgraf-", 0) == 0 ? names.erase(n) : std::next(n);
    return names;
}

bool anythingOfOurs(const Names& names)
{
    for (const auto& entry : names) {
        if (entry.first.rfind(".plorgraf-", 0) == 0)
            return true;
    }
    return false;
}

// A run's end: open every output, write each, put them in place. False
// when anything failed.
bool run(MemoryFileSystem& fs)
{
    BulletinFile files[4] = {BulletinFile(fs), BulletinFile(fs), BulletinFile(fs), BulletinFile(fs)};
    BulletinFile* list[4] = {&files[0], &files[1], &files[2], &files[3]};
    bool opened = true;
    for (int i = 0; i < 4 && opened; ++i)
        opened = list[i]->open(kPaths[i], list, i);
    if (opened) {
        for (int i = 0; i < 4; ++i)
            list[i]->writeAll(kNew[i], std::strlen(kNew[i]));
    }
    int failed = -1;
    const bool done = opened && BulletinFile::putInPlace(list, 4, failed);
    for (BulletinFile* f : list)
        f->discard();
    fs.signalsReleased();
    return done;
}

// Each name holds a whole file: the old one or the new.
::testing::AssertionResult eachNameWhole(const Names& state)
{
    for (const auto& [name, bytes] : state) {
        if (name.rfind(".plorgraf-", 0) == 0 || name == kEarlier)
            continue;
        const auto old = kOldSet.find(name);
        const auto fresh = kNewSet.find(name);
        const bool isOld = old != kOldSet.end() && old->second == bytes;
        const bool isNew = fresh != kNewSet.end() && fresh->second == bytes;
        if (!isOld && !isNew)
            return ::testing::AssertionFailure() << name << " holds \"" << bytes << "\" on the disk";
    }
    for (const auto& [name, bytes] : kOldSet) {
        if (state.count(name) == 0)
            return ::testing::AssertionFailure() << name << " is gone from the disk";
    }
    return ::testing::AssertionSuccess();
}

// Each case starts with the commit tests' mask (start_mask.h) and checks
// that each run puts it back.
class OpenAndCommit : public ::testing::TestWithParam<std::pair<bool, bool>> {
protected:
    bool maskAsAtStart() const { return mask_.asAtStart(); }

    // A fresh host as the parameters make it: unnamed new files or not,
    // names that can be swapped or not.
    void prepare(MemoryFileSystem& fs) const
    {
        fs.hasUnnamedFiles = GetParam().first;
        fs.swapsNames = GetParam().second;
        putOldSet(fs);
    }

    // After any run: nothing of it open, held, listed or named.
    void nothingLeft(const MemoryFileSystem& fs) const
    {
        EXPECT_EQ(fs.openHandles(), 1u);  // the test's own handle on "out"
        EXPECT_EQ(fs.heldLocks(), 0u);
        EXPECT_EQ(platform::listedTemporaries(), 0u);
        EXPECT_FALSE(anythingOfOurs(fs.names()));
        EXPECT_TRUE(maskAsAtStart());
    }

    // The steps of a run that fails nowhere.
    std::vector<std::string> stepsOfARun() const
    {
        MemoryFileSystem fs;
        prepare(fs);
        EXPECT_TRUE(run(fs));
        EXPECT_EQ(fs.names(), kNewSet);
        nothingLeft(fs);
        for (std::size_t s = 0; s < fs.log.size(); ++s) {
            const std::string& what = fs.log[s];
            if (what == "link" || what == "close" || what == "rename" || what == "sync directory" ||
                what == "rewrite") {
                EXPECT_TRUE(fs.heldAt[s]) << what << " at step " << s + 1 << " with the stop signals free";
            }
        }
        return fs.log;
    }

    fixtures::StartMask mask_;
};

TEST_P(OpenAndCommit, AFailureAtAnyStepLeavesTheOldSetOrTellsTheNewOne)
{
    const std::vector<std::string> log = stepsOfARun();
    Names renamedOnly = kNewSet;
    renamedOnly["O.ANS"] = "old other";
    int renames = 0;
    for (std::size_t k = 1; k <= log.size(); ++k) {
        const std::string& step = log[k - 1];
        SCOPED_TRACE(step + " (step " + std::to_string(k) + ") fails");
        MemoryFileSystem fs;
        prepare(fs);
        fs.failAt = static_cast<int>(k);
        const bool done = run(fs);
        // The directory's listing is the sweep's: without it the run goes
        // on. From the directory's sync on, every name has changed. Where
        // names cannot be swapped, a rename over an old file cannot be
        // undone: the outputs renamed before a failed one stay new.
        EXPECT_EQ(done, step == "list");
        Names want = step == "list" || step == "sync directory" ? kNewSet
                     : step == "rewrite"                        ? renamedOnly
                                                                : kOldSet;
        if (step == "rename" && !fs.swapsNames) {
            for (int r = 0; r < renames; ++r)
                want[kPaths[r] + 4] = kNew[r];
        }
        renames += step == "rename";
        EXPECT_EQ(bulletins(fs.names()), want);
        nothingLeft(fs);
    }
}

TEST_P(OpenAndCommit, AStopAtAnyStepLeavesOneWholeSet)
{
    const std::vector<std::string> log = stepsOfARun();
    std::size_t firstNaming = 0;
    while (log[firstNaming] != "link" && log[firstNaming] != "close")
        ++firstNaming;
    for (std::size_t k = 1; k <= log.size(); ++k) {
        SCOPED_TRACE("a stop at " + log[k - 1] + " (step " + std::to_string(k) + ")");
        MemoryFileSystem fs;
        prepare(fs);
        fs.stopAt = static_cast<int>(k);
        run(fs);
        ASSERT_TRUE(fs.stopped);
        // A stop from the first naming on waits for the end.
        EXPECT_EQ(bulletins(fs.atStop), k > firstNaming ? kNewSet : kOldSet);
        EXPECT_FALSE(anythingOfOurs(fs.atStop));
        EXPECT_EQ(platform::listedTemporaries(), 0u);
        EXPECT_TRUE(maskAsAtStart());
    }
}

TEST_P(OpenAndCommit, APowerCutAtAnyStepLeavesEveryBulletinWholeOnTheDisk)
{
    const std::vector<std::string> log = stepsOfARun();
    for (std::size_t k = 1; k <= log.size(); ++k) {
        SCOPED_TRACE("the power goes at " + log[k - 1] + " (step " + std::to_string(k) + ")");
        MemoryFileSystem fs;
        prepare(fs);
        fs.cutAt = static_cast<int>(k);
        run(fs);
        ASSERT_FALSE(fs.afterCut.empty());
        for (std::size_t s = 0; s < fs.afterCut.size(); ++s)
            EXPECT_TRUE(eachNameWhole(fs.afterCut[s])) << "with " << s << " of the directory's changes kept";
    }
}

TEST_P(OpenAndCommit, ARunThatIsDoneKeepsTheNewSetThroughAPowerCut)
{
    MemoryFileSystem fs;
    prepare(fs);
    ASSERT_TRUE(run(fs));
    const std::vector<Names> states = fs.statesAfterACut();
    for (std::size_t s = 0; s < states.size(); ++s)
        EXPECT_EQ(bulletins(states[s]), kNewSet) << "with " << s << " of the directory's changes kept";
}

// A file of the run's that cannot be removed (an old file swapped out, a
// new one that could not get the old one's access) stays, and the output
// it was for names it, with its directory and the reason, in the line the
// run shows the operator: every such file, once.
TEST_P(OpenAndCommit, WhatARemovalCouldNotRemoveIsNamedByItsOutput)
{
    const std::string said = " could not be removed (Input/output error): a file this run left, which no caller "
                             "reads; a run of its owner's in that directory removes it";
    for (bool refusesAccess : {false, true}) {
        SCOPED_TRACE(refusesAccess ? "new files that cannot get the old ones' access" : "every new file in place");
        MemoryFileSystem fs;
        prepare(fs);
        fs.failRemoves = true;
        fs.refusesAccess = refusesAccess;
        BulletinFile files[4] = {BulletinFile(fs), BulletinFile(fs), BulletinFile(fs), BulletinFile(fs)};
        BulletinFile* list[4] = {&files[0], &files[1], &files[2], &files[3]};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(list[i]->open(kPaths[i], list, i)) << list[i]->error();
            ASSERT_TRUE(list[i]->writeAll(kNew[i], std::strlen(kNew[i])));
        }
        int failed = -1;
        ASSERT_TRUE(BulletinFile::putInPlace(list, 4, failed)) << list[failed]->error();
        fs.signalsReleased();
        const Names now = fs.names();
        EXPECT_EQ(bulletins(now), kNewSet);
        std::set<std::string> named, left;
        for (const BulletinFile& f : files) {
            const std::string line(f.leftover().view());
            if (line.empty())
                continue;
            ASSERT_EQ(line.rfind("out/", 0), 0u) << line;
            const std::string name = line.substr(4, line.find(' ') - 4);
            EXPECT_EQ(line.substr(4 + name.size()), said);
            EXPECT_TRUE(named.insert(name).second) << name << " named twice";
        }
        for (const auto& entry : now) {
            if (entry.first.rfind(".plorgraf-", 0) == 0)
                left.insert(entry.first);
        }
        EXPECT_EQ(named, left);
        // The two replaced bulletins leave one file each: the old one
        // swapped out, or the new one that went unused.
        const bool leaves = refusesAccess ? !fs.hasUnnamedFiles : fs.swapsNames;
        EXPECT_EQ(named.size(), leaves ? 2u : 0u);
    }
}

std::string hostName(const ::testing::TestParamInfo<std::pair<bool, bool>>& info)
{
    return std::string(info.param.first ? "UnnamedFiles" : "NamedFiles") + (info.param.second ? "Swaps" : "Renames");
}

INSTANTIATE_TEST_SUITE_P(Hosts, OpenAndCommit,
                         ::testing::Values(std::make_pair(true, true), std::make_pair(false, true),
                                           std::make_pair(true, false), std::make_pair(false, false)),
                         hostName);

}  // namespace
