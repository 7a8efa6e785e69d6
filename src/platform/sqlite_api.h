// SQLite, as this build has it, for the history (src/history). Every call
// the history makes goes through the table below, so the history is the
// same code however the library came:
//
//   linked   a program linked statically (the build's default) has
//            Debian's libsqlite3.a in it: a static program has no dynamic
//            loader to load a library with.
//   loaded   a program linked with the system's shared C library (the
//            Debian package) loads libsqlite3.so.0 the first time a run
//            asks for it, so that a run without a history loads nothing
//            more than before, and Debian's security updates of SQLite
//            reach it. The package names libsqlite3-0 among its
//            dependencies by hand, since no link shows it.
//
// Which one is the build's choice (CMakeLists.txt), made where both
// libraries are there to choose from.
#pragma once

#include <sqlite3.h>

#include "platform/text.h"

namespace platform {

// The calls of SQLite's C interface that PLORGRAF and its tests make, by
// their names without "sqlite3_".
#define PLORGRAF_SQLITE_CALLS(X)                                                                    \
    X(open_v2) X(close) X(exec) X(prepare_v2) X(step) X(reset) X(finalize) X(bind_int64) X(bind_text) \
    X(bind_null) X(column_count) X(column_int64) X(column_text) X(column_type) X(busy_handler) X(errmsg) X(errstr)     \
    X(extended_errcode) X(extended_result_codes) X(vfs_register) X(vfs_unregister) X(vfs_find)        \
    X(libversion) X(libversion_number) X(sleep)

struct Sqlite {
#define PLORGRAF_SQLITE_MEMBER(name) decltype(&::sqlite3_##name) name;
    PLORGRAF_SQLITE_CALLS(PLORGRAF_SQLITE_MEMBER)
#undef PLORGRAF_SQLITE_MEMBER
};

// The oldest SQLite the history works with: 3.7.17, the first with an
// application id in the file's header.
constexpr int kOldestSqlite = 3007017;

// The library's calls: loaded on the first call where it is loaded, and
// from then on the same table. Null when it cannot be loaded (it is not
// installed, it is older than kOldestSqlite, it lacks a call), with why.
const Sqlite* sqlite(Message& why);

}  // namespace platform
