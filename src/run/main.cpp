// PLORGRAF: turns the Plorix game's score files into bulletins for a BBS.
//
//   plorgraf [configuration-file]
//   plorgraf -h | --help | -V | --version
//
// Runs unattended: reads the configuration (PLORGRAF.CFG by default) and
// the score files in the current directory, writes the configured
// bulletins, and exits 0, or 1 when a file could not be opened or written.
#include "platform/console.h"
#include "platform/files.h"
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
    platform::prepareProcess();
    if (run::answerOption(argc, argv))
        return 0;
    static StandardOutput messages;
    return run::runPlorgraf(argc, argv, platform::systemConsole(), scores::gameDirectory(), messages);
}
