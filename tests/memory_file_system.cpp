#include "memory_file_system.h"

#include <cstring>

namespace testing_fs {

using platform::Message;
using platform::Replacement;

std::map<std::string, std::string> MemoryFileSystem::names() const
{
    std::map<std::string, std::string> seen;
    for (const auto& [name, inode] : directory_)
        seen[name] = inodes_.at(inode);
    return seen;
}

void MemoryFileSystem::put(const std::string& name, const std::string& bytes)
{
    inodes_[nextInode_] = bytes;
    directory_[name] = nextInode_++;
}

std::intptr_t MemoryFileSystem::openExisting(const std::string& name)
{
    handles_[nextHandle_] = directory_.at(name);
    return nextHandle_++;
}

bool MemoryFileSystem::stopSignalsHeld()
{
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, SIGTERM) == 1 && sigismember(&now, SIGINT) == 1 &&
           sigismember(&now, SIGHUP) == 1 && sigismember(&now, SIGQUIT) == 1;
}

void MemoryFileSystem::removeForHandler(std::intptr_t directory, const char* name, void* self)
{
    if (directory == kDirectory)
        static_cast<MemoryFileSystem*>(self)->directory_.erase(name);
}

void MemoryFileSystem::takeStop()
{
    // What the handler does; then the run is over.
    platform::removeListedTemporaries(removeForHandler, this);
    atStop = names();
    stopped = true;
    stopPending_ = false;
}

void MemoryFileSystem::signalsReleased()
{
    if (stopPending_ && !stopSignalsHeld())
        takeStop();
}

bool MemoryFileSystem::step(const char* what, Message& why)
{
    if (stopped) {
        why = "stopped";
        return false;
    }
    const bool held = stopSignalsHeld();
    if (stopPending_ && !held)
        takeStop();
    ++steps;
    log.push_back(what);
    heldAt.push_back(held);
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

MemoryFileSystem::Made MemoryFileSystem::makeUnnamed(Replacement& r, Message& why)
{
    if (!hasUnnamedFiles)
        return Made::NotHere;
    if (!step("make", why))
        return Made::Failed;
    inodes_[nextInode_] = "";
    r.file = nextHandle_++;
    handles_[r.file] = nextInode_++;
    r.unnamed = true;
    return Made::Yes;
}

MemoryFileSystem::Made MemoryFileSystem::makeNamed(Replacement& r, Message& why)
{
    if (!step("make", why))
        return Made::Failed;
    r.temporary.name = (".plorgraf-" + std::to_string(nextName_++)).c_str();
    put(r.temporary.name.c_str(), "");
    r.file = nextHandle_++;
    handles_[r.file] = directory_[r.temporary.name.c_str()];
    r.unnamed = false;
    return Made::Yes;
}

bool MemoryFileSystem::write(std::intptr_t file, const char* data, std::size_t n, Message& why)
{
    if (!step("write", why))
        return false;
    inodes_[handles_.at(file)].append(data, n);
    return true;
}

bool MemoryFileSystem::finishAccess(Replacement&, Message& why)
{
    return step("access", why);
}

bool MemoryFileSystem::checkFits(Replacement&, Message& why)
{
    return step("fits", why);
}

bool MemoryFileSystem::sync(std::intptr_t, Message& why)
{
    return step("sync", why);
}

bool MemoryFileSystem::link(Replacement& r, Message& why)
{
    if (!step("link", why))
        return false;
    r.temporary.name = (".plorgraf-" + std::to_string(nextName_++)).c_str();
    directory_[r.temporary.name.c_str()] = handles_.at(r.file);
    return true;
}

bool MemoryFileSystem::close(std::intptr_t& file, Message& why)
{
    const bool ok = step("close", why);
    handles_.erase(file);
    file = platform::kClosed;
    return ok;
}

bool MemoryFileSystem::rename(Replacement& r, Message& why)
{
    if (!step("rename", why))
        return false;
    const std::string from = r.temporary.name.c_str();
    const std::string to = r.target.c_str();
    const auto old = directory_.find(to);
    if (swapsNames && r.kind == Replacement::Kind::Replaced && old != directory_.end()) {
        std::swap(directory_[from], old->second);
        r.exchanged = true;
        return true;
    }
    directory_[to] = directory_.at(from);
    directory_.erase(from);
    r.exchanged = false;
    return true;
}

bool MemoryFileSystem::undoRename(Replacement& r, Message& why)
{
    if (!step("undo", why))
        return false;
    const std::string temporary = r.temporary.name.c_str();
    const std::string target = r.target.c_str();
    if (r.exchanged) {
        std::swap(directory_[temporary], directory_[target]);
        return true;
    }
    if (r.kind != Replacement::Kind::New) {
        why = "the old file is gone";
        return false;
    }
    directory_[temporary] = directory_.at(target);
    directory_.erase(target);
    return true;
}

bool MemoryFileSystem::syncDirectory(std::intptr_t, Message& why)
{
    return step("sync directory", why);
}

bool MemoryFileSystem::rewrite(Replacement& r, Message& why)
{
    if (!step("rewrite", why))
        return false;
    inodes_[handles_.at(r.old)] = std::string(r.inPlace.data() ? r.inPlace.data() : "", r.inPlace.size());
    return true;
}

bool MemoryFileSystem::remove(std::intptr_t directory, const char* name, Message& why)
{
    if (failRemoves) {
        why = "Input/output error";
        return false;
    }
    if (!stopped && directory == kDirectory)
        directory_.erase(name);
    return true;
}

void MemoryFileSystem::release(std::intptr_t& handle)
{
    if (handle != kDirectory)
        handles_.erase(handle);
    handle = platform::kClosed;
}

platform::LockResult MemoryFileSystem::lock(std::intptr_t, Message& why)
{
    return step("lock", why) ? platform::LockResult::Locked : platform::LockResult::Failed;
}

}  // namespace testing_fs
