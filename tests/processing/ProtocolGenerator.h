#pragma once
// Realistic protocols for the processing tests: a sloping baseline, one sech² (or gaussian) peak per
// element on every curve, standard additions that raise each element's peak in proportion to the
// added concentration, optional noise with a fixed seed, rising or falling sweeps.
#include "protocol/ProtocolRecord.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace ketra::testing {

struct GeneratedElement {
    std::string symbol;       // Windows-1251 (ASCII symbols here)
    double peakPotential;     // V
    double cellConcentration; // C0 in the cell
    double sensitivity;       // peak amplitude per unit of concentration
    double halfWidth = 0.02;  // V
    double blank = 0.0;       // concentration seen on the background curve
    double additionConcentration = 1.0;
    double volume = 0.1; // each addition, cm³
};

struct GeneratorOptions {
    int direction = 1;
    int curveCount = 6;
    double start = -1.2; // sweep start for direction +1 (swapped with `end` for -1)
    double end = 0.2;
    double baseline = 5.0;
    double slope = 4.0; // current per volt
    double noise = 0.0; // standard deviation of the current noise
    unsigned seed = 7;
    bool gaussian = false;
    double cellVolume = 9.9;
    double totalVolume = 20.0;
    double initialAmount = 10.0;
    std::string sampleKind = "\xC6\xE8\xE4\xEA\xE0\xFF"; // "Жидкая"
};

// ΔC after addition n (0 for the sample): the concentration the method assumes was added.
inline double addedConcentration(const GeneratedElement& e, double cellVolume, int additions) {
    const double v = e.volume * additions;
    return v / (cellVolume + v) * e.additionConcentration;
}

inline protocol::ProtocolRecord generateProtocol(const std::vector<GeneratedElement>& elements,
                                                 const GeneratorOptions& o) {
    protocol::ProtocolRecord r;
    r.sweepDirection = o.direction == -1 ? "[-]" : "[+]";
    r.accumulationPotential = o.direction == -1 ? o.end : o.start;
    r.cellSampleVolume = o.cellVolume;
    r.totalSampleVolume = o.totalVolume;
    r.initialAmount = o.initialAmount;
    r.sampleKind = o.sampleKind;
    r.curveCount = static_cast<std::uint8_t>(o.curveCount);
    std::mt19937 rng(o.seed);
    std::normal_distribution<double> noise(0.0, o.noise > 0 ? o.noise : 1.0);
    for (std::size_t n = 0; n < elements.size(); ++n) {
        const int e = int(n) + 1;
        const auto& el = elements[n];
        r.elementSymbol(e) = el.symbol;
        r.rangeMin(e) = el.peakPotential - 0.12;
        r.rangeMax(e) = el.peakPotential + 0.12;
        r.additionConcentration(e) = el.additionConcentration;
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(e, j) = el.volume;
    }
    for (int kind = 1; kind <= o.curveCount; ++kind) {
        for (int i = 1; i <= protocol::kPoints; ++i) {
            const double t = double(i - 1) / (protocol::kPoints - 1);
            const double x =
                o.direction == -1 ? o.end + (o.start - o.end) * t : o.start + (o.end - o.start) * t;
            double y = o.baseline + o.slope * (x - o.start);
            for (const auto& el : elements) {
                const double conc = kind == 1 ? el.blank
                                              : el.blank + el.cellConcentration +
                                                    addedConcentration(el, o.cellVolume, kind - 2);
                const double u = (x - el.peakPotential) / el.halfWidth;
                const double shape = o.gaussian ? std::exp(-u * u) : 1.0 / (std::cosh(u) * std::cosh(u));
                y += el.sensitivity * conc * shape;
            }
            if (o.noise > 0) y += noise(rng);
            r.potential(kind, i) = x;
            r.current(kind, i) = y;
        }
    }
    return r;
}

// What the measurement leaves of currents beyond the analyser's scale: each is held at the value of
// the point before, so a peak too high for the range is stored with a flat top below 2048.
inline void holdAtTopOfScale(protocol::ProtocolRecord& r) {
    for (int kind = 1; kind <= protocol::kCurveKinds; ++kind)
        for (int i = 2; i <= protocol::kPoints; ++i)
            if (r.current(kind, i) > 2048) r.current(kind, i) = r.current(kind, i - 1);
}

// Cd and Cu on scale; Pb so strong that its peak passes the top of the scale from addition 2 on.
inline std::vector<GeneratedElement> elementsWithClippedPb() {
    std::vector<GeneratedElement> els = {
        {"Cd", -0.65, 0.02, 600}, {"Pb", -0.45, 0.03, 42000}, {"Cu", -0.15, 0.04, 300}};
    for (auto& e : els)
        e.blank = e.cellConcentration * 0.1;
    return els;
}

} // namespace ketra::testing
