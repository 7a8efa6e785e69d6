// The commit of a run's outputs, through the file system's seam: a failure
// or a stop at any step of any output leaves one whole set, the old one
// until every new file has its name; the stopping signals are held while
// names change and the mask is put back on every path; the stop handler's
// list holds every named new file, however many.
#include "memory_file_system.h"
#include "start_mask.h"
#include "platform/commit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

using platform::Replacement;
using testing_fs::MemoryFileSystem;
using Names = std::map<std::string, std::string>;

// Two bulletins replaced, one made where there was none, and a file of
// someone else's beside them.
const Names kOldSet = {{"S.ANS", "old ansi"}, {"S.TXT", "old text"}, {"KEEP", "not ours"}};
const Names kNewSet = {{"S.ANS", "new ansi"}, {"S.TXT", "new text"}, {"S.RIP", "new rip"}, {"KEEP", "not ours"}};

// A run's end: make every new file, write every output, commit. False
// when anything failed.
bool run(MemoryFileSystem& fs, const Names& next, int& failed)
{
    const int n = static_cast<int>(next.size());
    std::unique_ptr<Replacement[]> outputs(new Replacement[next.size()]);
    std::vector<Replacement*> list;
    int i = 0;
    const Names now = fs.names();
    for (const auto& [name, bytes] : next) {
        Replacement& r = outputs[i++];
        r.directory = MemoryFileSystem::kDirectory;
        r.directoryDevice = 1;
        r.target = name.c_str();
        r.kind = now.count(name) ? Replacement::Kind::Replaced : Replacement::Kind::New;
        list.push_back(&r);
    }
    failed = -1;
    bool made = true;
    for (Replacement* r : list) {
        bool refused = false;
        made = made && makeNewFile(*r, fs, refused);
    }
    if (!made) {
        for (Replacement* r : list)
            discardOutput(*r, fs);
        fs.signalsReleased();
        return false;
    }
    i = 0;
    for (const auto& [name, bytes] : next)
        writeOutput(outputs[i++], bytes.data(), bytes.size(), fs);
    const bool done = commitOutputs(list.data(), n, fs, failed);
    fs.signalsReleased();
    return done;
}

void putOldSet(MemoryFileSystem& fs)
{
    for (const auto& [name, bytes] : kOldSet)
        fs.put(name, bytes);
}

// The new set without the file that is not ours.
Names nextSet()
{
    Names next = kNewSet;
    next.erase("KEEP");
    return next;
}

// Each case starts with the commit tests' mask (start_mask.h).
class Commit : public ::testing::Test {
protected:
    bool maskAsAtStart() const { return mask_.asAtStart(); }

    fixtures::StartMask mask_;
};

// The steps of a whole run that fails nowhere, and whether the names
// changed only with the stopping signals held.
int stepsOfARun(bool unnamed, std::vector<std::string>& log)
{
    MemoryFileSystem fs;
    fs.hasUnnamedFiles = unnamed;
    putOldSet(fs);
    int failed = 0;
    EXPECT_TRUE(run(fs, nextSet(), failed));
    EXPECT_EQ(fs.names(), kNewSet);
    log = fs.log;
    for (std::size_t s = 0; s < fs.log.size(); ++s) {
        const std::string& what = fs.log[s];
        if (what == "link" || what == "close" || what == "rename" || what == "sync directory") {
            EXPECT_TRUE(fs.heldAt[s]) << what << " at step " << s + 1 << " with the stop signals free";
        }
    }
    return fs.steps;
}

TEST_F(Commit, AFailureAtAnyStepOfThreeFilesLeavesTheOldSet)
{
    for (bool unnamed : {true, false}) {
        std::vector<std::string> log;
        const int steps = stepsOfARun(unnamed, log);
        ASSERT_TRUE(maskAsAtStart());
        const Names next = nextSet();
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE((unnamed ? "unnamed new files, " : "named new files, ") + log[k - 1] + " (step " +
                         std::to_string(k) + ") fails");
            MemoryFileSystem fs;
            fs.hasUnnamedFiles = unnamed;
            putOldSet(fs);
            fs.failAt = k;
            int failed = -1;
            EXPECT_FALSE(run(fs, next, failed));
            // Only the directory's sync comes after every name changed: the
            // new set stays, and the failure is told.
            EXPECT_EQ(fs.names(), log[k - 1] == "sync directory" ? kNewSet : kOldSet);
            EXPECT_EQ(platform::listedTemporaries(), 0u);
            EXPECT_TRUE(maskAsAtStart());
        }
    }
}

