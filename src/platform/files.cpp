// What the hosts' file access has in common.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names as a case-folding file system compares them: letters A to Z
// without case. (Such a file system may fold more letters than these; a
// name that differs from another only in those is taken as a name of its
// own.)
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

bool samePlace(const FilePlace& a, const FilePlace& b)
{
    if (!a.valid || !b.valid)
        return false;
    if (a.device == b.device && a.inode == b.inode) {
        std::string_view x = a.name, y = b.name;
        if (a.dropsTrailingBlanksAndDots || b.dropsTrailingBlanksAndDots) {
            x = withoutTrailingBlanksAndDots(x);
            y = withoutTrailingBlanksAndDots(y);
        }
        if (a.foldsCase || b.foldsCase ? sameWithoutCase(x, y) : x == y)
            return true;
    }
    return a.exists && b.exists && a.fileDevice == b.fileDevice && a.fileInode == b.fileInode;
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

bool BulletinFile::writeAll(const char* data, std::size_t n)
{
    if (state_ != State::Open || writeFailed_)
        return false;
    switch (kind_) {
    case Kind::InPlace:
        // Rewritten whole in putInPlace().
        if (!inPlace_.append(data, n)) {
            error_ = std::strerror(ENOMEM);
            writeFailed_ = true;
        }
        break;
    case Kind::Device:
        writeFailed_ = !writeToHandle(old_, data, n, error_);
        break;
    case Kind::New:
    case Kind::Replaced:
        writeFailed_ = !writeToHandle(new_, data, n, error_);
        break;
    }
    return !writeFailed_;
}

bool BulletinFile::putInPlace(BulletinFile* const* files, int n, int& failed)
{
    failed = -1;
    const auto failAt = [&](int i) {
        failed = i;
        for (int j = 0; j < n; ++j)
            files[j]->discard();
        return false;
    };
    for (int i = 0; i < n; ++i) {
        BulletinFile& f = *files[i];
        if (f.state_ != State::Open || f.writeFailed_) {
            if (f.error_.empty())
                f.error_ = "not written";
            return failAt(i);
        }
        if (!f.finish())
            return failAt(i);
    }
    // Every new file is on its way to the disk before the first sync
    // waits, so the syncs overlap.
    for (int i = 0; i < n; ++i) {
        if (files[i]->replaceable() && !files[i]->syncNewFile())
            return failAt(i);
    }
    // From here to the last rename a signal that stops the run waits, so
    // that only SIGKILL or a power cut can leave a named new file behind.
    // Every new file is named before the first rename, so that a failure
    // there still changes nothing.
    holdSignals();
    for (int i = 0; i < n; ++i) {
        if (files[i]->replaceable() && !files[i]->name()) {
            releaseSignals();
            return failAt(i);
        }
    }
    for (int i = 0; i < n; ++i) {
        if (files[i]->replaceable() && !files[i]->rename()) {
            releaseSignals();
            return failAt(i);
        }
    }
    // Every renamed bulletin has its new name now; a directory that cannot
    // be synced is reported, but stops no other. Bulletins in one directory
    // share its sync.
    for (int i = 0; i < n; ++i) {
        if (!files[i]->replaceable())
            continue;
        bool synced = false;
        for (int j = 0; j < i && !synced; ++j) {
            const FilePlace& a = files[i]->place_;
            const FilePlace& b = files[j]->place_;
            synced = files[j]->replaceable() && a.device == b.device && a.inode == b.inode;
        }
        if (!synced && !files[i]->syncDirectory() && failed < 0)
            failed = i;
    }
    // Last, the bulletins that cannot be replaced: the only ones a failure
    // or a reader can see half written.
    for (int i = 0; i < n; ++i) {
        if (files[i]->kind_ == Kind::InPlace && !files[i]->rewriteInPlace() && failed < 0)
            failed = i;
    }
    for (int i = 0; i < n; ++i)
        files[i]->discard();
    releaseSignals();
    return failed < 0;
}

}  // namespace platform
