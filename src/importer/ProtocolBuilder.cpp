/*
 * Turns parsed curve files and the user's choices into one protocol record, and parses the text
 * forms of those choices (kinds, elements with ranges, standard concentrations). buildProtocol
 * first checks which curves form which kind, then fills the elements through applyElements. It
 * then picks one power of ten for all currents and averages each kind's replicates point by point.
 * Next it puts every kind on one potential grid, resampling to whole millivolts when needed, and
 * checks each element's range against the sweep. Last it writes warnings, points, a flat
 * background when none was measured, the measurement parameters and the comment lines. The steps
 * run in that order because each relies on the one before: the exponent scales the currents that
 * are averaged, and the range check uses the final grid.
 */
#include "importer/ProtocolBuilder.h"

#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "importer/ShownText.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "processing/ClippedPeaks.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ketra::importer {

using processing::kFullScaleCurrent;

// The widest potential a curve may hold, volts.
constexpr double kMaxPotential = 100;

namespace {

// Keeps every piece, empty ones included: "a,,b" gives "a", "", "b", and empty text gives one
// empty piece. The views point into `text`, so its buffer must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = text.find(sep, pos);
        out.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return out;
}

// Strips only spaces and tabs; other whitespace such as line breaks stays.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The kinds as the protocol names them, for the messages in the interface's language.
[[maybe_unused]] constexpr const char* kKindNames[] = {KETRA_TRANSLATE_NOOP("ProtocolBuilder", "Фон"),
                                                       KETRA_TRANSLATE_NOOP("ProtocolBuilder", "Проба"),
                                                       KETRA_TRANSLATE_NOOP("ProtocolBuilder", "Добавка №1"),
                                                       KETRA_TRANSLATE_NOOP("ProtocolBuilder", "Добавка №2"),
                                                       KETRA_TRANSLATE_NOOP("ProtocolBuilder", "Добавка №3"),
                                                       KETRA_TRANSLATE_NOOP("ProtocolBuilder", "Добавка №4")};

// The name of a kind in quotes: Russian for the protocol's comment, in the interface's language when
// `shown`.
std::string kindTitle(int kind, bool shown = false) {
    // curveKindName gives literals: each ends in its NUL.
    return "«" + shownOrSource(shown, "ProtocolBuilder", protocol::curveKindName(kind).data()) + "»";
}
// The interface-language form, for messages returned to the user rather than written into the
// protocol.
std::string shownKind(int kind) {
    return kindTitle(kind, true);
}

std::string fixed(double v, int decimals) { return common::formatFixed(v, 0, decimals); }

} // namespace

// Reads text such as "sample=1+2, add1=3" into an array indexed by kind minus one: background or
// blank is 1, sample 2, add1 to add4 are 3 to 6. Empty items are skipped, so empty text succeeds
// with every kind empty. On failure the reason goes to `error` when it is non-null.
std::optional<KindCurves> parseKinds(std::string_view text, std::string* error) {
    KindCurves kinds;
    auto fail = [&](std::string why) -> std::optional<KindCurves> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Curve numbers already given, across all kinds, so that one curve cannot serve two kinds.
    std::set<int> seen;
    for (std::string_view item : split(text, ',')) {
        item = trim(item);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return fail("\"" + std::string(item) + "\" is not KIND=CURVES (e.g. sample=1+2+3)");
        const std::string_view name = trim(item.substr(0, eq));
        int kind = 0;
        // A name maps to its kind here, and 0 means unknown: "add3" gives 3 + ('3' - '1') = 5.
        if (name == "background" || name == "blank") kind = 1;
        else if (name == "sample") kind = 2;
        else if (name.size() == 4 && name.starts_with("add") && name[3] >= '1' && name[3] <= '4') kind = 3 + (name[3] - '1');
        if (kind == 0)
            return fail("unknown kind \"" + std::string(name) + "\" (background, sample, add1 ... add4)");
        // An accepted item always adds at least one curve, because an empty number list fails
        // below, so a non-empty slot means the kind was named before.
        if (!kinds[kind - 1].empty()) return fail("kind \"" + std::string(name) + "\" is given twice");
        for (std::string_view number : split(item.substr(eq + 1), '+')) {
            number = trim(number);
            int n = 0;
            // The six-digit cap keeps std::stoi inside int range; leading zeros pass ("007" is 7)
            // and 0 fails the "from 1" rule.
            if (number.empty() || number.size() > 6 ||
                !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                (n = std::stoi(std::string(number))) < 1)
                return fail("\"" + std::string(number) + "\" is not a curve number (from 1)");
            if (!seen.insert(n).second) return fail("curve " + std::to_string(n) + " is given to two kinds");
            kinds[kind - 1].push_back(n);
        }
    }
    return kinds;
}

