#include "bulletins/pass.h"

#include "bulletins/ansi_writer.h"
#include "bulletins/fame.h"
#include "bulletins/html_writer.h"
#include "bulletins/json_writer.h"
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
    std::optional<HtmlWriter> html;
    std::optional<JsonWriter> json;
    const BulletinOutput* plainOutput;
    const BulletinOutput* ansiOutput;
    // How the rows of the files a board shows are made; the web page's and
    // the JSON document's show names and words as the game stored them.
    RowForm boardRows;
    static constexpr RowForm kWebRows = {false, false};
    bool wantsBoardRows() const { return plain || ansi; }
    bool wantsWebRows() const { return html || json; }
};

// The two rows of an entry, each made only when a writer wants it.
struct EntryRows {
    Row board;
    Row web;
};

// Notes where screen starts in a bulletin, before its header line.
void markScreen(const BulletinOutput& output, Screen screen)
{
    // Bounds are optional. The position is read before this screen's first write, so the previous
    // screen ends exactly here.
    if (output.enabled() && output.bounds != nullptr)
        output.bounds->start[static_cast<int>(screen)] = output.stream->position();
}

// The RIP bulletin is left out because its own screen functions mark it when they write it, later
// in the pass.
void markTextScreens(const Writers& w, Screen screen)
{
    markScreen(*w.plainOutput, screen);
    markScreen(*w.ansiOutput, screen);
}

// Gives a piece to the plain-text writer, then to the ANSI writer and the
// web page, which shows the ANSI bulletin's screens.
template <class Piece>
void forTextWriters(Writers& w, Piece piece)
{
    // piece is instantiated once for each writer type, so the methods it calls must exist under
    // the same names in all three; closeScreen's overloads cover the steps that differ.
    if (w.plain)
        piece(*w.plain);
    if (w.ansi)
        piece(*w.ansi);
    if (w.html)
        piece(*w.html);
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

void closeScreen(HtmlWriter& html, bool)
{
    // endScreen closes the section that startScreen opened before the header line, so the two must
    // pair up on every screen.
    html.creditBox();
    html.footerLine();
    html.endScreen();
}

Row prepareRow(const scores::WordScoreEntry& entry, ListKind kind, const RowForm& form)
{
    return kind == ListKind::Words ? prepareWordRow(entry.record, entry.word, form)
                                   : prepareScoreRow(entry.record, form);
}

// (Each made where it stays: a row copied is 600 bytes.)
EntryRows scoreRows(const Writers& w, const scores::ScoreRecord& record)
{
    return {w.wantsBoardRows() ? prepareScoreRow(record, w.boardRows) : Row(),
            w.wantsWebRows() ? prepareScoreRow(record, Writers::kWebRows) : Row()};
}

EntryRows listRows(const Writers& w, const scores::WordScoreEntry& entry, ListKind kind)
{
    return {w.wantsBoardRows() ? prepareRow(entry, kind, w.boardRows) : Row(),
            w.wantsWebRows() ? prepareRow(entry, kind, Writers::kWebRows) : Row()};
}

// A row to the plain-text and ANSI writers and the web page.
void giveRow(Writers& w, const EntryRows& rows, bool words)
{
    if (w.plain)
        words ? w.plain->wordRow(rows.board) : w.plain->scoreRow(rows.board);
    if (w.ansi)
        words ? w.ansi->wordRow(rows.board) : w.ansi->scoreRow(rows.board);
    if (w.html)
        words ? w.html->wordRow(rows.web) : w.html->scoreRow(rows.web);
}

// The high-score screen in plain text and ANSI.
void textHighScoreScreen(Writers& w, const scores::ScoreRecord& allTime, const scores::ScoreRecord& lastMonth)
{
    const EntryRows allTimeRows = scoreRows(w, allTime);
    markTextScreens(w, Screen::HighScore);
    if (w.html)
        w.html->startScreen(Screen::HighScore);
    forTextWriters(w, [&](auto& t) {
        t.headerLine();
        t.titleBox(Box::AllTime);
    });
    giveRow(w, allTimeRows, false);
    const EntryRows lastMonthRows = scoreRows(w, lastMonth);
    forTextWriters(w, [&](auto& t) { t.titleBox(Box::LastMonth); });
    giveRow(w, lastMonthRows, false);
    forTextWriters(w, [&](auto& t) { closeScreen(t, false); });
    if (w.json)
        w.json->highScores(allTime, allTimeRows.web, lastMonth, lastMonthRows.web);
}

// A list screen in plain text and ANSI. The list stays open for the
// graphics bulletin's second reading.
void textListScreen(Writers& w, const ListScreen& screen, scores::ScoreInput& input,
                    scores::ScoreListFile& list)
{
    const bool words = screen.list == ListKind::Words;
    markTextScreens(w, screen.screen);
    if (w.html)
        w.html->startScreen(screen.screen);
    forTextWriters(w, [&](auto& t) {
        t.headerLine();
        t.titleBox(screen.box);
    });
    scores::openScoreList(input, list, screen.list);
    if (w.json)
        w.json->startList(screen.list);
    scores::WordScoreEntry entry;
    for (int i = 0; i < scores::kMaxListRows && scores::readEntry(input, list, entry); ++i) {
        if (!w.plain && !w.ansi && !w.html && !w.json)
            continue;
        const EntryRows rows = listRows(w, entry, screen.list);
        giveRow(w, rows, words);
        if (w.json)
            w.json->listEntry(entry.record, rows.web);
    }
    forTextWriters(w, [&](auto& t) { closeScreen(t, words); });
    if (w.json)
        w.json->endList();
}

void ripHighScoreScreen(RipWriter& rip, const BulletinOutput& output, const RowForm& form,
                        const scores::ScoreRecord& allTime, const scores::ScoreRecord& lastMonth)
{
    markScreen(output, Screen::HighScore);
    rip.headerLine();
    rip.screenSetUp(Screen::HighScore);
    rip.highScoreRow(Box::AllTime, prepareScoreRow(allTime, form));
    rip.highScoreRow(Box::LastMonth, prepareScoreRow(lastMonth, form));
    rip.boxTexts(Screen::HighScore);
    rip.creditBox(Screen::HighScore);
    rip.footerLine();
}

// A list screen of the graphics bulletin, read again from the start of its
// file.
void ripListScreen(RipWriter& rip, const BulletinOutput& output, const RowForm& form, const ListScreen& screen,
                   scores::ScoreInput& input, scores::ScoreListFile& list)
{
    markScreen(output, screen.screen);
    rip.headerLine();
    rip.screenSetUp(screen.screen);
    rip.boxTexts(screen.screen);
    scores::rewindScoreList(list);
    scores::WordScoreEntry entry;
    for (int i = 0; i < scores::kMaxListRows && scores::readEntry(input, list, entry); ++i)
        rip.listRow(screen, i, prepareRow(entry, screen.list, form));
    rip.creditBox(screen.screen);
    rip.footerLine();
}

}  // namespace

