/*
 * Generates repeatable, awkward inputs for the differential tests from one 64-bit seed. A single
 * mt19937_64 feeds every helper, so the same seed and the same order of calls give the same
 * values. real() picks one of twelve families of doubles aimed at rounding, sign and exponent
 * edges. text() mixes high bytes, control characters and a small ASCII pool, and int32() favours
 * the extremes. record() fills a ProtocolRecord from these helpers in a fixed order, so adding or
 * moving one draw changes every value drawn after it.
 */
#pragma once
// Seeded generators of awkward values for the differential tests.
#include "protocol/ProtocolRecord.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace oracle {

class Gen {
public:
    explicit Gen(std::uint64_t seed) : m_rng(seed) {}

    std::uint64_t bits() { return m_rng(); }
    // Both bounds are inclusive, so uniform(0, 99) has exactly 100 outcomes.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // Half-open range: hi itself is never returned.
    double between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    // True for draws 0..percent-1, so chance(10) holds one time in ten, chance(0) never and
    // chance(100) always.
    bool chance(int percent) { return uniform(0, 99) < percent; }

    // Values that stress rounding, sign and width handling.
    double real() {
        // Twelve outcomes 0..11; 11 lands in the default branch.
        switch (uniform(0, 11)) {
        case 0: { // any bit pattern: NaN, infinities, subnormals included
            const std::uint64_t b = bits();
            double d;
            // Reinterprets the 64 random bits as a double, so any encoding can appear, including
            // NaN payloads and negative zero.
            std::memcpy(&d, &b, 8);
            return d;
        }
        case 1: { // dyadic values: exact ties at a few decimals
            // Numerator over a power of two is exact in binary, e.g. 1 / 2^4 = 0.0625, which is a
            // true tie when rounded to three decimals.
            const double v = static_cast<double>(uniform(-200000, 200000)) / std::ldexp(1.0, uniform(1, 14));
            return v;
        }
        case 2: // huge: 1e17..1e36 and around the switch to the scientific form
            // A mantissa in [1, 10) times 10^15..10^37 gives magnitudes from 1e15 to just under
            // 1e38, on both sides of the 1e36 point where fixed() switches to scientific form.
            return (chance(50) ? 1 : -1) * std::uniform_real_distribution<double>(1, 10)(m_rng) *
                   std::pow(10.0, uniform(15, 37));
        case 3: { // right below and above powers of ten
            const double p = std::pow(10.0, uniform(-20, 36));
            // Moving toward 0 gives the double just below the power of ten; moving toward 1e300
            // gives the one just above it.
            return (chance(50) ? 1 : -1) * std::nextafter(p, chance(50) ? 0.0 : 1e300);
        }
        case 4:
            return chance(50) ? 0.0 : -0.0;
        case 5: // a value that rounds to zero at three decimals, negative
            // The magnitude stays below 0.0005, so three-decimal rounding gives zero while the
            // sign bit is still set.
            return -std::uniform_real_distribution<double>(0, 0.0005)(m_rng);
        case 6: { // subnormals and the smallest normals
            // A 52-bit integer scaled by 2^(-1074+k), k in 0..60; with k = 0 every nonzero result
            // is subnormal.
            const double v = std::ldexp(static_cast<double>(bits() >> 12), -1074 + uniform(0, 60));
            return chance(50) ? v : -v;
        }
        case 7: { // x.xx5 written in decimal: the binary value decides the rounding
            // Example: a draw of 12 gives 125, divided by 10^2 gives 1.25; the nearest double to
            // such a decimal may lie on either side of the tie.
            const double v = (uniform(-999999, 999999) * 10 + 5) / std::pow(10.0, uniform(2, 8));
            return v;
        }
        case 8: { // 9.99...5 carrying into a new digit
            const int n = uniform(1, 16);
            // Example: 10^1 - 0.5 * 10^-2 = 9.995, which rounds at two decimals to 10.00 and gains
            // an integer digit.
            return std::pow(10.0, uniform(-5, 8)) - 0.5 * std::pow(10.0, -n);
        }
        case 9:
            return std::uniform_real_distribution<double>(-5000, 5000)(m_rng);
        case 10:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(m_rng);
        default:
            return std::uniform_real_distribution<double>(-2, 2)(m_rng);
        }
    }

