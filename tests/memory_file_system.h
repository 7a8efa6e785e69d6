// A file system in memory behind the file layer's seam: directories of
// named files, files with no name, handles and their locks, and what the
// host is (owners, modes, links, mounts, other programs' locks, and
// whether the host can tell of those without taking a lock) as a test
// sets it up. Any step can fail, or a stop signal can come at any step: it
// is taken at once, or, while the process holds the stopping signals, when
// it lets them go.
//
// It also remembers what reached the disk, as the crash-test file systems
// of databases do: a file's bytes count only once the file was synced, and
// a directory's names change on the disk in the order the run changed
// them, any number of those changes since the directory's last sync being
// lost at a power cut (cutAt). A power cut at any step therefore shows
// every state a real disk may come back in.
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
    // A handle on the first directory, named "." and "out".
    static constexpr std::intptr_t kDirectory = 7;
    static constexpr unsigned long kUser = 1000;

    // One file as the host has it.
    struct File {
        std::string bytes;
        std::string durable;  // what a power cut keeps
        platform::FileType type = platform::FileType::Regular;
        unsigned long owner = kUser;
        unsigned long group = kUser;
        unsigned mode = 0644;
        int otherNames = 0;       // hard links outside the directories here
        bool mountRoot = false;   // a mount point of its own
        bool otherDevice = false; // on another file system than its directory
        bool held = false;        // another program holds its lock
        bool writable = true;
    };
    // One directory as the host has it.
    struct Directory {
        std::map<std::string, int> names;  // name -> file
        platform::Owned owned{0755, kUser, kUser};
        bool unlisted = false;          // may be entered and written, not read
        bool held = false;              // another run holds its lock
        bool locksNothing = false;      // a file system that locks nothing
        bool refusesNewFiles = false;
        bool foldsCase = false;
        std::uint64_t listingBytes = 4096;
        int listings = 0;               // how often the run read it
        // What a power cut keeps: the names at the last sync, and the
        // changes since, in order (a file, or -1 for a name removed).
        std::map<std::string, int> durableNames;
        std::vector<std::pair<std::string, int>> changes;
    };
    using Names = std::map<std::string, std::string>;

    MemoryFileSystem();

    // The first directory's files by name, as a reader sees them.
    Names names() const;
    // A file in the first directory (bytes already on the disk); its
    // number, for a test to change what the host says of it.
    int put(const std::string& name, const std::string& bytes);
    File& file(int number) { return files_.at(number); }
    File& file(const std::string& name) { return files_.at(directories_[0].names.at(name)); }
    Directory& directory(int number = 0) { return directories_.at(static_cast<std::size_t>(number)); }
    // Another directory, under each of the paths given.
    int addDirectory(const std::vector<std::string>& paths);
    // How many handles the run has open, and locks it holds.
    std::size_t openHandles() const { return handles_.size(); }
    std::size_t heldLocks() const { return locks_.size(); }

    platform::RunAs runAs{false, kUser};
    bool hasUnnamedFiles = true;
    bool swapsNames = true;
    bool refusesAccess = false;  // a new file cannot be given the old one's access
    // A name whose file another program replaces just before the run
    // opens it (after the run looked at it).
    std::string replacedBeforeOpen;
    platform::FileType replacedWith = platform::FileType::Regular;
    int failAt = 0;  // the step that fails (1 is the first), 0 for none
    bool failRemoves = false;  // every removal fails (not a counted step)
    // The host can tell who holds a lock without taking it (the kernel's
    // table of locks can be read).
    bool lockTableReadable = true;
    int stopAt = 0;  // the step at which a stop signal comes, 0 for none
    int cutAt = 0;   // the step before which the power goes, 0 for none
    int steps = 0;
    // Each counted step, and whether the stopping signals were held then.
    std::vector<std::string> log;
    std::vector<bool> heldAt;
    // The directory when a stop ended the run (after the handler).
    bool stopped = false;
    Names atStop;
    // Every state of the first directory a disk may come back in after
    // the power cut, and, on demand, after one now.
    std::vector<Names> afterCut;
    std::vector<Names> statesAfterACut() const;
    // A stop that came while the signals were held is taken when they are
    // let go: the caller says when that was.
    void signalsReleased();

    platform::RunAs run() override { return runAs; }
    bool split(const char* path, platform::OutputName& name, platform::Failure& failed) override;
    bool openDirectory(const platform::Path& path, platform::DirectoryFacts& facts,
                       platform::Failure& failed) override;
    bool shareDirectory(std::intptr_t held, std::intptr_t& shared, platform::Failure& failed) override;
    platform::NameRules nameRules(std::intptr_t directory) override;
    bool lookAt(std::intptr_t directory, const platform::OutputName& output, platform::FileFacts& facts,
                platform::Failure& failed) override;
    Opened openExisting(std::intptr_t directory, const platform::OutputName& output, std::intptr_t& file,
                        platform::FileFacts& facts, platform::Failure& failed) override;
    bool takesNewFiles(std::intptr_t directory, bool& refused, platform::Message& why) override;
    platform::LockResult lock(std::intptr_t handle, platform::Failure& failed) override;
    platform::Holding holding(std::intptr_t handle) override;
    Made makeUnnamed(platform::Replacement& r, platform::Message& why) override;
    Made makeNamed(platform::Replacement& r, platform::Message& why) override;
    bool write(std::intptr_t file, const char* data, std::size_t n, platform::Message& why) override;
    Access giveAccess(platform::Replacement& r, platform::Message& why) override;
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
    bool list(std::intptr_t directory, platform::NameVisitor& visitor) override;
    platform::NameUse probe(std::intptr_t directory, const char* name) override;

private:
    // What a handle is open on: a directory or a file, and the handle
    // whose lock it shares (a copy of a directory's handle shares it).
    struct Handle {
        bool isDirectory = false;
        int target = 0;
        std::intptr_t root = 0;
    };
    bool step(const char* what, platform::Message& why);
    bool step(const char* what, platform::Failure& failed);
    void takeStop();
    static bool stopSignalsHeld();
    static void removeForHandler(std::intptr_t directory, const char* name, void* self);
    Directory& directoryOf(std::intptr_t handle);
    int fileOf(std::intptr_t handle) const { return handles_.at(handle).target; }
    std::intptr_t newHandle(bool isDirectory, int target);
    // A handle of the run's (a real system answers EBADF otherwise).
    bool known(std::intptr_t handle, platform::Message& why) const;
    int newFile(const std::string& bytes);
    // A name of dir changed (file -1: removed), as a disk will see it.
    void setName(Directory& dir, const std::string& name, int file);
    platform::FileFacts factsOf(int file, const Directory& dir) const;
    Made made(Directory& dir, platform::Message& why);
    std::string nameFor(const platform::Replacement& r, int attempt);

    bool stopPending_ = false;
    int nextFile_ = 1;
    std::intptr_t nextHandle_ = 100;
    std::map<int, File> files_;
    std::vector<Directory> directories_;
    std::map<std::string, int> paths_;         // a directory's path -> its number
    std::map<std::intptr_t, Handle> handles_;
    // What the run holds locked (a directory as -1 - its number, a file as
    // its number), by the handle that took the lock.
    std::map<int, std::intptr_t> locks_;
};

}  // namespace testing_fs
