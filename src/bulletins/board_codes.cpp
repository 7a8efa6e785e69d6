#include "bulletins/board_codes.h"

#include "config/boards.h"
#include "platform/text.h"

namespace bulletins {

namespace {

constexpr unsigned kCodes = config::codesAnyBoardReads();

bool isCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSmallLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// The byte at i of text, or NUL past its end (no code holds a NUL: in a
// caller's text it is a control byte, and replaced).
char at(std::string_view text, std::size_t i)
{
    return i < text.size() ? text[i] : '\0';
}
// Not a blank and not the end of the text.
bool isCodeCharacter(char c)
{
    return c != ' ' && c != '\0';
}

// Pipe codes. Mystic's display codes are '|' and two characters, case
// sensitive, almost all capitals, digits and signs ($C##, [X##, &1)
// [wiki.mysticbbs.com displaycodes]; the Renegade colours |00-|23 read by
// Mystic, WWIV (since its issue #788), ENiGMA ("Renegade style pipe color
// codes", docs/about.md) and Synchronet (custom:colors); WWIV's |#0-|#9,
// |@<macro character> and |B<background> [wwiv issue #260, whatsnew.txt].
// WWIV 5.6 and later also read |{ as the start of an expression that runs
// to the next '}' of the line, in small letters ("|{pausescr}",
// "|{set pause=off}": common/macro_context.cpp). There is no common list
// [wwiv issue #1303], so any two characters that could be one of these
// open a code: neither a blank, the end nor a small letter (no board's
// two-character pipe code holds one), '@' and any character, or '{'.
bool opensPipeCode(std::string_view text, std::size_t i)
{
    const char first = at(text, i + 1);
    const char second = at(text, i + 2);
    if (first == '{')
        return true;
    if (!isCodeCharacter(first) || !isCodeCharacter(second))
        return false;
    return first == '@' || (!isSmallLetter(first) && !isSmallLetter(second));
}

// '@' codes. Synchronet's @-codes "begin and end with the @ character",
// with capitals, digits and signs between and "never a space"
// [wiki.synchro.net custom:atcodes]; its PCBoard and Wildcat! colours are
// @X and two hexadecimal digits, and @ two hexadecimal digits @
// [custom:colors]; Wildcat!'s macros have the @...@ form too. Early
// Renegade's MCI codes are '@' and one character, case sensitive: @A the
// caller's name, @M a line end, @0 the node [Renegade's guide, "The MCI
// code system"]. So an '@' opens a code before a capital or a digit, and
// before any run of characters without a blank that another '@' ends.
bool opensAtCode(std::string_view text, std::size_t i)
{
    const char next = at(text, i + 1);
    if (isCapital(next) || isDigit(next))
        return true;
    std::size_t j = i + 1;
    while (isCodeCharacter(at(text, j)) && text[j] != '@')
        ++j;
    return j > i + 1 && at(text, j) == '@';
}

// '%' codes. ENiGMA's MCI codes are '%' and two characters, capitals in
// every one it defines, with an optional number (%UN, %ET1)
// [enigma-bbs docs/art/mci.md]; Renegade's are '%' and two characters,
// a capital and then a capital, a digit or '#' (%CL, %PA, %D1, %F#, and
// %DFfile% shows a file) [Renegade quick reference, "MCI Codes (%xx)"].
bool opensPercentCode(std::string_view text, std::size_t i)
{
    const char second = at(text, i + 2);
    return isCapital(at(text, i + 1)) && (isCapital(second) || isDigit(second) || second == '#');
}

}  // namespace

void showCallerText(std::string_view text, char* shown)
{
    // From the end back: every rule looks only at the bytes after the
    // opener, and those are then already as they are shown, so what is
    // left holds no code by any rule (in "@@EOF@" the second '@' goes, and
    // then the first, since "@?EOF@" would be one).
    const std::string_view shownSoFar(shown, text.size());
    for (std::size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        bool opens = platform::isControlByte(static_cast<unsigned char>(c));
        if (c == '|' && (kCodes & config::kPipeCodes) != 0)
            opens = opensPipeCode(shownSoFar, i);
        else if (c == '@' && (kCodes & config::kAtCodes) != 0)
            opens = opensAtCode(shownSoFar, i);
        else if (c == '%' && (kCodes & config::kPercentCodes) != 0)
            opens = opensPercentCode(shownSoFar, i);
        shown[i] = opens ? kControlPlaceholder : c;
    }
}

void showStoredText(std::string_view text, char* shown)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        shown[i] = platform::isControlByte(static_cast<unsigned char>(text[i])) ? kControlPlaceholder : text[i];
}

}  // namespace bulletins
