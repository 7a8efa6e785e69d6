/*
 * Turns seconds since 1970 into a UTC date and time by arithmetic, and reads the machine's clock
 * for the current moment. The conversion splits off the time of day, then walks whole years and
 * months until the days left fit. The local date goes through the C library instead, since it
 * needs the time zone.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

namespace {

bool isLeapYear(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The seconds since 1970-01-01 00:00 UTC as a date and time. Worked out
// here rather than by the C library, whose conversion first reads the
// machine's time zone file, a file the run has no need of.
UtcTime utcOf(long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates toward zero, so -1 gives day 0 and rest -1; this makes them day -1 and
    // 86399, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    UtcTime t;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    long long year = 1970;
    for (;;) {
        const int inYear = isLeapYear(year) ? 366 : 365;
        if (days >= 0 && days < inYear)
            break;
        // The year drops first, so that the length added is that of the year entered: day -1
        // becomes day 364 of 1969.
        if (days < 0) {
            --year;
            days += isLeapYear(year) ? 366 : 365;
        } else {
            days -= inYear;
            ++year;
        }
    }
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    // December takes whatever is left. In a leap year, day 59 less January's 31 is 28, below 29:
    // 29 February.
    for (; month < 11; ++month) {
        const int inMonth = kDays[month] + (month == 1 && isLeapYear(year) ? 1 : 0);
        if (days < inMonth)
            break;
        days -= inMonth;
    }
    t.year = static_cast<int>(year);
    t.month = month + 1;
    t.day = static_cast<int>(days) + 1;
    return t;
}

class SystemClock : public Clock {
public:
    UtcTime now() override { return utcOf(static_cast<long long>(std::time(nullptr))); }

    bool today(int& year, int& month, int& day) override
    {
        const std::time_t now = std::time(nullptr);
        if (now == static_cast<std::time_t>(-1))
            return false;
        std::tm local{};
#ifdef _WIN32
        if (localtime_s(&local, &now) != 0)
            return false;
#else
        if (localtime_r(&now, &local) == nullptr)
            return false;
#endif
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        return true;
    }
};

}  // namespace

UtcTime utcTimeOf(long long secondsSince1970)
{
    return utcOf(secondsSince1970);
}

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace platform
