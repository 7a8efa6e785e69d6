// The file layer's steps on POSIX (file_system.h): what the open looks at
// (observation_posix.cpp) and the steps of putting a file in place
// (file_system_posix.cpp). Internal to src/platform.
#pragma once

#include "platform/file_system.h"
#include "platform/posix_io.h"

namespace platform {
namespace posix {

// Takes an output from new file to final name in steps that pass their results on in the
// Replacement. Making the file sets its descriptor and linkMethod, makeNamed or link sets the
// temporary name, and rename sets the exchanged flag that undoRename reads. The class declares no
// data, so the steps depend on being called in that order.
class PosixFileSystem final : public FileSystem {
public:
    // observation_posix.cpp
    RunAs run() override;
    bool split(const char* path, OutputName& name, Failure& failed) override;
    bool openDirectory(const Path& directory, DirectoryFacts& facts, Failure& failed) override;
    bool shareDirectory(std::intptr_t held, std::intptr_t& shared, Failure& failed) override;
    NameRules nameRules(std::intptr_t directory) override;
    bool lookAt(std::intptr_t directory, const OutputName& output, FileFacts& facts, Failure& failed) override;
    Opened openExisting(std::intptr_t directory, const OutputName& output, std::intptr_t& file, FileFacts& facts,
                        Failure& failed) override;
    bool takesNewFiles(std::intptr_t directory, bool& refused, Message& why) override;
    LockResult lock(std::intptr_t handle, Failure& failed) override;
    Holding holding(std::intptr_t handle) override;
    bool list(std::intptr_t directory, NameVisitor& visitor) override;
    NameUse probe(std::intptr_t directory, const char* name) override;

    // file_system_posix.cpp
    Made makeUnnamed(Replacement& r, Message& why) override;
    Made makeNamed(Replacement& r, Message& why) override;
    bool write(std::intptr_t file, const char* data, std::size_t n, Message& why) override;
    Access giveAccess(Replacement& r, Message& why) override;
    // For a replaced file, call after the last write: an old mode of 04755 masked with 06000
    // leaves 04000, so the mode is set again, while 0644 leaves 0 and nothing is done.
    bool finishAccess(Replacement& r, Message& why) override;
    bool checkFits(Replacement& r, Message& why) override;
    void startSync(std::intptr_t file) override;
    bool sync(std::intptr_t file, Message& why) override;
    bool link(Replacement& r, Message& why) override;
    // Sets file to kClosed even when closing fails, so a retry cannot hit a reused descriptor.
    bool close(std::intptr_t& file, Message& why) override;
    bool rename(Replacement& r, Message& why) override;
    // Swaps back after an exchange; a plain rename over an old file cannot be undone and fails
    // here.
    bool undoRename(Replacement& r, Message& why) override;
    bool syncDirectory(std::intptr_t directory, Message& why) override;
    bool rewrite(Replacement& r, Message& why) override;
    // A name already gone counts as removed.
    bool remove(std::intptr_t directory, const char* name, Message& why) override;
    void release(std::intptr_t& handle) override;
};

// Whether an error of making a file means the directory refuses new ones.
bool directoryRefuses(int error);

}  // namespace posix
}  // namespace platform
