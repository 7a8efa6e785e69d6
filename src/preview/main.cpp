// plorgraf-preview: the picture a caller sees of a PLORGRAF bulletin.
//
//   plorgraf-preview [--screens] [--format rip|ansi|text] [--board NAME] BULLETIN OUT.png
//
// A RIPscrip bulletin as a RIPscrip terminal shows it (with --screens one
// picture a screen: OUT-1.png, OUT-2.png, ...), an ANSI or plain-text one
// as an 80-column terminal does. It draws every file the run writes: a
// file's SAUCE record (after its 0x1A) is not drawn, a UTF-8 twin
// (NAME.utf8ans, NAME.ans.utf8) is drawn as the code page 437 bulletin it
// stands for, and a board's pause and clear codes act as the board acts
// on them (the board whose codes the file starts with, or --board's). Exits 0 when every picture
// is written, 1 otherwise, and then leaves no picture behind.
#include "platform/files.h"
#include "platform/ownership.h"
#include "preview/ansi_picture.h"
#include "preview/board_display.h"
#include "preview/bulletin_check.h"
#include "preview/display_file.h"
#include "preview/png_writer.h"
#include "preview/rip_player.h"
#include "run/options.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: plorgraf-preview [--screens] [--format rip|ansi|text] [--board NAME]\n"
    "                        BULLETIN OUT.png\n"
    "       plorgraf-preview -h | --help | -V | --version\n"
    "Draws the picture a caller's terminal shows of a PLORGRAF bulletin: a RIPscrip one\n"
    "(.RIP) as a RIPscrip 1.54 terminal at 640 x 350, with --screens one picture a screen\n"
    "(OUT-1.png, OUT-2.png, ...); an ANSI (.ANS) or plain-text (.TXT, .ASC, .MSG) one as\n"
    "an 80-column CP437 terminal. The format comes from the name's extension unless\n"
    "given. Screen files, SAUCE records and UTF-8 twins (.utf8ans, .ANS.UTF8) are drawn\n"
    "as the bulletin they come from; a board's pause and clear codes act as on the board\n"
    "(synchronet, mystic, wwiv, renegade: told by the file's first codes, or --board).\n";

// A bulletin is far smaller: three screens of a few kilobytes.
constexpr std::size_t kLargestBulletin = 1 << 20;

// Gives back the exit status, so that main() can report and leave in one statement.
int fail(const std::string& what)
{
    std::fprintf(stderr, "plorgraf-preview: %s\n", what.c_str());
    return 1;
}

bool formatOf(const std::string& name, preview::Format& format)
{
    std::string extension;
    if (!preview::isUtf8TwinName(name, extension)) {
        const std::size_t dot = name.rfind('.');
        const std::size_t slash = name.rfind('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return false;
        extension = name.substr(dot + 1);
    }
    for (char& c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return preview::formatOfExtension(extension, format);
}

// OUT.png for screen k: OUT-k.png, the number before the extension.
std::string screenName(const std::string& out, int k)
{
    const std::size_t dot = out.rfind('.');
    const std::size_t slash = out.rfind('/');
    // The number goes before the extension, or at the end when there is none. "pics/out.png" has
    // its slash at 4 and its dot at 8, so screen 2 becomes "pics/out-2.png". A dot that belongs to
    // a directory, or that starts the file name, does not count: ".png" becomes ".png-2".
    const std::size_t cut = dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
                                    dot == (slash == std::string::npos ? 0 : slash + 1)
                                ? out.size()
                                : dot;
    return out.substr(0, cut) + "-" + std::to_string(k) + out.substr(cut);
}

// Read as a run reads a file it is named: a run as root follows no link
// and reads no file with other names that another user could have put
// there for a file of root's.
bool readWhole(const char* path, std::string& bytes, std::string& error)
{
    platform::InputFile file;
    const platform::Message refusal = platform::openToRead(file, path);
    if (!refusal.empty() || !file.isOpen()) {
        error = std::string("cannot open ") + path + " (" +
                std::string(refusal.empty() ? file.error().view() : refusal.view()) + ")";
        return false;
    }
    char buf[65536];
    for (;;) {
        const long n = file.read(buf, sizeof buf);
        if (n < 0) {
            error = std::string("cannot read ") + path + " (" + std::string(file.error().view()) + ")";
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buf, static_cast<std::size_t>(n));
        if (bytes.size() > kLargestBulletin) {
            error = std::string(path) + " is larger than 1 MiB: not a bulletin";
            return false;
        }
    }
}

// A picture to be written: main() settles the path first and fills in the PNG bytes afterwards.
struct Picture {
    std::string path;
    std::vector<std::uint8_t> png;
};

// Writes every picture, or none: each goes to a new file beside its name,
// and takes the name only when all are written.
bool writeAll(std::vector<Picture>& pictures, std::string& error)
{
    std::vector<std::unique_ptr<platform::BulletinFile>> owned;
    std::vector<platform::BulletinFile*> files;
    auto fail = [&](const Picture& p, const platform::BulletinFile& f, const char* what) {
        error = std::string("cannot ") + what + " " + p.path + " (" + std::string(f.error().view()) + ")";
        for (platform::BulletinFile* file : files)
            file->discard();
        return false;
    };
    for (const Picture& p : pictures) {
        owned.push_back(std::make_unique<platform::BulletinFile>());
        platform::BulletinFile& file = *owned.back();
        const int earlier = static_cast<int>(files.size());
        files.push_back(&file);
        if (!file.open(p.path.c_str(), files.data(), earlier))
            return fail(p, file, "create");
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& png = pictures[i].png;
        if (!files[i]->writeAll(reinterpret_cast<const char*>(png.data()), png.size()))
            return fail(pictures[i], *files[i], "write");
    }
    int failed = 0;
    const bool put = platform::BulletinFile::putInPlace(files.data(), static_cast<int>(files.size()), failed);
    for (const platform::BulletinFile* f : files)
        if (!f->leftover().empty())
            std::fprintf(stderr, "plorgraf-preview: %s\n", f->leftover().c_str());
    return put || fail(pictures[failed], *files[failed], "write");
}

// What the command line asks for.
struct Arguments {
    bool screens = false;
    bool formatGiven = false;
    preview::Format format = preview::Format::Rip;
    bool boardGiven = false;
    config::Board board = config::Board::None;
    std::vector<std::string> names;
};

// Reads the options into args; the exit status when the program ends here
// (help, version, a wrong argument), -1 when it goes on.
int readArguments(int argc, char** argv, Arguments& args)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "-V" || a == "--version") {
            std::printf("plorgraf-preview %s\n", run::kVersion);
            return 0;
        }
        if (a == "--screens") {
            args.screens = true;
        } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
            std::string value = a == "--format" ? (i + 1 < argc ? argv[++i] : "") : a.substr(9);
            if (!preview::formatNamed(value, args.format))
                return fail("--format takes rip, ansi or text, not \"" + value + "\"\n" + kUsage);
            args.formatGiven = true;
        } else if (a == "--board" || a.rfind("--board=", 0) == 0) {
            std::string value = a == "--board" ? (i + 1 < argc ? argv[++i] : "") : a.substr(8);
            if (!preview::boardNamed(value, args.board))
                return fail("--board takes none, synchronet, mystic, enigma, wwiv or renegade, not \"" + value +
                            "\"\n" + kUsage);
            args.boardGiven = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option " + a + "\n" + kUsage);
        } else {
            args.names.push_back(a);
        }
    }
    if (args.names.size() != 2)
        return fail(std::string("give one bulletin and one picture file\n") + kUsage);
    if (!args.formatGiven && !formatOf(args.names[0], args.format))
        return fail(args.names[0] + ": the name ends in none of " + preview::kKnownExtensions +
                    ": give --format rip, ansi or text");
    if (args.screens && args.format != preview::Format::Rip)
        return fail("--screens is for RIPscrip bulletins only");
    return -1;
}

