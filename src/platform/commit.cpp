// Putting a run's outputs in place together, through the host's steps.
#include "platform/commit.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

using Kind = Replacement::Kind;

bool replaceable(const Replacement& r)
{
    return r.kind == Kind::New || r.kind == Kind::Replaced;
}

bool sameDirectory(const Replacement& a, const Replacement& b)
{
    return a.directoryDevice == b.directoryDevice && a.directoryInode == b.directoryInode;
}

// Step 1 for one output.
bool prepare(Replacement& r, FileSystem& fs)
{
    switch (r.kind) {
    case Kind::Device:
        return true;
    case Kind::InPlace:
        return fs.checkFits(r, r.error);
    case Kind::New:
    case Kind::Replaced:
        if (!fs.finishAccess(r, r.error))
            return false;
        fs.startSync(r.file);
        return true;
    }
    return false;
}

// Step 3's naming for one new file: an unnamed one gets its temporary
// name (listed at once: the signals are held), and the file is closed.
bool name(Replacement& r, FileSystem& fs)
{
    if (r.unnamed) {
        if (!fs.link(r, r.error))
            return false;
        r.unnamed = false;
        listTemporary(r.temporary);
    }
    return fs.close(r.file, r.error);
}

// A listed temporary is a file of ours under its temporary name: the new
// file before its rename, or the old one a swap put there.
bool rename(Replacement& r, FileSystem& fs)
{
    if (!fs.rename(r, r.error))
        return false;
    r.renamed = true;
    if (!r.exchanged)
        unlistTemporary(r.temporary);
    return true;
}

// Puts back the old files of the first n outputs, last renamed first.
void undoRenames(Replacement* const* outputs, int n, FileSystem& fs)
{
    for (int i = n - 1; i >= 0; --i) {
        Replacement& r = *outputs[i];
        Message why;
        // One that cannot be undone stays in place: the most a host
        // without swaps can do.
        if (!r.renamed || !fs.undoRename(r, why))
            continue;
        r.renamed = r.exchanged = false;
        listTemporary(r.temporary);
    }
}

// Removes what of r's is under its temporary name.
void removeTemporary(Replacement& r, FileSystem& fs)
{
    if (!r.temporary.listed)
        return;
    Message why;
    if (!fs.remove(r.directory, r.temporary.name.c_str(), why))
        r.leftover = {r.temporary.name, why};
    unlistTemporary(r.temporary);
}

// Each directory of a renamed output synced once (outputs in one directory
// share its sync); one that cannot be synced is reported, in failed when it
// is the first failure, but stops no other.
void syncDirectories(Replacement* const* outputs, int n, FileSystem& fs, int& failed)
{
    for (int i = 0; i < n; ++i) {
        Replacement& r = *outputs[i];
        if (!replaceable(r) || !r.syncsDirectory)
            continue;
        bool synced = false;
        for (int j = 0; j < i && !synced; ++j)
            synced = replaceable(*outputs[j]) && outputs[j]->syncsDirectory && sameDirectory(r, *outputs[j]);
        if (!synced && !fs.syncDirectory(r.directory, r.error) && failed < 0)
            failed = i;
    }
}

}  // namespace

bool makeNewFile(Replacement& r, FileSystem& fs, bool& refused)
{
    using Made = FileSystem::Made;
    r.temporary.directory = r.directory;
    Made made = fs.makeUnnamed(r, r.error);
    if (made == Made::NotHere) {
        // A stopping signal waits until a named file is made and listed.
        StopSignalHold hold;
        made = fs.makeNamed(r, r.error);
        if (made == Made::Yes)
            listTemporary(r.temporary);
    }
    refused = made == Made::Refused;
    return made == Made::Yes;
}

bool writeOutput(Replacement& r, const char* data, std::size_t n, FileSystem& fs)
{
    if (r.writeFailed)
        return false;
    switch (r.kind) {
    case Kind::InPlace:
        // Rewritten whole at the end of the commit.
        if (!r.inPlace.append(data, n)) {
            r.error = std::strerror(ENOMEM);
            r.writeFailed = true;
        }
        break;
    case Kind::Device:
        r.writeFailed = !fs.write(r.old, data, n, r.error);
        break;
    case Kind::New:
    case Kind::Replaced:
        r.writeFailed = !fs.write(r.file, data, n, r.error);
        break;
    }
    return !r.writeFailed;
}

bool commitOutputs(Replacement* const* outputs, int n, FileSystem& fs, int& failed)
{
    failed = -1;
    const auto failAt = [&](int i) {
        failed = i;
        for (int j = 0; j < n; ++j)
            discardOutput(*outputs[j], fs);
        return false;
    };
    for (int i = 0; i < n; ++i) {
        Replacement& r = *outputs[i];
        if (r.writeFailed) {
            if (r.error.empty())
                r.error = "not written";
            return failAt(i);
        }
        if (!prepare(r, fs))
            return failAt(i);
    }
    // Every new file is on its way to the disk before the first sync
    // waits, so the syncs overlap.
    for (int i = 0; i < n; ++i) {
        if (replaceable(*outputs[i]) && !fs.sync(outputs[i]->file, outputs[i]->error))
            return failAt(i);
    }
    // From here on a signal that stops the run waits, so that only SIGKILL
    // or a power cut can leave a named new file behind. Every new file is
    // named before the first rename, so that a failure there changes
    // nothing.
    StopSignalHold hold;
    for (int i = 0; i < n; ++i) {
        if (replaceable(*outputs[i]) && !name(*outputs[i], fs))
            return failAt(i);
    }
    for (int i = 0; i < n; ++i) {
        if (replaceable(*outputs[i]) && !rename(*outputs[i], fs)) {
            undoRenames(outputs, i, fs);
            return failAt(i);
        }
    }
    // Every renamed output has its new name now.
    syncDirectories(outputs, n, fs, failed);
    // Last, the outputs that cannot be replaced: the only ones a failure
    // or a reader can see half written.
    for (int i = 0; i < n; ++i) {
        Replacement& r = *outputs[i];
        if (r.kind == Kind::InPlace && !fs.rewrite(r, r.error) && failed < 0)
            failed = i;
    }
    for (int i = 0; i < n; ++i)
        discardOutput(*outputs[i], fs);
    return failed < 0;
}

void discardNewFile(Replacement& r, FileSystem& fs)
{
    fs.release(r.file);
    removeTemporary(r, fs);
    r.temporary.name.clear();
    r.unnamed = r.renamed = r.exchanged = false;
}

void discardOutput(Replacement& r, FileSystem& fs)
{
    discardNewFile(r, fs);
    fs.release(r.old);
    fs.release(r.directory);
    r.inPlace.clear();
}

}  // namespace platform
