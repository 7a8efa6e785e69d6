#include "run/run.h"

#include "bulletins/pass.h"
#include "config/config.h"
#include "platform/files.h"
#include "platform/text_stream.h"
#include "run/screen.h"

#include <cstdio>
#include <memory>
#include <string>

namespace run {

namespace {

// The game's files, which no bulletin may overwrite.
const char* const kScoreFiles[] = {"PLORIX.MB4", "PALLTIME.DAT", "PLORIX.SCR", "WORDHIGH.DAT"};

// A bulletin file and, once it is open, its stream.
struct OpenedBulletin {
    std::string path;
    platform::BulletinFile file;
    std::unique_ptr<platform::TextStream> stream;
    bulletins::BulletinOutput output;
};

class Run {
public:
    explicit Run(platform::Console& console) : console_(console) {}
    int execute(int argc, char** argv);

private:
    int abortOnOpenFailure(const std::string& path, const char* direction);
    int abortWith(const std::string& message);
    int closeAllAndExit(int status);
    bool openBulletinOutputs(const config::BulletinConfig& config, const std::string& configPath);

    platform::Console& console_;
    OpenedBulletin ansi_;
    OpenedBulletin plain_;
    OpenedBulletin rip_;
};

int Run::execute(int argc, char** argv)
{
    const std::string configPath = argc > 1 ? argv[1] : kDefaultConfigPath;
    paintTitle(console_);
    showReadingConfiguration(console_);
    if (configPath.size() > kMaxConfigPathLength) {
        // Cutting the path would open some other file.
        return abortWith("Configuration file path is longer than 256 characters ...... Aborting!");
    }
    const config::ConfigResult loaded = config::loadBulletinConfig(configPath.c_str());
    if (loaded.status == config::ConfigStatus::CannotOpen)
        return abortOnOpenFailure(configPath, "Input");
    if (loaded.status == config::ConfigStatus::TooShort) {
        return abortWith("Configuration file " + configPath + " has only " +
                         std::to_string(loaded.linesFound) + " of its 22 lines ...... Aborting!");
    }
    showOpeningBulletins(console_);
    if (!openBulletinOutputs(loaded.config, configPath))
        return 1;
    bulletins::runBulletinPass(loaded.config, ansi_.output, plain_.output, rip_.output);
    return closeAllAndExit(0);
}

// Every enabled bulletin is opened and locked before any is emptied, so a
// run that fails here leaves the bulletins of the last good run in place.
bool Run::openBulletinOutputs(const config::BulletinConfig& config, const std::string& configPath)
{
    platform::FileId guarded[5] = {platform::fileIdOf(configPath.c_str())};
    for (int i = 0; i < 4; ++i)
        guarded[i + 1] = platform::fileIdOf(kScoreFiles[i]);

    OpenedBulletin* order[3] = {&ansi_, &plain_, &rip_};
    const std::string* paths[3] = {&config.ansiPath, &config.plainPath, &config.ripPath};
    for (int i = 0; i < 3; ++i) {
        if (config::isNone(*paths[i]))
            continue;
        OpenedBulletin& b = *order[i];
        b.path = *paths[i];
        bool usable = b.file.open(b.path.c_str());
        for (const platform::FileId& id : guarded)
            usable = usable && !platform::sameFile(b.file.id(), id);
        if (!usable) {
            b.file.close();
            abortOnOpenFailure(b.path, "Output");
            return false;
        }
    }
    for (OpenedBulletin* b : order) {
        if (!b->file.isOpen())
            continue;
        if (!b->file.truncate()) {
            abortOnOpenFailure(b->path, "Output");
            return false;
        }
        b->stream = std::make_unique<platform::TextStream>(b->file, b->file.isCharDevice());
        b->output.enabled = true;
        b->output.stream = b->stream.get();
    }
    return true;
}

int Run::abortOnOpenFailure(const std::string& path, const char* direction)
{
    return abortWith(openFailureMessage(path, direction));
}

int Run::abortWith(const std::string& message)
{
    showFatalMessage(console_, message);
    return closeAllAndExit(1);
}

// Flushes and closes every bulletin. A bulletin that could not be written
// whole fails the run.
int Run::closeAllAndExit(int status)
{
    std::string failed;
    for (OpenedBulletin* b : {&ansi_, &plain_, &rip_}) {
        bool written = b->stream == nullptr || b->stream->flush();
        if (!b->file.close() || !written) {
            if (failed.empty())
                failed = b->path;
        }
    }
    if (!failed.empty()) {
        showFatalMessage(console_, "Error Writing " + failed + " file for Output ...... Aborting!");
        status = 1;
    }
    showClosingLine(console_);
    std::fflush(stdout);
    console_.finish();
    return status;
}

}  // namespace

int runPlorgraf(int argc, char** argv, platform::Console& console)
{
    Run run(console);
    return run.execute(argc, argv);
}

}  // namespace run
