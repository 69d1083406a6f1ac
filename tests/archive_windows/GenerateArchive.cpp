// Makes the archive of generated evaluations that the window tests and the benchmark read, once per
// build tree: `archive_generate FILE RECORDINGS`. A file already holding them is kept; otherwise it
// is built under a temporary name and renamed into place, so a killed run leaves nothing half made.
#include "GeneratedArchive.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: archive_generate FILE RECORDINGS\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int recordings = std::atoi(argv[2]);
    std::string error;
    if (ketra::testing::generatedArchiveReady(out, recordings)) return 0;
    if (!ketra::testing::generateArchive(out, recordings, &error)) {
        std::cerr << "archive_generate: " << error << "\n";
        return 1;
    }
    return 0;
}
