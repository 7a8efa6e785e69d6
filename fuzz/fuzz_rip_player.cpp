// plorgraf-preview's RIPscrip player, from any bytes at all: it ends, and
// either refuses them with a reason or leaves pictures of 16 colours.
#include "harness.h"
#include "preview/rip_player.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    preview::RipPlayer player;
    const bool played = player.play(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!played) {
        harness::check(!player.error().empty(), "a refusal without a reason");
        return 0;
    }
    harness::check(!player.screens().empty(), "a play without a picture");
    harness::check(player.screens().back() == player.canvas(), "the last screen is not the end picture");
    harness::check(player.screens().size() <= 100, "more than 100 screens kept");
    const auto& pixels = player.canvas().pixels();
    harness::check(*std::max_element(pixels.begin(), pixels.end()) < preview::kColours,
                   "a pixel outside the palette");
    harness::check(player.notes().size() <= size, "more notes than bytes");
    return 0;
}
