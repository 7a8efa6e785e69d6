#include "run/run.h"

#include "config/boards.h"
#include "bulletins/derived.h"
#include "bulletins/pass.h"
#include "config/config.h"
#include "config/config_check.h"
#include "platform/buffer_sink.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/text_stream.h"
#include "run/bulletin_open.h"
#include "run/fame.h"
#include "run/in_place_list.h"
#include "run/screen.h"
#include "scores/scores.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace run {

namespace {

// A file the run writes, what it is made from, and, for a file the pass
// writes (a bulletin, the web page, the JSON document), the stream it
// writes it with: straight into the file, or into the bulletin's memory
// when other files are made from it.
struct Output {
    OutputPlan plan;
    platform::BulletinFile file;
    std::optional<platform::TextStream> stream;
};

// One bulletin as the pass writes it: straight into its own file, or,
// when other files are made from it, into memory first.
struct Bulletin {
    bulletins::BulletinOutput output;
    bulletins::ScreenBounds bounds;
    platform::BufferSink kept;
    bool inMemory = false;
    Output* own = nullptr;  // its own file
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
    void readIn(const platform::ReadDirectory& directory) override { files_.readIn(directory); }
    platform::Message machineFault() const override { return files_.machineFault(); }
    bool anyOpened() const { return anyOpened_; }

private:
    scores::ScoreFileSource& files_;
    bool anyOpened_ = false;
};

class Run {
public:
    Run(platform::Console& console, scores::ScoreFileSource& scoreFiles,
        scores::ScoreMessages& messages, platform::Clock& clock)
        : console_(console), scoreFiles_(scoreFiles), messages_(messages), clock_(clock) {}
    int execute(int argc, char** argv);

private:
    bool openBulletinOutputs(const config::ConfigResult& loaded, const char* configPath);
    bool openHistory(const config::PlorgrafSettings& settings, const GameFilePlaces& game);
    int refuseHistory(const config::ConfigResult& loaded, const char* configPath);
    bool passFailed(const scores::ReadFailure& failure, const config::PlorgrafSettings& settings);
    Bulletin& bulletinOf(const OutputPlan& plan)
    {
        return plan.fame ? fame_->bulletins[plan.bulletin] : bulletins_[plan.bulletin];
    }
    bool writeMadeFiles(const config::PlorgrafSettings& settings);
    bool putBulletinsInPlace();
    bool reportWriteFailure(const Output& o, std::string_view why);
    int endWithFailure(std::string_view message, std::string_view reason);
    int endRun(int status);

