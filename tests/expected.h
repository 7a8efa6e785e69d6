// Whole bulletins as they must come out, built from the layouts of their
// lines and from literal texts, never by the writers under test. The rows
// of the screens come from the caller, each already in its format's
// layout and ending in "\n"; the builders add the CR LF line ends.
#pragma once

#include "config/config.h"

#include <string>

namespace expected {

// The rows a bulletin holds besides its fixed texts. An empty high-score
// row stands for the row of the default record ("NoOneYet", all zero).
// For the RIPscrip bulletin the high-score rows are their labels ("<>" to
// "<>\n"); its list rows are whole lines, button command first.
struct Rows {
    std::string allTime;
    std::string lastMonth;
    std::string topTen;
    std::string words;
};

std::string plainBulletin(const config::BulletinConfig& c, const Rows& rows = {});

// The SGR colour switch of a pair on the configured background, and a row
// in the row colour with its reset and line end.
std::string ansiSwitch(const config::BulletinConfig& c, const config::ColourPair& pair);
std::string ansiRow(const config::BulletinConfig& c, const std::string& columns);
std::string ansiBulletin(const config::BulletinConfig& c, const Rows& rows = {});

// The RIPscrip colour of table entry 0, 2, ..., 16 as the bulletin writes
// it ("%02X"), for a configuration in the usual form (a background 40 to
// 47, attributes 0 or 1, foregrounds 30 to 37).
std::string ripColour(const config::BulletinConfig& c, int entry);
// The button style command with the label colour of entry 10, 12, 14 or
// 16, up to the "|" of the button that follows it.
std::string ripStyle(const config::BulletinConfig& c, int labelEntry);
std::string ripBulletin(const config::BulletinConfig& c, const Rows& rows = {});

// The hall of fame bulletin's two screens: the months' rows and the
// holders' rows, each in its format's layout and ending in "\n" (for the
// RIPscrip bulletin whole lines, button command first).
struct FameRows {
    std::string months;
    std::string holders;
};
// Each with where its second screen starts (its header line) in second.
std::string plainFame(const config::BulletinConfig& c, const FameRows& rows, std::size_t& second);
std::string ansiFame(const config::BulletinConfig& c, const FameRows& rows, std::size_t& second);
std::string ripFame(const config::BulletinConfig& c, const FameRows& rows, std::size_t& second);
// The two-digit base-36 number a RIPscrip command writes for n.
std::string megaNum(int n);

}  // namespace expected
