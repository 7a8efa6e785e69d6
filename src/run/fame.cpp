/*
 * Keeps a run's two records in a database and reads back the hall of fame it then holds. reach()
 * must come first: it splits the path and opens the directory, and place(), journalPlace() and
 * open() then work from that directory and the bare name. Recording and counting need open() to
 * have succeeded. fail() stores the reason that failure() later gives, and returns false so that
 * callers can pass it straight on.
 */
#include "run/fame.h"

#include <cstring>

namespace run {

namespace {

// The directory part of a path and its last name: "" for a name alone
// (the current directory), "/" for a name in the root.
void split(const char* path, platform::Path& directory, platform::Path& name)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        directory.clear();
        name = path;
        return;
    }
    // The root keeps its slash: /h.db gives / and h.db, while /a/h.db gives /a and h.db. A path
    // ending in a slash leaves an empty name, which reach() refuses.
    directory = std::string_view(path, slash == path ? 1 : static_cast<std::size_t>(slash - path));
    name = slash + 1;
}

}  // namespace

platform::Message historyFailureMessage(std::string_view path)
{
    platform::Message message("Error Keeping the History in ");
    return message.append(path).append(" ...... Aborting!");
}

bool RunHistory::fail(const platform::Message& why)
{
    // The history's own messages start with its path, which the run's
    // message names already.
    platform::Message prefix("history ");
    prefix.append(path_).append(": ");
    const std::string_view text = why.view();
    // The size is compared first so that memcmp stays within a short text. With path_ h.db,
    // "history h.db: locked" is kept as "locked", and any other text whole.
    const bool named = text.size() >= prefix.size() && std::memcmp(text.data(), prefix.c_str(), prefix.size()) == 0;
    failure_ = named ? std::string_view(text.data() + prefix.size(), text.size() - prefix.size()) : text;
    return false;
}

bool RunHistory::reach(const char* path)
{
    // A second call starts afresh; path_ is set before the first check because fail() builds its
    // prefix from it.
    close();
    failure_.clear();
    path_ = path;
    platform::Path directory;
    split(path, directory, name_);
    if (name_.empty() || name_ == "." || name_ == "..")
        return fail(platform::Message("Is a directory"));
#ifdef PLORGRAF_HAS_HISTORY
    const platform::Message why = directory_.openWhole(directory.c_str());
    if (!why.empty()) {
        platform::Message m("its directory ");
        return fail(m.append(directory.empty() ? std::string_view(".") : directory.view()).append(": ").append(why));
    }
    return true;
#else
    return fail(platform::Message(history::unavailableReason()));
#endif
}

bool RunHistory::open(bool readOnly)
{
#ifdef PLORGRAF_HAS_HISTORY
    const auto access = readOnly ? history::SqliteHistory::Access::ReadOnly : history::SqliteHistory::Access::Write;
    if (!database_.open(directory_.handle(), name_.c_str(), path_.c_str(), access))
        return fail(database_.error());
    return true;
#else
    (void)readOnly;
    return fail(platform::Message(history::unavailableReason()));
#endif
}

void RunHistory::close()
{
#ifdef PLORGRAF_HAS_HISTORY
    database_.close();
#endif
    directory_.close();
}

platform::FilePlace RunHistory::place() const
{
    return directory_.placeOf(name_.c_str());
}

platform::FilePlace RunHistory::journalPlace() const
{
    platform::Path journal = name_;
    journal.append("-journal");
    return directory_.placeOf(journal.c_str());
}

bool RunHistory::countMonths(long& months)
{
#ifdef PLORGRAF_HAS_HISTORY
    return database_.countMonths(months) || fail(database_.error());
#else
    months = 0;
    return false;
#endif
}

const history::HallOfFame* RunHistory::keepAndRead(const scores::ScoreRecord& lastMonth,
                                                   const scores::ScoreRecord& allTime)
{
#ifdef PLORGRAF_HAS_HISTORY
    history::Sighting seen;
    seen.lastMonth = lastMonth;
    seen.allTime = allTime;
    seen.at = clock_.now();
    // The month on the board's clock, for a record whose date is none; the
    // UTC month where the local date cannot be read.
    int day = 0;
    // Year and month are replaced together, so a local year is never paired with a UTC month.
    if (!clock_.today(seen.year, seen.month, day) || seen.month < 1 || seen.month > 12) {
        seen.year = seen.at.year;
        seen.month = seen.at.month;
    }
    // Recording comes first so that the hall of fame read back includes this run's records; if it
    // fails, nothing is read. The pointer returned is to fame_, which the next call reads into
    // again.
    if (!database_.record(seen) || !database_.read(fame_)) {
        fail(database_.error());
        return nullptr;
    }
    return &fame_;
#else
    (void)lastMonth;
    (void)allTime;
    (void)clock_;
    return nullptr;
#endif
}

}  // namespace run