    platform::Console& console_;
    WatchedScoreFiles scoreFiles_;
    scores::ScoreMessages& messages_;
    platform::Clock& clock_;
    Bulletin bulletins_[kBulletinCount];  // ANSI, plain text, RIPscrip
    // The hall of fame's part of a run: made only for a run with a
    // history, so that a run without one touches none of its memory.
    struct Fame {
        explicit Fame(platform::Clock& clock) : history(clock) {}
        Bulletin bulletins[kBulletinCount];  // ANSI, plain text, RIPscrip
        RunHistory history;
        bulletins::FameOutputs outputs;
    };
    std::optional<Fame> fame_;
    bulletins::WebOutputs web_;
    // Every file the run writes, in the order they are opened and put in
    // place; another output joins as one more entry.
    InPlaceList<Output, kMaxOutputs> outputs_;
    platform::Message reason_;  // why the run failed, shown below the closing line
    bool closingBelowMessage_ = false;  // a fatal message ran onto the closing line's row
    const char* configPath_ = kDefaultConfigPath;
    // What the configuration said, whole or not, once it is read (execute()
    // holds it).
    const config::ConfigResult* loaded_ = nullptr;
    bool noScoreFileHere_ = false;  // none of the score files is in the game's directory
    config::Line gameDirectoryName_;  // the configuration's game-directory, when it has one
    platform::ReadDirectory gameDirectory_;  // where the score files are read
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
    const config::ConfigResult loaded = config::loadBulletinConfig(configFile);
    if (loaded.status == config::ConfigStatus::CannotOpen)
        return endWithFailure(openFailureMessage(configPath, "Input"), configurationReason(configPath, loaded.reason));
    loaded_ = &loaded;
    if (loaded.status == config::ConfigStatus::TooShort && loaded.sectionHeaderLine > 0)
        return endWithFailure(
            sectionFailureMessage(configPath, loaded.sectionHeaderLine, config::earlySectionProblem(loaded)), "");
    if (loaded.status == config::ConfigStatus::TooShort) {
        platform::Message message("Configuration file ");
        message.append(configPath).append(" has only ").appendNumber(loaded.linesFound).append(" of its ");
        message.appendNumber(config::kSignificantLines).append(" settings ...... Aborting!");
        return endWithFailure(message, "");
    }
    if (loaded.status == config::ConfigStatus::BadSection)
        return endWithFailure(sectionFailureMessage(configPath, loaded.sectionLine, loaded.sectionProblem), "");
    if (!loaded.settings.history.empty() && history::unavailableReason() != nullptr)
        return refuseHistory(loaded, configPath);
    // A game directory that is not there would give bulletins without a
    // score: the last good ones stay instead. It is opened once, and the
    // score files are read in it.
    const config::Line& gameDirectory = loaded.settings.gameDirectory;
    const platform::Message why = gameDirectory_.open(gameDirectory.c_str());
    if (!why.empty())
        return endWithFailure(gameDirectoryFailureMessage(gameDirectory), why);
    showOpeningBulletins(console_);
    if (!openBulletinOutputs(loaded, configPath))
        return 1;
    scoreFiles_.readIn(gameDirectory_);
    // The clock is read only for the web page and the JSON document, the
    // files it stamps, and the history.
    if (web_.json.enabled() || web_.page.enabled())
        web_.runTime = clock_.now();
    const scores::ReadFailure failure =
        bulletins::runBulletinPass(loaded.config, bulletins_[0].output, bulletins_[1].output,
                                   bulletins_[2].output, scoreFiles_, messages_, web_,
                                   {config::rowsFitTheScreen(loaded.settings)},
                                   fame_ ? fame_->outputs : bulletins::FameOutputs());
    if (passFailed(failure, loaded.settings))
        return 1;
    if (!writeMadeFiles(loaded.settings) || !putBulletinsInPlace())
        return 1;
    return endRun(0);
}

// Every file of the run is opened, and an existing one held, before
// anything is written. None may be the configuration, a score file (there
// now or not) or a file named before it.
bool Run::openBulletinOutputs(const config::ConfigResult& loaded, const char* configPath)
{
    const config::PlorgrafSettings& settings = loaded.settings;
    OutputPlan plans[kMaxOutputs];
    platform::Message why;
    const int planned = planOutputs(loaded.config, settings, plans, why);
    if (!why.empty()) {
        endWithFailure(why.append(" ...... Aborting!"), "");
        return false;
    }
    const GameFilePlaces game = gameFilePlaces(configPath, gameDirectory_);
    if (!settings.history.empty())
        fame_.emplace(clock_);
    noScoreFileHere_ = noScoreFileIn(game);
    gameDirectoryName_ = settings.gameDirectory;
    platform::BulletinFile* files[kMaxOutputs];
    for (int i = 0; i < planned; ++i) {
        Output& o = outputs_.add();
        o.plan = plans[i];
        files[i] = &o.file;
        const platform::Message reason = openOutput(plans, i, files, game);
        if (!reason.empty()) {
            endWithFailure(openFailureMessage(plans[i].path, "Output"), reason);
            return false;
        }
    }
    if (!settings.history.empty() && !openHistory(settings, game))
        return false;
    // A bulletin that other files are made from is written in memory.
    const bool madeFrom = settings.screenFiles || settings.utf8 || settings.sauce ||
                          settings.board != config::Board::None;
    for (int i = 0; i < outputs_.size(); ++i) {
        Output& o = outputs_[i];
        if (o.plan.web != WebFile::None) {
            o.stream.emplace(o.file, o.file.isCharDevice());
            (o.plan.web == WebFile::Page ? web_.page : web_.json).stream = &*o.stream;
            continue;
        }
        Bulletin& b = bulletinOf(o.plan);
        if (o.plan.screen >= 0 || o.plan.utf8)
            continue;
        b.own = &o;
        b.inMemory = madeFrom;
        if (b.inMemory) {
            o.stream.emplace(b.kept);
            b.output.bounds = &b.bounds;
        } else {
            o.stream.emplace(o.file, o.file.isCharDevice());
        }
        b.output.stream = &*o.stream;
    }
    for (int f = 0; fame_ && f < kBulletinCount; ++f)
        fame_->outputs.bulletins[f] = fame_->bulletins[f].output;
    return true;
}

// Writes every file made from a bulletin kept in memory: its own file (with
// the board's pauses and the SAUCE record), its screens, its twins.
bool Run::writeMadeFiles(const config::PlorgrafSettings& settings)
{
    // CCYYMMDD, for the SAUCE records only (the clock reads the time zone's
    // file); blanks when the clock cannot be read.
    char date[9] = "        ";
    int year = 0, month = 0, day = 0;
    if (settings.sauce && clock_.today(year, month, day) && year >= 0 && year <= 9999 && month >= 1 && month <= 12 &&
        day >= 1 && day <= 31) {
        const int digits[8] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10,
                               month / 10,  month % 10,      day / 10,       day % 10};
        for (int i = 0; i < 8; ++i)
            date[i] = static_cast<char>('0' + digits[i]);
    }
    for (int i = 0; i < outputs_.size(); ++i) {
        Output& o = outputs_[i];
        if (o.plan.web != WebFile::None)
            continue;
        Bulletin& b = bulletinOf(o.plan);
        if (!b.inMemory)
            continue;
        if (!o.stream->flush() || !b.kept.complete())
            return reportWriteFailure(o, std::strerror(ENOMEM));
        bulletins::SauceFields sauce;
        sauce.title = o.plan.fame ? bulletins::fameSauceTitle(o.plan.screen) : bulletins::sauceTitle(o.plan.screen);
        sauce.author = settings.sauceAuthor;
        sauce.group = settings.sauceGroup;
        sauce.date = date;
        bulletins::FileForm form;
        form.screen = o.plan.screen;
        form.board = settings.board;
        form.utf8 = o.plan.utf8;
        form.sauce = settings.sauce ? &sauce : nullptr;
        const bulletins::KeptBulletin kept{b.kept.bytes(), b.bounds, bulletins::screenCount(o.plan.fame)};
        // A failed write stays with the file: putInPlace() reports it. The
        // file is made in memory first, which alone can fail before it.
        if (!bulletins::writeFileForm(kept, bulletins::kFormats[o.plan.bulletin].format, form, o.file) &&
            o.file.error().empty())
            return reportWriteFailure(o, std::strerror(ENOMEM));
    }
    return true;
}

