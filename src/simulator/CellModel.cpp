/*
 * Holds the table of element stripping lines, the thread-safe solution model SimCell and
 * simulateSweep, which turns a measurement's parameters and a cell's concentrations into a curve
 * of potential and instrument units. SimCell keeps each element's amount (concentration times
 * volume) plus the total volume, so dilution by additions follows by division. simulateSweep looks
 * each element up in the same table, builds one sech² peak per deposited element over a residual
 * current, adds seeded noise and clips to the amplifier's range.
 */
#include "simulator/AnalyserSimulator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

namespace ketra::simulator {

namespace {

// Compares byte by byte with tolower, so "zn" matches "Zn"; a different length never matches.
bool sameSymbol(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Stripping potentials vs Ag/AgCl with the half-width (FWHM) of each peak and its sensitivity.
// Sensitivities put a sample of a few hundredths of mg/dm3 accumulated for a minute at a few
// hundred instrument units on range 1000, gain 1.
const std::vector<ElementLine> kLines = {
    {"Zn", -1.00, 70, 40},  {"Cd", -0.70, 55, 200}, {"Pb", -0.50, 55, 150}, {"Cu", -0.05, 80, 50},
    {"Hg", 0.32, 90, 60},   {"As", 0.03, 80, 80},   {"Bi", -0.20, 60, 100}, {"Sn", -0.55, 60, 80},
    {"Tl", -0.60, 60, 90},  {"Sb", -0.25, 65, 70},  {"In", -0.62, 55, 120}, {"Ni", -0.95, 70, 60},
    {"Co", -1.10, 70, 60},  {"Se", 0.35, 80, 50},   {"Mn", -1.45, 80, 30},  {"Fe", -0.30, 90, 20},
};

// sech^2 with its full width at half maximum: sech^2(x) = 1/2 at x = acosh(sqrt 2).
constexpr double kSech2HalfWidth = 2 * 0.881373587019543;

} // namespace

const std::vector<ElementLine>& elementLines()
{
    return kLines;
}

const ElementLine* findElementLine(std::string_view symbol)
{
    // Linear search. The pointer is into a static table, so it stays valid for the whole program.
    for (const ElementLine& line : kLines)
        if (sameSymbol(line.symbol, symbol))
            return &line;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

SimCell::SimCell() : m_volume(10.0) {}

void SimCell::setElectrolyte(double volume)
{
    std::lock_guard lock(m_mutex);
    m_amounts.clear();
    // A zero or negative volume falls back to 10 cm3, so the later divisions by m_volume never
    // divide by zero.
    m_volume = volume > 0 ? volume : 10.0;
}

void SimCell::addSample(const std::map<std::string, double>& concentrationsInCell, double volume)
{
    std::lock_guard lock(m_mutex);
    if (volume > 0)
        m_volume += volume;
    // The volume grows first, then each named element's amount is replaced by c times the new
    // volume. The given concentrations therefore hold in the cell afterwards, while unnamed
    // elements are diluted. Example: 10 cm3 and {Zn:0.05} give an amount of 0.5.
    for (const auto& [element, c] : concentrationsInCell)
        m_amounts[element] = std::max(0.0, c) * m_volume;
}

void SimCell::addStandard(const std::string& element, double concentration, double volume)
{
    if (volume <= 0)
        return;
    std::lock_guard lock(m_mutex);
    // A 0.02 cm3 addition of 1 mg/dm3 to Zn amount 0.5 in 10 cm3 gives 0.52/10.02 ≈ 0.0519 mg/dm3.
    m_amounts[element] += std::max(0.0, concentration) * volume;
    m_volume += volume;
}

void SimCell::addStandard(const std::map<std::string, double>& concentrations, double volume)
{
    if (volume <= 0)
        return;
    std::lock_guard lock(m_mutex);
    for (const auto& [element, c] : concentrations)
        m_amounts[element] += std::max(0.0, c) * volume;
    m_volume += volume;
}

double SimCell::volume() const
{
    std::lock_guard lock(m_mutex);
    return m_volume;
}

double SimCell::concentration(const std::string& element) const
{
    std::lock_guard lock(m_mutex);
    // Names are matched ignoring case, and the first match in map order wins.
    for (const auto& [name, amount] : m_amounts)
        if (sameSymbol(name, element))
            return amount / m_volume;
    return 0.0;
}

std::map<std::string, double> SimCell::concentrations() const
{
    std::lock_guard lock(m_mutex);
    std::map<std::string, double> out;
    for (const auto& [name, amount] : m_amounts)
        out[name] = amount / m_volume;
    return out;
}

bool SimCell::knowsElement(const std::string& element) const
{
    return findElementLine(element) != nullptr;
}

SimCell& defaultCell()
{
    // A function-local static, so it is built once on first use, even when threads race to reach
    // it.
    static SimCell cell;
    return cell;
}

// ---------------------------------------------------------------------------------------------

std::vector<std::array<double, 2>> simulateSweep(const SimMeasurement& m,
                                                 const std::map<std::string, double>& cell,
                                                 std::uint32_t seed, double noise)
{
    constexpr double kRecordSeconds = 21 * 10 / 9600.0; // one point record at 9600 baud
    constexpr int kMaxPoints = 4000;
    const double amplitude = std::fabs(m.endMv - m.startMv);
    const double rate = std::fabs(m.rateMvS);
    const double direction = m.rateMvS < 0 ? -1.0 : 1.0;

    int count = 1;
    if (rate > 0 && amplitude > 0) {
        const double sweepSeconds = amplitude / rate;
        // One point per record time. Example: 1000 mV at 100 mV/s lasts 10 s, 10/0.021875 gives
        // 457, plus 1 makes 458 points about 2.19 mV apart. A zero rate or amplitude leaves a
        // single point at startMv.
        count = std::clamp(static_cast<int>(sweepSeconds / kRecordSeconds) + 1, 2, kMaxPoints);
    }
    const double step = count > 1 ? amplitude / (count - 1) : 0.0;

    const int range = m.range > 0 ? m.range : 1000;
    const int gain = m.gain > 0 ? m.gain : 1;
    // On range 1000 and gain 1 each current unit gives 2 instrument units; higher gain or a lower
    // range scales this up.
    const double unitsPerCurrent = 2000.0 * gain / range;
    const double rateFactor = rate > 0 ? rate / 100.0 : 0.0;
    const double startV = m.startMv / 1000.0;

    struct Peak {
        double centreV, width, height;
    };
    std::vector<Peak> peaks;
    for (const auto& [element, c] : cell) {
        const ElementLine* line = findElementLine(element);
        if (!line || c <= 0)
            continue;
        // Only a metal deposited at the accumulation potential strips off again.
        const bool deposited = direction > 0 ? startV < line->potentialV - 0.05 : startV > line->potentialV + 0.05;
        if (!deposited)
            continue;
        // Dividing the FWHM by kSech2HalfWidth makes sech² halve at ±FWHM/2. Example: Cd's 55 mV
        // gives a width of about 0.0312 V. Its height, 200 × 0.02 mg/dm3 × 60 s at 100 mV/s, is
        // 240, which is 480 units on range 1000.
        peaks.push_back({line->potentialV, line->halfWidthMv / 1000.0 / kSech2HalfWidth,
                         line->sensitivity * c * m.accumulationS * rateFactor});
    }

    std::mt19937 rng(seed);
    // Unit deviates scaled by hand: a distribution may not be given a deviation of 0 (noise=0).
    std::normal_distribution<double> gauss(0.0, 1.0);
    const double sigma = 0.6 * noise;
    std::vector<std::array<double, 2>> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double eMv = m.startMv + direction * step * i;
        const double e = eMv / 1000.0;
        // Residual current: a gentle slope, the charging current of the sweep and the rise of the
        // electrolyte's own oxidation at the anodic end.
        double current = 12.0 + 6.0 * (e - startV) * direction + 0.04 * rate * direction;
        // The exponent is capped at 30 so exp cannot overflow at very anodic potentials. The term
        // adds 25 at 0.70 V.
        current += 25.0 * std::exp(std::min((e - 0.70) / 0.06, 30.0));
        for (const Peak& p : peaks) {
            const double s = 1.0 / std::cosh((e - p.centreV) / p.width);
            current += p.height * s * s;
        }
        double units = current * unitsPerCurrent + gauss(rng) * sigma;
        // The overload check must come first: above 8192 the value becomes 9999. Between 2047 and
        // 8192 it is capped at 4095, and below -2048 it is held at -2048.
        if (units > 4 * 2048.0)
            units = 9999; // overload: the amplifier is driven far beyond its range
        else if (units > 2047)
            units = std::min(units, 4095.0); // saturated
        else if (units < -2048)
            units = -2048;
        points.push_back({std::round(eMv), std::round(units)});
    }
    return points;
}

} // namespace ketra::simulator
