// Opening the bulletins: the one rule of which files a run may write, kept
// by every run and told by the configuration check.
#pragma once

#include "config/config.h"
#include "platform/files.h"
#include "scores/scores.h"

namespace run {

constexpr int kBulletinCount = 3;
// The bulletins' paths in the order a run opens them: ANSI, plain text,
// RIPscrip.
constexpr config::Line config::BulletinConfig::*const kBulletinPaths[kBulletinCount] = {
    &config::BulletinConfig::ansiPath, &config::BulletinConfig::plainPath, &config::BulletinConfig::ripPath};

// The places of the files no bulletin may be: the configuration and the
// four score files in the game's directory (empty: the current one), there
// now or not.
struct GameFilePlaces {
    platform::FilePlace places[1 + scores::kScoreFileCount];
};
GameFilePlaces gameFilePlaces(const char* configPath, std::string_view gameDirectory);

// Opens bulletin index of config (its path not NONE) into files[index],
// after the ones before it, for purpose. Returns why it may not be
// written: it names the same file as an open bulletin before it, it cannot
// be opened, or it is one of the game's files; an empty text when it may.
// With errorCode, also the system's error number when the open itself
// failed (BulletinFile::errorCode()), 0 for any other reason.
platform::Message openBulletin(const config::BulletinConfig& config, int index,
                               platform::BulletinFile* const* files, const GameFilePlaces& game,
                               platform::OpenFor purpose = platform::OpenFor::Writing,
                               int* errorCode = nullptr);

// Every file a run writes: the three bulletins, then the web page and the
// JSON document of the [plorgraf] section (an empty path: not written).
constexpr int kOutputCount = kBulletinCount + 2;
struct OutputPaths {
    const char* paths[kOutputCount];
    // Whether output index is written.
    bool enabled(int index) const;
};
OutputPaths outputPaths(const config::ConfigResult& loaded);
// The setting that names output index: ansiPath ... ripPath, web-page, json.
const char* outputSetting(int index);

// openBulletin for any output of paths, by the same rule.
platform::Message openOutput(const OutputPaths& paths, int index, platform::BulletinFile* const* files,
                             const GameFilePlaces& game, platform::OpenFor purpose = platform::OpenFor::Writing,
                             int* errorCode = nullptr);

}  // namespace run