// Needs exactly three colon-separated parts with both bounds parsing. The bounds are put in order,
// so "Cd:-0.5:-0.8" gives the same range as "Cd:-0.8:-0.5". The symbol is only checked for being
// non-empty here; applyElements looks it up and rejects equal bounds.
std::optional<NamedElement> parseNamedElement(std::string_view text, std::string* error) {
    const auto parts = split(text, ':');
    const auto a = parts.size() == 3 ? common::parseTypedNumber(trim(parts[1])) : std::nullopt;
    const auto b = parts.size() == 3 ? common::parseTypedNumber(trim(parts[2])) : std::nullopt;
    if (!a || !b || trim(parts[0]).empty()) {
        if (error) *error = "\"" + std::string(text) + "\" is not SYMBOL:DMIN:DMAX (volts, e.g. Cd:-0.8:-0.5)";
        return std::nullopt;
    }
    return NamedElement{std::string(trim(parts[0])), std::min(*a, *b), std::max(*a, *b)};
}

// Takes "C" or "SYMBOL=C". Without '=' the symbol stays empty, and applyElements then gives the
// concentration to every element. "=5" fails because an '=' demands a symbol, and C must be above
// 0.
std::optional<StandardConcentration> parseStandard(std::string_view text, std::string* error) {
    const std::size_t eq = text.find('=');
    StandardConcentration s;
    std::string_view value = text;
    if (eq != std::string_view::npos) {
        s.symbol = std::string(trim(text.substr(0, eq)));
        value = text.substr(eq + 1);
    }
    const auto c = common::parseTypedNumber(trim(value));
    if (!c || *c <= 0 || (eq != std::string_view::npos && s.symbol.empty())) {
        if (error) *error = "\"" + std::string(text) + "\" is not a concentration C or SYMBOL=C (above 0)";
        return std::nullopt;
    }
    s.concentration = *c;
    return s;
}

// Numbers curves across files in file order, so curve n (counted from 1) is out[n - 1]. The
// pointers point into `files` and stay usable only while those vectors are unchanged.
std::vector<const Curve*> numberedCurves(const std::vector<CurveFile>& files) {
    std::vector<const Curve*> out;
    for (const auto& f : files)
        for (const auto& c : f.curves) out.push_back(&c);
    return out;
}

