// Opening the bulletins: the one rule of which files a run may write, kept
// by every run and told by the configuration check.
#pragma once

#include "config/config.h"
#include "platform/files.h"
#include "scores/scores.h"

namespace run {

using config::kBulletinCount;
using config::kBulletinPaths;

// The places of the files no bulletin may be: the configuration and the
// four score files in the game's directory (empty: the current one), there
// now or not.
struct GameFilePlaces {
    platform::FilePlace places[1 + scores::kScoreFileCount];
};
GameFilePlaces gameFilePlaces(const char* configPath, std::string_view gameDirectory);

// Opens bulletin index of config (its path not NONE) into files[index],
// after the ones before it, for purpose. Returns why it may not be
// written: it names the same file as an open bulletin before it (whose
// index goes to *sameAs, when given), it cannot be opened, or it is one of
// the game's files; an empty text when it may. With errorCode, also the
// system's error number when the open itself failed
// (BulletinFile::errorCode()), 0 for any other reason.
platform::Message openBulletin(const config::BulletinConfig& config, int index,
                               platform::BulletinFile* const* files, const GameFilePlaces& game,
                               platform::OpenFor purpose = platform::OpenFor::Writing,
                               int* errorCode = nullptr, int* sameAs = nullptr);

// True when none of the four score files is there: the run is probably
// not in the game's directory.
bool noScoreFileIn(const GameFilePlaces& game);

}  // namespace run
