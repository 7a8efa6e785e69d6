// The run's history (the [plorgraf] section's history): opened in its
// directory, which is judged and opened once as a bulletin's is (a run as
// root follows no link another user could have planted, and trusts no
// FUSE mount a user made); the two records the pass read kept in it, one
// transaction durable before anything is put in place; and the hall of
// fame it then holds, for the hall of fame bulletins, the web page and the
// JSON document. A failure of any step is the run's failure.
#pragma once

#include "bulletins/pass.h"
#include "history/history.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/text.h"

#ifdef PLORGRAF_HAS_HISTORY
#include "history/sqlite_history.h"
#endif

namespace run {

class RunHistory : public bulletins::FameSource {
public:
    explicit RunHistory(platform::Clock& clock) : clock_(clock) {}
    RunHistory(const RunHistory&) = delete;
    RunHistory& operator=(const RunHistory&) = delete;

    // Opens the directory of the history at path, judged as a bulletin's
    // is; then place() tells where the history is, before it is opened.
    // False with failure() saying why.
    bool reach(const char* path);
    // Opens the history reached, for a run, or read-only for a check (a
    // history that is not there is then no failure: it holds nothing).
    // False with failure() saying why.
    bool open(bool readOnly);
    void close();
    // Where the history and its journal are, for the rule that no two
    // files of a run are one (while open).
    platform::FilePlace place() const;
    platform::FilePlace journalPlace() const;
    // How many months it holds, for the check.
    bool countMonths(long& months);

    const history::HallOfFame* keepAndRead(const scores::ScoreRecord& lastMonth,
                                           const scores::ScoreRecord& allTime) override;
    // Why the history failed, without the path; empty when it did not.
    const platform::Message& failure() const { return failure_; }
    bool failed() const { return !failure_.empty(); }

private:
    bool fail(const platform::Message& why);

    platform::Clock& clock_;
    platform::ReadDirectory directory_;
    platform::Path path_;
    platform::Path name_;
#ifdef PLORGRAF_HAS_HISTORY
    history::SqliteHistory database_;
#endif
    history::HallOfFame fame_;
    platform::Message failure_;
};

// The message a run ends with when its history fails.
platform::Message historyFailureMessage(std::string_view path);

}  // namespace run
