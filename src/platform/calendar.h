// Today's date, as a run stamps it into what it writes (the SAUCE record).
#pragma once

namespace platform {

class Calendar {
public:
    virtual ~Calendar() = default;
    // The local date; false when the clock cannot be read.
    virtual bool today(int& year, int& month, int& day) = 0;
};

// The host's clock.
Calendar& systemCalendar();

}  // namespace platform