// Only when every file is written whole, synced and closed does any of
// them take its name; until then the last good run's files stay.
bool Run::putBulletinsInPlace()
{
    // Every byte is written before any new file gets a name, so that a run
    // killed while it writes leaves nothing behind.
    platform::BulletinFile* files[kMaxOutputs];
    for (Bulletin* set : {bulletins_, fame_ ? fame_->bulletins : nullptr}) {
        for (int i = 0; set != nullptr && i < kBulletinCount; ++i) {
            Bulletin& b = set[i];
            if (b.own != nullptr && !b.inMemory && !b.own->stream->flush())
                return reportWriteFailure(*b.own, b.own->file.error());
        }
    }
    for (int i = 0; i < outputs_.size(); ++i) {
        Output& o = outputs_[i];
        if (o.plan.web == WebFile::None)
            continue;
        if (!o.stream->flush())
            return reportWriteFailure(o, o.file.error());
    }
    for (int i = 0; i < outputs_.size(); ++i)
        files[i] = &outputs_[i].file;
    int failed = -1;
    return platform::BulletinFile::putInPlace(files, outputs_.size(), failed) ||
           reportWriteFailure(outputs_[failed], outputs_[failed].file.error());
}

// What the pass could not do ends the run: the history failed (the pass
// wrote on without a hall of fame), or a score file could not be read.
bool Run::passFailed(const scores::ReadFailure& failure, const config::PlorgrafSettings& settings)
{
    if (fame_ && fame_->history.failed()) {
        endWithFailure(historyFailureMessage(settings.history), fame_->history.failure());
        return true;
    }
    if (failure.file.empty())
        return false;
    platform::Message message(failure.atOpen ? "Error Opening Score Data File " : "Error Reading Score Data File ");
    message.append(failure.file).append(" ...... Aborting!");
    endWithFailure(message, failure.reason);
    return true;
}

