#include "platform/clock.h"

#include <ctime>

namespace platform {

namespace {

class SystemClock : public Clock {
public:
    UtcTime now() override
    {
        const std::time_t t = std::time(nullptr);
        std::tm parts{};
#ifdef _WIN32
        gmtime_s(&parts, &t);
#else
        gmtime_r(&t, &parts);
#endif
        UtcTime u;
        u.year = parts.tm_year + 1900;
        u.month = parts.tm_mon + 1;
        u.day = parts.tm_mday;
        u.hour = parts.tm_hour;
        u.minute = parts.tm_min;
        u.second = parts.tm_sec;
        return u;
    }
};

}  // namespace

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace platform
