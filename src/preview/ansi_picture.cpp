#include "preview/ansi_picture.h"

#include <ansilove.h>

namespace preview {

bool renderAnsi(const char* path, std::vector<std::uint8_t>& png, std::string& error)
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
    bool ok = ansilove_loadfile(&ctx, path) == 0 && ansilove_ansi(&ctx, &options) == 0;
    if (ok)
        png.assign(ctx.png.buffer, ctx.png.buffer + ctx.png.length);
    else
        error = std::string("libansilove: ") + ansilove_error(&ctx);
    ansilove_clean(&ctx);
    return ok;
}

}  // namespace preview
