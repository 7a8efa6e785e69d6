#include "harness.h"

#include <unistd.h>

namespace harness {

namespace {

std::string workDirectory;

void removeWorkDirectory()
{
    for (const char* name : {"PLORIX.MB4", "PALLTIME.DAT", "PLORIX.SCR", "WORDHIGH.DAT"})
        unlink((workDirectory + "/" + name).c_str());
    rmdir(workDirectory.c_str());
}

}  // namespace

void enterWorkDirectory()
{
    static bool entered = false;
    if (entered)
        return;
    // Memory-backed where there is such a file system: every input writes
    // four files.
    char shm[] = "/dev/shm/plorgraf-fuzz-XXXXXX";
    char tmp[] = "/tmp/plorgraf-fuzz-XXXXXX";
    char* dir = mkdtemp(shm);
    if (dir == nullptr)
        dir = mkdtemp(tmp);
    check(dir != nullptr && chdir(dir) == 0, "work directory");
    workDirectory = dir;
    std::atexit(removeWorkDirectory);
    entered = true;
}

void writeFile(const char* name, const std::string& bytes)
{
    std::FILE* f = std::fopen(name, "wb");
    check(f != nullptr, "create", name);
    check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "write", name);
    std::fclose(f);
}

std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    if (at < bytes.size())
        lines.push_back(bytes.substr(at));
    return lines;
}

}  // namespace harness
