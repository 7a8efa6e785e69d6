// The bulletin pass: reads the score files in a fixed order and hands each
// enabled writer the pieces of its three screens, screen by screen.
#pragma once

#include "bulletins/derived.h"
#include "bulletins/formats.h"
#include "history/history.h"
#include "config/config.h"
#include "platform/clock.h"
#include "platform/text_stream.h"
#include "scores/scores.h"

namespace bulletins {

// One bulletin format's output: enabled exactly when it has a stream.
struct BulletinOutput {
    platform::TextStream* stream = nullptr;
    // Where the pass tells where each screen starts, when it is wanted.
    ScreenBounds* bounds = nullptr;
    bool enabled() const { return stream != nullptr; }
};

// The web page and the JSON document, written with the bulletins from the
// same reading of the score files; both are stamped with runTime.
struct WebOutputs {
    BulletinOutput page;
    BulletinOutput json;
    platform::UtcTime runTime;
};

// How the pass makes the bulletins' rows: fitted into the 79 columns of a
// board's screen (rows.h), or as ever.
struct PassOptions {
    bool fitRows = false;
};

// The hall of fame, for a run that keeps a history.
class FameSource {
public:
    // Asked once, when the two records are read: keeps them in the history
    // and gives the hall of fame it then holds; null when the history
    // failed (the run then fails, and what the pass wrote is not used).
    virtual const history::HallOfFame* keepAndRead(const scores::ScoreRecord& lastMonth,
                                                   const scores::ScoreRecord& allTime) = 0;

protected:
    ~FameSource() = default;
};

// The hall of fame bulletins (fame.h), in the order of kFormats, and the
// history they come from; without a source none is written, and the web
// page and the JSON document have no hall of fame.
struct FameOutputs {
    FameSource* source = nullptr;
    BulletinOutput bulletins[kFormatCount];
};

// Writes every enabled bulletin (and web output), reading the score files from files and
// telling messages about those that cannot be opened. The score files are
// read on every run, also when no bulletin is enabled. The streams are
// neither flushed nor closed here. Returns the first score file whose read
// failed, if any: the bulletins written then are not to be used.
scores::ReadFailure runBulletinPass(const config::BulletinConfig& config,
                                    const BulletinOutput& ansiOutput,
                                    const BulletinOutput& plainOutput,
                                    const BulletinOutput& ripOutput, scores::ScoreFileSource& files,
                                    scores::ScoreMessages& messages, const WebOutputs& web = WebOutputs(),
                                    const PassOptions& options = PassOptions(),
                                    const FameOutputs& fame = FameOutputs());

}  // namespace bulletins
