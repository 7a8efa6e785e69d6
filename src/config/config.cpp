#include "config/config.h"

#include <cstring>

namespace config {

namespace {

// Reads a file as a DOS text stream: CR dropped, 0x1A the end.
class TextReader {
public:
    explicit TextReader(platform::ByteSource& source) : source_(source) {}

    // The next byte, or -1 at the end.
    int next()
    {
        for (;;) {
            if (ended_)
                return -1;
            if (pos_ == len_) {
                long n = source_.read(buffer_, sizeof buffer_);
                if (n <= 0) {
                    ended_ = true;
                    continue;
                }
                len_ = static_cast<std::size_t>(n);
                pos_ = 0;
            }
            unsigned char c = static_cast<unsigned char>(buffer_[pos_++]);
            if (c == 0x1A)
                ended_ = true;
            else if (c != '\r')
                return c;
        }
    }

    // One piece of a line: up to and including the next line feed, at most
    // kMaxLineLength characters. False when not one character was left.
    bool readPiece(std::string& piece)
    {
        piece.clear();
        while (piece.size() < kMaxLineLength) {
            int c = next();
            if (c < 0)
                break;
            piece.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        return !piece.empty();
    }

private:
    platform::ByteSource& source_;
    char buffer_[4096];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
};

// The text a piece stands for: without its line feed, and ending at a NUL
// as any C string of the line would.
std::string textOf(const std::string& piece)
{
    std::size_t end = piece.size();
    if (end > 0 && piece[end - 1] == '\n')
        --end;
    std::size_t nul = piece.find('\0');
    return piece.substr(0, nul < end ? nul : end);
}

bool isBlank(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Where significant line n (1-based) goes.
void store(BulletinConfig& c, int n, const std::string& text)
{
    std::int16_t* numbers[17] = {
        &c.backgroundColour,
        &c.frameTopLeft.attribute, &c.frameTopLeft.foreground,
        &c.frameBottomRight.attribute, &c.frameBottomRight.foreground,
        &c.creditFrameTopLeft.attribute, &c.creditFrameTopLeft.foreground,
        &c.creditFrameBottomRight.attribute, &c.creditFrameBottomRight.foreground,
        &c.titleColour.attribute, &c.titleColour.foreground,
        &c.headingColour.attribute, &c.headingColour.foreground,
        &c.rowColour.attribute, &c.rowColour.foreground,
        &c.creditColour.attribute, &c.creditColour.foreground,
    };
    switch (n) {
    case 1: c.ansiPath = text; break;
    case 2: c.plainPath = text; break;
    case 3: c.ripPath = text; break;
    case 21: c.headerLine = text; break;
    case 22: c.footerLine = text; break;
    default: *numbers[n - 4] = parseNumberLine(text); break;
    }
}

}  // namespace

std::array<std::int16_t, 17> BulletinConfig::colourNumbers() const
{
    const ColourPair* pairs[8] = {
        &frameTopLeft, &frameBottomRight, &creditFrameTopLeft, &creditFrameBottomRight,
        &titleColour, &headingColour, &rowColour, &creditColour,
    };
    std::array<std::int16_t, 17> n{};
    n[0] = backgroundColour;
    for (int i = 0; i < 8; ++i) {
        n[1 + 2 * i] = pairs[i]->attribute;
        n[2 + 2 * i] = pairs[i]->foreground;
    }
    return n;
}

std::int16_t parseNumberLine(const std::string& line)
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
    std::string piece;
    while (result.linesFound < kSignificantLines) {
        if (!reader.readPiece(piece)) {
            result.status = ConfigStatus::TooShort;
            return result;
        }
        if (piece[0] == ';')
            continue;
        store(result.config, ++result.linesFound, textOf(piece));
    }
    result.status = ConfigStatus::Loaded;
    return result;
}

ConfigResult loadBulletinConfig(const char* path)
{
    platform::InputFile file;
    if (!file.open(path, platform::Sharing::DenyNone))
        return ConfigResult();
    ConfigResult result = readBulletinConfig(file);
    file.close();
    return result;
}

}  // namespace config
