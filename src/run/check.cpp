#include "run/check.h"

#include "platform/files.h"
#include "platform/ownership.h"
#include "run/bulletin_open.h"
#include "run/screen.h"
#include "scores/scores.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace run {

namespace {

using Problem = platform::Text<2048>;

// What a problem the system reports about a bulletin means, where it can
// be told.
const char* hintFor(std::string_view reason, const char* path)
{
    if (reason == std::strerror(ENOENT) && *path != '\0')
        return " (its directory does not exist)";
    if (reason == std::strerror(EACCES))
        return " (this user may not write it)";
    return "";
}

// Opens every bulletin a run would write, as the run does, and lets them
// all go again: nothing is written, an existing bulletin is held only
// while it is open, and the new file made beside it is removed again.
void checkBulletins(const config::ConfigResult& loaded, const char* configPath, config::CheckReport& report)
{
    const GameFilePlaces game = gameFilePlaces(configPath);
    platform::BulletinFile files[kBulletinCount];
    platform::BulletinFile* const opened[kBulletinCount] = {&files[0], &files[1], &files[2]};
    for (int i = 0; i < kBulletinCount && i < loaded.linesFound; ++i) {
        const config::Line& path = loaded.config.*kBulletinPaths[i];
        // An empty path is told with the settings.
        if (config::isNone(path) || path.empty())
            continue;
        int sameAs = -1;
        const platform::Message reason = openBulletin(loaded.config, i, opened, game, &sameAs);
        Problem p(config::settingName(i + 1).view());
        if (sameAs >= 0) {
            p.append(": the run cannot write ").append(path).append(": it names the same file as line ");
            p.appendNumber(loaded.settings[sameAs].line).append(" (").append(config::settingName(sameAs + 1));
            p.append("); it stops with \"").append(openFailureMessage(path, "Output")).append('"');
            report.problem(configPath, loaded.settings[i].line, p.view());
            continue;
        }
        if (reason.empty() && files[i].writtenInPlace()) {
            p.append(": ").append(path).append(" cannot be replaced whole (it has other names, its directory "
                                               "refuses new files, it is another user's file in a sticky "
                                               "directory, or a mount point): the run rewrites it in place, "
                                               "last, and a reader at that moment can see part of it");
            report.problem(configPath, loaded.settings[i].line, p.view());
        }
        if (reason.empty())
            continue;
        p.append(": the run cannot write ").append(path).append(": ").append(reason);
        p.append(hintFor(reason.view(), path.c_str()));
        p.append("; it stops with \"").append(openFailureMessage(path, "Output")).append('"');
        report.problem(configPath, loaded.settings[i].line, p.view());
    }
    for (platform::BulletinFile& file : files)
        file.discard();
}

// Opens and reads every score file as a run does.
void checkScoreFiles(config::CheckReport& report)
{
    constexpr const char* kWithout[scores::kScoreFileCount] = {
        "last month's high score is NoOneYet", "the all-time high score is NoOneYet",
        "the top-ten list is empty", "the word list is empty"};
    for (int i = 0; i < scores::kScoreFileCount; ++i) {
        const auto which = static_cast<scores::ScoreFile>(i);
        const char* name = scores::fileName(which);
        platform::InputFile file;
        Problem p;
        if (!scores::openGameFile(file, which)) {
            p.append("cannot be opened (").append(file.error());
            p.append("): the run says \"Error Opening Score Data File ");
            report.problem(name, 0, p.append(name).append("\" and goes on, and ").append(kWithout[i]).view());
            continue;
        }
        char entries[scores::kMaxListRows * scores::kWordEntrySize];
        if (file.read(entries, sizeof entries) < 0) {
            p.append("cannot be read (").append(file.error());
            p.append("): the run stops with \"Error Reading Score Data File ");
            report.problem(name, 0, p.append(name).append(" ...... Aborting!\"").view());
        }
    }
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
void checkConfiguration(const char* configPath, config::CheckReport& report)
{
    platform::InputFile file;
    const platform::Message refusal = platform::openConfiguration(file, configPath, true);
    if (!refusal.empty()) {
        Problem p("a run as root refuses it: ");
        p.append(refusal);
        if (platform::runsAsRoot()) {
            report.problem(configPath, 0, p.view());
            return;
        }
        report.note(configPath, 0, p.append(" (a run as this user reads it)").view());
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
    checkBulletins(loaded, configPath, report);
}

}  // namespace

int checkPlorgraf(const char* configPath, config::CheckReport& report)
{
    if (std::strlen(configPath) > platform::kMaxPathLength) {
        Problem p("the path is longer than ");
        report.problem(configPath, 0, p.appendNumber(platform::kMaxPathLength).append(" characters: the run refuses it").view());
    } else {
        checkConfiguration(configPath, report);
    }
    checkScoreFiles(report);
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
