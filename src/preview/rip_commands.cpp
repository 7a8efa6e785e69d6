// The RIPscrip player's commands: what each one it draws does to the
// canvas, the text window and the styles.
#include "preview/rip_player.h"

#include <algorithm>
#include <cstdlib>

namespace preview {

namespace {

// The text window's glyphs: light grey on black, as a terminal's text starts.
constexpr std::uint8_t kTextColour = 7;
constexpr std::uint8_t kTextBackground = 0;
// The grid of the 8 x 8 text font on the 640 x 350 screen.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 43;
// The rows of font 0 from its top to its base line, both included.
constexpr int kFontAboveBase = 7;

// Button style flags, by their bit values.
constexpr int kClipboardButton = 1;
constexpr int kChisel = 8;
constexpr int kRecessed = 16;
constexpr int kDropShadow = 32;
constexpr int kIconButton = 128;
constexpr int kPlainButton = 256;
constexpr int kBevel = 512;
constexpr int kSunken = 32768;
constexpr int kLeftJustify = 524288;
constexpr int kRightJustify = 1048576;
// The effects a plain button drawn here must not ask for.
constexpr int kNotDrawn = kClipboardButton | kChisel | kRecessed | kDropShadow | kIconButton | kBevel |
                          kSunken | kLeftJustify | kRightJustify;
constexpr int kCentred = 2;

int floorHalf(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

std::string str(int n) { return std::to_string(n); }

}  // namespace

bool RipPlayer::resetWindows(const Params& p)
{
    if (!exactly(p, 0))
        return false;
    reset();
    return true;
}

// Nothing to draw: the mouse fields are what a caller clicks.
bool RipPlayer::killMouseFields(const Params& p) { return exactly(p, 0); }

bool RipPlayer::textWindow(const Params& p)
{
    int v[6];
    if (!numbers(p, {2, 2, 2, 2, 1, 1}, v))
        return false;
    if (v[4] > 1)
        return fail("wrap " + str(v[4]) + " is neither 0 nor 1");
    if (v[5] > 4)
        return fail("text size " + str(v[5]) + " is not one of 0 to 4");
    if (v[5] != 0) {
        note("text windows of text size " + str(v[5]) + " are not drawn");
        return true;
    }
    if (v[0] > v[2] || v[1] > v[3] || v[2] >= kTextColumns || v[3] >= kTextRows)
        return fail("the text window (" + str(v[0]) + ", " + str(v[1]) + ") to (" + str(v[2]) + ", " +
                    str(v[3]) + ") is not within the 80 x 43 cells of text size 0");
    // The window it is already: nothing changes, the cursor stays.
    if (v[0] == windowLeft_ && v[1] == windowTop_ && v[2] == windowRight_ && v[3] == windowBottom_ &&
        (v[4] == 1) == wrap_)
        return true;
    windowLeft_ = v[0];
    windowTop_ = v[1];
    windowRight_ = v[2];
    windowBottom_ = v[3];
    wrap_ = v[4] == 1;
    column_ = windowLeft_;
    row_ = windowTop_;
    return true;
}

bool RipPlayer::writeMode(const Params& p)
{
    int mode;
    if (!numbers(p, {2}, &mode))
        return false;
    if (mode > 1)
        return fail("write mode " + str(mode) + " is neither 0 (copy) nor 1 (XOR)");
    writeMode_ = mode;
    return true;
}

bool RipPlayer::lineStyle(const Params& p)
{
    int v[3];  // style, user pattern, thickness
    if (!numbers(p, {2, 4, 2}, v))
        return false;
    if (v[0] > 4)
        return fail("line style " + str(v[0]) + " is not one of 0 to 4");
    if (v[1] > 0xFFFF)
        return fail("the user line pattern " + str(v[1]) + " is wider than 16 bits");
    if (v[2] != 1 && v[2] != 3)
        return fail("line thickness " + str(v[2]) + " is neither 1 nor 3");
    if (v[0] >= 1 && v[0] <= 3) {
        note("line style " + str(v[0]) + " is not drawn");
        return true;
    }
    linePattern_ = v[0] == 0 ? 0xFFFF : static_cast<unsigned>(v[1]);
    thickness_ = v[2];
    return true;
}

bool RipPlayer::fillStyle(const Params& p)
{
    int v[2];  // pattern, colour
    if (!numbers(p, {2, 2}, v) || !colour(v[1], "fill colour"))
        return false;
    if (v[0] > 12)
        return fail("fill pattern " + str(v[0]) + " is not one of 0 to 12");
    if (v[0] > 1) {
        note("fill pattern " + str(v[0]) + " is not drawn");
        return true;
    }
    fillPattern_ = v[0];
    fillColour_ = v[1];
    return true;
}

bool RipPlayer::bar(const Params& p)
{
    int v[4];
    if (!numbers(p, {2, 2, 2, 2}, v) || !point(v[0], v[1]) || !point(v[2], v[3]))
        return false;
    // Pattern 0 fills with the background colour.
    canvas_.fill(std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3]),
                 static_cast<std::uint8_t>(fillPattern_ == 0 ? 0 : fillColour_));
    return true;
}

