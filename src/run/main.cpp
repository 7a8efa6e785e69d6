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

int main(int argc, char** argv)
{
    // With a standard descriptor closed and no null device to put there,
    // the first file opened would take its place: nothing is written.
    if (!platform::prepareProcess())
        return 1;
    if (run::answerOption(argc, argv))
        return 0;
    return run::runPlorgraf(argc, argv, platform::systemConsole(), scores::gameDirectory(),
                            scores::standardOutput());
}
