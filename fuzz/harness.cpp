/*
 * Cuts fuzz input into bulletin lines or into a pass's five parts, then feeds those parts to the
 * configuration reader and the in-memory score files.
 */
#include "harness.h"

namespace harness {

std::vector<std::string_view> linesOf(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string_view::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    // Input that ends in CR LF leaves nothing here, so no empty last line appears.
    if (at < bytes.size())
        lines.push_back(bytes.substr(at));
    return lines;
}

std::vector<std::string> passParts(const std::string& input)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    // After four cuts the rest stays whole, later separators included. "a\n##\n##\nb" gives "a"
    // and "##\nb", as the newline is already used.
    for (std::size_t end; parts.size() < 4 && (end = input.find("\n##\n", at)) != std::string::npos; at = end + 4)
        parts.push_back(input.substr(at, end - at));
    parts.push_back(input.substr(at));
    parts.resize(5);
    return parts;
}

config::ConfigResult configOf(const std::vector<std::string>& parts)
{
    MemorySource source(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());
    return config::readBulletinConfig(source);
}

HARNESS_UNCOUNTED
void giveScoreFiles(scores::MemoryScoreFiles& files, const std::vector<std::string>& parts)
{
    files.keepLog = false;
    for (int i = 0; i < scores::kScoreFileCount; ++i)
        files.give(static_cast<scores::ScoreFile>(i), parts[i + 1]);
}

}  // namespace harness
