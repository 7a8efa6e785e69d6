#include "config/config.h"

#include "config/section.h"

#include <algorithm>
#include <cstring>

namespace config {

namespace {

// Reads a file as a DOS text stream: CR dropped wherever it stands, 0x1A
// the end. A line is read in pieces of at most kMaxLineLength characters,
// its line feed included; a longer line is the pieces it takes.
class TextReader {
public:
    explicit TextReader(platform::ByteSource& source) : source_(source) {}

    // The next piece; empty when not one was left. Most pieces lie whole
    // in the buffer, a line feed ending them and no carriage return among
    // them, and are read where they lie; the others are put together in
    // piece. Either way the text lasts until the next call.
    std::string_view readPiece(char (&piece)[kMaxLineLength])
    {
        if (!started_)
            start();
        pieceLine_ = line_;
        pieceOffset_ = atLineStart_ ? 0 : pieceOffset_ + static_cast<int>(kMaxLineLength);
        const char* at = buffer_ + pos_;
        if (const void* feed = std::memchr(at, '\n', std::min(len_ - pos_, kMaxLineLength))) {
            const std::size_t take = static_cast<std::size_t>(static_cast<const char*>(feed) - at) + 1;
            if (std::memchr(at, '\r', take) == nullptr) {
                pos_ += take;
                ++line_;
                lineFeeds_ = true;
                atLineStart_ = true;
                return std::string_view(at, take);
            }
        }
        std::size_t n = 0;
        bool lineEnd = false;
        while (!lineEnd && n < kMaxLineLength && (pos_ < len_ || refill())) {
            // The buffered bytes as far as the piece may go, up to and with
            // a line feed; each carriage return among them is dropped.
            std::size_t take = std::min(len_ - pos_, kMaxLineLength - n);
            const char* from = buffer_ + pos_;
            const void* feed = std::memchr(from, '\n', take);
            if (feed != nullptr) {
                take = static_cast<std::size_t>(static_cast<const char*>(feed) - from) + 1;
                lineEnd = true;
            }
            pos_ += take;
            // The bytes between the carriage returns, copied span by span.
            for (const char* end = from + take; from != end;) {
                const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(end - from));
                const char* stop = cr != nullptr ? static_cast<const char*>(cr) : end;
                carriageReturns_ |= cr != nullptr;
                std::memcpy(piece + n, from, static_cast<std::size_t>(stop - from));
                n += static_cast<std::size_t>(stop - from);
                from = stop == end ? end : stop + 1;
            }
        }
        if (lineEnd)
            ++line_;
        lineFeeds_ |= lineEnd;
        atLineStart_ = n == 0 || lineEnd;
        return std::string_view(piece, n);
    }

    // The file line (from 1) the last piece was read from, and the
    // characters of that line before it: more than 0 for the second and
    // later pieces of a line longer than a piece.
    int pieceLine() const { return pieceLine_; }
    int pieceOffset() const { return pieceOffset_; }
    bool skippedByteOrderMark() const { return byteOrderMark_; }
    bool sawCarriageReturns() const { return carriageReturns_; }
    bool sawLineFeeds() const { return lineFeeds_; }

private:
    // The first bytes, at least three of them where the file has them, and
    // a byte order mark among them skipped.
    void start()
    {
        started_ = true;
        while (len_ < 3 && !ended_) {
            const long got = source_.read(buffer_ + len_, sizeof buffer_ - len_);
            if (got <= 0)
                ended_ = true;
            else
                len_ += static_cast<std::size_t>(got);
        }
        cutAtEnd();
        byteOrderMark_ = len_ >= 3 && std::memcmp(buffer_, "\xEF\xBB\xBF", 3) == 0;
        pos_ = byteOrderMark_ ? 3 : 0;
    }