// The pictures of a bulletin's bytes as read, named after out; false with
// error saying why there are none.
bool drawPictures(const std::string& bytes, const Arguments& args, std::vector<Picture>& pictures,
                  std::string& error)
{
    const std::string& bulletin = args.names[0];
    const std::string& out = args.names[1];
    if (args.format != preview::Format::Rip) {
        // A board shows the file with its codes acted on.
        const std::string shown =
            preview::shownBy(args.boardGiven ? args.board : preview::boardOfFile(bytes), bytes);
        pictures.push_back({out, {}});
        if (preview::checkTextBulletin(shown, args.format, error) && preview::renderAnsi(shown, pictures[0].png, error))
            return true;
        error = bulletin + ": " + error;
        return false;
    }
    // A board sends a RIPscrip file as it is.
    preview::RipPlayer player;
    const bool played = player.play(bytes);
    for (const std::string& n : player.notes())
        std::fprintf(stderr, "plorgraf-preview: %s: %s; skipped\n", bulletin.c_str(), n.c_str());
    if (!played) {
        error = bulletin + ": " + player.error();
        return false;
    }
    const auto& drawn = player.screens();
    if (args.screens) {
        for (std::size_t k = 0; k < drawn.size(); ++k)
            pictures.push_back({screenName(out, static_cast<int>(k) + 1), {}});
    } else {
        pictures.push_back({out, {}});
    }
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        if (!preview::encodePng(args.screens ? drawn[k] : drawn.back(), pictures[k].png, error))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // With a standard descriptor closed and no null device to put there,
    // the picture could take its place: nothing is written.
    if (!platform::prepareProcess())
        return 1;
    Arguments args;
    const int status = readArguments(argc, argv, args);
    if (status >= 0)
        return status;
    const std::string& bulletin = args.names[0];

    std::string bytes, error;
    if (!readWhole(bulletin.c_str(), bytes, error))
        return fail(error);
    std::string twinOf;
    if (!preview::displayedBytes(bytes, preview::isUtf8TwinName(bulletin, twinOf), error))
        return fail(bulletin + ": " + error);
    std::vector<Picture> pictures;
    if (!drawPictures(bytes, args, pictures, error))
        return fail(error);

    const platform::FilePlace source = platform::placeOf(bulletin.c_str());
    for (const Picture& p : pictures)
        if (platform::samePlace(source, platform::placeOf(p.path.c_str())))
            return fail(p.path + " is the bulletin itself: name another picture file");
    if (!writeAll(pictures, error))
        return fail(error);
    return 0;
}
