// The list of named new files for the stop handler.
#include "platform/temporaries.h"

namespace platform {

// The host's half: sets up the handler, once (temporaries_posix.cpp).
void watchForStopSignals();

namespace {

// The list's first entry. The handler reads it and the links only; they
// change with the stopping signals held, so it sees them whole.
Temporary* volatile firstTemporary = nullptr;
std::size_t temporaryCount = 0;

}  // namespace

void listTemporary(Temporary& t)
{
    if (t.listed)
        return;
    watchForStopSignals();
    StopSignalHold hold;
    t.previous = nullptr;
    t.next = firstTemporary;
    if (t.next != nullptr)
        t.next->previous = &t;
    t.listed = true;
    firstTemporary = &t;
    ++temporaryCount;
}

void unlistTemporary(Temporary& t)
{
    if (!t.listed)
        return;
    StopSignalHold hold;
    if (t.previous != nullptr)
        t.previous->next = t.next;
    else
        firstTemporary = t.next;
    if (t.next != nullptr)
        t.next->previous = t.previous;
    t.next = t.previous = nullptr;
    t.listed = false;
    --temporaryCount;
}

std::size_t listedTemporaries()
{
    return temporaryCount;
}

void removeListedTemporaries(RemoveTemporary remove, void* context)
{
    for (Temporary* t = firstTemporary; t != nullptr; t = t->next)
        remove(t->directory, t->name.c_str(), context);
}

}  // namespace platform