    // Windows-1251 text: letters, blanks, bytes 0x80-0xFF.
    std::string text(std::size_t maxLen) {
        // The last index used is sizeof - 2, so the terminating NUL is never drawn.
        static const char kPool[] = "AZaz09 .-+[]Kk";
        std::string s;
        // The length may exceed maxLen by up to two, e.g. text(3) gives 0..5 characters, so
        // writers' truncation to the field width is exercised.
        const std::size_t n = static_cast<std::size_t>(uniform(0, static_cast<int>(maxLen) + 2));
        for (std::size_t i = 0; i < n; ++i) {
            // About 40% high bytes; of the rest, 2% are CR, LF or tab, which the protocol writer
            // turns into blanks or which split a line.
            if (chance(40))
                s += static_cast<char>(uniform(0x80, 0xFF));
            else if (chance(2))
                s += "\r\n\t"[uniform(0, 2)];
            else
                s += kPool[uniform(0, static_cast<int>(sizeof kPool) - 2)];
        }
        return s;
    }

    // A quarter each: INT32_MIN, INT32_MAX, a small value, or the low 32 bits of a random draw.
    std::int32_t int32() {
        switch (uniform(0, 3)) {
        case 0:
            return std::numeric_limits<std::int32_t>::min();
        case 1:
            return std::numeric_limits<std::int32_t>::max();
        case 2:
            return uniform(-1000, 1000);
        default:
            return static_cast<std::int32_t>(bits());
        }
    }

    ketra::protocol::ProtocolRecord record();

private:
    std::mt19937_64 m_rng;
};

inline ketra::protocol::ProtocolRecord Gen::record() {
    ketra::protocol::ProtocolRecord r;
    // The cast keeps the low eight bits of the 64-bit draw.
    r.status = static_cast<std::uint8_t>(bits());
    for (auto& b : r.headerBytes)
        b = static_cast<std::uint8_t>(bits());
    r.methodNumber = text(3);
    r.auxText7 = text(7);
    r.auxText3 = text(3);
    r.measurementDate = text(15);
    r.measurementTime = text(15);
    r.sampleKind = text(15);
    for (double* d : {&r.accumulationPotential, &r.accumulationTime, &r.acAmplitude, &r.sweepRate,
                      &r.sweepAmplitude, &r.currentRange, &r.cleaningPotential, &r.cellSampleVolume,
                      &r.totalSampleVolume, &r.initialAmount, &r.gain})
        *d = real();
    r.sweepDirection = text(3);
    // Element accessors are 1-based, while resultSymbols is a plain array indexed from 0, hence e
    // - 1.
    for (int e = 1; e <= 5; ++e) {
        r.elementSymbol(e) = text(2);
        r.elementLabel(e) = text(15);
        r.rangeMin(e) = real();
        r.rangeMax(e) = real();
        r.reductionPotential(e) = real();
        r.additionConcentration(e) = real();
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(e, j) = real();
        r.resultSymbols[e - 1] = text(2);
    }
    for (auto& s : r.extraSymbols)
        s = text(2);
    // Curves: mostly plain values, a share of awkward ones.
    for (int k = 1; k <= 6; ++k)
        for (int i = 1; i <= 501; ++i) {
            // One point in ten takes an awkward value; the rest stay in ordinary ranges, so most
            // curve lines read back as plain numbers.
            r.current(k, i) = chance(10) ? real() : std::uniform_real_distribution<double>(-99, 99)(m_rng);
            r.potential(k, i) = chance(10) ? real() : std::uniform_real_distribution<double>(-2, 2)(m_rng);
        }
    for (auto& c : r.commentLines)
        c = text(chance(20) ? 255 : 40);
    // Mostly a count of 0..6; one time in five any byte value, to test readers against
    // out-of-range counts.
    r.curveCount = static_cast<std::uint8_t>(chance(80) ? uniform(0, 6) : uniform(0, 255));
    for (auto* a : {&r.concByHeight, &r.concByArea, &r.addedConcentration, &r.netSignal, &r.errorByHeight,
                    &r.errorByArea, &r.fittedSignal, &r.tail})
        for (double& d : *a)
            d = real();
    for (auto& row : r.peakHeights)
        for (double& d : row)
            d = real();
    for (auto& row : r.peakAreas)
        for (double& d : row)
            d = real();
    for (auto& row : r.deltaConcentrations)
        for (double& d : row)
            d = real();
    for (auto* a : {&r.windowFirst, &r.windowLast, &r.windowCount})
        for (auto& v : *a)
            v = chance(50) ? uniform(0, 501) : int32();
    for (auto& v : r.auxLongs)
        v = int32();
    r.auxByte = static_cast<std::uint8_t>(bits());
    // Mostly 0..6, which covers the valid elements 1..5 and the values just outside them.
    r.currentElement = static_cast<std::uint8_t>(chance(70) ? uniform(0, 6) : uniform(0, 255));
    r.processingMode = static_cast<std::uint8_t>(chance(70) ? uniform(0, 3) : uniform(0, 255));
    return r;
}

} // namespace oracle
