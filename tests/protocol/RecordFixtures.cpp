/*
 * Builds reproducible ProtocolRecords for the protocol tests and splits CR LF text into lines. A
 * Gen holds one mt19937 seeded by the caller, and generatedRecord draws every field from it in a
 * fixed order. The same seed therefore gives the same record, and inserting a draw shifts every
 * later value. Numbers come from a decimal grid or as 15-digit values, texts are random bytes from
 * 32 to 255, and integers span the whole int32 range.
 */
#include "RecordFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace ketra::protocol::fixtures {

namespace {

struct Gen {
    std::mt19937 rng;
    // Draws inclusively from lo to hi; each call builds a fresh distribution over the shared
    // engine.
    long long between(long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(rng);
    }
    // k / 10^decimals, as the nearest double to that decimal (which is what reading gives back).
    double grid(long long maxUnits, int decimals) {
        const long long k = between(-maxUnits, maxUnits);
        char buf[64];
        // For example, k = -12345 with 3 decimals gives "-12345E-3", which strtod reads as the
        // double nearest -12.345.
        std::snprintf(buf, sizeof buf, "%lldE-%d", k, decimals);
        return std::strtod(buf, nullptr);
    }
    // 15 significant digits with a random exponent.
    double significant15() {
        char buf[64];
        // The number is a sign, a leading digit of 1 to 9 and 14 zero-padded fraction digits, for
        // example "-3.00000000000042E7", so it always has exactly 15 significant digits.
        std::snprintf(buf, sizeof buf, "%s%lld.%014lldE%d", between(0, 1) ? "-" : "", between(1, 9),
                      between(0, 99999999999999LL), int(between(-30, 30)));
        return std::strtod(buf, nullptr);
    }
    // Windows-1251 text without control characters.
    std::string text(std::size_t minLen, std::size_t maxLen) {
        // The length is drawn first, then each byte from 32 to 255, so no byte below the space
        // appears.
        std::string s(std::size_t(between(static_cast<long long>(minLen), static_cast<long long>(maxLen))),
                      ' ');
        for (char& c : s)
            c = static_cast<char>(between(32, 255));
        return s;
    }
    std::uint8_t byte() { return static_cast<std::uint8_t>(between(0, 255)); }
    // between spans both ends of int32, so INT32_MIN and INT32_MAX can both occur.
    std::int32_t i32() { return static_cast<std::int32_t>(between(INT32_MIN, INT32_MAX)); }
};

} // namespace

ProtocolRecord generatedRecord(std::uint32_t seed) {
    Gen g{std::mt19937(seed)};
    ProtocolRecord r;
    r.status = g.byte();
    for (auto& b : r.headerBytes)
        b = g.byte();
    r.methodNumber = g.text(0, 3);
    r.auxText7 = g.text(0, 7);
    r.auxText3 = g.text(0, 3);
    r.filePath = g.text(0, 255);
    r.measurementDate = g.text(0, 15);
    r.measurementTime = g.text(0, 15);
    r.sampleKind = g.text(0, 15);
    // All scalar run parameters share one grid: up to ±9999.999 in steps of 0.001.
    for (double* v :
         {&r.accumulationPotential, &r.accumulationTime, &r.acAmplitude, &r.sweepRate, &r.sweepAmplitude,
          &r.currentRange, &r.cleaningPotential, &r.cellSampleVolume, &r.totalSampleVolume, &r.initialAmount})
        *v = g.grid(9999999, 3);
    // sweepDirection and the symbol texts are drawn at their full widths of 3 and 2 characters.
    r.sweepDirection = g.text(3, 3);
    for (auto& s : r.elementSymbols)
        s = g.text(2, 2);
    for (auto& s : r.elementLabels)
        s = g.text(12, 15);
    for (auto& s : r.extraSymbols)
        s = g.text(2, 2);
    for (auto& e : r.elementRanges) {
        e.rangeMin = g.significant15();
        e.rangeMax = g.significant15();
        e.reductionPotential = g.significant15();
    }
    for (auto& a : r.additions) {
        a.additionConcentration = g.significant15();
        for (double& v : a.additionVolume)
            v = g.significant15();
    }
    r.gain = g.significant15();
    for (auto& c : r.curves) {
        for (double& v : c.potential)
            v = g.grid(2000000, 3);
        for (double& v : c.current)
            v = g.grid(2048000, 3);
    }
    for (auto& s : r.commentLines)
        s = g.text(0, 255);
    r.curveCount = g.byte();
    for (auto& s : r.resultSymbols)
        s = g.text(0, 2);
    for (auto* arr : {&r.concByHeight, &r.concByArea, &r.addedConcentration})
        for (double& v : *arr)
            v = g.grid(999999999, 6);
    for (auto* arr : {&r.netSignal, &r.errorByHeight, &r.errorByArea})
        for (double& v : *arr)
            v = g.grid(999999, 3);
    for (auto& e : r.peakHeights)
        for (double& v : e)
            v = g.grid(999999, 3);
    for (auto& e : r.peakAreas)
        for (double& v : e)
            v = g.grid(999999, 3);
    for (auto* arr : {&r.windowFirst, &r.windowLast, &r.windowCount})
        for (auto& v : *arr)
            v = g.i32();
    r.auxByte = g.byte();
    // processingMode is only 1 or 2, the stored values that effectiveProcessingMode returns
    // unchanged.
    r.currentElement = static_cast<std::uint8_t>(g.between(0, 6));
    r.processingMode = static_cast<std::uint8_t>(g.between(1, 2));
    for (auto& v : r.auxLongs)
        v = g.i32();
    for (auto& e : r.deltaConcentrations)
        for (double& v : e)
            v = g.grid(99999999, 4);
    for (double& v : r.fittedSignal)
        v = g.grid(99999999, 4);
    // tail is filled even though toImage does not write it.
    for (double& v : r.tail)
        v = g.significant15();
    return r;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop stops once start reaches the end, so a final CR LF opens no new line and an empty
    // text gives no lines; a lone CR or LF stays inside its line, and "a\r\nb" gives "a" and "b".
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace ketra::protocol::fixtures
