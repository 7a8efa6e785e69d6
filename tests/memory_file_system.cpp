/*
 * Keeps directories, files, handles and locks in memory and carries out file operations on them,
 * so that a run can be failed, stopped or cut off at a chosen step. Names lead to file numbers,
 * and a visible state is held apart from a durable one: write and rename change the first, while
 * sync carries over a file's bytes and syncDirectory a directory's names. Operations such as
 * write, rename and sync first call step, which counts and logs them and decides whether they may
 * take effect. Handles lead to a directory or file by number, and handles shared from one another
 * have the same root, which is what owns a lock.
 */
#include "memory_file_system.h"

#include "platform/temporaries.h"

#include <cerrno>
#include <cstring>

namespace testing_fs {

using platform::Failure;
using platform::FileFacts;
using platform::FileType;
using platform::Message;
using platform::Replacement;

MemoryFileSystem::MemoryFileSystem()
{
    directories_.emplace_back();
    paths_["."] = 0;
    paths_["out"] = 0;
    // The handle kDirectory is open from the start on directory 0, which both "." and "out" lead
    // to. It is its own root, and release leaves it in the table.
    handles_[kDirectory] = {true, 0, kDirectory};
}

MemoryFileSystem::Names MemoryFileSystem::names() const
{
    Names seen;
    for (const auto& [name, file] : directories_[0].names)
        seen[name] = files_.at(file).bytes;
    return seen;
}

// Sets up a file as if it had been there long before the run: bytes and name are durable at once,
// and nothing is added to the directory's changes, so it is in the state that statesAfterACut
// starts from. No step is counted.
int MemoryFileSystem::put(const std::string& name, const std::string& bytes)
{
    const int file = newFile(bytes);
    files_[file].durable = bytes;
    directories_[0].names[name] = file;
    directories_[0].durableNames[name] = file;
    return file;
}

// All the paths given lead to the same new directory, so two spellings of one place can be tried.
// A path that is already known is pointed at the new directory instead.
int MemoryFileSystem::addDirectory(const std::vector<std::string>& paths)
{
    directories_.emplace_back();
    const int number = static_cast<int>(directories_.size()) - 1;
    for (const std::string& path : paths)
        paths_[path] = number;
    return number;
}

// Replays the name changes made since the last syncDirectory, one more each time, on top of the
// durable names; n changes give n + 1 states. With "a" durable as file 1, making "t" as file 2 and
// renaming it over "a" records t=2, a=2, t removed. The states are then {a:1}, {a:1, t:2}, {a:2,
// t:2} and {a:2}. Contents are the durable bytes, so what was written but not synced is missing
// from them.
std::vector<MemoryFileSystem::Names> MemoryFileSystem::statesAfterACut() const
{
    const Directory& dir = directories_[0];
    std::vector<Names> states;
    std::map<std::string, int> names = dir.durableNames;
    for (std::size_t kept = 0;; ++kept) {
        Names state;
        for (const auto& [name, file] : names)
            state[name] = files_.at(file).durable;
        states.push_back(state);
        // The test comes after the state is stored, so the state with no change and the one with
        // all of them are both returned.
        if (kept == dir.changes.size())
            return states;
        const auto& [name, file] = dir.changes[kept];
        if (file < 0)
            names.erase(name);
        else
            names[name] = file;
    }
}

bool MemoryFileSystem::stopSignalsHeld()
{
    sigset_t now;
    // With a null set, sigprocmask changes nothing and only reports the current mask. One of the
    // four signals left unblocked is enough to count as not held.
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, SIGTERM) == 1 && sigismember(&now, SIGINT) == 1 &&
           sigismember(&now, SIGHUP) == 1 && sigismember(&now, SIGQUIT) == 1;
}

// Handed to removeListedTemporaries as a plain function, with the object passed through self. It
// goes to setName directly, not through step, so the removals are not counted as steps but are
// still recorded as changes a cut can lose.
void MemoryFileSystem::removeForHandler(std::intptr_t directory, const char* name, void* self)
{
    auto* fs = static_cast<MemoryFileSystem*>(self);
    if (fs->handles_.count(directory) != 0) {
        Directory& dir = fs->directoryOf(directory);
        if (dir.names.count(name) != 0)
            fs->setName(dir, name, -1);
    }
}

