/*
 * Fills the table of SQLite calls in the way the build chose and hands out a pointer to it. Either
 * the first request loads the shared library and looks up each call by name, or the table starts
 * out with the addresses of the linked functions. Both ways end in the same version check, and a
 * refusal gives null with its reason in why.
 */
#include "platform/sqlite_api.h"

#ifdef PLORGRAF_SQLITE_LOADED
#include <dlfcn.h>
#endif

namespace platform {

namespace {

bool oldEnough(const Sqlite& api, Message& why)
{
    // SQLite packs 3.7.17 as 3 * 1000000 + 7 * 1000 + 17 = 3007017, so comparing the numbers
    // compares the versions.
    if (api.libversion_number() >= kOldestSqlite)
        return true;
    why = Message("SQLite ").append(api.libversion()).append(" is older than 3.7.17, the oldest the history works with");
    return false;
}

#ifdef PLORGRAF_SQLITE_LOADED

constexpr const char* kLibrary = "libsqlite3.so.0";

bool load(Sqlite& api, Message& why)
{
    // Never unloaded: the run ends soon, and a connection may outlive any
    // one user of the table.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        why = Message("cannot load ").append(kLibrary).append(" (Debian: libsqlite3-0): ");
        why.append(reason != nullptr ? reason : "no reason given");
        return false;
    }
#define PLORGRAF_SQLITE_FIND(name)                                                                   \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, "sqlite3_" #name));              \
    if (api.name == nullptr) {                                                                       \
        why = Message(kLibrary).append(" has no sqlite3_" #name);                                    \
        return false;                                                                                \
    }
    // The first call not found returns from load, so the version check below never runs on a table
    // with holes.
    PLORGRAF_SQLITE_CALLS(PLORGRAF_SQLITE_FIND)
#undef PLORGRAF_SQLITE_FIND
    return oldEnough(api, why);
}

#endif

}  // namespace

const Sqlite* sqlite(Message& why)
{
#ifdef PLORGRAF_SQLITE_LOADED
    static Sqlite api;
    static bool tried = false;
    static bool loaded = false;
    static Message failure;
    // A failure is remembered like a success: later requests get the first reason again without
    // another try.
    if (!tried) {
        tried = true;
        loaded = load(api, failure);
    }
    if (!loaded) {
        why = failure;
        return nullptr;
    }
    return &api;
#else
#define PLORGRAF_SQLITE_LINKED(name) &::sqlite3_##name,
    static const Sqlite api = {PLORGRAF_SQLITE_CALLS(PLORGRAF_SQLITE_LINKED)};
#undef PLORGRAF_SQLITE_LINKED
    return oldEnough(api, why) ? &api : nullptr;
#endif
}

}  // namespace platform
