#include "bulletins/fame.h"

#include "bulletins/ansi_writer.h"
#include "bulletins/plain_writer.h"
#include "bulletins/rip_writer.h"
#include "bulletins/screens.h"

#include <optional>

namespace bulletins {

namespace {

constexpr std::string_view kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The writers of the hall of fame bulletins; each is there exactly when
// its output is enabled.
struct FameWriters {
    const FameOutputs& out;
    std::optional<AnsiWriter> ansi;
    std::optional<PlainWriter> plain;
    std::optional<RipWriter> rip;

    FameWriters(const config::BulletinConfig& config, const FameOutputs& outputs) : out(outputs)
    {
        if (output(Format::Ansi).enabled())
            ansi.emplace(*output(Format::Ansi).stream, config);
        if (output(Format::Plain).enabled())
            plain.emplace(*output(Format::Plain).stream, config);
        if (output(Format::Rip).enabled())
            rip.emplace(*output(Format::Rip).stream, config);
    }
    const BulletinOutput& output(Format f) const { return out.bulletins[static_cast<int>(f)]; }
    // Notes where screen starts in each bulletin, before its header line.
    void markScreen(int screen) const
    {
        for (const BulletinOutput& o : out.bulletins) {
            if (o.enabled() && o.bounds != nullptr)
                o.bounds->start[screen] = o.stream->position();
        }
    }
    // A piece for the plain-text and the ANSI writer.
    template <class Piece>
    void text(Piece piece)
    {
        if (plain)
            piece(*plain);
        if (ansi)
            piece(*ansi);
    }
};

// One screen of every enabled hall of fame bulletin: its rows, made by
// rowOf for 0 to rows - 1. The plain-text bulletin ends with the footer
// of its last screen, without a line end, as the bulletin does.
template <class RowOf>
void fameScreen(FameWriters& w, int index, const ListScreen& screen, int rows, RowOf rowOf)
{
    w.markScreen(index);
    w.text([&screen](auto& t) {
        t.headerLine();
        t.titleBox(screen.box);
    });
    if (w.rip) {
        w.rip->headerLine();
        w.rip->screenSetUp(screen.screen);
        w.rip->boxTexts(screen.screen);
    }
    for (int i = 0; i < rows; ++i) {
        const Row r = rowOf(i);
        w.text([&r](auto& t) { t.scoreRow(r); });
        if (w.rip)
            w.rip->listRow(screen, i, r);
    }
    if (w.plain) {
        w.plain->creditBox();
        w.plain->footerLine(index + 1 == kFameScreenCount);
    }
    if (w.ansi) {
        w.ansi->creditBox();
        w.ansi->footerLine();
    }
    if (w.rip) {
        w.rip->creditBox(screen.screen);
        w.rip->footerLine();
    }
}

Row monthRowOf(const history::Champion& champion, const RowForm& form)
{
    return prepareMonthRow(champion.record, monthShown(champion.month).view(), form);
}

// The holders, the present one (the last) first.
const history::Holder& holderShown(const history::HallOfFame& fame, int i)
{
    return fame.holders[fame.holderCount - 1 - i];
}

}  // namespace

platform::Text<16> monthShown(const history::Month& month)
{
    platform::Text<16> text(month.month >= 1 && month.month <= 12 ? kMonthNames[month.month - 1] : "???");
    text.append(' ');
    const int year = month.year >= 0 && month.year <= 9999 ? month.year : 0;
    for (int digit = 1000; digit >= 1; digit /= 10)
        text.append(static_cast<char>('0' + year / digit % 10));
    return text;
}

void writeFameBulletins(const config::BulletinConfig& config, const FameOutputs& out,
                        const history::HallOfFame& fame, const RowForm& form)
{
    FameWriters w(config, out);
    fameScreen(w, 0, kFameScreen, fame.monthCount, [&](int i) { return monthRowOf(fame.months[i], form); });
    fameScreen(w, 1, kHoldersScreen, fame.holderCount,
               [&](int i) { return prepareScoreRow(holderShown(fame, i).record, form); });
}

void writeWebFame(HtmlWriter& html, const history::HallOfFame& fame)
{
    constexpr RowForm kWeb = {false, false};
    html.startScreen(Screen::Fame);
    html.headerLine();
    html.titleBox(Box::Fame);
    for (int i = 0; i < fame.monthCount; ++i)
        html.monthRow(monthRowOf(fame.months[i], kWeb));
    if (fame.holderCount > 0)
        html.titleBox(Box::Holders);
    for (int i = 0; i < fame.holderCount; ++i)
        html.scoreRow(prepareScoreRow(holderShown(fame, i).record, kWeb));
    html.creditBox();
    html.footerLine();
    html.endScreen();
}

}  // namespace bulletins
