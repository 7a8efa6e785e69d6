// Writes the sample score files into a directory: make_samples DIR
#include "score_file_builder.h"

#include <cstdio>
#include <string>

// The directory must exist already, since fopen does not make it. The first failure ends the run
// with 1, leaving earlier files in place.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples DIRECTORY\n");
        return 2;
    }
    for (const fixtures::NamedFile& f : fixtures::sampleScoreFiles()) {
        std::string path = std::string(argv[1]) + "/" + f.name;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // Closing is checked too, because buffered bytes may fail only then.
        if (out == nullptr || std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) != f.bytes.size() ||
            std::fclose(out) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
