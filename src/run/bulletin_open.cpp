#include "run/bulletin_open.h"

namespace run {

GameFilePlaces gameFilePlaces(const char* configPath, std::string_view gameDirectory)
{
    scores::GameFilePath scorePaths[scores::kScoreFileCount];
    const char* paths[1 + scores::kScoreFileCount] = {configPath};
    for (int i = 0; i < scores::kScoreFileCount; ++i) {
        scorePaths[i] = scores::gameFilePath(gameDirectory, static_cast<scores::ScoreFile>(i));
        paths[i + 1] = scorePaths[i].c_str();
    }
    GameFilePlaces game;
    platform::placesOf(paths, 1 + scores::kScoreFileCount, game.places);
    return game;
}

platform::Message openBulletin(const config::BulletinConfig& config, int index,
                               platform::BulletinFile* const* files, const GameFilePlaces& game,
                               platform::OpenFor purpose, int* errorCode)
{
    OutputPaths paths{};
    for (int i = 0; i < kBulletinCount; ++i)
        paths.paths[i] = (config.*kBulletinPaths[i]).c_str();
    paths.paths[kBulletinCount] = paths.paths[kBulletinCount + 1] = "";
    return openOutput(paths, index, files, game, purpose, errorCode);
}

bool OutputPaths::enabled(int index) const
{
    return index < kBulletinCount ? !config::isNone(paths[index]) : *paths[index] != '\0';
}

OutputPaths outputPaths(const config::ConfigResult& loaded)
{
    OutputPaths paths{};
    for (int i = 0; i < kBulletinCount; ++i)
        paths.paths[i] = (loaded.config.*kBulletinPaths[i]).c_str();
    paths.paths[kBulletinCount] = loaded.settings.webPage.c_str();
    paths.paths[kBulletinCount + 1] = loaded.settings.json.c_str();
    return paths;
}

const char* outputSetting(int index)
{
    static constexpr const char* kSettings[kOutputCount] = {"ansiPath", "plainPath", "ripPath", "web-page",
                                                            "json"};
    return kSettings[index];
}

platform::Message openOutput(const OutputPaths& paths, int index, platform::BulletinFile* const* files,
                             const GameFilePlaces& game, platform::OpenFor purpose, int* errorCode)
{
    const char* const path = paths.paths[index];
    platform::BulletinFile& file = *files[index];
    platform::Message reason;
    if (errorCode != nullptr)
        *errorCode = 0;
    const bool opened = file.open(path, files, index, purpose);
    // A file held by this very run is better told as what it is.
    const platform::FilePlace place = opened ? file.place() : platform::placeOf(path);
    for (int e = 0; e < index && reason.empty(); ++e) {
        const platform::BulletinFile& earlier = *files[e];
        if (earlier.isOpen() && !earlier.isCharDevice() && platform::samePlace(place, earlier.place()))
            reason.append(path).append(" names the same file as ").append(paths.paths[e]);
    }
    if (!opened && reason.empty()) {
        reason = file.error();
        if (errorCode != nullptr)
            *errorCode = file.errorCode();
    }
    for (int g = 0; g <= scores::kScoreFileCount && reason.empty(); ++g) {
        if (platform::samePlace(place, game.places[g]))
            reason.append(path).append(g == 0 ? " is the configuration file" : " is one of the game's files");
    }
    return reason;
}

}  // namespace run