void MemoryFileSystem::takeStop()
{
    // What the handler does; then the run is over.
    platform::removeListedTemporaries(removeForHandler, this);
    // Taken after the listed temporaries are removed, so it shows what the handler leaves behind.
    atStop = names();
    stopped = true;
    stopPending_ = false;
}

// Delivers a stop that came while the signals were blocked. Without this call it would wait for
// the next step.
void MemoryFileSystem::signalsReleased()
{
    if (stopPending_ && !stopSignalsHeld())
        takeStop();
}

// Decides whether an operation may take effect; callers change state only after it returns true.
// Once stopped is set, further calls fail without being counted or logged.
bool MemoryFileSystem::step(const char* what, Message& why)
{
    if (stopped) {
        why = "stopped";
        return false;
    }
    const bool held = stopSignalsHeld();
    // A stop still pending from an earlier step lands here if the signals have been released
    // since. The step is still counted and logged below, and then fails because stopped is set.
    if (stopPending_ && !held)
        takeStop();
    ++steps;
    log.push_back(what);
    heldAt.push_back(held);
    if (steps == cutAt) {
        // The power goes before this step: nothing from here on happens.
        afterCut = statesAfterACut();
        stopped = true;
    }
    // With the signals blocked, the stop is only noted and this step goes on. Otherwise the
    // handler runs now, and the step fails before it has any effect.
    if (steps == stopAt) {
        if (held)
            stopPending_ = true;
        else
            takeStop();
    }
    if (stopped || steps == failAt) {
        why = "Input/output error";
        return false;
    }
    return true;
}

// Reports a refused step as EIO, whether it came from failAt, a stop or a cut. On success failed
// is left untouched.
bool MemoryFileSystem::step(const char* what, Failure& failed)
{
    if (step(what, failed.why))
        return true;
    failed.code = EIO;
    return false;
}

MemoryFileSystem::Directory& MemoryFileSystem::directoryOf(std::intptr_t handle)
{
    // A handle that is not in the table makes at throw, so callers that may be given a closed one
    // look it up first. A file's handle does not record its directory and leads to directory 0.
    const Handle& h = handles_.at(handle);
    return directories_.at(static_cast<std::size_t>(h.isDirectory ? h.target : 0));
}

bool MemoryFileSystem::known(std::intptr_t handle, Message& why) const
{
    if (handles_.count(handle) != 0)
        return true;
    why = std::strerror(EBADF);
    return false;
}

std::intptr_t MemoryFileSystem::newHandle(bool isDirectory, int target)
{
    const std::intptr_t h = nextHandle_++;
    // A fresh handle is its own root, so it shares no lock with another handle to the same target.
    handles_[h] = {isDirectory, target, h};
    return h;
}

// Only the visible bytes are set; the durable ones wait for sync.
int MemoryFileSystem::newFile(const std::string& bytes)
{
    files_[nextFile_].bytes = bytes;
    return nextFile_++;
}

// A negative file number removes the name. Each change is also appended to changes in order,
// because statesAfterACut replays that list; a name changed without it would be missing from those
// states.
void MemoryFileSystem::setName(Directory& dir, const std::string& name, int file)
{
    if (file < 0)
        dir.names.erase(name);
    else
        dir.names[name] = file;
    dir.changes.emplace_back(name, file);
}

FileFacts MemoryFileSystem::factsOf(int number, const Directory& dir) const
{
    const File& f = files_.at(number);
    FileFacts facts;
    facts.type = f.type;
    facts.links = static_cast<unsigned long>(f.otherNames);
    // The link count is otherNames plus each name, in any directory, that leads to this file. One
    // name and otherNames of 1 give 2; a file made unnamed and not yet linked has just its
    // otherNames.
    for (const Directory& d : directories_) {
        for (const auto& entry : d.names)
            facts.links += entry.second == number;
    }
    facts.owner = f.owner;
    facts.group = f.group;
    facts.mode = f.mode;
    facts.device = f.otherDevice ? 2 : 1;
    facts.inode = static_cast<std::uint64_t>(number);
    facts.mountRoot = f.mountRoot;
    (void)dir;
    return facts;
}

