/*
 * Cuts a finished bulletin into views of its screens, joins them with a board's codes and hands
 * the result to a sink, and works out the names of the files made this way. For writeFileForm,
 * piecesOf first lists the views in order without copying a byte. A list of at most one piece that
 * needs neither UTF-8 nor a SAUCE record goes straight to the sink; anything else is gathered in
 * an Assembly and written with one call. The views point into the bulletin's bytes and the board's
 * row, so both must outlive the call. The name functions work on the path text alone and touch no
 * file.
 */
#include "bulletins/derived.h"

#include "config/boards.h"
#include "bulletins/utf8.h"
#include "bulletins/version.h"
#include "platform/byte_buffer.h"

#include <cstring>

namespace bulletins {

namespace {

// Indexed by screen + 1, so that the whole bulletin, screen -1, takes slot 0.
constexpr std::string_view kTitles[1 + kScreenCount] = {
    "Plorix v" PLORIX_VERSION " Scores",
    "Plorix v" PLORIX_VERSION " High Scores",
    "Top Ten Scores for Plorix v" PLORIX_VERSION,
    "Plorix v" PLORIX_VERSION " Top Ten Single Words",
};

// The pieces a file is made of, in order: codes and screens.
struct Pieces {
    // The longest list is a file start, three screen starts, three screens and two pauses: 9
    // pieces, within the 10 there is room for.
    static constexpr int kMost = 3 * kScreenCount + 1;
    std::string_view piece[kMost];
    int count = 0;
    void add(std::string_view bytes)
    {
        // Empty codes take no slot, so a count of 1 means the file is exactly that one piece,
        // which writeFileForm relies on for its direct write.
        if (!bytes.empty() && count < kMost)
            piece[count++] = bytes;
    }
};

Pieces piecesOf(const KeptBulletin& b, Format format, const FileForm& form)
{
    const config::BoardRow& row = config::boardRow(formatRow(format).text ? form.board : config::Board::None);
    Pieces p;
    if (form.screen >= 0) {
        p.add(row.screenStart);
        p.add(screenOf(b, form.screen));
        return p;
    }
    p.add(row.fileStart);
    for (int s = 0; s < b.screens; ++s) {
        if (s > 0)
            p.add(row.between);
        p.add(row.screenStart);
        p.add(screenOf(b, s));
    }
    return p;
}

// Fills a buffer a piece at a time, through a chunk on the stack.
class Assembly {
public:
    bool add(std::string_view bytes, bool utf8)
    {
        // A code page 437 character is one byte, so a cut after any 1024 bytes splits none, and
        // the chunk needs room only for that many converted.
        constexpr std::size_t kPiece = 1024;
        // A failed append stops this and every later add, so a caller may add all its pieces and
        // ask ok() once at the end.
        while (!bytes.empty() && ok_) {
            const std::size_t n = bytes.size() < kPiece ? bytes.size() : kPiece;
            char chunk[utf8Room(kPiece)];
            const std::string_view part(bytes.data(), n);
            if (utf8)
                ok_ = bytes_.append(chunk, toUtf8(part, chunk));
            else
                ok_ = bytes_.append(part.data(), n);
            bytes.remove_prefix(n);
        }
        return ok_;
    }
    bool ok() const { return ok_; }
    std::string_view bytes() const { return {bytes_.data(), bytes_.size()}; }

private:
    platform::ByteBuffer bytes_;
    bool ok_ = true;
};

SauceType sauceType(Format format)
{
    return format == Format::Ansi ? SauceType::Ansi : format == Format::Rip ? SauceType::RipScript : SauceType::Ascii;
}

// The lines of text: its line ends, and a last line without one.
std::size_t linesOf(std::string_view text)
{
    // "a\nb" has one line end and an unended last line, so 2; "a\n" gives 1.
    std::size_t lines = 0;
    const char* end = text.data() + text.size();
    for (const void* at = std::memchr(text.data(), '\n', text.size()); at != nullptr;) {
        ++lines;
        const char* next = static_cast<const char*>(at) + 1;
        at = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
    }
    return lines + (!text.empty() && text.back() != '\n');
}

// Where the file's name starts, after its directory.
std::size_t nameAt(std::string_view path)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
#ifdef _WIN32
        const bool separator = path[i] == '/' || path[i] == '\\' || path[i] == ':';
#else
        const bool separator = path[i] == '/';
#endif
        if (separator)
            at = i + 1;
    }
    return at;
}

