#include "config/config.h"

#include <algorithm>
#include <cstring>

namespace config {

namespace {

// Reads a file as a DOS text stream: CR dropped, 0x1A the end. A line is
// read in pieces of at most kMaxLineLength characters, its line feed
// included.
class TextReader {
public:
    TextReader(platform::ByteSource& source, bool counting) : source_(source), counting_(counting) {}

    // Whether the next piece starts with ';'; false at the end.
    bool commentNext()
    {
        for (;;) {
            if (pos_ == len_ && !refill())
                return false;
            if (buffer_[pos_] != '\r')
                return buffer_[pos_] == ';';
            ++pos_;
        }
    }

    // Passes over the comment pieces that come next: all of them in one
    // call, as a file may hold many.
    void skipComments()
    {
        while (commentNext()) {
            // Mostly a comment is a whole line in the buffer: one scan finds
            // its end, and the line after it is looked at straight away.
            const char* at = buffer_ + pos_;
            const char* const end = buffer_ + len_;
            for (;;) {
                const std::size_t rest = static_cast<std::size_t>(end - at);
                const void* lineEnd = std::memchr(at, '\n', rest < kMaxLineLength ? rest : kMaxLineLength);
                if (lineEnd == nullptr) {
                    pos_ = static_cast<std::size_t>(at - buffer_);
                    skipPieceAcross();
                    break;
                }
                at = static_cast<const char*>(lineEnd) + 1;
                if (at == end || *at != ';') {
                    pos_ = static_cast<std::size_t>(at - buffer_);
                    break;
                }
            }
        }
    }

    // The line of the file the next piece starts on (from 1), and the
    // characters of that line before it; zeros when not counting.
    void position(SettingLine& at)
    {
        countTo(pos_);
        at.line = lines_ + 1;
        at.offset = column_;
    }

    // The next piece, copied into piece. Its length; 0 when not one was
    // left.
    std::size_t readPiece(char (&piece)[kMaxLineLength])
    {
        std::size_t n = 0;
        while (n < kMaxLineLength) {
            if (pos_ == len_ && !refill())
                break;
            // Copy the run of ordinary bytes, then deal with the byte that
            // ends it. The lines that count are short: a plain loop is
            // cheaper than a search for each of the two line-end bytes.
            const char* from = buffer_ + pos_;
            std::size_t span = std::min(len_ - pos_, kMaxLineLength - n);
            std::size_t run = 0;
            while (run < span && from[run] != '\n' && from[run] != '\r') {
                piece[n + run] = from[run];
                ++run;
            }
            n += run;
            pos_ += run;
            if (run == span)
                continue;
            if (buffer_[pos_++] == '\n') {
                piece[n++] = '\n';
                break;
            }
            // A carriage return is dropped.
        }
        return n;
    }

private:
    // Passes over a piece that goes on past the buffer's end, or past
    // kMaxLineLength bytes of it.
    void skipPieceAcross()
    {
        std::size_t n = 0;  // the piece's characters so far, CR not counted
        for (;;) {
            // A line feed within this span ends the piece, whatever CRs
            // come before it.
            const std::size_t span = std::min(len_ - pos_, kMaxLineLength - n);
            const void* lineEnd = std::memchr(buffer_ + pos_, '\n', span);
            if (lineEnd != nullptr) {
                pos_ = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - buffer_) + 1;
                return;
            }
            // No line feed in the span: its characters are counted, and
            // the piece goes on in the next span.
            for (const std::size_t end = pos_ + span; pos_ != end; ++pos_) {
                if (buffer_[pos_] != '\r')
                    ++n;
            }
            if (n == kMaxLineLength)
                return;
            if (pos_ == len_ && !refill())
                return;
        }
    }

