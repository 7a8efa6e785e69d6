// The files made from the whole pass's bulletins: from one input in the
// form fuzz_pass reads (a configuration and the four score files,
// separated by lines "##"), the pass writes the three bulletins in memory,
// and each bulletin's files are made again from it, with the board setting
// the input's last byte chooses: its screen files and the whole file, each
// with the board's codes, with a SAUCE record, and its UTF-8 twins.
#include "bulletins/derived.h"
#include "bulletins/pass.h"
#include "bulletins/utf8.h"
#include "config/boards.h"
#include "config/config.h"
#include "harness.h"
#include "oracle.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"
#include "scores/memory_scores.h"

namespace {

using harness::check;

// A file made in memory into into, whose room is kept from one input to
// the next: the files of every input are made with no allocation once the
// buffers have grown to the largest bulletin.
const std::string& made(const bulletins::KeptBulletin& b, bulletins::Format format, const bulletins::FileForm& form,
                        std::string& into)
{
    platform::StringSink sink;
    sink.bytes.swap(into);
    sink.bytes.clear();
    check(bulletins::writeFileForm(b, format, form, sink), "a file made in memory failed");
    into.swap(sink.bytes);
    return into;
}

// A SAUCE record after the content, telling its size; none where a
// RIPscrip client or the board would draw it as text.
HARNESS_UNCOUNTED
void checkSauce(const std::string& whole, const std::string& sauced, bool none)
{
    if (none) {
        check(sauced == whole, "a SAUCE record where a caller would see it");
        return;
    }
    check(sauced.size() == whole.size() + bulletins::kSauceSize && sauced.compare(0, whole.size(), whole) == 0 &&
              sauced[whole.size()] == '\x1A' && sauced.compare(whole.size() + 1, 7, "SAUCE00") == 0,
          "the SAUCE record is not after the content");
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | static_cast<unsigned char>(sauced[whole.size() + 1 + 90 + i]);
    check(size == whole.size(), "the SAUCE record's file size");
}

// The files made from one bulletin with a board setting: each screen file
// is the board's clear screen and the bulletin's lines of that screen, as
// many as its rows, header and footer make (counted here, not taken from
// where the pass said the screens start); the whole bulletin is the
// board's codes for its start, then the screens, each after the clear
// screen, with the board's pause between two (the board's codes as its
// own documentation gives them, oracle.h; the RIPscrip one gets none); a
// SAUCE record follows the content and tells its size, but where a
// RIPscrip client or the board would show it as text; a UTF-8 twin
// decodes to one character a byte and maps back to the bulletin, and the
// screens' twins make it up.
HARNESS_UNCOUNTED
void checkMadeFiles(const std::string& bytes, const bulletins::ScreenBounds& bounds, bulletins::Format format,
                    const std::vector<std::size_t>& lines, config::Board board)
{
    using namespace bulletins;
    const KeptBulletin kept{bytes, bounds};
    const std::vector<std::size_t> starts = oracle::screenStarts(bytes, lines);
    const oracle::BoardCodes codes =
        format == Format::Rip ? oracle::BoardCodes() : oracle::boardCodes(config::boardRow(board).name);
    static std::string screens[kScreenCount], whole, sauced, twin, screenTwin, mapped;
    for (int s = 0; s < kScreenCount; ++s) {
        FileForm form;
        form.screen = s;
        form.board = board;
        made(kept, format, form, screens[s]);
        const std::size_t end = s + 1 < kScreenCount ? starts[s + 1] : bytes.size();
        check(screens[s].compare(0, codes.clear.size(), codes.clear) == 0 &&
                  screens[s].compare(codes.clear.size(), std::string::npos, bytes, starts[s], end - starts[s]) == 0,
              "a screen file is not the board's clear screen and its screen's lines");
    }

    FileForm form;
    form.board = board;
    made(kept, format, form, whole);
    check(whole.compare(0, codes.fileStart.size(), codes.fileStart) == 0, "a board's codes for the file's start");
    std::size_t at = codes.fileStart.size();
    for (int s = 0; s < kScreenCount; ++s) {
        if (s > 0) {
            check(whole.compare(at, codes.pause.size(), codes.pause) == 0, "a board's pause is not between screens");
            at += codes.pause.size();
        }
        // Each screen file as it is: the clear screen and the screen.
        check(whole.compare(at, screens[s].size(), screens[s]) == 0, "a screen changed in the whole bulletin");
        at += screens[s].size();
    }
    check(at == whole.size(), "more after the last screen");

    SauceFields fields;
    fields.date = "20260101";
    form.sauce = &fields;
    made(kept, format, form, sauced);
    checkSauce(whole, sauced, format == Format::Rip || codes.showsSauce);

    if (format == Format::Rip)
        return;
    FileForm twinForm;
    twinForm.utf8 = true;
    made(kept, format, twinForm, twin);
    mapped.clear();
    check(oracle::cp437Of(twin, mapped), "a UTF-8 twin is not UTF-8 of the code page's characters");
    check(mapped == bytes, "a UTF-8 twin does not map back to its bulletin");
    std::size_t twinAt = 0;
    for (int s = 0; s < kScreenCount; ++s) {
        twinForm.screen = s;
        made(kept, format, twinForm, screenTwin);
        check(twin.compare(twinAt, screenTwin.size(), screenTwin) == 0,
              "the screens' UTF-8 twins do not make up the bulletin's");
        twinAt += screenTwin.size();
    }
    check(twinAt == twin.size(), "the screens' UTF-8 twins do not make up the bulletin's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> parts = harness::passParts(std::string(reinterpret_cast<const char*>(data), size));
    const config::ConfigResult loaded = harness::configOf(parts);
    if (loaded.status != config::ConfigStatus::Loaded)
        return 0;
    const config::BulletinConfig& c = loaded.config;
    scores::MemoryScoreFiles files;
    harness::giveScoreFiles(files, parts);
    scores::MemoryMessages messages;
    // The bulletins' sinks keep their room from one input to the next.
    static platform::StringSink ansiSink, plainSink, ripSink;
    for (platform::StringSink* sink : {&ansiSink, &plainSink, &ripSink})
        sink->bytes.clear();
    platform::TextStream ansi(ansiSink), plain(plainSink), rip(ripSink);
    bulletins::ScreenBounds ansiBounds, plainBounds, ripBounds;
    bulletins::BulletinOutput ansiOut{config::isNone(c.ansiPath) ? nullptr : &ansi, &ansiBounds};
    bulletins::BulletinOutput plainOut{config::isNone(c.plainPath) ? nullptr : &plain, &plainBounds};
    bulletins::BulletinOutput ripOut{config::isNone(c.ripPath) ? nullptr : &rip, &ripBounds};
    // As a run that makes screen files writes them: the rows fitted to the
    // screen.
    bulletins::runBulletinPass(c, ansiOut, plainOut, ripOut, files, messages, bulletins::WebOutputs(),
                               bulletins::PassOptions{true});
    check(messages.text.empty(), "every score file is there");
    check(ansi.flush() && plain.flush() && rip.flush(), "memory streams never fail");

    // Over a run, every board setting.
    const auto board = config::kBoardRows[size > 0 ? data[size - 1] % config::kBoardCount : 0].board;
    const bool header = !config::isNone(c.headerLine);
    const bool footer = !config::isNone(c.footerLine);
    const std::size_t top = oracle::entriesIn(parts[3].size(), oracle::kRecordSize);
    const std::size_t words = oracle::entriesIn(parts[4].size(), oracle::kWordEntrySize);
    const std::vector<std::size_t> text = oracle::screenLines(false, header, footer, top, words);
    if (plainOut.enabled())
        checkMadeFiles(plainSink.bytes, plainBounds, bulletins::Format::Plain, text, board);
    if (ansiOut.enabled())
        checkMadeFiles(ansiSink.bytes, ansiBounds, bulletins::Format::Ansi, text, board);
    if (ripOut.enabled())
        checkMadeFiles(ripSink.bytes, ripBounds, bulletins::Format::Rip,
                       oracle::screenLines(true, header, footer, top, words), board);
    return 0;
}
