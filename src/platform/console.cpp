// The console of a run that nobody watches: from cron or a pipe.
#include "platform/console.h"
#include "platform/text.h"

#include <cstdio>

namespace platform {

void reportOnStandardError(const char* line)
{
    // One write: standard error has no buffer.
    Text<Message::kCapacity + 1> out(line);
    std::fputs(out.append('\n').c_str(), stderr);
}

namespace {

class QuietConsole : public Console {
public:
    void clear() override {}
    void setColour(int) override {}
    void goTo(int, int) override {}
    void clearToEndOfLine() override {}
    void write(const char*) override {}
    void report(const char* line) override { reportOnStandardError(line); }
    void finish() override { std::fflush(stdout); }
};

}  // namespace

void writeStandardOutput(const char* text)
{
    std::fputs(text, stdout);
    systemConsole().followOutput(text);
}

Console& quietConsole()
{
    static QuietConsole quiet;
    return quiet;
}

}  // namespace platform
