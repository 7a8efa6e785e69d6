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
    // Kept here, not on the heap: a run has at most five.
    std::optional<platform::TextStream> stream;
    bulletins::BulletinOutput output;
};

class Run {
public:
    Run(platform::Console& console, scores::ScoreFileSource& scoreFiles,
        scores::ScoreMessages& messages, platform::Clock& clock)
        : console_(console), scoreFiles_(scoreFiles), messages_(messages), clock_(clock) {}
    int execute(int argc, char** argv);

private:
    bool openBulletinOutputs(const config::ConfigResult& loaded, const char* configPath);
    bool putBulletinsInPlace();
    bool reportWriteFailure(const OpenedBulletin& b);
    int endWithFailure(std::string_view message, std::string_view reason);
    int endRun(int status);

    platform::Console& console_;
    scores::ScoreFileSource& scoreFiles_;
    scores::ScoreMessages& messages_;
    platform::Clock& clock_;
    OpenedBulletin ansi_;
    OpenedBulletin plain_;
    OpenedBulletin rip_;
    // The web page and the JSON document, put in place with the bulletins.
    OpenedBulletin page_;
    OpenedBulletin json_;
    OpenedBulletin* const order_[kOutputCount] = {&ansi_, &plain_, &rip_, &page_, &json_};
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
    if (!openBulletinOutputs(loaded, configPath))
        return 1;
    scoreFiles_.readFrom(loaded.settings.gameDirectory);
    // The clock is read only for the JSON document, the one file it stamps.
    const bulletins::WebOutputs web{page_.output, json_.output,
                                    json_.output.enabled() ? clock_.now() : platform::UtcTime()};
    const scores::ReadFailure failure =
        bulletins::runBulletinPass(loaded.config, ansi_.output, plain_.output, rip_.output,
                                   scoreFiles_, messages_, web);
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
bool Run::openBulletinOutputs(const config::ConfigResult& loaded, const char* configPath)
{
    const GameFilePlaces game = gameFilePlaces(configPath, loaded.settings.gameDirectory);
    const OutputPaths paths = outputPaths(loaded);
    platform::BulletinFile* files[kOutputCount];
    for (int i = 0; i < kOutputCount; ++i)
        files[i] = &order_[i]->file;
    for (int i = 0; i < kOutputCount; ++i) {
        if (!paths.enabled(i))
            continue;
        const config::Line path(paths.paths[i]);
        order_[i]->path = path;
        const platform::Message reason = openOutput(paths, i, files, game);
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
    platform::BulletinFile* files[kOutputCount];
    OpenedBulletin* opened[kOutputCount];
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
                scores::ScoreFileSource& scoreFiles, scores::ScoreMessages& messages,
                platform::Clock& clock)
{
    Run run(console, scoreFiles, messages, clock);
    return run.execute(argc, argv);
}

}  // namespace run
