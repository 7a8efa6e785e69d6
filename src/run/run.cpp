#include "run/run.h"

#include "bulletins/pass.h"
#include "config/config.h"
#include "config/config_check.h"
#include "config/section.h"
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

// The score files as the pass opens them, noting which of them opened.
class WatchedScoreFiles : public scores::ScoreFileSource {
public:
    explicit WatchedScoreFiles(scores::ScoreFileSource& files) : files_(files) {}
    scores::OpenScoreFile* open(scores::ScoreFile file) override
    {
        scores::OpenScoreFile* opened = files_.open(file);
        anyOpened_ |= opened != nullptr;
        return opened;
    }
    void close(scores::ScoreFile file) override { files_.close(file); }
    void readFrom(std::string_view directory) override { files_.readFrom(directory); }
    platform::Message machineFault() const override { return files_.machineFault(); }
    bool anyOpened() const { return anyOpened_; }

private:
    scores::ScoreFileSource& files_;
    bool anyOpened_ = false;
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
    WatchedScoreFiles scoreFiles_;
    scores::ScoreMessages& messages_;
    OpenedBulletin ansi_;
    OpenedBulletin plain_;
    OpenedBulletin rip_;
    OpenedBulletin* const order_[3] = {&ansi_, &plain_, &rip_};
    platform::Message reason_;  // why the run failed, shown below the closing line
    bool closingBelowMessage_ = false;  // a fatal message ran onto the closing line's row
    const char* configPath_ = kDefaultConfigPath;
    config::ConfigResult loaded_;
    bool settingsRead_ = false;  // loaded_ holds what the file said, whole or not
    bool noScoreFileHere_ = false;  // none of the score files is in the game's directory
    config::Line gameDirectory_;     // the configuration's game-directory, when it has one
};

// The settings' problems, one line each on standard error, as the check
// prints them.
class StandardErrorReport : public config::CheckReport {
    void writeLine(const char* line) override { platform::reportOnStandardError(line); }
    void writeNote(const char*) override {}
};

int Run::execute(int argc, char** argv)
{
    const char* const configPath = argc > 1 ? argv[1] : kDefaultConfigPath;
    configPath_ = configPath;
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
    loaded_ = config::loadBulletinConfig(configFile);
    const config::ConfigResult& loaded = loaded_;
    if (loaded.status == config::ConfigStatus::CannotOpen)
        return endWithFailure(openFailureMessage(configPath, "Input"), configurationReason(configPath, loaded.reason));
    settingsRead_ = true;
    if (loaded.status == config::ConfigStatus::TooShort) {
        platform::Message message("Configuration file ");
        message.append(configPath).append(" has only ").appendNumber(loaded.linesFound).append(" of its ");
        message.appendNumber(config::kSignificantLines).append(" settings ...... Aborting!");
        return endWithFailure(message, "");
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
    noScoreFileHere_ = noScoreFileIn(game);
    gameDirectory_ = gameDirectory;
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
    // Below everything the console shows, where cron mails it: what the
    // check would say of the settings, and a directory without the game.
    if (settingsRead_) {
        StandardErrorReport report;
        config::checkSettings(loaded_, configPath_, report);
        // (A section the run refused is told by its fatal message.)
        if (loaded_.status != config::ConfigStatus::BadSection)
            config::checkSection(loaded_, configPath_, report);
    }
    // Told when no score file is there and none could be read, as the pass
    // found them.
    if (noScoreFileHere_ && !scoreFiles_.anyOpened()) {
        platform::Message line(kProgramName);
        line.append(": none of the four score files is in ");
        line.append(gameDirectory_.empty() ? platform::currentDirectory().view() : gameDirectory_.view());
        line.append(", where the run reads them: is it the game's directory?");
        platform::reportOnStandardError(line.c_str());
    }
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