    bool refill()
    {
        long got = ended_ ? 0 : source_.read(buffer_, sizeof buffer_);
        if (got <= 0) {
            ended_ = true;
            pos_ = len_ = 0;
            return false;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(got);
        cutAtEnd();
        return len_ > 0;
    }

    // Nothing after an end-of-file byte is read.
    void cutAtEnd()
    {
        const void* end = std::memchr(buffer_, '\x1a', len_);
        if (end != nullptr) {
            len_ = static_cast<std::size_t>(static_cast<const char*>(end) - buffer_);
            ended_ = true;
        }
    }

    platform::ByteSource& source_;
    char buffer_[4096];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    int line_ = 1;
    bool atLineStart_ = true;
    int pieceLine_ = 1;
    int pieceOffset_ = 0;
    bool started_ = false;
    bool byteOrderMark_ = false;
    bool carriageReturns_ = false;
    bool lineFeeds_ = false;
};

// The text a piece stands for: without its line feed, and ending at a NUL
// as any C string of the line would.
std::string_view textOf(std::string_view piece)
{
    if (!piece.empty() && piece.back() == '\n')
        piece.remove_suffix(1);
    return std::string_view(piece.data(), platform::boundedLength(piece.data(), piece.size()));
}

// Where significant line n (1-based) goes.
void store(BulletinConfig& c, int n, const Line& text)
{
    const LineSetting& setting = settingOf(n);
    switch (setting.kind) {
    case SettingKind::Path: c.*kBulletinPaths[setting.index] = text; break;
    case SettingKind::ScreenLine: c.*kScreenLines[setting.index] = text; break;
    case SettingKind::Background: c.backgroundColour = parseNumberLine(text); break;
    case SettingKind::Attribute: (c.*kColourPairs[setting.index]).attribute = parseNumberLine(text); break;
    case SettingKind::Foreground: (c.*kColourPairs[setting.index]).foreground = parseNumberLine(text); break;
    }
}

// Everything after the 22 settings (or a [plorgraf] line among them), for
// the section.
void readSection(TextReader& reader, SectionReader& section, char (&piece)[kMaxLineLength])
{
    for (std::string_view text; !(text = reader.readPiece(piece)).empty();) {
        if (!section.piece(reader.pieceLine(), reader.pieceOffset(), text))
            break;
    }
    section.finish();
}

}  // namespace

ColourNumbers BulletinConfig::colourNumbers() const
{
    ColourNumbers numbers{};
    std::size_t next = 0;
    for (const LineSetting& setting : kLineLayout) {
        if (setting.kind == SettingKind::Background)
            numbers[next++] = backgroundColour;
        else if (setting.kind == SettingKind::Attribute)
            numbers[next++] = (this->*kColourPairs[setting.index]).attribute;
        else if (setting.kind == SettingKind::Foreground)
            numbers[next++] = (this->*kColourPairs[setting.index]).foreground;
    }
    return numbers;
}

platform::Text<32> colourSwitch(const BulletinConfig& c, ColourRole role)
{
    const ColourPair& pair = colourOf(c, role);
    platform::Text<32> s("\x1b[0;");
    s.appendNumber(pair.attribute).append(';').appendNumber(pair.foreground);
    return s.append(';').appendNumber(c.backgroundColour).append('m');
}

std::int16_t parseNumberLine(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    std::uint32_t value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        value = value * 10u + static_cast<std::uint32_t>(line[i++] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

ConfigResult readBulletinConfig(platform::ByteSource& source)
{
    ConfigResult result;
    TextReader reader(source);
    char piece[kMaxLineLength];
    while (result.linesFound < kSignificantLines) {
        const std::string_view text = reader.readPiece(piece);
        if (text.empty()) {
            result.status = ConfigStatus::TooShort;
            break;
        }
        if (text[0] == ';')
            continue;
        // The section's line where a setting belongs: a line above it is
        // missing. The run refuses the file, whose settings would all be
        // one line early; the section is read all the same, for the check.
        if (reader.pieceOffset() == 0 && isSectionHeader(textOf(text))) {
            result.status = ConfigStatus::TooShort;
            result.sectionHeaderLine = reader.pieceLine();
            SectionReader section(result, true);
            readSection(reader, section, piece);
            break;
        }
        SettingLine& setting = result.lines[result.linesFound];
        setting.line = reader.pieceLine();
        setting.offset = reader.pieceOffset();
        setting.text = textOf(text);
        store(result.config, ++result.linesFound, setting.text);
    }
    if (result.linesFound == kSignificantLines) {
        result.status = ConfigStatus::Loaded;
        SectionReader section(result);
        readSection(reader, section, piece);
    }
    result.byteOrderMark = reader.skippedByteOrderMark();
    result.carriageReturns = reader.sawCarriageReturns();
    result.lineFeeds = reader.sawLineFeeds();
    return result;
}

}  // namespace config
