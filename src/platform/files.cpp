// What the hosts' file access has in common.
#include "platform/files.h"

#include "platform/commit.h"
#include "platform/file_system.h"
#include "platform/sweep.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names as DOS compared them, and a case-folding file system compares
// them: letters A to Z without case. (Such a file system may fold more
// letters than these; a name that differs from another only in those is
// taken as a name of its own.)
bool sameWithoutCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// A name as a file system that drops trailing blanks and dots keeps it;
// a name of blanks and dots alone ("." or "..") as it is.
std::string_view withoutTrailingBlanksAndDots(std::string_view name)
{
    std::size_t n = name.size();
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '.'))
        --n;
    return n > 0 ? name.substr(0, n) : name;
}

}  // namespace

namespace {

// The same name in the same directory, as the names are compared.
bool sameName(const FilePlace& a, const FilePlace& b)
{
    if (a.device != b.device || a.inode != b.inode)
        return false;
    std::string_view x = a.name, y = b.name;
    if (a.dropsTrailingBlanksAndDots || b.dropsTrailingBlanksAndDots) {
        x = withoutTrailingBlanksAndDots(x);
        y = withoutTrailingBlanksAndDots(y);
    }
    return sameWithoutCase(x, y);
}

}  // namespace

// The names come from DOS, where names that differ only in case were one
// file: in one directory they are one on every file system, so that a run
// writes the same files wherever it runs, and an inode that a folding
// file system (exFAT through FUSE) shows for each spelling is no way round.
bool samePlace(const FilePlace& a, const FilePlace& b)
{
    if (!a.valid || !b.valid)
        return false;
    if (sameName(a, b))
        return true;
    return a.exists && b.exists && a.fileDevice == b.fileDevice && a.fileInode == b.fileInode;
}

bool differInCaseOnly(const FilePlace& a, const FilePlace& b)
{
    return a.valid && b.valid && sameName(a, b) && a.name.view() != b.name.view() &&
           a.name.size() == b.name.size();
}

bool ByteBuffer::append(const char* data, std::size_t n)
{
    if (n == 0)
        return true;
    if (n > capacity_ - size_) {
        std::size_t capacity = capacity_ > 0 ? capacity_ : 4096;
        while (capacity - size_ < n) {
            if (capacity > static_cast<std::size_t>(-1) / 2)
                return false;
            capacity *= 2;
        }
        void* grown = std::realloc(data_, capacity);
        if (grown == nullptr)
            return false;
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }
    std::memcpy(data_ + size_, data, n);
    size_ += n;
    return true;
}

void ByteBuffer::clear()
{
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

BulletinFile::BulletinFile() : fs_(&hostFileSystem()) {}

bool BulletinFile::writeAll(const char* data, std::size_t n)
{
    return open_ && writeOutput(r_, data, n, *fs_);
}

bool BulletinFile::putInPlace(BulletinFile* const* files, int n, int& failed)
{
    failed = -1;
    if (n <= 0)
        return true;
    // The commit takes any number of outputs: a run's fit on the stack,
    // a preview's hundred pictures get the heap.
    Replacement* onStack[32] = {};
    Replacement** outputs = onStack;
    if (n > 32) {
        outputs = static_cast<Replacement**>(std::malloc(sizeof(Replacement*) * static_cast<std::size_t>(n)));
        if (outputs == nullptr) {
            failed = 0;
            files[0]->r_.error = std::strerror(ENOMEM);
            for (int i = 0; i < n; ++i)
                files[i]->discard();
            return false;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (!files[i]->open_) {
            files[i]->r_.writeFailed = true;
            if (files[i]->r_.error.empty())
                files[i]->r_.error = "not written";
        }
        outputs[i] = &files[i]->r_;
    }
    FileSystem& fs = *files[0]->fs_;
    sweepDirectories(outputs, n, fs);
    const bool done = commitOutputs(outputs, n, fs, failed);
    if (outputs != onStack)
        std::free(outputs);
    for (int i = 0; i < n; ++i)
        files[i]->open_ = false;
    return done;
}

bool BulletinFile::fail(std::string_view why, int code)
{
    r_.error = why;
    errorCode_ = code;
    discard();
    return false;
}

Message BulletinFile::leftover() const
{
    Message m;
    if (r_.leftover.empty())
        return m;
#ifndef _WIN32
    if (directoryPath_ != ".")
        m.append(directoryPath_).append(directoryPath_ == "/" ? "" : "/");
#endif
    m.append(r_.leftover.name).append(" could not be removed (").append(r_.leftover.why);
    return m.append("): a file this run left, which no caller reads; a run of its owner's in that directory removes it");
}

void BulletinFile::discard()
{
    discardOutput(r_, *fs_);
    r_.writeFailed = false;
    r_.sweepsDirectory = false;
    r_.firstTempAttempt = 0;
    directoryLocked_ = unlisted_ = directoryHeld_ = false;
    open_ = false;
}

}  // namespace platform