bool MemoryFileSystem::split(const char* path, platform::OutputName& name, Failure& failed)
{
    const std::string p(path);
    if (p.size() > platform::kMaxPathLength) {
        failed.code = ENAMETOOLONG;
        failed.why = std::strerror(ENAMETOOLONG);
        return false;
    }
    const std::size_t slash = p.rfind('/');
    // "out/a.txt" splits into directory "out" and name "a.txt"; a path without a slash is looked
    // for in ".". The target starts out the same as the name, as no link is followed here.
    name.directory = slash == std::string::npos ? "." : p.substr(0, slash).c_str();
    name.name = p.substr(slash == std::string::npos ? 0 : slash + 1).c_str();
    name.target = name.name;
    return true;
}

bool MemoryFileSystem::openDirectory(const platform::Path& path, platform::DirectoryFacts& facts, Failure& failed)
{
    if (!step("open directory", failed))
        return false;
    // Paths are matched exactly as spelled, so each spelling has to be listed in paths_.
    const auto found = paths_.find(path.c_str());
    if (found == paths_.end()) {
        failed.code = ENOENT;
        failed.why = std::strerror(ENOENT);
        return false;
    }
    const Directory& dir = directories_[static_cast<std::size_t>(found->second)];
    facts.handle = newHandle(true, found->second);
    facts.device = 1;
    // The inode comes from the directory's number, so "." and "out" both report 100 and can be
    // recognised as one directory.
    facts.inode = 100 + static_cast<std::uint64_t>(found->second);
    facts.owned = dir.owned;
    facts.unlisted = dir.unlisted;
    facts.listingBytes = dir.listingBytes;
    return true;
}

bool MemoryFileSystem::shareDirectory(std::intptr_t held, std::intptr_t& shared, Failure& failed)
{
    if (!step("share", failed))
        return false;
    // Copying the entry keeps its root, so a lock taken through either handle belongs to both.
    // newHandle would give a new root, and lock would then answer Held.
    const Handle h = handles_.at(held);
    shared = nextHandle_++;
    handles_[shared] = h;
    return true;
}

platform::NameRules MemoryFileSystem::nameRules(std::intptr_t directory)
{
    platform::NameRules rules;
    rules.foldsCase = directoryOf(directory).foldsCase;
    return rules;
}

bool MemoryFileSystem::lookAt(std::intptr_t directory, const platform::OutputName& output, FileFacts& facts,
                              Failure& failed)
{
    if (!step("look", failed))
        return false;
    const Directory& dir = directoryOf(directory);
    // A missing name is not a failure: the call succeeds with default facts. A symbolic link is
    // described itself, not what it leads to.
    const auto found = dir.names.find(output.name.c_str());
    facts = found == dir.names.end() ? FileFacts() : factsOf(found->second, dir);
    return true;
}

MemoryFileSystem::Opened MemoryFileSystem::openExisting(std::intptr_t directory, const platform::OutputName& output,
                                                        std::intptr_t& file, FileFacts& facts, Failure& failed)
{
    if (!step("open", failed))
        return Opened::Failed;
    Directory& dir = directoryOf(directory);
    const std::string name = output.name.c_str();
    // Acts out another program replacing the file between the look and the open. The new file has
    // another number, so the inode in facts differs from the one lookAt gave.
    if (name == replacedBeforeOpen) {
        const int other = newFile("another program's");
        files_[other].type = replacedWith;
        setName(dir, name, other);
    }
    const auto found = dir.names.find(name);
    const File* f = found == dir.names.end() ? nullptr : &files_.at(found->second);
    const int error = f == nullptr                            ? ENOENT
                      : f->type == FileType::Directory        ? EISDIR
                      : f->type == FileType::SymbolicLink     ? ELOOP
                      : !f->writable                          ? EACCES
                                                              : 0;
    // A link has a result of its own, and failed is not filled in for it.
    if (error == ELOOP)
        return Opened::Link;
    if (error != 0) {
        failed.code = error;
        failed.why = std::strerror(error);
        return Opened::Failed;
    }
    file = newHandle(false, found->second);
    facts = factsOf(found->second, dir);
    return Opened::Yes;
}

