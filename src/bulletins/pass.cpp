#include "bulletins/pass.h"

#include "bulletins/ansi_writer.h"
#include "bulletins/plain_writer.h"
#include "bulletins/rip_writer.h"
#include "scores/scores.h"

#include <optional>

namespace bulletins {

using scores::ListKind;

namespace {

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

bool readEntry(scores::ScoreListFile& list, ListKind kind, scores::WordScoreEntry& entry)
{
    return kind == ListKind::Words ? scores::readWordEntry(list, entry)
                                   : scores::readScoreRecord(list, entry.record);
}

Row rowOf(const scores::WordScoreEntry& entry, ListKind kind)
{
    return kind == ListKind::Words ? prepareWordRow(entry.record, entry.word)
                                   : prepareScoreRow(entry.record);
}

// A list screen in plain text and ANSI. The list stays open for the
// graphics bulletin's second reading.
void textListScreen(Writers& w, Box box, scores::ScoreListFile& list, ListKind kind)
{
    const bool words = kind == ListKind::Words;
    forTextWriters(w, [&](auto& t) {
        t.headerLine();
        t.titleBox(box);
    });
    scores::openScoreList(list, kind);
    scores::WordScoreEntry entry;
    for (int i = 0; i < scores::kMaxListRows && readEntry(list, kind, entry); ++i) {
        const Row row = rowOf(entry, kind);
        forTextWriters(w, [&](auto& t) { words ? t.wordRow(row) : t.scoreRow(row); });
    }
    forTextWriters(w, [&](auto& t) { closeScreen(t, words); });
}

// A list screen of the graphics bulletin, read again from the start of its
// file.
void ripListScreen(RipWriter& rip, Screen screen, scores::ScoreListFile& list, ListKind kind)
{
    rip.headerLine();
    rip.screenSetUp(screen);
    rip.boxTexts(screen);
    scores::rewindScoreList(list);
    scores::WordScoreEntry entry;
    for (int i = 0; i < scores::kMaxListRows && readEntry(list, kind, entry); ++i)
        rip.listRow(kind, i, rowOf(entry, kind));
    rip.creditBox(screen);
    rip.footerLine();
}

void ripHighScoreScreen(RipWriter& rip, const scores::ScoreRecord& allTime,
                        const scores::ScoreRecord& lastMonth)
{
    rip.headerLine();
    rip.screenSetUp(Screen::HighScore);
    rip.highScoreRow(Box::AllTime, prepareScoreRow(allTime));
    rip.highScoreRow(Box::LastMonth, prepareScoreRow(lastMonth));
    rip.boxTexts(Screen::HighScore);
    rip.creditBox(Screen::HighScore);
    rip.footerLine();
}

}  // namespace

scores::ReadFailure runBulletinPass(const config::BulletinConfig& config,
                                    const BulletinOutput& ansiOutput,
                                    const BulletinOutput& plainOutput,
                                    const BulletinOutput& ripOutput)
{
    Writers w;
    if (plainOutput.enabled)
        w.plain.emplace(*plainOutput.stream, config);
    if (ansiOutput.enabled)
        w.ansi.emplace(*ansiOutput.stream, config);
    if (ripOutput.enabled)
        w.rip.emplace(*ripOutput.stream, config);

    scores::ReadFailure failure;
    const scores::ScoreRecord lastMonth = scores::loadLastMonthRecord(&failure);
    const scores::ScoreRecord allTime = scores::loadAllTimeRecord(&failure);

    Row row = prepareScoreRow(allTime);
    forTextWriters(w, [&](auto& t) {
        t.headerLine();
        t.titleBox(Box::AllTime);
        t.scoreRow(row);
    });
    row = prepareScoreRow(lastMonth);
    forTextWriters(w, [&](auto& t) {
        t.titleBox(Box::LastMonth);
        t.scoreRow(row);
        closeScreen(t, false);
    });

    scores::ScoreListFile topTen;
    textListScreen(w, Box::TopTen, topTen, ListKind::TopTen);
    if (w.rip) {
        w.rip->convertColours();
        ripHighScoreScreen(*w.rip, allTime, lastMonth);
        ripListScreen(*w.rip, Screen::TopTen, topTen, ListKind::TopTen);
    }
    scores::closeScoreList(topTen);

    scores::ScoreListFile words;
    textListScreen(w, Box::Words, words, ListKind::Words);
    if (w.rip)
        ripListScreen(*w.rip, Screen::Words, words, ListKind::Words);
    scores::closeScoreList(words);

    for (const scores::ReadFailure* f : {&topTen.failure, &words.failure})
        if (failure.file.empty())
            failure = *f;
    return failure;
}

}  // namespace bulletins
