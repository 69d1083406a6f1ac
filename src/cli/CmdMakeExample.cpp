// ketra-cli make-example OUT: writes the shipped example protocol (Base_Pr/Base/exm.dat).
// Six stripping voltammograms of zinc, cadmium, lead and copper: the background electrolyte, the
// sample and four standard additions, on a sloping background with a little deterministic noise.
#include "cli/Command.h"
#include "protocol/ProtocolFile.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

namespace ketra::cli {
namespace {

using protocol::ProtocolRecord;

struct Element {
    const char* symbol;
    const char* label;
    double peak;        // peak potential, V
    double width;       // Gaussian sigma, V
    double sample;      // peak height of the sample, current units
    double perAddition; // height added by each standard addition
    double rangeMin, rangeMax, reduction;
    double concentration; // of the addition solution, mg/dm3
};

constexpr Element kElementsOfExample[] = {
    {"Zn", "Цинк", -0.98, 0.030, 180.0, 95.0, -1.15, -0.82, -0.96, 10.0},
    {"Cd", "Кадмий", -0.62, 0.022, 55.0, 40.0, -0.74, -0.52, -0.61, 1.0},
    {"Pb", "Свинец", -0.43, 0.024, 90.0, 60.0, -0.52, -0.32, -0.42, 1.0},
    {"Cu", "Медь", -0.07, 0.035, 120.0, 70.0, -0.22, 0.05, -0.08, 5.0},
};

// A small fixed-seed generator so that the file is the same on every machine.
struct Noise {
    std::uint32_t state = 20240315u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (double(state >> 8) / double(1u << 24)) - 0.5;
    }
};

ProtocolRecord exampleProtocol() {
    ProtocolRecord r;
    r.methodNumber = "1"; // the multi-element method of the shipped library
    r.measurementDate = "15.03.2024";
    r.measurementTime = "10:42:17";
    r.sampleKind.assignUtf8("Жидкая");
    r.accumulationPotential = -1.4;
    r.accumulationTime = 60;
    r.acAmplitude = 10;
    r.sweepRate = 50;
    r.sweepAmplitude = 1.5;
    r.currentRange = 100;
    r.cleaningPotential = 0.1;
    r.cellSampleVolume = 10;
    r.sweepDirection = "[+]";
    r.totalSampleVolume = 10;
    r.initialAmount = 25;
    r.gain = 4;
    for (int e = 1; e <= 4; ++e) {
        const Element& el = kElementsOfExample[e - 1];
        r.elementSymbol(e) = el.symbol;
        r.elementLabel(e).assignUtf8(el.label);
        if (e > 1) r.extraSymbols[std::size_t(e - 2)] = el.symbol;
        r.rangeMin(e) = el.rangeMin;
        r.rangeMax(e) = el.rangeMax;
        r.reductionPotential(e) = el.reduction;
        r.additionConcentration(e) = el.concentration;
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(e, j) = 0.02;
    }
    r.commentLines[0].assignUtf8("Пример протокола: инверсионная вольтамперометрия,");
    r.commentLines[1].assignUtf8("цинк, кадмий, свинец и медь; проба и четыре добавки.");
    r.processingMode = 1;

    // Potentials as a measured run gives them: from the accumulation potential over the sweep
    // amplitude in 501 steps, rising for "[+]".
    Noise noise;
    const double step = r.sweepAmplitude / protocol::kPoints;
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        const int additions = k >= 3 ? k - 2 : 0;
        for (int i = 1; i <= protocol::kPoints; ++i) {
            const double e = r.accumulationPotential + (i - 1) * step;
            // Sloping background with the rise of hydrogen at the cathodic end and of mercury
            // dissolution at the anodic end.
            double c = 25.0 + 18.0 * (e - r.accumulationPotential) +
                       60.0 * std::exp((r.accumulationPotential - e) / 0.06) +
                       40.0 * std::exp((e - 0.15) / 0.03);
            for (const Element& el : kElementsOfExample) {
                // The background electrolyte carries a trace of each element.
                const double height = k == 1 ? 0.04 * el.sample : el.sample + additions * el.perAddition;
                const double x = (e - el.peak) / el.width;
                c += height * std::exp(-0.5 * x * x);
            }
            c += 0.6 * noise.next();
            r.potential(k, i) = e;
            r.current(k, i) = c;
        }
    }
    r.curveCount = protocol::kCurveKinds;
    return r;
}

int runMakeExample(const Args& input) {
    Args args = input;
    const bool force = takeFlag(args, "--force");
    if (args.size() != 1) return fail("usage: ketra-cli make-example OUT [--force]", 2);
    std::error_code ec;
    if (!force && std::filesystem::exists(std::filesystem::symlink_status(args[0], ec)))
        return fail(args[0] + " exists; pass --force to replace it");
    std::string error;
    if (!protocol::writeProtocolFile(args[0], exampleProtocol(), &error)) return fail(error);
    return 0;
}

CommandRegistrar reg("make-example", "make-example OUT [--force]  write the shipped example protocol (exm.dat)",
                     &runMakeExample);

} // namespace
} // namespace ketra::cli