bool MemoryFileSystem::takesNewFiles(std::intptr_t directory, bool& refused, Message& why)
{
    // Both a failed step and a refusal return false; refused tells them apart, so it is cleared
    // before the step can fail.
    refused = false;
    if (!step("ask", why))
        return false;
    refused = directoryOf(directory).refusesNewFiles;
    if (refused)
        why = std::strerror(EACCES);
    return !refused;
}

platform::LockResult MemoryFileSystem::lock(std::intptr_t handle, Failure& failed)
{
    if (!step("lock", failed) || !known(handle, failed.why))
        return platform::LockResult::Failed;
    const Handle h = handles_.at(handle);
    // Directories and files share one table of locks. Directory 0 becomes key -1 and directory 1
    // key -2, which cannot meet a file number, as those are not negative.
    const int key = h.isDirectory ? -1 - h.target : h.target;
    if (h.isDirectory && directories_[static_cast<std::size_t>(h.target)].locksNothing) {
        failed.code = ENOLCK;
        failed.why = std::strerror(ENOLCK);
        return platform::LockResult::Unsupported;
    }
    // The held flags stand for locks of other programs, while locks_ has those of the run itself.
    const bool otherHolds = h.isDirectory ? directories_[static_cast<std::size_t>(h.target)].held
                                          : files_.at(h.target).held;
    const auto mine = locks_.find(key);
    // A second handle of the run's own that does not share the first's
    // lock conflicts with it, as flock's do.
    if (otherHolds || (mine != locks_.end() && mine->second != h.root))
        return platform::LockResult::Held;
    locks_[key] = h.root;
    return platform::LockResult::Locked;
}

// A failed look at the table of locks is a table that cannot be read.
platform::Holding MemoryFileSystem::holding(std::intptr_t handle)
{
    Message why;
    if (!step("holders", why) || !lockTableReadable || !known(handle, why))
        return platform::Holding::Unknown;
    const Handle h = handles_.at(handle);
    // Only other programs' locks count here: one the run took itself through lock still reads as
    // Free.
    const bool otherHolds = h.isDirectory ? directories_[static_cast<std::size_t>(h.target)].held
                                          : files_.at(h.target).held;
    return otherHolds ? platform::Holding::Held : platform::Holding::Free;
}

MemoryFileSystem::Made MemoryFileSystem::made(Directory& dir, Message& why)
{
    if (!dir.refusesNewFiles)
        return Made::Yes;
    why = std::strerror(EACCES);
    return Made::Refused;
}

// Low attempts give fixed names worked out from the target, so the same attempt gives the same
// name again. From kSteadyTempNames on, each call draws a new number from the handle counter.
std::string MemoryFileSystem::nameFor(const Replacement& r, int attempt)
{
    if (attempt < platform::kSteadyTempNames)
        return platform::steadyTempName(r.target.view(), attempt).c_str();
    return ".plorgraf-drawn" + std::to_string(nextHandle_++);
}

MemoryFileSystem::Made MemoryFileSystem::makeUnnamed(Replacement& r, Message& why)
{
    // Answered before step, so where unnamed files are not offered the attempt does not shift the
    // numbers of later steps.
    if (!hasUnnamedFiles)
        return Made::NotHere;
    if (!step("make", why))
        return Made::Failed;
    if (made(directoryOf(r.directory), why) != Made::Yes)
        return Made::Refused;
    r.file = newHandle(false, newFile(""));
    r.unnamed = true;
    return Made::Yes;
}

