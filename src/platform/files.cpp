// What the hosts' file access has in common.
#include "platform/files.h"

#include "platform/files_host.h"

namespace platform {

bool samePlace(const FilePlace& a, const FilePlace& b)
{
    if (!a.valid || !b.valid)
        return false;
    if (a.device == b.device && a.inode == b.inode && sameFileName(a.name, b.name))
        return true;
    return a.exists && b.exists && a.fileDevice == b.fileDevice && a.fileInode == b.fileInode;
}

bool BulletinFile::writeAll(const char* data, std::size_t n)
{
    if (state_ != State::Open || writeFailed_)
        return false;
    switch (kind_) {
    case Kind::InPlace:
        // Rewritten whole in commit().
        inPlace_.append(data, n);
        return true;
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
