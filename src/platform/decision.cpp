/*
 * Chooses how one output is written from what was observed about its path. The tests run in order
 * and the first match decides, with its reason returned beside the outcome. Replacement is left
 * for a regular file that no earlier test caught.
 */
#include "platform/decision.h"

namespace platform {

namespace {

Decision refuse(Why why, RootRefusal root = RootRefusal::None)
{
    return {Outcome::Refuse, why, root};
}

}  // namespace

Decision decideOutput(const ObservedOutput& seen)
{
    switch (seen.type) {
    case FileType::SymbolicLink: return refuse(Why::SymbolicLink);
    case FileType::Directory: return refuse(Why::IsDirectory);
    case FileType::Other: return refuse(Why::Special);
    case FileType::Missing:
        // A missing file has no old contents to rewrite in place, so here the directory's refusal
        // is final.
        if (seen.directoryRefusesNewFiles)
            return refuse(Why::DirectoryRefuses);
        return {Outcome::New, Why::FreeName};
    case FileType::Regular:
    case FileType::CharDevice:
        break;
    }
    // Tested before the device and in-place returns, so that neither gets past the rule for root.
    const RootRefusal root = rootRefusal(seen.run, seen.links);
    if (root != RootRefusal::None)
        return refuse(Why::RootRule, root);
    if (seen.type == FileType::CharDevice)
        return {Outcome::Device, Why::Device};
    // A file no rename can replace, or may not, is rewritten in place.
    if (seen.links > 1)
        return {Outcome::InPlace, Why::OtherNames};
    if (seen.ownMount)
        return {Outcome::InPlace, Why::OwnMount};
    if (stickyKeepsFrom(seen.directory, seen.owner, seen.run.user))
        return {Outcome::InPlace, Why::StickyDirectory};
    if (seen.directoryRefusesNewFiles)
        return {Outcome::InPlace, Why::DirectoryRefuses};
    if (seen.accessNotCopied)
        return {Outcome::InPlace, Why::AccessNotCopied};
    return {Outcome::Replace, Why::Replaceable};
}

}  // namespace platform