// Where the name's extension starts (its dot), or the name's end.
std::size_t extensionAt(std::string_view path)
{
    // A dot in a directory or at the very start of the name opens no extension: in "out.d/SCORES"
    // the dot is at 3 and the name at 6, so the path's length is returned.
    const std::size_t dot = path.rfind('.');
    return dot != std::string_view::npos && dot > nameAt(path) ? dot : path.size();
}

// The bytes of s from at to end (string_view::substr would throw).
std::string_view part(std::string_view s, std::size_t at, std::size_t end)
{
    return {s.data() + at, end - at};
}

bool hasLowerCase(std::string_view s)
{
    for (char c : s)
        if (c >= 'a' && c <= 'z')
            return true;
    return false;
}

bool fits(const platform::Path& p, std::size_t wanted)
{
    return p.size() == wanted;
}

}  // namespace

std::string_view screenOf(const KeptBulletin& b, int screen)
{
    // The starts must ascend and lie within the bytes: the length is an unsigned difference, which
    // would wrap to a huge one.
    const std::size_t start = b.bounds.start[screen];
    const std::size_t end = screen + 1 < b.screens ? b.bounds.start[screen + 1] : b.bytes.size();
    return part(b.bytes, start, end);
}

std::string_view sauceTitle(int screen)
{
    return kTitles[screen + 1];
}

std::string_view fameSauceTitle(int screen)
{
    constexpr std::string_view kFameTitles[3] = {
        "Plorix v" PLORIX_VERSION " Hall of Fame",
        "Plorix v" PLORIX_VERSION " Monthly Champions",
        "Plorix v" PLORIX_VERSION " Alltime Record Holders",
    };
    return kFameTitles[screen + 1];
}

bool writeFileForm(const KeptBulletin& b, Format format, const FileForm& form, platform::ByteSink& sink)
{
    const Pieces pieces = piecesOf(b, format, form);
    const bool sauce = form.sauce != nullptr && !form.utf8 && formatRow(format).text &&
                       !config::boardRow(form.board).showsSauce;
    // A file that is one piece of the bulletin as it is goes out as it lies.
    if (!form.utf8 && !sauce && pieces.count <= 1)
        return pieces.count == 0 || sink.writeAll(pieces.piece[0].data(), pieces.piece[0].size());
    Assembly file;
    for (int i = 0; i < pieces.count; ++i)
        file.add(pieces.piece[i], form.utf8);
    if (sauce && file.ok()) {
        // Works on a copy, so one set of fields can serve several files. Size and lines are taken
        // before the record is added, and so count the board's codes but not the record.
        SauceFields fields = *form.sauce;
        fields.type = sauceType(format);
        const std::string_view content = file.bytes();
        fields.fileSize = static_cast<std::uint32_t>(content.size());
        const std::size_t lines = linesOf(content);
        // The field has 16 bits; a longer file is given as 65535 lines instead of wrapping round.
        fields.lines = static_cast<std::uint16_t>(lines < 0xFFFF ? lines : 0xFFFF);
        char record[kSauceSize];
        makeSauce(fields, record);
        file.add(std::string_view(record, sizeof record), false);
    }
    return file.ok() && sink.writeAll(file.bytes().data(), file.bytes().size());
}

bool screenFileName(std::string_view path, int screen, platform::Path& out)
{
    const std::size_t dot = extensionAt(path);
    out = part(path, 0, dot);
    out.append(static_cast<char>('1' + screen)).append(part(path, dot, path.size()));
    return fits(out, path.size() + 1);
}

bool utf8TwinName(std::string_view path, platform::Path& out)
{
    const std::size_t dot = extensionAt(path);
    const std::string_view extension = part(path, dot < path.size() ? dot + 1 : dot, path.size());
    const std::string_view name = part(path, nameAt(path), path.size());
    // One small letter is enough for "utf8": "SCORES.Ans" becomes "SCORES.utf8Ans", "SCORES.ANS"
    // becomes "SCORES.UTF8ANS". Without an extension the name decides, never its directory.
    const bool lower = extension.empty() ? hasLowerCase(name) : hasLowerCase(extension);
    const std::string_view utf8 = lower ? "utf8" : "UTF8";
    if (extension.empty()) {
        out = path;
        out.append('.').append(utf8);
        return fits(out, path.size() + 5);
    }
    out = part(path, 0, dot + 1);
    out.append(utf8).append(extension);
    return fits(out, path.size() + 4);
}

}  // namespace bulletins