scores::ReadFailure runBulletinPass(const config::BulletinConfig& config,
                                    const BulletinOutput& ansiOutput,
                                    const BulletinOutput& plainOutput,
                                    const BulletinOutput& ripOutput, scores::ScoreFileSource& files,
                                    scores::ScoreMessages& messages, const WebOutputs& web,
                                    const PassOptions& options, const FameOutputs& fame)
{
    Writers w;
    w.plainOutput = &plainOutput;
    w.ansiOutput = &ansiOutput;
    w.boardRows.fit = options.fitRows;
    if (plainOutput.enabled())
        w.plain.emplace(*plainOutput.stream, config);
    if (ansiOutput.enabled())
        w.ansi.emplace(*ansiOutput.stream, config);
    if (ripOutput.enabled())
        w.rip.emplace(*ripOutput.stream, config);
    if (web.page.enabled()) {
        w.html.emplace(*web.page.stream, config, web.runTime);
        w.html->startPage();
    }
    if (web.json.enabled()) {
        w.json.emplace(*web.json.stream, web.runTime);
        w.json->start();
    }

    scores::ScoreInput input{files, messages, {}};
    const scores::ScoreRecord lastMonth = scores::loadRecord(input, scores::ScoreFile::LastMonth);
    const scores::ScoreRecord allTime = scores::loadRecord(input, scores::ScoreFile::AllTime);
    // What the two records were, kept before anything is put in place.
    const history::HallOfFame* hall = fame.source != nullptr && input.failure.file.empty()
                                          ? fame.source->keepAndRead(lastMonth, allTime)
                                          : nullptr;
    textHighScoreScreen(w, allTime, lastMonth);

    scores::ScoreListFile list;
    textListScreen(w, kTopTenScreen, input, list);
    if (w.rip) {
        ripHighScoreScreen(*w.rip, ripOutput, w.boardRows, allTime, lastMonth);
        ripListScreen(*w.rip, ripOutput, w.boardRows, kTopTenScreen, input, list);
    }
    scores::closeScoreList(input, list);

    textListScreen(w, kWordScreen, input, list);
    if (w.rip)
        ripListScreen(*w.rip, ripOutput, w.boardRows, kWordScreen, input, list);
    scores::closeScoreList(input, list);
    if (hall != nullptr && w.html)
        writeWebFame(*w.html, *hall);
    if (w.html)
        w.html->endPage();
    if (hall != nullptr && w.json)
        w.json->hallOfFame(*hall);
    if (w.json)
        w.json->end();
    if (hall != nullptr)
        writeFameBulletins(config, fame, *hall, w.boardRows);
    return input.failure;
}

}  // namespace bulletins