bool RipPlayer::drawingColour(const Params& p)
{
    int c;
    if (!numbers(p, {2}, &c) || !colour(c, "colour"))
        return false;
    colour_ = c;
    return true;
}

bool RipPlayer::drawLine(const Params& p)
{
    int v[4];
    if (!numbers(p, {2, 2, 2, 2}, v) || !point(v[0], v[1]) || !point(v[2], v[3]))
        return false;
    line(v[0], v[1], v[2], v[3]);
    return true;
}

bool RipPlayer::fontStyle(const Params& p)
{
    int v[4];  // font, direction, size, reserved
    if (!numbers(p, {2, 2, 2, 2}, v))
        return false;
    if (v[0] > 10 || v[1] > 1 || v[2] < 1 || v[2] > 10)
        return fail("font " + str(v[0]) + ", direction " + str(v[1]) + ", size " + str(v[2]) +
                    " is not a font style (fonts 0 to 10, direction 0 or 1, size 1 to 10)");
    if (v[0] != 0 || v[1] != 0 || v[2] != 1)
        note("font styles other than font 0, direction 0, size 1 are not drawn");
    return true;
}

bool RipPlayer::buttonStyle(const Params& p)
{
    // Width, height, orientation, flags, bevel size, label colour, its
    // drop shadow's, highlight, shadow, surface, group, second flags,
    // underline and corner colours, reserved.
    int v[15];
    if (!numbers(p, {2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6}, v))
        return false;
    for (int k : {5, 6, 7, 8, 9, 12, 13})
        if (!colour(v[k], "a button colour"))
            return false;
    if (v[2] > 4)
        return fail("label orientation " + str(v[2]) + " is not one of 0 to 4");
    style_ = ButtonStyle{};
    // The bevel size counts only with the bevel's flag, which a plain
    // button has not.
    if (!(v[3] & kPlainButton) || (v[3] & kNotDrawn)) {
        note("button styles other than a plain button (flags 256), or with effects, are not drawn");
        style_.skipped = true;
        return true;
    }
    if (v[2] != kCentred) {
        note("labels that are not centred (orientation 2) are not drawn");
        style_.skipped = true;
        return true;
    }
    style_.set = true;
    style_.labelColour = v[5];
    style_.surfaceColour = v[9];
    return true;
}