MemoryFileSystem::Made MemoryFileSystem::makeNamed(Replacement& r, Message& why)
{
    if (!step("make", why))
        return Made::Failed;
    Directory& dir = directoryOf(r.directory);
    if (made(dir, why) != Made::Yes)
        return Made::Refused;
    int attempt = r.firstTempAttempt;
    // Names already in use are passed over, not overwritten, so a file left by an earlier run
    // stays as it is.
    while (dir.names.count(nameFor(r, attempt)) != 0)
        ++attempt;
    const std::string name = nameFor(r, attempt);
    const int file = newFile("");
    setName(dir, name, file);
    r.temporary.name = name.c_str();
    r.file = newHandle(false, file);
    r.unnamed = false;
    return Made::Yes;
}

bool MemoryFileSystem::write(std::intptr_t file, const char* data, std::size_t n, Message& why)
{
    if (!step("write", why) || !known(file, why))
        return false;
    // Data goes at the end of the visible bytes; a cut loses it unless sync follows.
    files_.at(fileOf(file)).bytes.append(data, n);
    return true;
}

MemoryFileSystem::Access MemoryFileSystem::giveAccess(Replacement&, Message& why)
{
    if (!step("give access", why))
        return Access::Failed;
    if (!refusesAccess)
        return Access::Given;
    why = std::strerror(EPERM);
    return Access::Refused;
}

// Like checkFits, changes nothing: it is just a point at which the run can be failed, stopped or
// cut.
bool MemoryFileSystem::finishAccess(Replacement&, Message& why)
{
    return step("access", why);
}

bool MemoryFileSystem::checkFits(Replacement&, Message& why)
{
    return step("fits", why);
}

bool MemoryFileSystem::sync(std::intptr_t file, Message& why)
{
    if (!step("sync", why) || !known(file, why))
        return false;
    File& f = files_.at(fileOf(file));
    // Makes the contents durable but not the name. Until syncDirectory, a cut may still leave the
    // file without its new name.
    f.durable = f.bytes;
    return true;
}

bool MemoryFileSystem::link(Replacement& r, Message& why)
{
    if (!step("link", why))
        return false;
    Directory& dir = directoryOf(r.directory);
    int attempt = r.firstTempAttempt;
    while (dir.names.count(nameFor(r, attempt)) != 0)
        ++attempt;
    const std::string name = nameFor(r, attempt);
    r.temporary.name = name.c_str();
    // Gives the unnamed file its first name. This is a recorded change like any other, so it too
    // is lost in some states until the directory is synced.
    setName(dir, name, fileOf(r.file));
    return true;
}

bool MemoryFileSystem::close(std::intptr_t& file, Message& why)
{
    const bool ok = step("close", why);
    // The handle is gone even when the step failed, so a caller must not try to close it again.
    handles_.erase(file);
    file = platform::kClosed;
    return ok;
}

bool MemoryFileSystem::rename(Replacement& r, Message& why)
{
    if (!step("rename", why))
        return false;
    Directory& dir = directoryOf(r.directory);
    const std::string from = r.temporary.name.c_str();
    const std::string to = r.target.c_str();
    const auto old = dir.names.find(to);
    const auto source = dir.names.find(from);
    if (source == dir.names.end()) {
        why = std::strerror(ENOENT);
        return false;
    }
    const int moved = source->second;
    if (swapsNames && r.kind == Replacement::Kind::Replaced && old != dir.names.end()) {
        // Read before setName changes the entry that old points to; afterwards it would give
        // moved, and the old file's number would be lost.
        const int swapped = old->second;
        setName(dir, to, moved);
        setName(dir, from, swapped);
        r.exchanged = true;
        return true;
    }
    // The target is set before the temporary name goes, so a cut between the two changes finds the
    // new file under both names, not under neither.
    setName(dir, to, moved);
    setName(dir, from, -1);
    r.exchanged = false;
    return true;
}