TEST_F(Commit, AStopAtAnyStepLeavesOneWholeSetAndNothingOfOurs)
{
    for (bool unnamed : {true, false}) {
        std::vector<std::string> log;
        const int steps = stepsOfARun(unnamed, log);
        const Names next = nextSet();
        int firstNaming = 0;
        while (log[firstNaming] != "link" && log[firstNaming] != "close")
            ++firstNaming;
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE((unnamed ? "unnamed new files, " : "named new files, ") + std::string("a stop at ") +
                         log[k - 1] + " (step " + std::to_string(k) + ")");
            MemoryFileSystem fs;
            fs.hasUnnamedFiles = unnamed;
            putOldSet(fs);
            fs.stopAt = k;
            int failed = -1;
            run(fs, next, failed);
            ASSERT_TRUE(fs.stopped);
            // A stop from the first naming on waits for the end.
            EXPECT_EQ(fs.atStop, k > firstNaming ? kNewSet : kOldSet);
            EXPECT_EQ(platform::listedTemporaries(), 0u);
            EXPECT_TRUE(maskAsAtStart());
        }
    }
}

TEST_F(Commit, TheStopHandlerFindsEveryOneOfAHundredNamedFiles)
{
    MemoryFileSystem fs;
    fs.hasUnnamedFiles = false;
    Names next;
    for (int i = 0; i < 100; ++i)
        next["P" + std::to_string(i) + ".PNG"] = "picture " + std::to_string(i);
    // The stop comes at the first sync: every new file is made and named.
    fs.stopAt = 100 + 100 + 100 + 1;  // makes, writes, access, then the sync
    int failed = -1;
    run(fs, next, failed);
    ASSERT_TRUE(fs.stopped);
    EXPECT_EQ(fs.log[fs.stopAt - 1], "sync");
    EXPECT_EQ(fs.atStop, Names());
    EXPECT_TRUE(maskAsAtStart());
}

TEST_F(Commit, WithoutSwapsOnlyAFailedFirstRenameKeepsTheOldSet)
{
    // A file system that cannot swap two names: a rename over an old file
    // cannot be undone, so a failure at the second rename leaves the first.
    std::vector<std::string> log;
    stepsOfARun(true, log);
    int renames = 0;
    for (std::size_t k = 0; k < log.size(); ++k) {
        if (log[k] != "rename")
            continue;
        ++renames;
        MemoryFileSystem fs;
        fs.swapsNames = false;
        putOldSet(fs);
        fs.failAt = static_cast<int>(k) + 1;
        const Names next = nextSet();
        int failed = -1;
        EXPECT_FALSE(run(fs, next, failed));
        // The outputs in name order: S.ANS (replaced), S.RIP (new), S.TXT.
        const Names now = fs.names();
        EXPECT_EQ(now.at("S.TXT"), "old text");
        EXPECT_EQ(now.at("S.ANS"), renames == 1 ? "old ansi" : "new ansi") << "rename " << renames;
        EXPECT_EQ(now.count("S.RIP"), 0u) << "rename " << renames;
        EXPECT_EQ(platform::listedTemporaries(), 0u);
    }
    EXPECT_EQ(renames, 3);
}

}  // namespace

namespace {

// A removal that fails leaves the set in place and names what it left:
// the old files swapped out, each once.
TEST_F(Commit, WhatCouldNotBeRemovedIsNamed)
{
    for (bool unnamed : {true, false}) {
        MemoryFileSystem fs;
        fs.hasUnnamedFiles = unnamed;
        putOldSet(fs);
        fs.failRemoves = true;
        Replacement outputs[2];
        Replacement* list[2] = {&outputs[0], &outputs[1]};
        const char* names[2] = {"S.ANS", "S.TXT"};
        for (int i = 0; i < 2; ++i) {
            outputs[i].directory = MemoryFileSystem::kDirectory;
            outputs[i].directoryDevice = 1;
            outputs[i].target = names[i];
            outputs[i].kind = Replacement::Kind::Replaced;
            bool refused = false;
            ASSERT_TRUE(makeNewFile(outputs[i], fs, refused));
            ASSERT_TRUE(writeOutput(outputs[i], "new", 3, fs));
        }
        int failed = -1;
        EXPECT_TRUE(commitOutputs(list, 2, fs, failed));
        fs.signalsReleased();
        const Names left = fs.names();
        EXPECT_EQ(left.at("S.ANS"), "new");
        EXPECT_EQ(left.at("S.TXT"), "new");
        for (const Replacement& r : outputs) {
            ASSERT_FALSE(r.leftover.empty()) << r.target;
            EXPECT_EQ(left.at(std::string(r.leftover.name.view())), "old " + std::string(r.target == "S.ANS" ? "ansi" : "text"));
            EXPECT_EQ(r.leftover.why, "Input/output error");
        }
    }
}

}  // namespace
