// PLORGRAF: turns the Plorix game's score files into bulletins for a BBS.
//
//   plorgraf [configuration-file]
//   plorgraf -c | --check [configuration-file]
//   plorgraf -h | --help | -V | --version
//
// Any other argument that starts with "--" is refused with the usage.
//
// Runs unattended: reads the configuration (PLORGRAF.CFG by default) and
// the score files in the game's directory (the current one unless the
// configuration names another), writes the configured
// bulletins, and exits 0, or 1 when a file could not be opened or written.
// The check writes nothing: it reports what a run would make of them.
#include "platform/console.h"
#include "platform/files.h"
#include "run/check.h"
#include "run/options.h"
#include "run/run.h"

namespace {

// The score-file messages go to standard output, where the console follows
// them.
class StandardOutput : public scores::ScoreMessages {
public:
    void write(const char* text) override { platform::writeStandardOutput(text); }
};

}  // namespace

int main(int argc, char** argv)
{
    // With a standard descriptor closed and no null device to put there,
    // the first file opened would take its place: nothing is written.
    if (!platform::prepareProcess())
        return 1;
    if (run::answerOption(argc, argv))
        return 0;
    if (run::refuseUnknownOption(argc, argv))
        return 1;
    if (run::isCheckOption(argc, argv))
        return run::checkPlorgraf(argc > 2 ? argv[2] : run::kDefaultConfigPath, run::standardOutputReport());
    static StandardOutput messages;
    return run::runPlorgraf(argc, argv, platform::systemConsole(), scores::gameDirectory(), messages);
}
