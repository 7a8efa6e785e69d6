#include "run/check.h"

#include "config/config_check.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "run/bulletin_open.h"
#include "run/fame.h"
#include "run/screen.h"
#include "scores/scores.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace run {

namespace {

using Problem = platform::Text<2048>;

// What a failure the system reports about a bulletin (its error number)
// means, where it can be told.
const char* hintFor(int errorCode, const char* path)
{
    if (errorCode == ENOENT && *path != '\0')
        return " (its directory does not exist)";
    if (errorCode == EACCES)
        return " (this user may not write it)";
    return "";
}

// Which of the reasons for writing a file in place applies.
const char* whyNotReplaced(platform::Why why)
{
    switch (why) {
    case platform::Why::OtherNames:
        return "it has other names, which all show the new bulletin";
    case platform::Why::OwnMount:
        return "it is a mount point";
    case platform::Why::StickyDirectory:
        return "it is another user's file in a sticky directory";
    case platform::Why::DirectoryRefuses:
        return "its directory refuses new files";
    case platform::Why::AccessNotCopied:
        return "a new file could not be given its mode, owner, ACL or attributes";
    default:
        return "it cannot be renamed over";
    }
}

// The history, opened read-only as nothing else opens it: no file is
// made, none changed, and a missing one holds no month. How many it holds
// is a note; why it cannot be read, or that it names another file of the
// run, a problem at its line.
void checkHistory(const config::ConfigResult& loaded, const char* configPath, const GameFilePlaces& game,
                  const platform::BulletinFile* files, const OutputPlan* plans, int n, config::CheckReport& report)
{
    const platform::Path& path = loaded.settings.history;
    if (path.empty())
        return;
    const int line = loaded.given[static_cast<int>(config::SectionSetting::History)].line;
    Problem p("history: ");
    if (const char* missing = history::unavailableReason()) {
        p.append(missing).append(": the run refuses the configuration and writes no bulletin");
        report.problem(configPath, line, p.view());
        return;
    }
    RunHistory history(platform::systemClock());
    long months = 0;
    const auto cannotRead = [&]() {
        p.append(path).append(" cannot be read (").append(history.failure()).append("): the run stops with \"");
        report.problem(configPath, line, p.append(historyFailureMessage(path)).append('"').view());
    };
    if (!history.reach(path.c_str()))
        return cannotRead();
    const platform::FilePlace place = history.place();
    for (int i = 0; i < n; ++i) {
        if (files[i].isOpen() && platform::samePlace(place, files[i].place())) {
            p.append(path).append(" names the same file as ").append(plans[i].path).append(": the run stops with \"");
            report.problem(configPath, line, p.append(historyFailureMessage(path)).append('"').view());
            return;
        }
    }
    for (int g = 0; g <= scores::kScoreFileCount; ++g) {
        if (platform::samePlace(place, game.places[g])) {
            p.append(path).append(g == 0 ? " is the configuration file" : " is one of the game's files");
            report.problem(configPath, line, p.append(": the run stops with \"").append(historyFailureMessage(path)).append('"').view());
            return;
        }
    }
    if (!history.open(true) || !history.countMonths(months))
        return cannotRead();
    if (!place.exists) {
        report.note(configPath, line, p.append(path).append(" is not there yet: the first run with a champion makes it").view());
        return;
    }
    p.append(path).append(" holds ").appendNumber(months).append(months == 1 ? " month" : " months");
    report.note(configPath, line, p.view());
}

// Opens every file a run would write (each bulletin and the files made
// from it), as the run does but for a check (platform::OpenFor::Checking),
// and lets them all go again: nothing is written or made, nothing is
// removed, and no lock is held for longer than it takes to tell whether
// another program holds it. A problem with a file made from a bulletin is
// told at the bulletin's line.
void checkBulletins(const config::ConfigResult& loaded, const char* configPath, const GameFilePlaces& game,
                    config::CheckReport& report)
{
    OutputPlan plans[kMaxOutputs];
    platform::Message why;
    const int n = planOutputs(loaded.config, loaded.settings, plans, why);
    if (!why.empty()) {
        Problem p("the run refuses it: ");
        report.problem(configPath, 0, p.append(why).view());
    }
    platform::BulletinFile files[kMaxOutputs];
    platform::BulletinFile* opened[kMaxOutputs];
    for (int i = 0; i < n; ++i)
        opened[i] = &files[i];
    for (int i = 0; i < n; ++i) {
        // A bulletin's file at its line; the web page, the JSON document and
        // the hall of fame bulletins at theirs in the [plorgraf] section.
        const bool web = plans[i].web != WebFile::None || plans[i].fame;
        const int setting = plans[i].bulletin;
        // An empty path is told with the settings.
        if (!web && (setting >= loaded.linesFound || (loaded.config.*kBulletinPaths[setting]).empty()))
            continue;
        const PlanSetting named = planSetting(loaded, plans[i]);
        const int line = named.line;
        const platform::Path& path = plans[i].path;
        int errorCode = 0;
        int sameAs = -1;
        const platform::Message reason =
            openOutput(plans, i, opened, game, platform::OpenFor::Checking, &errorCode, &sameAs);
        Problem p(named.name);
        // Two bulletins that are one file: told by the line of the first.
        const auto whole = [&plans](int o) { return plans[o].web == WebFile::None && plans[o].screen < 0 && !plans[o].utf8; };
        if (sameAs >= 0 && !web && whole(i) && whole(sameAs)) {
            const int first = plans[sameAs].bulletin;
            p.append(": the run cannot write ").append(path).append(": it names the same file as line ");
            p.appendNumber(loaded.lines[first].line).append(" (").append(config::settingName(first + 1)).append(')');
            if (platform::differInCaseOnly(files[i].isOpen() ? files[i].place() : platform::placeOf(path.c_str()),
                                           files[sameAs].place()))
                p.append(platform::kCaseNote);
            p.append("; it stops with \"").append(openFailureMessage(path, "Output")).append('"');
            report.problem(configPath, loaded.lines[setting].line, p.view());
            continue;
        }
        if (reason.empty() && files[i].writtenInPlace()) {
            p.append(": ").append(path).append(" cannot be replaced whole (").append(whyNotReplaced(files[i].whyInPlace()));
            p.append("): the run rewrites it in place, last, and a reader at that moment can see part of it");
            report.problem(configPath, line, p.view());
        }
        if (reason.empty())
            continue;
        p.append(": the run cannot write ").append(path).append(": ").append(reason);
        p.append(hintFor(errorCode, path.c_str()));
        p.append("; it stops with \"").append(openFailureMessage(path, "Output")).append('"');
        report.problem(configPath, line, p.view());
    }
    checkHistory(loaded, configPath, game, files, plans, n, report);
    for (platform::BulletinFile& file : files)
        file.discard();
}

// The game's directory as a run opens it, once: the score files are
// looked at and read in it. configPath and line: where the configuration
// names it, for what is wrong with it.
struct GameDirectory {
    platform::Path name;  // the configuration's game-directory, or empty
    platform::ReadDirectory directory;
    platform::Message problem;  // why it cannot be opened
    const char* configPath = nullptr;
    int line = 0;
};

// Opens and reads every score file as a run does, in the game's directory,
// but for the lock a run takes on the all-time file: the check takes none,
// and tells from the kernel's table of locks whether another program holds
// it, so that a run at that moment finds it free.
void checkScoreFiles(const GameDirectory& game, config::CheckReport& report)
{
    if (!game.problem.empty()) {
        Problem p("game-directory: ");
        p.append(game.name).append(" cannot be opened (").append(game.problem).append("): the run stops with \"");
        p.append(run::gameDirectoryFailureMessage(game.name));
        report.problem(game.configPath, game.line, p.append('"').view());
        return;
    }
    constexpr const char* kWithout[scores::kScoreFileCount] = {
        "last month's high score is NoOneYet", "the all-time high score is NoOneYet",
        "the top-ten list is empty", "the word list is empty"};
    for (int i = 0; i < scores::kScoreFileCount; ++i) {
        const auto which = static_cast<scores::ScoreFile>(i);
        const char* name = scores::fileName(which);
        const scores::GameFilePath path = scores::gameFilePath(game.name, which);
        platform::InputFile file;
        Problem p;
        bool opened = scores::openGameFile(file, which, game.directory, platform::Sharing::DenyNone);
        const bool held = opened && which == scores::ScoreFile::AllTime &&
                          platform::heldByAnotherProgram(file.handle()) == platform::Holding::Held;
        if (!opened || held) {
            p.append("cannot be opened (").append(held ? std::string_view("Held by another program") : file.error().view());
            p.append("): the run says \"Error Opening Score Data File ");
            report.problem(path, 0, p.append(name).append("\" and goes on, and ").append(kWithout[i]).view());
            continue;
        }
        char entries[scores::kMaxListRows * scores::kWordEntrySize];
        if (file.read(entries, sizeof entries) < 0) {
            p.append("cannot be read (").append(file.error());
            p.append("): the run stops with \"Error Reading Score Data File ");
            report.problem(path, 0, p.append(name).append(" ...... Aborting!\"").view());
        }
    }
    // Where the kernel's table of locks cannot be read, a held file is
    // not told: a check never takes a lock to find out.
    if (!platform::lockTableReadable())
        report.note(scores::gameFilePath(game.name, scores::ScoreFile::AllTime), 0,
                    "the kernel's table of locks (/proc/locks) cannot be read here: the check does not tell "
                    "whether another program holds this file or a bulletin");
}

class StandardOutputReport : public config::CheckReport {
    void writeLine(const char* line) override
    {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
    }
};

// The configuration as a run reads it. A root run's judgement of it comes
// first: for a check as root it is the run's own refusal, a problem; for
// anyone else's check it is what a crontab of root's would meet, a note,
// and the file is then read as the user's own runs read it.
void checkConfiguration(const char* configPath, config::CheckReport& report, GameDirectory& game)
{
    platform::InputFile file;
    const platform::Message refusal = platform::openConfiguration(file, configPath, true);
    if (!refusal.empty()) {
        if (platform::runsAsRoot()) {
            Problem p("a run as root refuses it: ");
            report.problem(configPath, 0, p.append(refusal).view());
            return;
        }
        // One line: why, and what to do, is the run as root's to tell.
        report.note(configPath, 0, "a run as root would refuse it; this user's runs read it");
        file.open(configPath, platform::Sharing::DenyNone);
    }
    const config::ConfigResult loaded = config::loadBulletinConfig(file);
    if (loaded.status == config::ConfigStatus::CannotOpen) {
        Problem p("cannot be opened (");
        p.append(configurationReason(configPath, loaded.reason)).append("): the run stops with \"");
        p.append(openFailureMessage(configPath, "Input"));
        report.problem(configPath, 0, p.append('"').view());
        return;
    }
    config::checkSettings(loaded, configPath, report);
    config::checkLength(loaded, configPath, report);
    config::checkSection(loaded, configPath, report);
    game.name = loaded.settings.gameDirectory;
    game.configPath = configPath;
    game.line = loaded.given[static_cast<int>(config::SectionSetting::GameDirectory)].line;
    game.problem = game.directory.open(game.name.c_str());
    // A run stops at a game directory that is not there, before it opens
    // a bulletin: the score files' check tells it.
    if (game.problem.empty())
        checkBulletins(loaded, configPath, gameFilePlaces(configPath, game.directory), report);
}

}  // namespace

int checkPlorgraf(const char* configPath, config::CheckReport& report)
{
    GameDirectory game;  // where the configuration says the score files are
    if (std::strlen(configPath) > platform::kMaxPathLength) {
        Problem p("the path is longer than ");
        report.problem(configPath, 0, p.appendNumber(platform::kMaxPathLength).append(" characters: the run refuses it").view());
    } else {
        checkConfiguration(configPath, report, game);
    }
    checkScoreFiles(game, report);
    report.summary();
    std::fflush(stdout);
    return report.problems() == 0 ? 0 : 1;
}

config::CheckReport& standardOutputReport()
{
    static StandardOutputReport report;
    return report;
}

}  // namespace run
