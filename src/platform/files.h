// File access for PLORGRAF: reading the game's files, and writing bulletins
// under an exclusive lock. This is the only place that knows how the host
// opens, locks, reads and writes files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The host's handle of an open file (a descriptor, or a Windows handle),
// and the value of none.
constexpr std::intptr_t kClosed = -1;

// Anything bytes can be read from, a little at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to n bytes of buf; returns the count delivered, 0 at the end,
    // -1 on a read error.
    virtual long read(char* buf, std::size_t n) = 0;
};

// Anything bytes can be written to.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all n bytes; false when any of them could not be written.
    virtual bool writeAll(const char* data, std::size_t n) = 0;
};

// Who else may open a file while we hold it.
enum class Sharing {
    DenyNone,          // no restriction: the game may go on using it
    DenyReadWrite,     // exclusive: an open fails while another process holds it
};

// Identity of a file, the same however its path is spelt.
struct FileId {
    bool valid = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
bool sameFile(const FileId& a, const FileId& b);

// The identity of the file at path; invalid when there is none.
FileId fileIdOf(const char* path);

// A file opened for reading only, in binary: no byte is translated.
// Opening never creates, changes or truncates the file.
class InputFile : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override { close(); }

    // False when the file is missing, not readable, a directory, or (with
    // DenyReadWrite) held by another process.
    bool open(const char* path, Sharing sharing);
    bool isOpen() const { return handle_ != kClosed; }
    // Reads until n bytes came or the file ended: the count delivered, 0 at
    // the end, -1 on an error before any byte came. -1 when not open.
    long read(char* buf, std::size_t n) override;
    // Back to byte 0; nothing when not open.
    void rewind();
    // Nothing when not open.
    void close();

private:
    std::intptr_t handle_ = kClosed;
};

// A bulletin file, opened for writing only and held exclusively until it is
// closed. Opening creates a missing file but leaves an existing one as it is,
// so that a run that fails later changes nothing; truncate() empties it once
// every bulletin is held.
class BulletinFile : public ByteSink {
public:
    BulletinFile() = default;
    BulletinFile(const BulletinFile&) = delete;
    BulletinFile& operator=(const BulletinFile&) = delete;
    ~BulletinFile() override { close(); }

    // False for an invalid name or directory, a file that may not be
    // written, or one that another process holds.
    bool open(const char* path);
    bool isOpen() const { return handle_ != kClosed; }
    // Invalid for a device.
    FileId id() const { return id_; }
    // A character device is written as it is: never truncated, and its
    // stream is line-buffered.
    bool isCharDevice() const { return charDevice_; }
    // Cuts a regular file to length 0; nothing for a device.
    bool truncate();
    bool writeAll(const char* data, std::size_t n) override;
    // False when closing reported an error. Nothing when not open.
    bool close();

private:
    std::intptr_t handle_ = kClosed;
    FileId id_;
    bool charDevice_ = false;
};

}  // namespace platform