bool MemoryFileSystem::undoRename(Replacement& r, Message& why)
{
    if (!step("undo", why))
        return false;
    Directory& dir = directoryOf(r.directory);
    const std::string temporary = r.temporary.name.c_str();
    const std::string target = r.target.c_str();
    // Undoing an exchange needs both names; undoing a plain rename needs only the target, as the
    // temporary name went with it.
    if ((r.exchanged && dir.names.count(temporary) == 0) || dir.names.count(target) == 0) {
        why = std::strerror(ENOENT);
        return false;
    }
    if (r.exchanged) {
        const int a = dir.names.at(temporary), b = dir.names.at(target);
        setName(dir, temporary, b);
        setName(dir, target, a);
        return true;
    }
    // A plain rename over an existing file kept no name for the old one, so only a newly made
    // target can be taken back.
    if (r.kind != Replacement::Kind::New) {
        why = "the old file is gone";
        return false;
    }
    setName(dir, temporary, dir.names.at(target));
    setName(dir, target, -1);
    return true;
}

bool MemoryFileSystem::syncDirectory(std::intptr_t directory, Message& why)
{
    if (!step("sync directory", why))
        return false;
    Directory& dir = directoryOf(directory);
    // The changes are cleared together with the copy, as they are now part of the durable names
    // and would otherwise be replayed on top of them. File contents are not made durable here.
    dir.durableNames = dir.names;
    dir.changes.clear();
    return true;
}

bool MemoryFileSystem::rewrite(Replacement& r, Message& why)
{
    if (!step("rewrite", why) || !known(r.old, why))
        return false;
    File& f = files_.at(fileOf(r.old));
    // The old file keeps its number, and with it its names, links and owner; only the bytes
    // change, and they are durable at once. A null data() is replaced by an empty literal.
    f.bytes = std::string(r.inPlace.data() ? r.inPlace.data() : "", r.inPlace.size());
    f.durable = f.bytes;
    return true;
}

bool MemoryFileSystem::remove(std::intptr_t directory, const char* name, Message& why)
{
    // Removal is not a step, so it is neither counted nor logged. After a stop it reports success
    // but changes nothing, which keeps the names as the stop left them; a missing name is also a
    // success.
    if (failRemoves) {
        why = "Input/output error";
        return false;
    }
    if (stopped || handles_.count(directory) == 0)
        return true;
    Directory& dir = directoryOf(directory);
    if (dir.names.count(name) != 0)
        setName(dir, name, -1);
    return true;
}

// A lock goes only when the last handle with its root is released, as with flock. If handle 5 was
// shared as 6, both have root 5, and releasing 5 keeps the lock until 6 goes too.
void MemoryFileSystem::release(std::intptr_t& handle)
{
    if (handle != kDirectory && handles_.count(handle) != 0) {
        const std::intptr_t root = handles_.at(handle).root;
        handles_.erase(handle);
        bool rootOpen = false;
        for (const auto& entry : handles_)
            rootOpen = rootOpen || entry.second.root == root;
        for (auto l = locks_.begin(); !rootOpen && l != locks_.end();)
            l = l->second == root ? locks_.erase(l) : std::next(l);
    }
    handle = platform::kClosed;
}

bool MemoryFileSystem::list(std::intptr_t directory, platform::NameVisitor& visitor)
{
    Message why;
    if (!step("list", why))
        return false;
    Directory& dir = directoryOf(directory);
    ++dir.listings;
    // The names are copied first, so a visitor that removes files while being called does not
    // disturb the walk.
    std::vector<std::string> names;
    for (const auto& entry : dir.names)
        names.push_back(entry.first);
    for (const std::string& name : names)
        visitor.seen(name.c_str());
    return true;
}

platform::NameUse MemoryFileSystem::probe(std::intptr_t directory, const char* name)
{
    const Directory& dir = directoryOf(directory);
    const auto found = dir.names.find(name);
    if (found == dir.names.end())
        return platform::NameUse::Free;
    const FileFacts facts = factsOf(found->second, dir);
    // Only a regular file owned by the run's user and with a single link counts as stale; a second
    // link or another owner makes the name taken.
    return facts.type == FileType::Regular && facts.owner == runAs.user && facts.links == 1 ? platform::NameUse::Stale
                                                                                             : platform::NameUse::Taken;
}

}  // namespace testing_fs
