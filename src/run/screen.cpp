#include "run/screen.h"

#include "bulletins/version.h"
#include "platform/files.h"

namespace run {

void paintTitle(platform::Console& console)
{
    console.clear();
    console.setColour(kTitleColour);
    console.goTo(29, 1);
    console.write("Kestrelworks Presents!");
    console.goTo(10, 2);
    console.write("PLORGRAF, Plorix Word GameExternal Bulletin Creator v" PLORIX_VERSION);
    console.goTo(10, 3);
    console.write("---------------------------------------------------------");
}

namespace {

// A progress line: at the start of row 9, in light blue, over the one
// before it.
void showProgress(platform::Console& console, const char* text)
{
    console.setColour(kProgressColour);
    console.goTo(1, kProgressRow);
    console.write(text);
}

}  // namespace

void showReadingConfiguration(platform::Console& console)
{
    showProgress(console, "Opening and Reading Configuration File..........");
}

void showOpeningBulletins(platform::Console& console)
{
    showProgress(console, "Opening Necassary Screens File To Write..........");
}

void showClosingLine(platform::Console& console, bool belowMessage)
{
    console.setColour(kProgressColour);
    if (belowMessage) {
        console.goToNextFreeRow();
        console.clearToEndOfLine();
        console.write(" Closing All Files ");
        return;
    }
    console.goTo(1, kProgressRow);
    console.clearToEndOfLine();
    console.write(" Closing All Files ");
    console.goTo(1, kProgressRow);
}

bool showFatalMessage(platform::Console& console, std::string_view message,
                      std::string_view reason)
{
    // The start column as a 16-bit unsigned sum: a message too wide to
    // centre gets a column off the screen, the move is ignored and the
    // message starts at column 1.
    unsigned short column =
        static_cast<unsigned short>(40u - static_cast<unsigned short>(message.size() / 2));
    console.goTo(1, kMessageRow);
    console.clearToEndOfLine();
    console.goTo(column, kMessageRow);
    console.write(platform::Message("\a").append(message).append('\a').c_str());
    // A message that ran onto the progress row: what is left of the
    // progress line after it goes.
    const bool wrapped = console.cursorRow() > kMessageRow;
    if (wrapped)
        console.clearToEndOfLine();
    // Cron mails what a run without a terminal says: the program's name, the
    // message and the system's reason, on one line.
    platform::Message line(kProgramName);
    line.append(": ").append(message);
    if (!reason.empty())
        line.append(" (").append(reason).append(')');
    console.report(line.c_str());
    return wrapped;
}

void showReason(platform::Console& console, std::string_view reason)
{
    console.goToNextFreeRow();
    console.write(platform::Message("(").append(reason).append(')').c_str());
}

platform::Message openFailureMessage(std::string_view path, const char* direction)
{
    platform::Message message("Error Opening ");
    message.append(path).append(" file for ").append(direction).append(" ...... Aborting!");
    return message;
}

platform::Message configurationReason(const char* path, std::string_view reason)
{
    platform::Message why(reason);
    // Only where the file is not there: a run from the wrong directory.
    const platform::FilePlace place = platform::placeOf(path);
    if (!reason.empty() && platform::isRelativePath(path) && !(place.valid && place.exists)) {
        const platform::Message directory = platform::currentDirectory();
        if (!directory.empty())
            why.append(" in ").append(directory);
    }
    return why;
}

platform::Message gameDirectoryFailureMessage(std::string_view directory)
{
    platform::Message message("Error Opening Game Directory ");
    return message.append(directory).append(" ...... Aborting!");
}

platform::Message sectionFailureMessage(std::string_view path, int line, std::string_view problem)
{
    platform::Message message("Configuration file ");
    message.append(path).append(" line ").appendNumber(line).append(": ").append(problem);
    return message.append(" ...... Aborting!");
}

}  // namespace run
