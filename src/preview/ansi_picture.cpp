#include "preview/ansi_picture.h"

#include <ansilove.h>

namespace preview {

bool renderAnsi(std::string_view bytes, std::vector<std::uint8_t>& png, std::string& error)
{
    ansilove_ctx ctx{};
    ansilove_options options{};
    if (ansilove_init(&ctx, &options) != 0) {
        error = "libansilove could not start";
        return false;
    }
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 8;
    options.columns = 80;
    // The context's input is a buffer and its length, which
    // ansilove_loadfile() would fill from a file; the library only reads
    // it. What ansilove_init() left there goes back before
    // ansilove_clean(), which frees only a buffer the library made.
    std::uint8_t* const none = ctx.buffer;
    ctx.buffer = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    ctx.length = bytes.size();
    const bool rendered = ansilove_ansi(&ctx, &options) == 0;
    ctx.buffer = none;
    ctx.length = 0;
    // A PNG the library could not make (libpng refused its size, or memory
    // ran out) is no buffer at all, and no failure of the call: the
    // library's own reason is then on standard error.
    bool ok = false;
    if (!rendered)
        error = std::string("libansilove: ") + ansilove_error(&ctx);
    else if (ctx.png.buffer == nullptr || ctx.png.length <= 0)
        error = "libansilove made no picture (the lines above give its reason)";
    else
        ok = true;
    if (ok)
        png.assign(ctx.png.buffer, ctx.png.buffer + ctx.png.length);
    ansilove_clean(&ctx);
    return ok;
}

}  // namespace preview
