// A history held in memory, for the pass's tests: the rules of history.h
// on two lists a test can fill and look at, and a failure it can ask for.
#pragma once

#include "history/history.h"

#include <algorithm>
#include <string>
#include <vector>

namespace history {

class MemoryHistory : public History {
public:
    struct MonthRow {
        Month month;
        Kept record;
        platform::UtcTime firstSeen;
    };
    struct HolderRow {
        Kept record;
        platform::UtcTime firstSeen;
    };

    // The oldest month first; the holders in turn.
    std::vector<MonthRow> months;
    std::vector<HolderRow> holders;
    // While not empty, every call fails for this reason and changes nothing.
    std::string failure;
    // The calls made, one line each: "record", "read", "count".
    std::string log;

    bool record(const Sighting& seen) override
    {
        log += "record\n";
        if (failed())
            return false;
        if (isChampion(seen.lastMonth))
            keepMonth(seen);
        if (!isChampion(seen.allTime))
            return true;
        const Kept kept = keptFormOf(seen.allTime);
        switch (holderChange(kept, holders.empty() ? nullptr : &holders.back().record)) {
        case HolderChange::None:
            break;
        case HolderChange::Update:
            holders.back().record = kept;
            break;
        case HolderChange::Next:
            holders.push_back({kept, seen.at});
            break;
        }
        return true;
    }

    bool read(HallOfFame& fame) override
    {
        log += "read\n";
        if (failed())
            return false;
        fame = HallOfFame();
        for (auto m = months.rbegin(); m != months.rend() && fame.monthCount < kFameMonths; ++m)
            fame.months[fame.monthCount++] = {m->month, scoreRecordOf(m->record), m->firstSeen};
        const std::size_t first = holders.size() > kFameHolders ? holders.size() - kFameHolders : 0;
        for (std::size_t i = first; i < holders.size(); ++i)
            fame.holders[fame.holderCount++] = {scoreRecordOf(holders[i].record), holders[i].firstSeen};
        return true;
    }

    bool countMonths(long& n) override
    {
        log += "count\n";
        if (failed())
            return false;
        n = static_cast<long>(months.size());
        return true;
    }

    const platform::Message& error() const override { return error_; }

private:
    bool failed()
    {
        error_ = failure;
        return !failure.empty();
    }

    void keepMonth(const Sighting& seen)
    {
        const Kept kept = keptFormOf(seen.lastMonth);
        for (const MonthRow& row : months) {
            if (sameRecord(row.record, kept))
                return;
        }
        const Month month = monthOf(seen.lastMonth, seen.year, seen.month);
        const auto before = [](const MonthRow& row, const Month& m) {
            return row.month.year != m.year ? row.month.year < m.year : row.month.month < m.month;
        };
        auto at = std::lower_bound(months.begin(), months.end(), month, before);
        if (at != months.end() && at->month.year == month.year && at->month.month == month.month)
            *at = {month, kept, seen.at};
        else
            months.insert(at, {month, kept, seen.at});
    }

    platform::Message error_;
};

}  // namespace history
