/*
 * Clears leftover temporary files in two ways: claimSteadyName probes a target's steady names one
 * by one, while sweepDirectories lists marked directories and has a Sweeper judge the names. Both
 * pass over names this run has listed, and both remove a file only when its probe answers Stale.
 */
#include "platform/sweep.h"

#include "platform/temporaries.h"

namespace platform {

namespace {

bool inDirectoryOf(const Replacement& r, const Replacement& of)
{
    // Device and inode identify the directory, so outputs match even when their paths spell it
    // differently.
    return r.directoryDevice == of.directoryDevice && r.directoryInode == of.directoryInode &&
           r.kind != Replacement::Kind::Device;
}

// One directory's names as its listing hands them over.
class Sweeper final : public NameVisitor {
public:
    Sweeper(FileSystem& fs, Replacement* const* outputs, int n, const Replacement& through)
        : fs_(fs), outputs_(outputs), n_(n), through_(through) {}

    void seen(const char* name) override
    {
        if (!leftByAKilledRun(name) || isListedTemporaryName(name))
            return;
        // What a killed run left and cannot be removed is its own
        // owner's to clear; the run goes on.
        Message ignored;
        if (fs_.probe(through_.directory, name) == NameUse::Stale)
            fs_.remove(through_.directory, name, ignored);
    }

private:
    bool leftByAKilledRun(const char* name) const
    {
        if (name[0] != '.')
            return false;
        if (isTempName(name))
            return true;
        for (int i = 0; i < n_; ++i) {
            // An earlier name contains its output's name, so every output in this directory is
            // tried: for news.ans, .news.ans.plorgraf-abcdef matches.
            if (inDirectoryOf(*outputs_[i], through_) && isEarlierTempName(name, outputs_[i]->target.view()))
                return true;
        }
        return false;
    }

    FileSystem& fs_;
    Replacement* const* outputs_;
    int n_;
    const Replacement& through_;
};

}  // namespace

int claimSteadyName(FileSystem& fs, std::intptr_t directory, std::string_view target)
{
    for (int attempt = 0; attempt < kSteadyTempNames; ++attempt) {
        const TempName name = steadyTempName(target, attempt);
        // The list ignores directories, so a same-named output elsewhere that holds attempt 0
        // moves this one on to attempt 1.
        if (isListedTemporaryName(name.c_str()))
            continue;
        Message why;
        switch (fs.probe(directory, name.c_str())) {
        case NameUse::Free:
            return attempt;
        case NameUse::Stale:
            // One that cannot be removed is taken, as anything else there.
            if (fs.remove(directory, name.c_str(), why))
                return attempt;
            break;
        case NameUse::Taken:
            break;
        }
    }
    // Attempts run from 0 to 3, so 4 cannot be mistaken for a claimed one.
    return kSteadyTempNames;
}

void sweepDirectories(Replacement* const* outputs, int n, FileSystem& fs)
{
    for (int i = 0; i < n; ++i) {
        Replacement& r = *outputs[i];
        if (!r.sweepsDirectory)
            continue;
        Sweeper sweeper(fs, outputs, n, r);
        fs.list(r.directory, sweeper);
        // Cleared whatever the listing gave, so a second call does not read the directory again.
        r.sweepsDirectory = false;
    }
}

}  // namespace platform
