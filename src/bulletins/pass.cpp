#include "bulletins/pass.h"

#include "bulletins/ansi_writer.h"
#include "bulletins/plain_writer.h"
#include "bulletins/rip_writer.h"
#include "bulletins/screens.h"

#include <optional>

namespace bulletins {

namespace {

using scores::ListKind;

// The writers of one run; each is present exactly when its output is enabled.
struct Writers {
    std::optional<PlainWriter> plain;
    std::optional<AnsiWriter> ansi;
    std::optional<RipWriter> rip;
};

// Gives a piece to the plain-text writer, then to the ANSI writer.
template <class Piece>
void forTextWriters(Writers& w, Piece piece)
{
    if (w.plain)
        piece(*w.plain);
    if (w.ansi)
        piece(*w.ansi);
}

// The plain-text bulletin ends with the footer after its word screen, with
// no line end; the ANSI bulletin's last footer is like the others.
void closeScreen(PlainWriter& plain, bool endOfFile)
{
    plain.creditBox();
    plain.footerLine(endOfFile);
}

void closeScreen(AnsiWriter& ansi, bool)
{
    ansi.creditBox();
    ansi.footerLine();
}

void prepareRow(Row& row, const scores::WordScoreEntry& entry, ListKind kind)
{
    if (kind == ListKind::Words)
        prepareWordRow(row, entry.record, entry.word);
    else
        prepareScoreRow(row, entry.record);
}

// The rows of a list as its first reading gave them, for a second reading
// that gives the same bytes.
struct ListRows {
    Row rows[scores::kMaxListRows];
    int count = 0;
};

// The high-score screen in plain text and ANSI.
void textHighScoreScreen(Writers& w, const Row& allTime, const Row& lastMonth)
{
    forTextWriters(w, [&](auto& t) {
        t.headerLine();
        t.titleBox(Box::AllTime);
        t.scoreRow(allTime);
    });
    forTextWriters(w, [&](auto& t) {
        t.titleBox(Box::LastMonth);
        t.scoreRow(lastMonth);
        closeScreen(t, false);
    });
}

// A list screen in plain text and ANSI. The list stays open for the
// graphics bulletin's second reading.
void textListScreen(Writers& w, const ListScreen& screen, scores::ScoreInput& input,
                    scores::ScoreListFile& list, ListRows& rows)
{
    const bool words = screen.list == ListKind::Words;
    forTextWriters(w, [&](auto& t) {
        t.headerLine();
        t.titleBox(screen.box);
    });
    scores::openScoreList(input, list, screen.list);
    scores::WordScoreEntry entry;
    for (rows.count = 0; scores::readEntry(input, list, entry); ++rows.count) {
        Row& row = rows.rows[rows.count];
        prepareRow(row, entry, screen.list);
        forTextWriters(w, [&](auto& t) { words ? t.wordRow(row) : t.scoreRow(row); });
    }
    forTextWriters(w, [&](auto& t) { closeScreen(t, words); });
}

// The rows are the text screen's: the same records make the same rows.
void ripHighScoreScreen(RipWriter& rip, const Row& allTime, const Row& lastMonth)
{
    rip.headerLine();
    rip.screenSetUp(Screen::HighScore);
    rip.highScoreRow(Box::AllTime, allTime);
    rip.highScoreRow(Box::LastMonth, lastMonth);
    rip.boxTexts(Screen::HighScore);
    rip.creditBox(Screen::HighScore);
    rip.footerLine();
}

// A list screen of the graphics bulletin, read again from the start of its
// file.
void ripListScreen(RipWriter& rip, const ListScreen& screen, scores::ScoreInput& input,
                   scores::ScoreListFile& list, const ListRows& first)
{
    rip.headerLine();
    rip.screenSetUp(screen.screen);
    rip.boxTexts(screen.screen);
    // Rows already made from the same bytes are not made again.
    if (scores::readAgain(input, list)) {
        for (int i = 0; i < first.count; ++i)
            rip.listRow(screen, i, first.rows[i]);
    } else {
        scores::WordScoreEntry entry;
        Row row;
        for (int i = 0; scores::readEntry(input, list, entry); ++i) {
            prepareRow(row, entry, screen.list);
            rip.listRow(screen, i, row);
        }
    }
    rip.creditBox(screen.screen);
    rip.footerLine();
}

}  // namespace

scores::ReadFailure runBulletinPass(const config::BulletinConfig& config,
                                    const BulletinOutput& ansiOutput,
                                    const BulletinOutput& plainOutput,
                                    const BulletinOutput& ripOutput, scores::ScoreFileSource& files,
                                    scores::ScoreMessages& messages)
{
    Writers w;
    if (plainOutput.enabled())
        w.plain.emplace(*plainOutput.stream, config);
    if (ansiOutput.enabled())
        w.ansi.emplace(*ansiOutput.stream, config);
    if (ripOutput.enabled())
        w.rip.emplace(*ripOutput.stream, config);

    scores::ScoreInput input{files, messages, {}};
    const scores::ScoreRecord lastMonth = scores::loadRecord(input, scores::ScoreFile::LastMonth);
    const scores::ScoreRecord allTime = scores::loadRecord(input, scores::ScoreFile::AllTime);
    const Row allTimeRow = prepareScoreRow(allTime);
    const Row lastMonthRow = prepareScoreRow(lastMonth);
    textHighScoreScreen(w, allTimeRow, lastMonthRow);

    scores::ScoreListFile list;
    ListRows rows;
    textListScreen(w, kTopTenScreen, input, list, rows);
    if (w.rip) {
        ripHighScoreScreen(*w.rip, allTimeRow, lastMonthRow);
        ripListScreen(*w.rip, kTopTenScreen, input, list, rows);
    }
    scores::closeScoreList(list);

    textListScreen(w, kWordScreen, input, list, rows);
    if (w.rip)
        ripListScreen(*w.rip, kWordScreen, input, list, rows);
    scores::closeScoreList(list);
    return input.failure;
}

}  // namespace bulletins
