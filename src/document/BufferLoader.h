#pragma once
// The buffer loader ("Загрузить буферные В/А "): the processed run files a kind keeps in
// \Base_Pr\Bufer, and loading the runs the user chose as the measurement's runs 1..n.
#include <filesystem>
#include <string>
#include <vector>

namespace ketra::document {

struct BufferedRun {
    int run = 0;      // 1..10
    int points = 0;   // the file's point count
    std::string date; // "dd.mm.yyyy hh:mm" of the file, local time
    std::vector<double> current;
    std::vector<double> potential; // volts
};

// The readable run files of the kind, by run number.
std::vector<BufferedRun> listBufferedRuns(const std::filesystem::path& programDir, int kind);

// The chosen runs of the kind become runs 1..n in the chosen order; the others follow in theirs, so
// no buffered run is lost. Returns n, or -1 (with the reason) when a file could not be rewritten.
int loadBufferedRuns(const std::filesystem::path& programDir, int kind, const std::vector<int>& chosen,
                     std::string* error = nullptr);

} // namespace ketra::document
