#include "platform/root_rules.h"

namespace platform {

namespace {

constexpr unsigned kSticky = 01000;
constexpr unsigned kGroupWrites = 0020;
constexpr unsigned kOthersWrite = 0002;

}  // namespace

bool stickyKeepsFrom(const Owned& directory, unsigned long nameOwner, unsigned long user)
{
    return (directory.mode & kSticky) != 0 && user != 0 && nameOwner != user && directory.owner != user;
}

Changer changerOf(const Owned& file)
{
    if (file.owner != 0)
        return {Changer::User, file.owner};
    if (file.mode & kOthersWrite)
        return {Changer::Anyone, 0};
    if (file.mode & kGroupWrites)
        return {Changer::Group, file.group};
    return {};
}

Changer replacerOf(const Owned& directory, unsigned long nameOwner)
{
    const Changer writers = changerOf(directory);
    // The directory's owner may always replace the name (a user's own
    // sticky directory is that user's); in root's that others may write,
    // the sticky rule leaves the name to its owner alone besides root.
    if (writers.kind == Changer::User || writers.kind == Changer::Nobody || (directory.mode & kSticky) == 0)
        return writers;
    if (nameOwner == 0)
        return {};
    return {Changer::User, nameOwner};
}

RootRefusal rootRefusal(const RunAs& run, unsigned long links)
{
    return run.root && links > 1 ? RootRefusal::OtherNames : RootRefusal::None;
}

}  // namespace platform