// A build without SQLite cannot keep the history it is asked to: refused
// as a setting of the section is, before anything is opened.
int Run::refuseHistory(const config::ConfigResult& loaded, const char* configPath)
{
    const int line = loaded.given[static_cast<int>(config::SectionSetting::History)].line;
    platform::Message problem("history: ");
    return endWithFailure(sectionFailureMessage(configPath, line, problem.append(history::unavailableReason())), "");
}

// The history, opened in its directory once every output is open: it may
// be none of them, nor the configuration or a score file, and neither may
// its journal.
bool Run::openHistory(const config::PlorgrafSettings& settings, const GameFilePlaces& game)
{
    const platform::Path& path = settings.history;
    RunHistory& history = fame_->history;
    if (!history.reach(path.c_str())) {
        endWithFailure(historyFailureMessage(path), history.failure());
        return false;
    }
    const platform::FilePlace places[2] = {history.place(), history.journalPlace()};
    for (const platform::FilePlace& place : places) {
        platform::Message why;
        for (int i = 0; i < outputs_.size() && why.empty(); ++i) {
            if (outputs_[i].file.isOpen() && platform::samePlace(place, outputs_[i].file.place()))
                why.append(place.name).append(" names the same file as ").append(outputs_[i].plan.path);
        }
        for (int g = 0; g <= scores::kScoreFileCount && why.empty(); ++g) {
            if (platform::samePlace(place, game.places[g]))
                why.append(place.name).append(g == 0 ? " is the configuration file" : " is one of the game's files");
        }
        if (!why.empty()) {
            history.close();
            endWithFailure(historyFailureMessage(path), why);
            return false;
        }
    }
    if (!history.open(false)) {
        endWithFailure(historyFailureMessage(path), history.failure());
        return false;
    }
    fame_->outputs.source = &history;
    return true;
}

bool Run::reportWriteFailure(const Output& o, std::string_view why)
{
    platform::Message message("Error Writing ");
    message.append(o.plan.path).append(" file for Output ...... Aborting!");
    endWithFailure(message, why);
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
    for (int i = 0; i < outputs_.size(); ++i)
        outputs_[i].file.discard();
    if (fame_)
        fame_->history.close();
    showClosingLine(console_, closingBelowMessage_);
    if (!reason_.empty())
        showReason(console_, reason_);
    std::fflush(stdout);
    console_.finish();
    // A file of the run's own that stays behind is named, whatever the
    // run's end: nothing else would tell of it.
    for (int i = 0; i < outputs_.size(); ++i) {
        const platform::Message left = outputs_[i].file.leftover();
        if (!left.empty())
            platform::reportOnStandardError(platform::Message(kProgramName).append(": ").append(left).c_str());
    }
    // Below everything the console shows, where cron mails it: what the
    // check would say of the settings, and a directory without the game.
    if (loaded_) {
        StandardErrorReport report;
        config::checkSettings(*loaded_, configPath_, report);
        // (A section the run refused is told by its fatal message.)
        if (loaded_->status != config::ConfigStatus::BadSection)
            config::checkSection(*loaded_, configPath_, report);
    }
    // Told when no score file is there and none could be read, as the pass
    // found them.
    if (noScoreFileHere_ && !scoreFiles_.anyOpened()) {
        platform::Message line(kProgramName);
        line.append(": none of the four score files is in ");
        line.append(gameDirectoryName_.empty() ? platform::currentDirectory().view() : gameDirectoryName_.view());
        line.append(", where the run reads them: is it the game's directory?");
        platform::reportOnStandardError(line.c_str());
    }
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
