// The configuration check, on whatever the reader made of any bytes at
// all: its settings' rules and messages, which a run tells on standard
// error too. The reader's own properties are fuzz_config's.
#include "config/config.h"
#include "config/config_check.h"
#include "harness.h"

#include <cstring>

namespace {

// The check's lines: one line each, nothing that steers a terminal.
class LineReport : public config::CheckReport {
    void writeLine(const char* line) override
    {
        // Found by the C library: a loop here over every character of every
        // line took a sixth of the target's time.
        harness::check(line[std::strcspn(line, kControls)] == '\0', "control character in", line);
    }
    static constexpr char kControls[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                                        "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    harness::MemorySource source(data, size);
    config::ConfigResult r = config::readBulletinConfig(source);
    LineReport report;
    config::checkSettings(r, "F.CFG", report);
    // The lines --check adds: a file cut short, and the count.
    config::checkLength(r, "F.CFG", report);
    report.summary();
    return 0;
}
