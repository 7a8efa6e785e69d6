// Opening the bulletins: the one rule of which files a run may write, kept
// by every run and told by the configuration check.
#pragma once

#include "bulletins/derived.h"
#include "config/config.h"
#include "platform/files.h"
#include "scores/scores.h"

namespace run {

using config::kBulletinCount;
using config::kBulletinPaths;

// The places of the files no bulletin may be: the configuration and the
// four score files in the game's directory, as it was opened, there now or
// not.
struct GameFilePlaces {
    platform::FilePlace places[1 + scores::kScoreFileCount];
};
GameFilePlaces gameFilePlaces(const char* configPath, const platform::ReadDirectory& gameDirectory);

// The most files a run writes: each bulletin, its three screen files, and
// the UTF-8 twins of the ANSI and plain ones and their screens (20), the
// web page and the JSON document (22); the three hall of fame bulletins,
// their two screen files each, and the twins of the ANSI and plain ones
// and their screens (15, 37 in all).
constexpr int kMaxBulletinOutputs = 22;
constexpr int kMaxFameOutputs = 15;
constexpr int kMaxOutputs = kMaxBulletinOutputs + kMaxFameOutputs;

// The files written from the same reading of the score files beside the
// bulletins, named in the [plorgraf] section: the web page and the JSON
// document.
enum class WebFile { None, Page, Json };

// One file a run writes, made from one bulletin: the whole bulletin (its
// own file, or its UTF-8 twin) or one of its screens; a hall of fame
// bulletin (fame, bulletin its format's index) or its twin; or the web
// page or the JSON document (bulletin -1).
struct OutputPlan {
    platform::Path path;
    int bulletin = 0;  // its index in kBulletinPaths
    int screen = -1;   // -1: the whole bulletin
    bool utf8 = false;
    WebFile web = WebFile::None;
    bool fame = false;
};

// The setting that names the file a plan writes, and its line: a bulletin
// line, or a setting of the [plorgraf] section.
struct PlanSetting {
    platform::Text<40> name;
    int line = 0;
};
PlanSetting planSetting(const config::ConfigResult& loaded, const OutputPlan& plan);

// The setting that names a web output: web-page or json.
const char* webSetting(WebFile web);

// The files a run writes for config and its settings, in the order they
// are opened: each enabled bulletin, then its screen files, then their
// UTF-8 twins; then the web page and the JSON document; then, with a
// history, each hall of fame bulletin in the same way (two screen files).
// Returns how many; 0 with why set when a name made for one would be
// longer than a path may be (why names the bulletin).
int planOutputs(const config::BulletinConfig& config, const config::PlorgrafSettings& settings,
                OutputPlan (&plans)[kMaxOutputs], platform::Message& why);

// Opens output index of plans into files[index], after the ones before it,
// for purpose. Returns why it may not be written: it names the same file as
// an open output before it (whose index goes to *sameAs, when given), it
// cannot be opened, or it is one of the game's files; an empty text when it
// may. With errorCode, also the system's error number when the open itself
// failed (BulletinFile::errorCode()), 0 for any other reason.
platform::Message openOutput(const OutputPlan* plans, int index, platform::BulletinFile* const* files,
                             const GameFilePlaces& game, platform::OpenFor purpose = platform::OpenFor::Writing,
                             int* errorCode = nullptr, int* sameAs = nullptr);

// True when none of the four score files is there: the run is probably
// not in the game's directory.
bool noScoreFileIn(const GameFilePlaces& game);

}  // namespace run
