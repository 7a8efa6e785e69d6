// What the hosts' file access has in common.
#include "platform/files.h"

namespace platform {

bool samePlace(const FilePlace& a, const FilePlace& b)
{
    if (!a.valid || !b.valid)
        return false;
    if (a.device == b.device && a.inode == b.inode && sameFileName(a.name, b.name))
        return true;
    return a.exists && b.exists && a.fileDevice == b.fileDevice && a.fileInode == b.fileInode;
}

}  // namespace platform
