// What the hosts' file access has in common.
#include "platform/files.h"

#include "platform/files_host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

bool samePlace(const FilePlace& a, const FilePlace& b)
{
    if (!a.valid || !b.valid)
        return false;
    if (a.device == b.device && a.inode == b.inode && sameFileName(a.name, b.name))
        return true;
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
        // Rewritten whole in commit().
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

}  // namespace platform
