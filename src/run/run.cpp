#include "run/run.h"

#include "bulletins/pass.h"
#include "config/config.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/text_stream.h"
#include "run/bulletin_open.h"
#include "run/screen.h"
#include "scores/scores.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace run {

namespace {

// A bulletin file and, once it is open, its stream.
struct OpenedBulletin {
    config::Line path;
    platform::BulletinFile file;
    // Kept here, not on the heap: a run has at most three.
    std::optional<platform::TextStream> stream;
    bulletins::BulletinOutput output;
};

class Run {
public:
    Run(platform::Console& console, scores::ScoreFileSource& scoreFiles,
        scores::ScoreMessages& messages)
        : console_(console), scoreFiles_(scoreFiles), messages_(messages) {}
    int execute(int argc, char** argv);

private:
    bool openBulletinOutputs(const config::BulletinConfig& config, const char* configPath,
                             std::string_view gameDirectory);
    bool putBulletinsInPlace();
    bool reportWriteFailure(const OpenedBulletin& b);
    int endWithFailure(std::string_view message, std::string_view reason);
    int endRun(int status);

    platform::Console& console_;
    scores::ScoreFileSource& scoreFiles_;
    scores::ScoreMessages& messages_;
    OpenedBulletin ansi_;
    OpenedBulletin plain_;
    OpenedBulletin rip_;
    OpenedBulletin* const order_[3] = {&ansi_, &plain_, &rip_};
    platform::Message reason_;  // why the run failed, shown below the closing line
    bool closingBelowMessage_ = false;  // a fatal message ran onto the closing line's row
};

int Run::execute(int argc, char** argv)
{
    const char* const configPath = argc > 1 ? argv[1] : kDefaultConfigPath;
    paintTitle(console_);
    showReadingConfiguration(console_);
    if (std::strlen(configPath) > platform::kMaxPathLength) {
        // Cutting the path would open some other file.
        platform::Message message("Configuration file path is longer than ");
        message.appendNumber(platform::kMaxPathLength);
        return endWithFailure(message.append(" characters ...... Aborting!"), "");
    }
    platform::InputFile configFile;
    const platform::Message refusal = platform::openConfiguration(configFile, configPath);
    if (!refusal.empty())
        return endWithFailure(refusal, "");
    const config::ConfigResult loaded = config::loadBulletinConfig(configFile);
    if (loaded.status == config::ConfigStatus::CannotOpen)
        return endWithFailure(openFailureMessage(configPath, "Input"), loaded.reason);
    if (loaded.status == config::ConfigStatus::TooShort) {
        platform::Message message("Configuration file ");
        message.append(configPath).append(" has only ").appendNumber(loaded.linesFound);
        return endWithFailure(message.append(" of its 22 lines ...... Aborting!"), "");
    }
    if (loaded.status == config::ConfigStatus::BadSection)
        return endWithFailure(sectionFailureMessage(configPath, loaded.sectionLine, loaded.sectionProblem), "");
    // A game directory that is not there would give bulletins without a
    // score: the last good ones stay instead.
    const config::Line& gameDirectory = loaded.settings.gameDirectory;
    if (!gameDirectory.empty()) {
        const platform::Message why = platform::directoryProblem(gameDirectory.c_str());
        if (!why.empty())
            return endWithFailure(gameDirectoryFailureMessage(gameDirectory), why);
    }
    showOpeningBulletins(console_);
    if (!openBulletinOutputs(loaded.config, configPath, loaded.settings.gameDirectory))
        return 1;
    scoreFiles_.readFrom(loaded.settings.gameDirectory);
    const scores::ReadFailure failure =
        bulletins::runBulletinPass(loaded.config, ansi_.output, plain_.output, rip_.output,
                                   scoreFiles_, messages_);
    if (!failure.file.empty()) {
        platform::Message message(failure.atOpen ? "Error Opening Score Data File " : "Error Reading Score Data File ");
        message.append(failure.file).append(" ...... Aborting!");
        return endWithFailure(message, failure.reason);
    }
    if (!putBulletinsInPlace())
        return 1;
    return endRun(0);
}

// Every enabled bulletin is opened, and an existing one held, before
// anything is written. None may be the configuration, a score file (there
// now or not) or a bulletin named before it.
bool Run::openBulletinOutputs(const config::BulletinConfig& config, const char* configPath,
                              std::string_view gameDirectory)
{
    const GameFilePlaces game = gameFilePlaces(configPath, gameDirectory);
    platform::BulletinFile* const files[kBulletinCount] = {&ansi_.file, &plain_.file, &rip_.file};
    for (int i = 0; i < kBulletinCount; ++i) {
        const config::Line& path = config.*kBulletinPaths[i];
        if (config::isNone(path))
            continue;
        order_[i]->path = path;
        const platform::Message reason = openBulletin(config, i, files, game);
        if (!reason.empty()) {
            endWithFailure(openFailureMessage(path, "Output"), reason);
            return false;
        }
    }
    for (OpenedBulletin* b : order_) {
        if (!b->file.isOpen())
            continue;
        b->stream.emplace(b->file, b->file.isCharDevice());
        b->output.stream = &*b->stream;
    }
    return true;
}

// Only when every bulletin is written whole, synced and closed does any of
// them take its name; until then the last good run's bulletins stay.
bool Run::putBulletinsInPlace()
{
    // Every byte is written before any new file gets a name, so that a run
    // killed while it writes leaves nothing behind.
    platform::BulletinFile* files[3];
    OpenedBulletin* opened[3];
    int n = 0;
    for (OpenedBulletin* b : order_) {
        if (!b->file.isOpen())
            continue;
        if (!b->stream->flush())
            return reportWriteFailure(*b);
        opened[n] = b;
        files[n++] = &b->file;
    }
    int failed = -1;
    return platform::BulletinFile::putInPlace(files, n, failed) || reportWriteFailure(*opened[failed]);
}

bool Run::reportWriteFailure(const OpenedBulletin& b)
{
    platform::Message message("Error Writing ");
    message.append(b.path).append(" file for Output ...... Aborting!");
    endWithFailure(message, b.file.error());
    return false;
}

// Shows a fatal message, lets go of every bulletin (the old ones stay as
// they were) and ends the run with status 1.
int Run::endWithFailure(std::string_view message, std::string_view reason)
{
    closingBelowMessage_ = showFatalMessage(console_, message, reason);
    reason_ = reason;
    return endRun(1);
}

int Run::endRun(int status)
{
    for (OpenedBulletin* b : order_)
        b->file.discard();
    showClosingLine(console_, closingBelowMessage_);
    if (!reason_.empty())
        showReason(console_, reason_);
    std::fflush(stdout);
    console_.finish();
    return status;
}

}  // namespace

int runPlorgraf(int argc, char** argv, platform::Console& console,
                scores::ScoreFileSource& scoreFiles, scores::ScoreMessages& messages)
{
    Run run(console, scoreFiles, messages);
    return run.execute(argc, argv);
}

}  // namespace run
