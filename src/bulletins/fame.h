// The hall of fame bulletin: one screen in the bulletins' style, from what
// the history holds (history.h): the hall of fame's title box, the months'
// champions newest first, a line, the all-time record's holders, the
// present one first, and the credit box; the header line before it and the
// footer line after it.
//
// A board's screen is 20 lines, header and footer lines included: 10 of
// them are the boxes and those lines, so the screen holds 10 rows. With
// holders, one of them is the line before them and at least one is the
// present holder: at most 8 months then, and the earlier holders as the
// months leave room (12 months and 3 holders: 8 months, the present
// holder). The web page and the JSON document, which have no screen, show
// every month and holder the hall of fame holds.
#pragma once

#include "history/history.h"

namespace bulletins {

// The rows of the screen: the box's 3, the credit's 3, the header and
// footer lines and the borders leave 10.
constexpr int kFameRows = 10;

struct FameOnScreen {
    int months = 0;   // the newest, from HallOfFame::months[0]
    int holders = 0;  // the newest, from the last of HallOfFame::holders
};

constexpr FameOnScreen fameOnScreen(const history::HallOfFame& fame)
{
    const int room = fame.holderCount > 0 ? kFameRows - 1 : kFameRows;
    const int mostMonths = fame.holderCount > 0 ? room - 1 : room;
    FameOnScreen shown;
    shown.months = fame.monthCount < mostMonths ? fame.monthCount : mostMonths;
    shown.holders = fame.holderCount < room - shown.months ? fame.holderCount : room - shown.months;
    return shown;
}

}  // namespace bulletins