namespace {

// One curve as the importer works on it: three parallel vectors of equal length, one entry per
// point.
struct Working {
    std::vector<double> potential; // volts
    std::vector<double> current;   // relative units
    // Holds 0 or 1 per point.
    std::vector<char> overloaded;  // the instrument flagged the reading as overloaded
};

// +1 rising, -1 falling; 0 (and the 0-based point where it turns) when the potentials do not run
// one way.
int direction(const std::vector<double>& p, std::size_t& turn) {
    // Reads p[1], so at least two points are needed. The first step sets the expected direction,
    // and any later step that is flat or reversed counts as a turn. For example 0.1, 0.2, 0.15
    // gives direction +1, then turn = 2. Equal first potentials give -1 and then fail at i = 1
    // with turn 1.
    const int dir = p[1] > p[0] ? 1 : -1;
    for (std::size_t i = 1; i < p.size(); ++i)
        if ((p[i] - p[i - 1]) * dir <= 0) {
            turn = i;
            return 0;
        }
    return dir;
}

// The current of `w` at potential `at` by linear interpolation, and whether a reading it leans on
// is an overloaded one (an interpolated value between a clipped reading and a good one is no
// better than the clipped one).
std::pair<double, bool> interpolate(const Working& w, double at) {
    // Walks to the first point `hi` that reaches `at` in the sweep's direction and blends it with
    // the one before. For x = 0, 0.01, 0.02 and at = 0.015, hi = 2, lo = 1, t = 0.5, giving the
    // current midway between them. Clamping t gives potentials outside the curve its end value.
    const auto& x = w.potential;
    const bool rising = x.back() > x.front();
    std::size_t hi = 1;
    while (hi + 1 < x.size() && (rising ? x[hi] < at : x[hi] > at)) ++hi;
    const std::size_t lo = hi - 1;
    const double span = x[hi] - x[lo];
    const double t = span == 0 ? 0 : std::clamp((at - x[lo]) / span, 0.0, 1.0);
    // At t = 0 only the `lo` reading is used and at t = 1 only `hi`, so only a reading that
    // actually contributes can mark the result overloaded.
    const bool over = (t < 1 && w.overloaded[lo]) || (t > 0 && w.overloaded[hi]);
    return {w.current[lo] + t * (w.current[hi] - w.current[lo]), over};
}

// A potential grid: its first and last potential (volts) and its number of points.
struct Grid {
    double first = 0;
    double last = 0;
    std::size_t count = 0;
    // Absolute spacing in volts, for either sweep direction: first -1, last 0 and 501 points give
    // 0.002 V; a grid of one point or none has step 0.
    double step() const { return count > 1 ? std::fabs(last - first) / double(count - 1) : 0; }
};

// Volts to millivolts with one decimal, for messages.
std::string mv(double volts) { return common::formatFixed(volts * 1000, 0, 1); }

// With `shown` the text is in the interface language, otherwise it is the Russian source for the
// protocol's comment.
std::string gridText(const Grid& g, bool shown = false) {
    return fillArgs(
        shownOrSource(shown, "ProtocolBuilder",
                      KETRA_TRANSLATE_NOOP("ProtocolBuilder", "от %1 до %2 мВ, %3 точек, шаг %4 мВ")),
        {mv(g.first), mv(g.last), std::to_string(g.count), common::formatFixed(g.step() * 1000, 0, 2)});
}

// Two curves on one grid: as many points, each within a quarter step of the other's.
bool sameGrid(const Working& a, const Working& b) {
    // The tolerance is a quarter of `a`'s mean step: with a 2 mV step, points may differ by up to
    // 0.5 mV.
    if (a.potential.size() != b.potential.size()) return false;
    const double step = std::fabs(a.potential.back() - a.potential.front()) / double(a.potential.size() - 1);
    for (std::size_t j = 0; j < a.potential.size(); ++j)
        if (std::fabs(a.potential[j] - b.potential[j]) > step / 4) return false;
    return true;
}

// The protocol stores potentials to the millivolt: a curve whose neighbouring potentials round to
// the same millivolt would be stored as a staircase of zero steps.
bool zeroStepsAtOneMillivolt(const std::vector<double>& p) {
    // For example 0.1002 V and 0.1004 V both round to 100 mV, which makes the curve need
    // resampling.
    for (std::size_t j = 1; j < p.size(); ++j)
        if (std::llround(p[j] * 1000) == std::llround(p[j - 1] * 1000)) return true;
    return false;
}

// A grid of whole millivolts inside [lo, hi] (volts) in the sweep's direction: the step a whole
// number of millivolts, at least `minStep` and wide enough for the protocol's 501 points.
std::vector<double> wholeMillivoltGrid(double lo, double hi, double minStepMv, int dir) {
    // The 1e-6 slack keeps a bound such as -0.8 V, stored slightly off, at -800 mV instead of
    // moving it one millivolt inward.
    const long long a = static_cast<long long>(std::ceil(lo * 1000 - 1e-6));
    const long long b = static_cast<long long>(std::floor(hi * 1000 + 1e-6));
    // The step is never finer than the curves' own step rounded up to whole millivolts, and never
    // below 1 mV.
    long long step = std::max<long long>(1, static_cast<long long>(std::ceil(minStepMv - 1e-6)));
    // A rounded-up division that keeps the point count within kPoints: with kPoints of 501, a 1000
    // mV span gives (1000 + 499) / 500 = 2 mV and 501 points.
    if (b > a) step = std::max(step, (b - a + protocol::kPoints - 2) / (protocol::kPoints - 1));
    std::vector<double> out;
    // The result is empty when no whole millivolt lies inside the range; callers reject grids
    // under three points.
    if (b <= a) return out;
    // The last point falls short of `b` when the step does not divide the span.
    for (long long v = a; v <= b; v += step) out.push_back(double(v) / 1000);
    // A falling sweep gets its grid reversed, so that every resampled curve keeps its own
    // direction.
    if (dir < 0) std::reverse(out.begin(), out.end());
    return out;
}

// Each grid point is interpolated from `w`, and it keeps the overload mark of any reading it leans
// on.
Working resample(const Working& w, const std::vector<double>& grid) {
    Working out;
    for (const double at : grid) {
        const auto [value, over] = interpolate(w, at);
        out.potential.push_back(at);
        out.current.push_back(value);
        out.overloaded.push_back(over ? 1 : 0);
    }
    return out;
}

// Elements and additions data into `r`: the number of element slots in use, 0 (and `error`) when
// the elements cannot be had.
int applyElements(const ImportRequest& req, protocol::ProtocolRecord& r, std::string& error) {
    // Any failure sets `error` and returns 0. A record whose slots hold no symbol also returns 0,
    // and callers treat that as failure too.
    auto failed = [&](std::string why) {
        error = std::move(why);
        return 0;
    };

    // Elements.
    if (!req.methodNumber.empty() && !req.elements.empty())
        return failed(common::trText("ProtocolBuilder",
                                     "элементы берутся либо из методики, либо из списка, но не из обоих"));
    // A method fills the record's elements and parameters itself. The defaults set on the list
    // path below then do not apply.
    if (!req.methodNumber.empty()) {
        if (!methods::ApplyMethodToProtocol(req.programDir, req.methodNumber, r, &error))
            return failed(
                fillArgs(common::trText("ProtocolBuilder", "методика №%1: %2"), {req.methodNumber, error}));
    } else {
        if (req.elements.empty())
            return failed(
                common::trText("ProtocolBuilder", "не указаны ни методика, ни элементы с диапазонами"));
        if (req.elements.size() > std::size_t(protocol::kElements))
            return failed(common::trText("ProtocolBuilder", "элементов больше пяти"));
        // Each listed element takes slot i + 1 in the given order; its symbol and name come from
        // the element table, not from the user's spelling.
        for (std::size_t i = 0; i < req.elements.size(); ++i) {
            const NamedElement& entry = req.elements[i];
            const auto pos = methods::findElement(methods::upperFirst(methods::removeBlanks(entry.symbol)));
            if (!pos)
                return failed(
                    fillArgs(common::trText("ProtocolBuilder", "элемента «%1» нет в таблице элементов"),
                             {entry.symbol}));
            if (entry.rangeMin == entry.rangeMax)
                return failed(
                    fillArgs(common::trText("ProtocolBuilder",
                                            "диапазон элемента «%1» пуст: нижняя граница равна верхней"),
                             {entry.symbol}));
            const int e = int(i) + 1;
            r.elementSymbol(e) = methods::elementAt(*pos).symbol;
            r.elementLabel(e) = methods::removeBlanks(methods::elementAt(*pos).name);
            // extraSymbols holds the second element onward, so slot e goes to index e - 2.
            if (e > 1) r.extraSymbols[std::size_t(e - 2)] = methods::elementAt(*pos).symbol;
            r.rangeMin(e) = entry.rangeMin;
            r.rangeMax(e) = entry.rangeMax;
            // The middle of the range: Cd from -0.8 to -0.5 V gives -0.65 V.
            r.reductionPotential(e) = (entry.rangeMin + entry.rangeMax) / 2;
        }
        // Defaults for a protocol built without a method; the request's own values below override
        // the volumes and amount.
        r.sampleKind.assignUtf8("Жидкая");
        r.totalSampleVolume = 1.0;
        r.initialAmount = 1.0;
        r.gain = 1.0;
        r.currentRange = 1000;
    }
    // The highest slot holding a non-blank symbol. On the list path this equals the number of
    // listed elements.
    int elementCount = 0;
    for (int e = 1; e <= protocol::kElements; ++e)
        if (!methods::removeBlanks(r.elementSymbol(e).view()).empty()) elementCount = e;

    // The additions data, as the additions table holds it.
    for (const StandardConcentration& s : req.standards) {
        bool found = false;
        for (int e = 1; e <= elementCount; ++e) {
            if (!s.symbol.empty() && !common::cp1251EqualsNoCase(methods::removeBlanks(r.elementSymbol(e).view()),
                                                                  common::utf8ToCp1251(s.symbol)))
                continue;
            r.additionConcentration(e) = s.concentration;
            found = true;
        }
        if (!found)
            return failed(
                fillArgs(common::trText("ProtocolBuilder", "элемента «%1» нет среди элементов протокола"),
                         {s.symbol}));
    }
    // The request's four addition volumes go to every element slot alike.
    if (req.volumes)
        for (int e = 1; e <= protocol::kElements; ++e)
            for (int j = 1; j <= 4; ++j) r.additionVolume(e, j) = (*req.volumes)[std::size_t(j - 1)];
    if (req.additionsTable) r.additions = *req.additionsTable;
    if (req.cellVolume) r.cellSampleVolume = *req.cellVolume;
    if (req.totalVolume) r.totalSampleVolume = *req.totalVolume;
    if (req.sampleAmount) r.initialAmount = *req.sampleAmount;
    if (req.sampleKind != "Жидкая" && req.sampleKind != "Сухая")
        return failed(
            fillArgs(common::trText("ProtocolBuilder", "вид пробы — «Жидкая» или «Сухая», а не «%1»"),
                     {req.sampleKind}));
    r.sampleKind.assignUtf8(req.sampleKind);
    return elementCount;
}

} // namespace

