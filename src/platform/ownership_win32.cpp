// Windows has no root whose runs others could steer: every file is opened
// as it always was.
#include "platform/ownership.h"

namespace platform {

bool runsAsRoot()
{
    return false;
}

Message openToRead(InputFile& file, const char* path)
{
    file.open(path, Sharing::DenyNone);
    return {};
}

Message openConfiguration(InputFile& file, const char* path, bool)
{
    file.open(path, Sharing::DenyNone);
    return {};
}

}  // namespace platform
