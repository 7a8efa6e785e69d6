// The hall of fame bulletin: two screens in the bulletins' style, from what
// the history holds (history.h), each with the header line before it and
// the footer line after it:
//
//   screen 1  the hall of fame's title box, the last twelve months'
//             champions newest first, one month row each (rows.h: the
//             month the record belongs to, the name, games, points, the
//             record's date), the credit box
//   screen 2  the holders' title box, the all-time record's holders, the
//             present one first, up to ten score rows, the credit box
//
// Screen 1 with its twelve rows is 22 lines with the header and footer
// lines, two more than the bulletins' screens: every board tried shows 24
// whole after its clear. Screen 2 is at most 20. The web page and the JSON
// document, which have no screens, show the same months and holders.
#pragma once

#include "bulletins/derived.h"
#include "bulletins/html_writer.h"
#include "bulletins/pass.h"
#include "bulletins/rows.h"
#include "history/history.h"
#include "platform/text.h"

namespace bulletins {

// "Dec 2026": the month a row shows, kMonthWidth characters; "???" in
// place of the name of a month no calendar has (a history someone edited).
platform::Text<16> monthShown(const history::Month& month);

// The hall of fame bulletins of out (those enabled), with their screens'
// starts where they are wanted; rows made by form.
void writeFameBulletins(const config::BulletinConfig& config, const FameOutputs& out,
                        const history::HallOfFame& fame, const RowForm& form);

// The web page's hall of fame: the months' table, the holders' table.
void writeWebFame(HtmlWriter& html, const history::HallOfFame& fame);

}  // namespace bulletins
