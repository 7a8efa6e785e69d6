// The time of day, for what a run stamps with its time or date (the JSON
// document, the SAUCE records). Through an interface, so that a test can
// set the time.
#pragma once

namespace platform {

// A moment in UTC, to the second.
struct UtcTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual UtcTime now() = 0;
    // The local date (the machine's time zone, which the C library reads
    // from a file on first use); false when the clock cannot be read.
    virtual bool today(int& year, int& month, int& day) = 0;

protected:
    // Used through this interface, never deleted through it.
    ~Clock() = default;
};

// The machine's own clock.
Clock& systemClock();

// A time given as seconds since 1970-01-01 00:00 UTC.
UtcTime utcTimeOf(long long secondsSince1970);

}  // namespace platform
