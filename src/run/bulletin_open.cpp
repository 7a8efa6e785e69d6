/*
 * Turns a configuration into the ordered list of files a run writes, then opens them one by one
 * and refuses those that clash. planOutputs fills an array of plans, and openOutput takes one
 * index of it at a time, in rising order, because it compares a file only with the open ones
 * before it. The places of the configuration and the score files are collected beforehand and
 * passed in. A refusal travels as text, and an empty text means there is none.
 */
#include "run/bulletin_open.h"

#include "config/boards.h"
#include "config/config_check.h"
#include "config/section.h"

namespace run {

GameFilePlaces gameFilePlaces(const char* configPath, const platform::ReadDirectory& gameDirectory)
{
    GameFilePlaces game;
    game.places[0] = platform::placeOf(configPath);
    // Slot 0 is the configuration, so score file i sits at i + 1; openOutput and noScoreFileIn
    // rely on that shift.
    for (int i = 0; i < scores::kScoreFileCount; ++i)
        game.places[i + 1] = gameDirectory.placeOf(scores::fileName(static_cast<scores::ScoreFile>(i)));
    return game;
}

namespace {

// The files of one bulletin, from plans[n] on: its own file, its screen
// files (with screen-files = yes), then the UTF-8 twins of each of them.
// False with why when a name made for one would not fit a path.
bool planBulletin(const config::PlorgrafSettings& settings, std::string_view path, int bulletin, int screens,
                  bool fame, OutputPlan* plans, int& n, platform::Message& why)
{
    const int first = n;
    plans[n++] = {path, bulletin, -1, false, WebFile::None, fame};
    for (int s = 0; settings.screenFiles && s < screens; ++s) {
        plans[n] = {{}, bulletin, s, false, WebFile::None, fame};
        // The name is written straight into the new plan, and n moves on even when it does not
        // fit; planOutputs then returns 0, so the unfinished entry is not counted.
        if (!bulletins::screenFileName(path, s, plans[n++].path)) {
            why.append(path).append(": the name of its screen files would be longer than ");
            why.appendNumber(platform::kMaxPathLength).append(" characters");
            return false;
        }
    }
    // The RIPscrip bulletin's commands are ASCII: it has no twin.
    const bool twins = bulletins::kFormats[bulletin].text && config::writesTwins(settings);
    // The end is fixed before the loop, since each twin raises n and would otherwise get a twin
    // itself. With first = 0 and three screen files, last is 4 and the twins fill plans 4 to 7.
    const int last = n;
    for (int o = first; twins && o < last; ++o) {
        plans[n] = plans[o];
        plans[n].utf8 = true;
        if (!bulletins::utf8TwinName(plans[o].path, plans[n++].path)) {
            why.append(plans[o].path).append(": the name of its UTF-8 twin would be longer than ");
            why.appendNumber(platform::kMaxPathLength).append(" characters");
            return false;
        }
    }
    return true;
}

}  // namespace

int planOutputs(const config::BulletinConfig& config, const config::PlorgrafSettings& settings,
                OutputPlan (&plans)[kMaxOutputs], platform::Message& why)
{
    int n = 0;
    for (int b = 0; b < kBulletinCount; ++b) {
        const config::Line& path = config.*kBulletinPaths[b];
        if (!config::isNone(path) && !planBulletin(settings, path, b, bulletins::kScreenCount, false, plans, n, why))
            return 0;
    }
    if (!settings.webPage.empty())
        plans[n++] = {settings.webPage, -1, -1, false, WebFile::Page};
    if (!settings.json.empty())
        plans[n++] = {settings.json, -1, -1, false, WebFile::Json};
    // Without a history a hall of fame bulletin has nothing to show: the
    // check tells it, and the run leaves the file as it is.
    for (int f = 0; !settings.history.empty() && f < bulletins::kFormatCount; ++f) {
        // f goes into the plan as its bulletin, so in a fame plan that number picks a format and
        // not an entry of kBulletinPaths.
        const platform::Path& path = settings.*config::kFamePaths[f];
        if (!path.empty() && !planBulletin(settings, path, f, bulletins::kFameScreenCount, true, plans, n, why))
            return 0;
    }
    return n;
}

PlanSetting planSetting(const config::ConfigResult& loaded, const OutputPlan& plan)
{
    PlanSetting s;
    // Json is what remains when no branch below matches. Fame is tested before WebFile::None
    // because a fame plan carries None too and would be taken for a bulletin line.
    config::SectionSetting named = config::SectionSetting::Json;
    if (plan.web == WebFile::Page)
        named = config::SectionSetting::WebPage;
    else if (plan.fame)
        named = config::kFameSettings[plan.bulletin];
    else if (plan.web == WebFile::None) {
        s.name = config::settingName(plan.bulletin + 1).view();
        s.line = loaded.lines[plan.bulletin].line;
        return s;
    }
    s.name = config::sectionSettingName(named);
    s.line = loaded.given[static_cast<int>(named)].line;
    return s;
}

const char* webSetting(WebFile web)
{
    return web == WebFile::Page ? "web-page" : "json";
}

platform::Message openOutput(const OutputPlan* plans, int index, platform::BulletinFile* const* files,
                             const GameFilePlaces& game, platform::OpenFor purpose, int* errorCode,
                             int* sameAs)
{
    const platform::Path& path = plans[index].path;
    platform::BulletinFile& file = *files[index];
    platform::Message reason;
    // Cleared first, so a clash leaves 0 here; *sameAs is written only on a clash, so the caller
    // presets it.
    if (errorCode != nullptr)
        *errorCode = 0;
    const bool opened = file.open(path.c_str(), files, index, purpose);
    // A file held by this very run is better told as what it is.
    const platform::FilePlace place = opened ? file.place() : platform::placeOf(path.c_str());
    for (int e = 0; e < index && reason.empty(); ++e) {
        const platform::BulletinFile& earlier = *files[e];
        // Character devices are left out, so several outputs may go to /dev/null.
        if (earlier.isOpen() && !earlier.isCharDevice() && platform::samePlace(place, earlier.place())) {
            reason.append(path).append(" names the same file as ").append(plans[e].path);
            if (platform::differInCaseOnly(place, earlier.place()))
                reason.append(platform::kCaseNote);
            if (sameAs != nullptr)
                *sameAs = e;
        }
    }
    if (!opened && reason.empty()) {
        reason = file.error();
        if (errorCode != nullptr)
            *errorCode = file.errorCode();
    }
    // A match here follows a successful open, and the file stays open: the caller still has to
    // discard it.
    for (int g = 0; g <= scores::kScoreFileCount && reason.empty(); ++g) {
        if (platform::samePlace(place, game.places[g])) {
            reason.append(path).append(g == 0 ? " is the configuration file" : " is one of the game's files");
            if (platform::differInCaseOnly(place, game.places[g]))
                reason.append(platform::kCaseNote);
        }
    }
    return reason;
}

bool noScoreFileIn(const GameFilePlaces& game)
{
    for (int g = 1; g <= scores::kScoreFileCount; ++g) {
        // A place that is not valid counts like a file that exists: true needs every score file
        // known to be absent.
        if (!game.places[g].valid || game.places[g].exists)
            return false;
    }
    return true;
}

}  // namespace run
