// The list of named new files for the stop handler, and the names the
// program gives them.
#include "platform/temporaries.h"

#include <cstring>

namespace platform {

// The host's half: sets up the handler, once (temporaries_posix.cpp).
void watchForStopSignals();

namespace {

// The list's first entry. The handler reads it and the links only; they
// change with the stopping signals held, so it sees them whole.
Temporary* volatile firstTemporary = nullptr;
std::size_t temporaryCount = 0;

constexpr char kTempPrefix[] = ".plorgraf-";
constexpr std::size_t kTempPrefixLength = sizeof kTempPrefix - 1;
// Six characters drawn, then two that check them.
constexpr std::size_t kTempDrawn = 6;
constexpr std::size_t kTempLength = kTempDrawn + 2;
constexpr char kTempAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kTempBase = sizeof kTempAlphabet - 1;

// The two characters that check the six drawn ones (FNV-1a, 1,296 values).
void appendTempCheck(const char* drawn, TempName& name)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < kTempDrawn; ++i)
        h = (h ^ static_cast<unsigned char>(drawn[i])) * 16777619u;
    h %= kTempBase * kTempBase;
    name += kTempAlphabet[h / kTempBase];
    name += kTempAlphabet[h % kTempBase];
}

}  // namespace

TempName checkedTempName(const char* drawn)
{
    TempName name(kTempPrefix);
    name.append(std::string_view(drawn, kTempDrawn));
    appendTempCheck(drawn, name);
    return name;
}

TempName steadyTempName(std::string_view target, int attempt)
{
    // FNV-1a of the name and the attempt, in 64 bits, as six characters.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : target)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h = (h ^ static_cast<unsigned>(attempt)) * 1099511628211ull;
    char drawn[kTempDrawn];
    for (std::size_t i = 0; i < kTempDrawn; ++i, h /= kTempBase)
        drawn[i] = kTempAlphabet[h % kTempBase];
    return checkedTempName(drawn);
}

bool isTempName(const char* name)
{
    if (std::strlen(name) != kTempPrefixLength + kTempLength ||
        std::memcmp(name, kTempPrefix, kTempPrefixLength) != 0)
        return false;
    const char* drawn = name + kTempPrefixLength;
    for (std::size_t i = 0; i < kTempLength; ++i) {
        if (std::strchr(kTempAlphabet, drawn[i]) == nullptr)
            return false;
    }
    return checkedTempName(drawn) == std::string_view(name);
}

bool isEarlierTempName(const char* name, std::string_view bulletin)
{
    const std::size_t n = std::strlen(name);
    if (n != 1 + bulletin.size() + kTempPrefixLength + 6 || name[0] != '.' ||
        std::memcmp(name + 1, bulletin.data(), bulletin.size()) != 0 ||
        std::memcmp(name + 1 + bulletin.size(), kTempPrefix, kTempPrefixLength) != 0)
        return false;
    for (const char* c = name + n - 6; *c != '\0'; ++c) {
        if (*c < 'a' || *c > 'z')
            return false;
    }
    return true;
}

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

bool isListedTemporaryName(const char* name)
{
    for (const Temporary* t = firstTemporary; t != nullptr; t = t->next) {
        if (t->name == std::string_view(name))
            return true;
    }
    return false;
}

void removeListedTemporaries(RemoveTemporary remove, void* context)
{
    for (Temporary* t = firstTemporary; t != nullptr; t = t->next)
        remove(t->directory, t->name.c_str(), context);
}

}  // namespace platform
