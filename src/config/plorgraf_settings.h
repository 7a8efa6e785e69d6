// PLORGRAF's own settings: the [plorgraf] section of the configuration,
// after its 22 significant lines. A configuration without the section has
// every setting at its default, and its bulletins are the same bytes as
// ever.
#pragma once

#include "platform/text.h"

#include <cstddef>

namespace config {

// The board that shows the bulletins, for its own pause codes.
enum class Board { None, Synchronet, Mystic, Enigma, Wwiv, Renegade };

// The longest author and group a SAUCE record holds.
constexpr std::size_t kSauceAuthorLength = 20;
constexpr std::size_t kSauceGroupLength = 20;

// The section's settings, in the order the manual gives them.
enum class SectionSetting {
    GameDirectory,
    ScreenFiles,
    Board,
    Sauce,
    SauceAuthor,
    SauceGroup,
    Utf8,
    WebPage,
    Json,
    History,
    FameAnsi,
    FamePlain,
    FameRip
};
constexpr int kSectionSettingCount = 13;

struct PlorgrafSettings {
    // Where the score files are read; empty: the current directory.
    platform::Path gameDirectory;
    // Each bulletin's screens written also as files of their own.
    bool screenFiles = false;
    Board board = Board::None;
    // A SAUCE record after each bulletin, with this author and group.
    bool sauce = false;
    platform::Text<kSauceAuthorLength> sauceAuthor;
    platform::Text<kSauceGroupLength> sauceGroup;
    // The plain and ANSI bulletins written in UTF-8 too.
    bool utf8 = false;
    // The web page and the JSON document; empty: not written.
    platform::Path webPage;
    platform::Path json;
    // The hall of fame's history (an SQLite database); empty: none kept.
    platform::Path history;
    // The hall of fame bulletins, in the order of the bulletin lines (ANSI,
    // plain text, RIPscrip); empty: not written.
    platform::Path fameAnsi;
    platform::Path famePlain;
    platform::Path fameRip;
};

// The hall of fame bulletins' paths, in the order of the bulletin lines.
constexpr platform::Path PlorgrafSettings::*kFamePaths[3] = {
    &PlorgrafSettings::fameAnsi, &PlorgrafSettings::famePlain, &PlorgrafSettings::fameRip};
constexpr SectionSetting kFameSettings[3] = {SectionSetting::FameAnsi, SectionSetting::FamePlain,
                                             SectionSetting::FameRip};

// Whether any hall of fame bulletin is named.
inline bool namesFameBulletin(const PlorgrafSettings& s)
{
    return !s.fameAnsi.empty() || !s.famePlain.empty() || !s.fameRip.empty();
}

}  // namespace config
