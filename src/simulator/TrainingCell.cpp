#include "simulator/TrainingCell.h"

#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/TextReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ketra::simulator {
namespace {

std::string symbolOf(const protocol::ProtocolRecord& r, int e) {
    std::string s;
    for (char c : common::cp1251ToUtf8(r.elementSymbol(e).str()))
        if (c != ' ') s.push_back(c);
    return s;
}

// A standard of a round strength such that one addition roughly doubles the signal of the element
// already in the cell.
double standardConcentration(double cellConcentration, double cellVolume, double additionVolume) {
    const double wanted = cellConcentration * cellVolume / additionVolume;
    static constexpr double kStrengths[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    double best = kStrengths[0];
    for (double s : kStrengths)
        if (std::fabs(std::log(s / wanted)) < std::fabs(std::log(best / wanted))) best = s;
    return best;
}

} // namespace

void planStandardAdditions(protocol::ProtocolRecord& r, const std::map<std::string, double>& sample,
                           double additionVolume) {
    const double factor = r.initialAmount != 0 ? r.totalSampleVolume / r.initialAmount : 1.0;
    const double cellVolume = r.cellSampleVolume > 0 ? r.cellSampleVolume : 10.0;
    for (int e = 1; e <= protocol::kElements; ++e) {
        const std::string sym = symbolOf(r, e);
        if (sym.empty()) continue;
        const auto given = sample.find(sym);
        const double cell = given != sample.end() && given->second > 0 ? given->second / factor : 0.01;
        r.additionConcentration(e) = standardConcentration(cell, cellVolume, additionVolume);
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(e, j) = additionVolume;
    }
}

double sampleFactor(const protocol::ProtocolRecord& r) {
    if (r.initialAmount != 0 && r.totalSampleVolume != 0) return r.totalSampleVolume / r.initialAmount;
    return 1.0;
}

void setCellForKind(serial::TrainingCell& cell, const protocol::ProtocolRecord& r,
                    const std::map<std::string, double>& cellSample, int kind) {
    const double vcell = r.cellSampleVolume > 0 ? r.cellSampleVolume : 10.0;
    cell.setElectrolyte(vcell);
    if (kind < 2) return;
    cell.addSample(cellSample, 0.0);
    // Elements whose additions have the same volume come from one mixed standard (the usual practice
    // of a multi-element method); each volume is added to the cell once.
    for (int add = 1; add <= kind - 2; ++add) {
        std::map<double, std::map<std::string, double>> byVolume;
        for (int e = 1; e <= protocol::kElements; ++e) {
            const std::string sym = symbolOf(r, e);
            if (sym.empty() || r.additionConcentration(e) <= 0) continue;
            byVolume[r.additionVolume(e, add)][sym] = r.additionConcentration(e);
        }
        for (const auto& [volume, standard] : byVolume)
            cell.addStandard(standard, volume);
    }
}

bool parseConcentrations(const std::string& text, std::map<std::string, double>& out) {
    // An item ends at a semicolon, or at a comma that an element's symbol follows: the comma inside
    // "Zn=0,05" is the value's decimal separator.
    auto itemEnd = [&text](std::size_t from) {
        for (std::size_t i = from; i < text.size(); ++i) {
            if (text[i] == ';') return i;
            if (text[i] != ',') continue;
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == ' ')
                ++next;
            if (next < text.size() && std::isalpha(static_cast<unsigned char>(text[next]))) return i;
        }
        return text.size();
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = itemEnd(pos);
        std::string item = text.substr(pos, end - pos);
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        pos = end + 1;
        if (item.empty() && pos >= text.size() && end < text.size()) break; // "Zn=0,05;" ends the list
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) return false;
        const auto v = common::parseTypedNumber(item.substr(eq + 1));
        if (!v || *v < 0) return false;
        out[item.substr(0, eq)] = *v;
    }
    return true;
}

} // namespace ketra::simulator
