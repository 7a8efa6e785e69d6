/*
 * Asks the C library for the current time, converts it to local time and hands out the date
 * through one shared object.
 */
#include "platform/calendar.h"

#include <ctime>

namespace platform {

namespace {

class SystemCalendar : public Calendar {
public:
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
        // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        return true;
    }
};

}  // namespace

Calendar& systemCalendar()
{
    static SystemCalendar calendar;
    return calendar;
}

}  // namespace platform