// Runs only the element step on a fresh record, without any curves.
std::optional<protocol::ProtocolRecord> elementsRecord(const ImportRequest& request, std::string* error) {
    protocol::ProtocolRecord r;
    std::string why;
    if (applyElements(request, r, why) == 0) {
        if (error) *error = why;
        return std::nullopt;
    }
    return r;
}

// Validation steps return through `fail`, which drops the record. The record moves into the result
// only at the very end, so a failed build never carries a half-filled record.
BuildResult buildProtocol(const std::vector<CurveFile>& files, const ImportRequest& req) {
    BuildResult out;
    auto fail = [&](std::string why) {
        out.record.reset();
        out.error = std::move(why);
        return std::move(out);
    };
    const auto curves = numberedCurves(files);
    const auto& kinds = req.kinds;

    // Which kinds, and which curves.
    if (kinds[1].empty()) return fail(common::trText("ProtocolBuilder", "не указано, какие кривые — проба"));
    // Additions must come in order: add2 without add1 fails. lastKind is the highest kind with
    // curves, and it sets how many curves the protocol holds.
    int lastKind = 2;
    for (int k = 3; k <= protocol::kCurveKinds; ++k) {
        if (kinds[k - 1].empty()) continue;
        if (kinds[k - 2].empty())
            return fail(fillArgs(common::trText("ProtocolBuilder",
                                                "есть кривые %1, но нет кривых %2: добавки идут по порядку"),
                                 {shownKind(k), shownKind(k - 1)}));
        lastKind = k;
    }
    // Curve numbers are checked against the total across all files, as numberedCurves counts them.
    for (const auto& list : kinds)
        for (int n : list)
            if (n < 1 || n > int(curves.size()))
                return fail(fillArgs(common::trText("ProtocolBuilder", "кривой №%1 нет: в файлах %2 кривых"),
                                     {std::to_string(n), std::to_string(curves.size())}));

    auto record = std::make_unique<protocol::ProtocolRecord>();
    protocol::ProtocolRecord& r = *record;
    std::string error;
    const int elementCount = applyElements(req, r, error);
    if (elementCount == 0) return fail(error);
    // Additions need the cell volume, each element's standard concentration and a volume for each
    // addition used: lastKind 4 means additions 1 and 2 are checked.
    if (lastKind >= 3) {
        if (!(r.cellSampleVolume > 0))
            return fail(common::trText("ProtocolBuilder", "не задан объём пробы в ячейке"));
        for (int e = 1; e <= elementCount; ++e) {
            const std::string symbol = r.elementSymbol(e).utf8();
            if (!(r.additionConcentration(e) > 0))
                return fail(fillArgs(
                    common::trText("ProtocolBuilder", "не задана концентрация стандарта добавок для %1"),
                    {symbol}));
            for (int j = 1; j <= lastKind - 2; ++j)
                if (!(r.additionVolume(e, j) > 0))
                    return fail(
                        fillArgs(common::trText("ProtocolBuilder", "не задан объём добавки №%1 для %2"),
                                 {std::to_string(j), symbol}));
        }
    }

    // The power of ten: the highest current of all curves used, in amperes, brought below the top.
    // Overloaded readings are left out: their value is a bound, and they go to the top of the scale.
    double highest = 0;
    // The largest magnitude over every chosen curve, in amperes, so that all kinds share one
    // exponent.
    for (const auto& list : kinds)
        for (int n : list) {
            const Curve& c = *curves[std::size_t(n - 1)];
            for (std::size_t j = 0; j < c.current.size(); ++j)
                if (c.flag(j) != ReadingFlag::Overload) highest = std::max(highest, std::fabs(c.current[j].scaled(0)));
        }
    if (!(highest > 0) || !std::isfinite(highest))
        return fail(
            common::trText("ProtocolBuilder", "все токи выбранных кривых равны нулю или с перегрузкой"));
    // A first guess puts the top near three digits: 3.2e-6 A gives log10 of -5.49, floor -6,
    // exponent 8, and 320. The loops then shift it until the scaled top lies in [kLowestTop,
    // kHighestTop).
    int exponent = 2 - int(std::floor(std::log10(highest)));
    while (highest * std::pow(10.0, exponent) >= kHighestTop) --exponent;
    while (highest * std::pow(10.0, exponent) < kLowestTop) ++exponent;
    out.currentExponent = exponent;

    // `comments` comes first in the protocol, then the warnings, then `later`, so the lines most
    // needed survive truncation.
    std::vector<std::string> comments;
    std::vector<std::string> later; // what follows the lines that matter most
    for (const CurveFile& f : files)
        comments.push_back("Импорт: " + f.name + " (" + std::string(formatName(f.format)) + "), SHA-256 " + f.sha256);
    // The units of the files the curves come from, each named once.
    std::string units;
    // Files without curves contribute no unit; with no unit at all the comment says A.
    for (const auto& f : files) {
        if (f.curves.empty() || units.find(f.currentUnit.name) != std::string::npos) continue;
        units += (units.empty() ? "" : ", ") + f.currentUnit.name;
    }
    comments.push_back("Токи: в файле " + (units.empty() ? std::string("A") : units) +
                       ", в протоколе ток в А, умноженный на 1E" + (exponent >= 0 ? "+" : "") +
                       std::to_string(exponent) + " (относительные единицы)");
    if (req.invertCurrent)
        comments.push_back("Знак тока обращён по указанию пользователя (ток × -1): пики направлены вверх");

    // Each kind: replicates averaged point by point.
    int sweep = 0;
    std::array<Working, protocol::kCurveKinds> work;
    for (int k = 1; k <= lastKind; ++k) {
        const auto& list = kinds[std::size_t(k - 1)];
        if (list.empty()) continue;
        Working& w = work[std::size_t(k - 1)];
        FlagCounts flags;
        // The first replicate is copied and later ones are added to it point by point. They must
        // have as many points, each within a quarter of the first replicate's step.
        for (std::size_t rep = 0; rep < list.size(); ++rep) {
            const Curve& c = *curves[std::size_t(list[rep] - 1)];
            const std::string name = fillArgs(common::trText("ProtocolBuilder", "кривая №%1 «%2»"),
                                              {std::to_string(list[rep]), c.label});
            const FlagCounts f = flagCounts(c);
            flags.overload += f.overload;
            flags.underload += f.underload;
            flags.overloadWarning += f.overloadWarning;
            // Currents come in amperes times 10^exponent, as the comment line above states, and
            // the sign is flipped on request.
            std::vector<double> p(c.potential.size()), i(c.current.size());
            std::vector<char> over(c.potential.size());
            for (std::size_t j = 0; j < p.size(); ++j) {
                p[j] = c.potential[j].scaled(0);
                i[j] = c.current[j].scaled(exponent) * (req.invertCurrent ? -1 : 1);
                over[j] = c.flag(j) == ReadingFlag::Overload ? 1 : 0;
            }
            // Voltammetry lies within volts: a potential beyond the bound is a misread unit or a
            // damaged file, and would not fit the millivolt grids below.
            for (std::size_t j = 0; j < p.size(); ++j)
                if (!(std::fabs(p[j]) <= kMaxPotential))
                    return fail(fillArgs(
                        common::trText(
                            "ProtocolBuilder",
                            "%1: потенциал точки %2 (%3 В) за пределами ±%4 В: проверьте единицу потенциала"),
                        {name, std::to_string(j + 1), fixed(p[j], 3), fixed(kMaxPotential, 0)}));
            std::size_t turn = 0;
            const int dir = direction(p, turn);
            if (dir == 0)
                return fail(
                    c.pointPerLine
                        ? fillArgs(
                              common::trText(
                                  "ProtocolBuilder",
                                  "%1: потенциалы идут не в одну сторону (поворот у точки %2, строка %3)"),
                              {name, std::to_string(turn + 1), std::to_string(c.sourceLine + int(turn))})
                        : fillArgs(
                              common::trText("ProtocolBuilder",
                                             "%1: потенциалы идут не в одну сторону (поворот у точки %2)"),
                              {name, std::to_string(turn + 1)}));
            if (sweep == 0) sweep = dir;
            if (dir != sweep)
                return fail(fillArgs(
                    common::trText("ProtocolBuilder", "%1: развёртка в другую сторону, чем у первой кривой"),
                    {name}));
            // The first replicate sets the potentials the others are checked against and the
            // potentials the kind keeps.
            if (rep == 0) {
                w.potential = p;
                w.current = i;
                w.overloaded = over;
                continue;
            }
            if (p.size() != w.potential.size())
                return fail(fillArgs(
                    common::trText("ProtocolBuilder", "%1: в ней %2 точек, а в первом повторе %3 %4"),
                    {name, std::to_string(p.size()), shownKind(k), std::to_string(w.potential.size())}));
            const double step = std::fabs(w.potential.back() - w.potential.front()) / double(p.size() - 1);
            for (std::size_t j = 0; j < p.size(); ++j) {
                if (std::fabs(p[j] - w.potential[j]) > step / 4)
                    return fail(fillArgs(
                        common::trText("ProtocolBuilder",
                                       "%1: точка %2 снята при другом потенциале, чем в первом повторе %3"),
                        {name, std::to_string(j + 1), shownKind(k)}));
                w.current[j] += i[j];
                // A point averaged from an overloaded reading counts as overloaded.
                w.overloaded[j] = char(w.overloaded[j] | over[j]);
            }
        }
        // The sum becomes a mean: replicates reading 1, 2 and 3 at a point give 2, and the comment
        // names them as "1+2+3".
        if (list.size() > 1) {
            for (double& v : w.current) v /= double(list.size());
            std::string numbers;
            for (int n : list) numbers += (numbers.empty() ? "" : "+") + std::to_string(n);
            later.push_back(kindTitle(k) + ": среднее " + std::to_string(list.size()) + " повторов (кривые " +
                            numbers + ")");
        }
        if (flags.total() > 0) {
            std::string line = kindTitle(k) + ": показания, отмеченные прибором: " + flagSummary(flags);
            if (flags.overload > 0)
                line += "; перегруженные записаны на верх шкалы (" + fixed(kFullScaleCurrent, 0) +
                        "), как срезанные: пик в их окне обработка отмечает «срезан», его результат недостоверен";
            comments.push_back(line);
        }
    }

    // One potential grid for all kinds: the processing compares the kinds point by point.
    const Working& sampleWork = work[1];
    // Only the first non-sample kind whose grid differs from the sample's is named in the error.
    int differing = 0;
    for (int k = 1; k <= lastKind; ++k)
        if (k != 2 && differing == 0 && !work[std::size_t(k - 1)].potential.empty() &&
            !sameGrid(work[std::size_t(k - 1)], sampleWork))
            differing = k;
    auto gridOf = [](const Working& w) { return Grid{w.potential.front(), w.potential.back(), w.potential.size()}; };
    std::vector<double> grid;
    if (differing != 0) {
        if (!req.commonGrid)
            return fail(fillArgs(
                common::trText(
                    "ProtocolBuilder",
                    "кривые %1 и %2 сняты на разных сетках потенциалов: %1 — %3; %2 — %4. Общая сетка "
                    "(--common-grid, «Общая сетка потенциалов») приведёт все кривые к их общему диапазону"),
                {shownKind(differing), shownKind(2), gridText(gridOf(work[std::size_t(differing - 1)]), true),
                 gridText(gridOf(sampleWork), true)}));
        // The common range is the intersection of all ranges, with the coarsest step: -1.0 to 0 V
        // and -0.9 to 0.1 V give -0.9 to 0 V.
        double lo = -1e300, hi = 1e300, stepMv = 0;
        for (int k = 1; k <= lastKind; ++k) {
            const Working& w = work[std::size_t(k - 1)];
            if (w.potential.empty()) continue;
            lo = std::max(lo, std::min(w.potential.front(), w.potential.back()));
            hi = std::min(hi, std::max(w.potential.front(), w.potential.back()));
            stepMv = std::max(stepMv, gridOf(w).step() * 1000);
        }
        grid = wholeMillivoltGrid(lo, hi, stepMv, sweep);
        if (grid.size() < 3)
            return fail(common::trText(
                "ProtocolBuilder",
                "у кривых нет общего диапазона потенциалов хотя бы в три точки целых милливольт"));
        comments.push_back("Общая сетка: все кривые приведены к общему диапазону от " + mv(grid.front()) + " до " +
                           mv(grid.back()) + " мВ, " + std::to_string(grid.size()) +
                           " точек с шагом в целых мВ (линейная интерполяция)");
    } else if (sampleWork.potential.size() > std::size_t(protocol::kPoints) || zeroStepsAtOneMillivolt(sampleWork.potential)) {
        const Grid g = gridOf(sampleWork);
        grid = wholeMillivoltGrid(std::min(g.first, g.last), std::max(g.first, g.last), g.step() * 1000, sweep);
        if (grid.size() < 3)
            return fail(
                common::trText("ProtocolBuilder",
                               "кривые короче трёх милливольт: протокол хранит потенциал с точностью 1 мВ"));
        later.push_back("Кривые (" + gridText(g) + ") приведены к " + std::to_string(grid.size()) +
                        " точкам на сетке целых милливольт с шагом " + mv(std::fabs(grid[1] - grid[0])) +
                        " мВ (линейная интерполяция): протокол хранит 501 точку и потенциал с точностью 1 мВ");
    }
    // Every kind with points goes onto the same grid; the empty background slot stays empty.
    if (!grid.empty())
        for (auto& w : work)
            if (!w.potential.empty()) w = resample(w, grid);
    // The sample after resampling; its range is the sweep that every element range must fit.
    const Working& sample = work[1];

    // Points past the end of a curve stay 0 V and 0: the protocol's mark of points not recorded,
    // which the chart and the smoothing skip. The peak search reads a curve only up to where it
    // leaves an element's range, so every range must lie inside the sweep: a range reaching past
    // the curve's end would take those empty points for data.
    const double sweepLo = std::min(sample.potential.front(), sample.potential.back());
    const double sweepHi = std::max(sample.potential.front(), sample.potential.back());
    // Half a millivolt of slack allows for the protocol's millivolt precision.
    for (int e = 1; e <= elementCount; ++e)
        if (r.rangeMin(e) < sweepLo - 5e-4 || r.rangeMax(e) > sweepHi + 5e-4)
            return fail(fillArgs(
                common::trText("ProtocolBuilder", "диапазон элемента %1 (от %2 до %3 В) выходит за развёртку "
                                                  "кривых (от %4 до %5 В): за концом кривой данных нет"),
                {r.elementSymbol(e).utf8(), fixed(r.rangeMin(e), 3), fixed(r.rangeMax(e), 3),
                 fixed(sweepLo, 3), fixed(sweepHi, 3)}));

    // What the user must see: in Russian into the protocol's comment, in the interface's language on
    // the screen.
    std::vector<std::string> warnings, shownWarnings;
    // Each warning is built twice from one callable taking `shown`: Russian for the protocol and
    // the interface language for the caller.
    auto warn = [&](auto text) {
        warnings.push_back(text(false));
        shownWarnings.push_back(text(true));
    };
    // Processing looks for maxima: a sample whose largest excursion from the straight line between
    // its ends points down has its peaks upside down.
    {
        // The baseline runs straight from the first current to the last. Overloaded points are
        // left out of both excursions. Example: ends at 0, lowest point -4, highest 1 gives down 4
        // > up 1, and the warning.
        const std::size_t n = sample.current.size();
        double up = 0, down = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (sample.overloaded[j]) continue;
            const double base = sample.current.front() + (sample.current.back() - sample.current.front()) * double(j) / double(n - 1);
            up = std::max(up, sample.current[j] - base);
            down = std::max(down, base - sample.current[j]);
        }
        if (down > up)
            warn([&](bool shown) {
                const char* advice =
                    req.invertCurrent ? KETRA_TRANSLATE_NOOP("ProtocolBuilder",
                                                             "Знак тока уже обращён (--invert-current, "
                                                             "«Обратить знак тока»): проверьте, нужно ли это")
                                      : KETRA_TRANSLATE_NOOP("ProtocolBuilder",
                                                             "Если ток записан с обратным знаком, включите "
                                                             "«Обратить знак тока» (--invert-current)");
                return fillArgs(
                    shownOrSource(
                        shown, "ProtocolBuilder",
                        KETRA_TRANSLATE_NOOP("ProtocolBuilder",
                                             "Пики пробы направлены вниз: наибольшее отклонение от базовой "
                                             "линии %1 против %2 вверх, а обработка ищет максимумы. %3")),
                    {fixed(-down, 3), fixed(up, 3), shownOrSource(shown, "ProtocolBuilder", advice)});
            });
    }
    // The protocol keeps three decimals of the relative units: a curve far below the highest one
    // keeps few significant digits.
    for (int k = 1; k <= lastKind; ++k) {
        const Working& w = work[std::size_t(k - 1)];
        if (w.current.empty()) continue;
        double top = 0;
        for (std::size_t j = 0; j < w.current.size(); ++j)
            if (!w.overloaded[j]) top = std::max(top, std::fabs(w.current[j]));
        // Below 0.1 relative units three decimals keep fewer than three significant digits: 0.0842
        // is stored as 0.084.
        if (top < 0.1)
            warn([&](bool shown) {
                return fillArgs(
                    shownOrSource(
                        shown, "ProtocolBuilder",
                        KETRA_TRANSLATE_NOOP(
                            "ProtocolBuilder",
                            "%1: наибольший ток %2 отн. ед. — при общем множителе 1E%3 у кривой в протоколе "
                            "меньше трёх значащих цифр (ток хранится с тремя знаками после запятой)")),
                    {kindTitle(k, shown), fixed(top, 4),
                     (exponent >= 0 ? "+" : "") + std::to_string(exponent)});
            });
    }

    // Points are numbered from 1 in the record. An empty kind, which can only be the background,
    // writes nothing here. Overloaded points go to full scale.
    for (int k = 1; k <= lastKind; ++k) {
        const Working& w = work[std::size_t(k - 1)];
        for (std::size_t j = 0; j < w.potential.size(); ++j) {
            r.potential(k, int(j) + 1) = w.potential[j];
            r.current(k, int(j) + 1) = w.overloaded[j] ? kFullScaleCurrent : w.current[j];
        }
    }
    // Without a measured background, slot 1 gets the sample's potentials with one current: the
    // lowest non-overloaded sample value, or 0 when every point is overloaded.
    if (kinds[0].empty()) {
        double lowest = 0;
        bool any = false;
        for (std::size_t j = 0; j < sample.current.size(); ++j)
            if (!sample.overloaded[j] && (!any || sample.current[j] < lowest)) {
                lowest = sample.current[j];
                any = true;
            }
        for (std::size_t j = 0; j < sample.potential.size(); ++j) {
            r.potential(1, int(j) + 1) = sample.potential[j];
            r.current(1, int(j) + 1) = lowest;
        }
        later.push_back("Фон не измерялся: вместо него ровная линия на уровне наименьшего тока пробы (" +
                        fixed(lowest, 3) + ")");
    }

    // The measurement's own parameters: those the protocol has a field for go there, the rest
    // into the comment. They come from the file of the first sample curve.
    const MeasurementInfo& info = [&]() -> const MeasurementInfo& {
        // Maps the first sample curve's number to its file by subtracting each file's curve count:
        // files of 3 and 4 curves and n = 5 give the second file.
        int n = kinds[1].front();
        for (const auto& f : files) {
            if (n <= int(f.curves.size())) return f.info;
            n -= int(f.curves.size());
        }
        return files.front().info;
    }();
    // Only fields the file actually has overwrite the record.
    if (!info.date.empty()) r.measurementDate.assignUtf8(info.date);
    if (!info.time.empty()) r.measurementTime.assignUtf8(info.time);
    if (info.sweepRate) r.sweepRate = *info.sweepRate;
    if (info.pulseAmplitude) r.acAmplitude = *info.pulseAmplitude;
    if (info.accumulationTime) r.accumulationTime = *info.accumulationTime;
    // Processing reads a potential of exactly 0 among a curve's first points as not yet recorded and
    // puts the accumulation potential there: the file's own value goes in only when no such point is
    // a real 0 V reading (it is in the comment either way).
    bool zeroAtStart = false;
    // Only the first nine sample points are looked at.
    for (std::size_t j = 0; j < sample.potential.size() && j < 9; ++j) zeroAtStart = zeroAtStart || sample.potential[j] == 0;
    // Without a usable file value, the sample's first potential stands for the accumulation
    // potential.
    r.accumulationPotential = info.accumulationPotential && !zeroAtStart ? *info.accumulationPotential
                                                                          : sample.potential.front();
    // Every file's parameters go into the comment, not only those of the file that supplied the
    // fields.
    for (const CurveFile& f : files)
        if (!f.info.empty()) comments.push_back("Параметры измерения (" + f.name + "): " + f.info.text());

    // Warnings follow the import and flag lines and precede the lines in `later`.
    for (const auto& w : warnings) comments.push_back("Внимание: " + w);
    comments.insert(comments.end(), later.begin(), later.end());
    r.sweepDirection = sweep > 0 ? "[+]" : "[-]";
    // The width of the final sample sweep, in volts.
    r.sweepAmplitude = sweepHi - sweepLo;
    // Kinds run 1 to lastKind with no gaps past the sample, so the curve count equals lastKind.
    r.curveCount = std::uint8_t(lastKind);
    // When too many lines are gathered, the last kept line gives way to a note that more existed,
    // so one more line than the overflow is lost.
    if (comments.size() > std::size_t(protocol::kCommentLines)) {
        comments.resize(protocol::kCommentLines);
        comments.back() = "… (строк пояснений больше, чем помещается в протокол)";
    }
    for (std::size_t i = 0; i < comments.size(); ++i) r.commentLines[i].assignUtf8(comments[i]);
    // Marked accepted only once every check above has passed.
    r.status = protocol::kStatusAccepted;
    // The caller gets the interface-language warnings; the Russian ones are already in the
    // record's comment.
    out.warnings = std::move(shownWarnings);
    out.record = std::move(record);
    return out;
}

} // namespace ketra::importer
