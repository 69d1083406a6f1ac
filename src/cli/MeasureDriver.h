#pragma once
// Recording curve kinds into a protocol file with the measurement controller, as the document
// window in measurement mode does; shared by the measure and demo commands.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ketra::cli {

struct MeasureRequest {
    std::filesystem::path file;
    std::filesystem::path programDir;
    int port = 2;
    std::vector<int> kinds;
    // Concentrations in the sample as processing reports them (mg/dm3, or mg/kg for a dry sample);
    // a simulator's cell receives C / SampleFactor.
    std::map<std::string, double> sample;
    int cycles = 1;
};

// Measures the kinds in order, one progress line per run. Returns the exit code of the command.
int measureKinds(const MeasureRequest& request);

// "1-6", "2,3" -> kinds; false on bad text.
bool parseKinds(const std::string& text, std::vector<int>& kinds);
// "Zn=0.05,Cd=0.002" -> concentrations; false on bad text.
bool parseSample(const std::string& text, std::map<std::string, double>& out);

} // namespace ketra::cli
