// A file system in memory behind the file layer's seam: one directory of
// named files, files with no name, handles. Any step can fail, or a stop
// signal can come at any step: it is taken at once, or, while the process
// holds the stopping signals, when it lets them go.
#pragma once

#include "platform/file_system.h"

#include <csignal>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_fs {

class MemoryFileSystem : public platform::FileSystem {
public:
    static constexpr std::intptr_t kDirectory = 7;

    // The files by name, as a reader of the directory sees them.
    std::map<std::string, std::string> names() const;
    void put(const std::string& name, const std::string& bytes);
    // A handle on the file name, as a run holds an old file.
    std::intptr_t openExisting(const std::string& name);

    bool hasUnnamedFiles = true;
    bool swapsNames = true;
    int failAt = 0;  // the step that fails (1 is the first), 0 for none
    bool failRemoves = false;  // every removal fails (not a counted step)
    int stopAt = 0;  // the step at which a stop signal comes, 0 for none
    int steps = 0;
    // Each counted step, and whether the stopping signals were held then.
    std::vector<std::string> log;
    std::vector<bool> heldAt;
    // The directory when a stop ended the run (after the handler).
    bool stopped = false;
    std::map<std::string, std::string> atStop;
    // A stop that came while the signals were held is taken when they are
    // let go: the caller says when that was.
    void signalsReleased();

    Made makeUnnamed(platform::Replacement& r, platform::Message& why) override;
    Made makeNamed(platform::Replacement& r, platform::Message& why) override;
    bool write(std::intptr_t file, const char* data, std::size_t n, platform::Message& why) override;
    Access giveAccess(platform::Replacement&, platform::Message&) override { return Access::Given; }
    bool finishAccess(platform::Replacement& r, platform::Message& why) override;
    bool checkFits(platform::Replacement& r, platform::Message& why) override;
    void startSync(std::intptr_t) override {}
    bool sync(std::intptr_t file, platform::Message& why) override;
    bool link(platform::Replacement& r, platform::Message& why) override;
    bool close(std::intptr_t& file, platform::Message& why) override;
    bool rename(platform::Replacement& r, platform::Message& why) override;
    bool undoRename(platform::Replacement& r, platform::Message& why) override;
    bool syncDirectory(std::intptr_t directory, platform::Message& why) override;
    bool rewrite(platform::Replacement& r, platform::Message& why) override;
    bool remove(std::intptr_t directory, const char* name, platform::Message& why) override;
    void release(std::intptr_t& handle) override;
    platform::LockResult lock(std::intptr_t handle, platform::Message& why) override;
    void sweep(std::intptr_t, std::string_view, bool) override {}

private:
    bool step(const char* what, platform::Message& why);
    void takeStop();
    static bool stopSignalsHeld();
    static void removeForHandler(std::intptr_t directory, const char* name, void* self);

    bool stopPending_ = false;
    int nextInode_ = 1;
    int nextHandle_ = 100;
    int nextName_ = 0;
    std::map<int, std::string> inodes_;        // the files' bytes
    std::map<std::string, int> directory_;     // name -> inode
    std::map<std::intptr_t, int> handles_;     // open handle -> inode
};

}  // namespace testing_fs