bool RipPlayer::button(const Params& p)
{
    if (p.bytes.size() < 12)
        return fail("cut short: " + std::to_string(p.bytes.size()) +
                    " parameter bytes where 12 and the button's text belong");
    int v[7];
    std::size_t at = 0;
    int k = 0;
    for (int w : {2, 2, 2, 2, 2, 1, 1}) {
        if (!number(p, at, w, v[k++]))
            return false;
        at += static_cast<std::size_t>(w);
    }
    if (!point(v[0], v[1]) || !point(v[2], v[3]))
        return false;
    if (style_.skipped) {
        note("buttons of a style that is not drawn are not drawn");
        return true;
    }
    if (!style_.set)
        return fail("a button before any button style (command 1B)");
    // The text: icon<>label<>host command; an escaped byte is never part of
    // the separator.
    std::string fields[3];
    int field = 0;
    for (std::size_t i = 12; i < p.bytes.size(); ++i) {
        if (field < 2 && p.bytes[i] == '<' && !p.escaped[i] && i + 1 < p.bytes.size() &&
            p.bytes[i + 1] == '>' && !p.escaped[i + 1]) {
            ++field;
            ++i;
            continue;
        }
        fields[field] += p.bytes[i];
    }
    const int x0 = std::min(v[0], v[2]), x1 = std::max(v[0], v[2]);
    const int y0 = std::min(v[1], v[3]), y1 = std::max(v[1], v[3]);
    canvas_.fill(x0, y0, x1, y1, static_cast<std::uint8_t>(style_.surfaceColour));
    const std::string& label = fields[1];
    // Centred in the button, the surplus halved and rounded down; a label
    // wider than the button spills over both edges, clipped only by the
    // screen. Upright, a terminal centres the font's height above its base
    // line, descenders left out: font 0's top row is 0 and its base line
    // row 6, seven rows of the eight.
    const int left = x0 + floorHalf(x1 - x0 + 1 - 8 * static_cast<int>(label.size()));
    const int top = y0 + floorHalf(y1 - y0 + 1 - kFontAboveBase);
    for (std::size_t i = 0; i < label.size(); ++i)
        canvas_.glyph(left + 8 * static_cast<int>(i), top, static_cast<unsigned char>(label[i]),
                      static_cast<std::uint8_t>(style_.labelColour));
    return true;
}

void RipPlayer::reset()
{
    canvas_.fill(0, 0, kWidth - 1, kHeight - 1, 0);
    windowLeft_ = 0;
    windowTop_ = 0;
    windowRight_ = kTextColumns - 1;
    windowBottom_ = kTextRows - 1;
    wrap_ = true;
    column_ = 0;
    row_ = 0;
}

void RipPlayer::plot(int x, int y)
{
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return;
    const auto c = static_cast<std::uint8_t>(colour_);
    canvas_.set(x, y, writeMode_ == 1 ? static_cast<std::uint8_t>(canvas_.at(x, y) ^ c) : c);
}

void RipPlayer::line(int x0, int y0, int x1, int y1)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool steep = -dy > dx;
    int err = dx + dy;
    for (int i = 0;; ++i) {
        if (linePattern_ & (0x8000u >> (i & 15))) {
            plot(x0, y0);
            // A thick line is three pixels across its direction.
            if (thickness_ == 3) {
                plot(x0 - (steep ? 1 : 0), y0 - (steep ? 0 : 1));
                plot(x0 + (steep ? 1 : 0), y0 + (steep ? 0 : 1));
            }
        }
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void RipPlayer::newLine()
{
    if (row_ < windowBottom_) {
        ++row_;
        return;
    }
    canvas_.scrollUp(windowLeft_ * 8, windowTop_ * 8, windowRight_ * 8 + 7, windowBottom_ * 8 + 7, 8,
                     kTextBackground);
}

void RipPlayer::text(unsigned char c)
{
    switch (c) {
    case '\r':
        column_ = windowLeft_;
        return;
    case '\n':
        newLine();
        return;
    case '\a':
        return;
    case '\b':
        column_ = std::max(windowLeft_, std::min(column_, windowRight_ + 1) - 1);
        return;
    case '\t':
        column_ = std::min(windowRight_ + 1, windowLeft_ + ((column_ - windowLeft_) / 8 + 1) * 8);
        return;
    default:
        break;
    }
    if (column_ > windowRight_) {
        if (!wrap_)
            return;  // past the edge of a window that does not wrap: dropped
        column_ = windowLeft_;
        newLine();
    }
    const int x = column_ * 8, y = row_ * 8;
    canvas_.fill(x, y, x + 7, y + 7, kTextBackground);
    canvas_.glyph(x, y, c, kTextColour);
    ++column_;
}

}  // namespace preview
