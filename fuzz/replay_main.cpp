// Runs a fuzz target over files and directories of inputs, without a
// fuzzer: how the committed corpora are checked in every build.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool readFile(const std::string& path, std::vector<std::vector<char>>& inputs)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    inputs.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Every input is read before the first runs: a target may change the
    // working directory.
    std::vector<std::vector<char>> inputs;
    bool readAll = true;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode)) {
            DIR* dir = opendir(argv[i]);
            for (dirent* e; dir != nullptr && (e = readdir(dir)) != nullptr;)
                if (e->d_name[0] != '.')
                    readAll = readFile(std::string(argv[i]) + "/" + e->d_name, inputs) && readAll;
            if (dir != nullptr)
                closedir(dir);
        } else {
            readAll = readFile(argv[i], inputs) && readAll;
        }
    }
    for (const std::vector<char>& bytes : inputs)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() || !readAll;
}
