// How a run's output is opened, on every host, in named steps: its
// directory reached and held, what is at its name looked at, the file
// there held, and what becomes of it decided (decision.h) from what was
// seen, with the fallbacks to writing it in place. What the host is comes
// through the FileSystem seam (file_system.h); nothing here calls the
// system, so a test can give any host and follow every step.
#include "platform/commit.h"
#include "platform/files.h"
#include "platform/sweep.h"
#ifndef _WIN32
#include "platform/ownership.h"
#endif

#include <cerrno>

namespace platform {

namespace {

constexpr char kNoSuchFile[] = "No such file or directory";
constexpr char kIsDirectory[] = "Is a directory";
constexpr char kHeld[] = "Held by another program";

}  // namespace

bool BulletinFile::open(const char* path, const BulletinFile* const* earlier, int earlierCount, OpenFor purpose)
{
    discard();
    r_.error.clear();
    r_.leftover.clear();
    errorCode_ = 0;
    place_ = FilePlace();
    checking_ = purpose == OpenFor::Checking;
    // 1. The directory and the name in it. An earlier output's directory
    // named the same way is the one held already: it is neither walked to
    // nor locked again (a check holds nothing, so shares nothing).
    OutputName name;
    Failure failed;
    if (!fs_->split(path, name, failed))
        return fail(failed);
    if (name.name.empty() || name.name == "." || name.name == "..")
        return *path == '\0' ? fail(kNoSuchFile, ENOENT) : fail(kIsDirectory, EISDIR);
    const BulletinFile* holder = nullptr;
    if (!reachDirectory(name, earlier, earlierCount, holder))
        return false;

    // 2. What is there now, looked at without following a link.
    FileFacts seen;
    if (!fs_->lookAt(r_.directory, name, seen, failed))
        return fail(failed);
    const bool exists = seen.type != FileType::Missing;
    place_.exists = exists;
    place_.fileDevice = exists ? seen.device : 0;
    place_.fileInode = exists ? seen.inode : 0;
    const ObservedOutput observation = observed(exists ? &seen : nullptr);
    const Decision decision = decideOutput(observation);
    if (decision.outcome == Outcome::Refuse)
        return refuse(decision, path, observation, "", name.directory);

    // 3. One run at a time in a directory of files: held through an
    // earlier output of the run in the same directory, however named, or
    // locked here.
    if (decision.outcome != Outcome::Device && !holdDirectory(earlier, earlierCount, holder))
        return false;
    r_.syncsDirectory = !unlisted_;

    // 4. A free name: a new file takes it.
    if (!exists) {
        r_.kind = Replacement::Kind::New;
        return startNewFile(path, observation, name.directory);
    }
    // 5. The file itself.
    return holdOldFile(path, name, seen);
}

// The output's directory, opened, or shared with holder, an earlier output
// that holds it under the same name.
bool BulletinFile::reachDirectory(const OutputName& name, const BulletinFile* const* earlier, int earlierCount,
                                  const BulletinFile*& holder)
{
    for (int i = 0; i < earlierCount && holder == nullptr && !checking_; ++i) {
        const BulletinFile* e = earlier[i];
        if (e->isOpen() && e->directoryHeld_ && e->r_.directory != kClosed && e->directoryPath_ == name.directory)
            holder = e;
    }
    Failure failed;
    if (holder != nullptr) {
        if (!fs_->shareDirectory(holder->r_.directory, r_.directory, failed))
            return fail(failed);
        directoryOwned_ = holder->directoryOwned_;
        directoryListing_ = holder->directoryListing_;
        r_.directoryDevice = holder->r_.directoryDevice;
        r_.directoryInode = holder->r_.directoryInode;
    } else {
        DirectoryFacts facts;
        const bool opened = fs_->openDirectory(name.directory, facts, failed);
        r_.directory = facts.handle;
        if (!opened)
            return fail(failed);
        directoryOwned_ = facts.owned;
        directoryListing_ = facts.listingBytes;
        unlisted_ = facts.unlisted;
        r_.directoryDevice = facts.device;
        r_.directoryInode = facts.inode;
    }
    place_.valid = true;
    place_.device = r_.directoryDevice;
    place_.inode = r_.directoryInode;
    place_.name = name.name;
    directoryPath_ = name.directory;
    r_.target = name.target;
    return true;
}

// The directory is held exclusively; one the run already holds for an
// earlier output is held through that one's handle (holder: the one whose
// handle it has already), since a second handle's lock would conflict. A
// network file system may refuse to lock a directory at all: the run goes
// on, held off only by the locks on the files. A check takes no lock: it
// is told whether another program holds one. A directory opened as a path
// only is neither locked nor asked about. Under the run's own lock, what
// killed runs left under this output's steady names goes, and the sweep
// reads a small directory later.
bool BulletinFile::holdDirectory(const BulletinFile* const* earlier, int earlierCount, const BulletinFile* holder)
{
    const bool shared = holder != nullptr;
    for (int i = 0; i < earlierCount && holder == nullptr && !checking_; ++i) {
        const BulletinFile* e = earlier[i];
        if (e->isOpen() && !e->isCharDevice() && e->r_.directory != kClosed && e->place_.device == place_.device &&
            e->place_.inode == place_.inode)
            holder = e;
    }
    if (holder != nullptr) {
        if (!shared) {
            std::intptr_t handle = kClosed;
            Failure failed;
            if (!fs_->shareDirectory(holder->r_.directory, handle, failed))
                return fail(failed);
            fs_->release(r_.directory);
            r_.directory = handle;
        }
        place_.foldsCase = holder->place_.foldsCase;
        place_.dropsTrailingBlanksAndDots = holder->place_.dropsTrailingBlanksAndDots;
        unlisted_ = holder->unlisted_;
        directoryLocked_ = holder->directoryLocked_;
    } else {
        if (!lockDirectory())
            return false;
        const NameRules rules = fs_->nameRules(r_.directory);
        place_.foldsCase = rules.foldsCase;
        place_.dropsTrailingBlanksAndDots = rules.dropsTrailingBlanksAndDots;
    }
    directoryHeld_ = true;
    if (directoryLocked_)
        r_.firstTempAttempt = claimSteadyName(*fs_, r_.directory, r_.target.view());
    return true;
}

// The directory locked for the run, or, for a check, told free; one that
// cannot be locked at all is no failure.
bool BulletinFile::lockDirectory()
{
    if (unlisted_)
        return true;
    if (checking_)
        return fs_->holding(r_.directory) != Holding::Held || fail(kHeld);
    Failure failed;
    switch (fs_->lock(r_.directory, failed)) {
    case LockResult::Locked:
        directoryLocked_ = true;
        r_.sweepsDirectory = directoryListing_ <= kListedDirectoryBytes;
        return true;
    case LockResult::Held:
        return fail(kHeld);
    case LockResult::Unsupported:
        return true;
    case LockResult::Failed:
        break;
    }
    return fail(failed);
}

// The file at the name, held: a device as it is, a file that cannot be
// replaced written in place, any other replaced by a new file.
bool BulletinFile::holdOldFile(const char* path, const OutputName& name, const FileFacts& seen)
{
    FileFacts held;
    Failure failed;
    switch (fs_->openExisting(r_.directory, name, r_.old, held, failed)) {
    case FileSystem::Opened::Yes:
        break;
    case FileSystem::Opened::Link:
        return refuse({Outcome::Refuse, Why::SymbolicLink}, path, observed(&seen), "", name.directory);
    case FileSystem::Opened::Failed:
        return fail(failed);
    }
    // What is held is what was looked at and is compared with the game's
    // files: another program may have put another file there meanwhile.
    if (held.device != seen.device || held.inode != seen.inode)
        return fail("another program put a new file in its place at this moment; run again");
    ObservedOutput observation = observed(&held);
    observation.ownMount = held.type == FileType::Regular && (held.mountRoot || held.device != r_.directoryDevice);
    const Decision decision = decideOutput(observation);
    if (decision.outcome == Outcome::Refuse)
        return refuse(decision, path, observation, "", name.directory);
    if (decision.outcome == Outcome::Device) {
        // A device is not a file that callers read back, so it is not
        // locked: two runs may both write to /dev/null.
        r_.kind = Replacement::Kind::Device;
        open_ = true;
        return true;
    }
    if (!lockOldFile())
        return false;
    if (decision.outcome == Outcome::InPlace) {
        r_.kind = Replacement::Kind::InPlace;
        r_.why = decision.why;
        open_ = true;
        return true;
    }
    // A new file to take the old one's name, looking as it does.
    r_.kind = Replacement::Kind::Replaced;
    r_.oldMode = held.mode;
    r_.oldOwner = static_cast<long>(held.owner);
    r_.oldGroup = static_cast<long>(held.group);
    return startNewFile(path, observation, name.directory);
}

// The old file locked for the run. A check takes no lock: it is told
// whether another program holds one, and lets the file go at once, so that
// nobody is kept from it while the check goes on.
bool BulletinFile::lockOldFile()
{
    if (checking_) {
        const Holding holding = fs_->holding(r_.old);
        fs_->release(r_.old);
        return holding != Holding::Held || fail(kHeld);
    }
    Failure failed;
    switch (fs_->lock(r_.old, failed)) {
    case LockResult::Locked:
        return true;
    case LockResult::Held:
        return fail(kHeld);
    case LockResult::Unsupported:
    case LockResult::Failed:
        break;
    }
    return fail(failed);
}

// The new file beside the old one, and, for a Replaced one, the old one's
// access on it before anything is written. Where the directory refuses a
// new file, or the new file cannot have that access, an old file that may
// be written is written in place; a new bulletin is refused. A check makes
// no file: whether the directory takes one is asked.
bool BulletinFile::startNewFile(const char* path, ObservedOutput seen, const Path& directory)
{
    bool refused = false;
    bool made = checking_ ? fs_->takesNewFiles(r_.directory, refused, r_.error) : makeNewFile(r_, *fs_, refused);
    if (made && r_.kind == Replacement::Kind::Replaced && !checking_) {
        switch (fs_->giveAccess(r_, r_.error)) {
        case FileSystem::Access::Given:
            break;
        case FileSystem::Access::Refused:
            // The new file goes at once; the old one is written in place.
            seen.accessNotCopied = true;
            made = false;
            discardNewFile(r_, *fs_);
            break;
        case FileSystem::Access::Failed:
            return fail(Message(r_.error));
        }
    }
    if (made) {
        open_ = true;
        return true;
    }
    if (!refused && !seen.accessNotCopied)
        return fail(Message(r_.error));
    seen.directoryRefusesNewFiles = refused;
    const Decision decision = decideOutput(seen);
    if (decision.outcome != Outcome::InPlace)
        return refuse(decision, path, seen, Message(r_.error), directory);
    r_.error.clear();
    r_.kind = Replacement::Kind::InPlace;
    r_.why = decision.why;
    open_ = true;
    return true;
}

// What decideOutput() is told about the file (none: nothing is there) and
// its directory.
ObservedOutput BulletinFile::observed(const FileFacts* file) const
{
    ObservedOutput seen;
    seen.run = fs_->run();
    seen.directory = directoryOwned_;
    if (file != nullptr) {
        seen.type = file->type;
        seen.links = file->links;
        seen.owner = file->owner;
    }
    return seen;
}

// Why an output is refused, in the words a run shows.
bool BulletinFile::refuse(const Decision& d, const char* path, const ObservedOutput& seen,
                          std::string_view systemReason, const Path& directory)
{
    switch (d.why) {
    case Why::SymbolicLink:
        return fail(Message(path).append(" is a symbolic link; name the file itself"));
    case Why::IsDirectory:
        return fail(kIsDirectory, EISDIR);
    case Why::Special:
        return fail(Message(path).append(" is neither a regular file nor a device"));
#ifndef _WIN32
    case Why::RootRule:
        return fail(otherNamesReason(path, seen.links, "writes"));
#endif
    case Why::DirectoryRefuses:
        return fail(Message("the directory ").append(directory).append(" refuses new files: ").append(systemReason));
    default:
        (void)seen;
        return fail("refused");
    }
}

}  // namespace platform