    // Counts the lines and characters the reader passed, up to end.
    void countTo(std::size_t end)
    {
        if (!counting_)
            return;
        for (; counted_ < end; ++counted_) {
            if (buffer_[counted_] == '\n') {
                ++lines_;
                column_ = 0;
            } else if (buffer_[counted_] != '\r') {
                ++column_;
            }
        }
    }

    bool refill()
    {
        countTo(len_);
        counted_ = 0;
        long got = ended_ ? 0 : source_.read(buffer_, sizeof buffer_);
        if (got <= 0) {
            ended_ = true;
            pos_ = len_ = 0;
            return false;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(got);
        // Nothing after an end-of-file byte is read.
        const void* end = std::memchr(buffer_, '\x1a', len_);
        if (end != nullptr) {
            len_ = static_cast<std::size_t>(static_cast<const char*>(end) - buffer_);
            ended_ = true;
            return len_ > 0;
        }
        return true;
    }

    platform::ByteSource& source_;
    char buffer_[16384];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    // Counting the lines costs several times what reading them does: only
    // the check asks for it.
    const bool counting_;
    std::size_t counted_ = 0;  // bytes of the buffer counted in lines_ and column_
    int lines_ = 0;            // line feeds passed
    int column_ = 0;           // characters passed since the last one, CR not counted
};

// The text a piece stands for: without its line feed, and ending at a NUL
// as any C string of the line would.
Line textOf(const char* piece, std::size_t length)
{
    if (length > 0 && piece[length - 1] == '\n')
        --length;
    return Line(std::string_view(piece, platform::boundedLength(piece, length)));
}

bool isBlank(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Where significant line n (1-based) goes.
void store(BulletinConfig& c, int n, const Line& text)
{
    switch (n) {
    case 1: c.ansiPath = text; break;
    case 2: c.plainPath = text; break;
    case 3: c.ripPath = text; break;
    case 4: c.backgroundColour = parseNumberLine(text); break;
    case 21: c.headerLine = text; break;
    case 22: c.footerLine = text; break;
    default: {
        // Lines 5 to 20: an attribute, then a foreground, for each role.
        ColourPair& pair = c.*kColourPairs[(n - 5) / 2];
        ((n - 5) % 2 == 0 ? pair.attribute : pair.foreground) = parseNumberLine(text);
        break;
    }
    }
}

}  // namespace

ColourNumbers BulletinConfig::colourNumbers() const
{
    ColourNumbers n{};
    n[0] = backgroundColour;
    for (int i = 0; i < kColourRoles; ++i) {
        n[1 + 2 * i] = (this->*kColourPairs[i]).attribute;
        n[2 + 2 * i] = (this->*kColourPairs[i]).foreground;
    }
    return n;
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

ConfigResult readBulletinConfig(platform::ByteSource& source, bool settingLines)
{
    ConfigResult result;
    TextReader reader(source, settingLines);
    char piece[kMaxLineLength];
    while (result.linesFound < kSignificantLines) {
        reader.skipComments();
        SettingLine& setting = result.settings[result.linesFound];
        reader.position(setting);
        std::size_t length = reader.readPiece(piece);
        if (length == 0) {
            result.status = ConfigStatus::TooShort;
            return result;
        }
        const Line text = textOf(piece, length);
        if (settingLines)
            setting.text = text;
        store(result.config, ++result.linesFound, text);
    }
    result.status = ConfigStatus::Loaded;
    return result;
}

ConfigResult loadBulletinConfig(const char* path, bool settingLines)
{
    platform::InputFile file;
    file.open(path, platform::Sharing::DenyNone);
    return loadBulletinConfig(file, settingLines);
}

ConfigResult loadBulletinConfig(platform::InputFile& file, bool settingLines)
{
    ConfigResult result;
    if (file.isOpen())
        result = readBulletinConfig(file, settingLines);
    if (!file.error().empty()) {
        // A file that fails while it is read could not be read at all.
        result = ConfigResult();
        result.reason = file.error();
    }
    file.close();
    return result;
}

}  // namespace config
