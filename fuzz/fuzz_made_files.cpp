// The files made from the whole pass's bulletins: from one input in the
// form fuzz_pass reads (a configuration and the four score files,
// separated by lines "##"), the pass writes the three bulletins in memory,
// and each bulletin's files are made again from it, with the board setting
// the input's last byte chooses: its screen files, the whole file with the
// board's codes, with a SAUCE record, and its UTF-8 twins.
#include "bulletins/boards.h"
#include "bulletins/derived.h"
#include "bulletins/pass.h"
#include "bulletins/utf8.h"
#include "config/config.h"
#include "harness.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"
#include "scores/memory_scores.h"

namespace {

using harness::check;

// A UTF-8 decoder of its own: the characters of text, each mapped back
// through back (the code page's table inverted) into out; false when text
// is not well-formed UTF-8 of at most three bytes a character, or holds a
// character no byte stands for.
HARNESS_UNCOUNTED
bool decodeUtf8(const std::string& text, const std::vector<int>& back, std::string& out)
{
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        std::uint32_t u = n == 1 ? b : n == 2 ? (b & 0x1F) : (b & 0x0F);
        for (int k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            u = u << 6 | (c & 0x3F);
        }
        if ((n == 2 && u < 0x80) || (n == 3 && u < 0x800) || u >= back.size() || back[u] < 0)
            return false;
        out += static_cast<char>(back[u]);
        i += n;
    }
    return true;
}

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

// The code page's table inverted: the byte of each character, -1 for a
// character of no byte; two bytes of one character fail the target.
const std::vector<int>& bytesOfCharacters()
{
    static const std::vector<int> back = [] {
        std::vector<int> b(0x10000, -1);
        int distinct = 0;
        for (int i = 0; i < 256; ++i) {
            int& slot = b[bulletins::cp437ToUnicode(static_cast<unsigned char>(i))];
            distinct += slot < 0;
            slot = i;
        }
        check(distinct == 256, "two bytes share a character");
        return b;
    }();
    return back;
}

// The files made from one bulletin with a board setting: each screen file
// is a slice of the bulletin, starting after a line end (with the header
// line when there is one), and the slices make it up whole, in order; the
// whole bulletin with the board's codes is those codes and the same slices
// only (the RIPscrip one gets none); a SAUCE record follows the content and
// tells its size; a UTF-8 twin decodes to one character a byte and maps
// back to the bulletin, and the screens' twins make it up.
HARNESS_UNCOUNTED
void checkMadeFiles(const std::string& bytes, const bulletins::ScreenBounds& bounds, bulletins::Format format,
                    const config::BulletinConfig& c, config::Board board)
{
    using namespace bulletins;
    const KeptBulletin kept{bytes, bounds};
    check(bounds.start[0] == 0 && bounds.start[0] <= bounds.start[1] && bounds.start[1] <= bounds.start[2] &&
              bounds.start[2] <= bytes.size(),
          "screens out of order");
    static std::string screens[kScreenCount], whole, sauced, twin, screenTwin, mapped;
    std::size_t joined = 0;
    for (int s = 0; s < kScreenCount; ++s) {
        FileForm form;
        form.screen = s;
        made(kept, format, form, screens[s]);
        check(bytes.compare(bounds.start[s], screens[s].size(), screens[s]) == 0, "a screen file is not its slice");
        if (s > 0)
            check(bytes.compare(bounds.start[s] - 2, 2, "\r\n") == 0, "a screen starts inside a line");
        if (!config::isNone(c.headerLine))
            check(screens[s].compare(0, c.headerLine.size(), c.headerLine.view()) == 0 &&
                      screens[s].compare(c.headerLine.size(), 2, "\r\n") == 0,
                  "a screen does not start with the header line");
        check(bounds.start[s] == joined, "the screens do not make up the bulletin");
        joined += screens[s].size();
    }
    check(joined == bytes.size(), "the screens do not make up the bulletin");

    const BoardRow& codes = boardRow(format == Format::Rip ? config::Board::None : board);
    FileForm form;
    form.board = board;
    made(kept, format, form, whole);
    std::size_t at = 0;
    for (int s = 0; s < kScreenCount; ++s) {
        const std::string codesBefore =
            std::string(s == 0 ? codes.fileStart : codes.between) + std::string(codes.screenStart);
        check(whole.compare(at, codesBefore.size(), codesBefore) == 0, "a board's codes are not between screens");
        at += codesBefore.size();
        check(whole.compare(at, screens[s].size(), screens[s]) == 0, "a screen changed in the whole bulletin");
        at += screens[s].size();
    }
    check(at == whole.size(), "more after the last screen");

    SauceFields fields;
    fields.date = "20260101";
    form.sauce = &fields;
    made(kept, format, form, sauced);
    // No record where a client or the board would draw it as text.
    if (format == Format::Rip || boardRow(board).showsSauce) {
        check(sauced == whole, "a SAUCE record where a caller would see it");
        return;
    }
    check(sauced.size() == whole.size() + kSauceSize && sauced.compare(0, whole.size(), whole) == 0 &&
              sauced[whole.size()] == '\x1A' && sauced.compare(whole.size() + 1, 7, "SAUCE00") == 0,
          "the SAUCE record is not after the content");
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | static_cast<unsigned char>(sauced[whole.size() + 1 + 90 + i]);
    check(size == whole.size(), "the SAUCE record's file size");

    FileForm twinForm;
    twinForm.utf8 = true;
    made(kept, format, twinForm, twin);
    mapped.clear();
    check(decodeUtf8(twin, bytesOfCharacters(), mapped), "a UTF-8 twin is not UTF-8 of the code page's characters");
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
    bulletins::runBulletinPass(c, ansiOut, plainOut, ripOut, files, messages);
    check(messages.text.empty(), "every score file is there");
    check(ansi.flush() && plain.flush() && rip.flush(), "memory streams never fail");

    // Over a run, every board setting.
    const auto board = bulletins::kBoardRows[size > 0 ? data[size - 1] % bulletins::kBoardCount : 0].board;
    if (plainOut.enabled())
        checkMadeFiles(plainSink.bytes, plainBounds, bulletins::Format::Plain, c, board);
    if (ansiOut.enabled())
        checkMadeFiles(ansiSink.bytes, ansiBounds, bulletins::Format::Ansi, c, board);
    if (ripOut.enabled())
        checkMadeFiles(ripSink.bytes, ripBounds, bulletins::Format::Rip, c, board);
    return 0;
}
