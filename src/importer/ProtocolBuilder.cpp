#include "importer/ProtocolBuilder.h"

#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ketra::importer {

namespace {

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

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Russian names of the kinds, for messages and comments.
std::string kindTitle(int kind) { return "«" + std::string(protocol::curveKindName(kind)) + "»"; }

std::string fixed(double v, int decimals) { return common::formatFixed(v, 0, decimals); }

} // namespace

std::optional<KindCurves> parseKinds(std::string_view text, std::string* error) {
    KindCurves kinds;
    auto fail = [&](std::string why) -> std::optional<KindCurves> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::set<int> seen;
    for (std::string_view item : split(text, ',')) {
        item = trim(item);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return fail("\"" + std::string(item) + "\" is not KIND=CURVES (e.g. sample=1+2+3)");
        const std::string_view name = trim(item.substr(0, eq));
        int kind = 0;
        if (name == "background" || name == "blank") kind = 1;
        else if (name == "sample") kind = 2;
        else if (name.size() == 4 && name.starts_with("add") && name[3] >= '1' && name[3] <= '4') kind = 3 + (name[3] - '1');
        if (kind == 0)
            return fail("unknown kind \"" + std::string(name) + "\" (background, sample, add1 ... add4)");
        if (!kinds[kind - 1].empty()) return fail("kind \"" + std::string(name) + "\" is given twice");
        for (std::string_view number : split(item.substr(eq + 1), '+')) {
            number = trim(number);
            int n = 0;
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

std::vector<const Curve*> numberedCurves(const std::vector<CurveFile>& files) {
    std::vector<const Curve*> out;
    for (const auto& f : files)
        for (const auto& c : f.curves) out.push_back(&c);
    return out;
}

namespace {

struct Working {
    std::vector<double> potential; // volts
    std::vector<double> current;   // relative units
};

// +1 rising, -1 falling; 0 (and the 0-based point where it turns) when the potentials do not run
// one way.
int direction(const std::vector<double>& p, std::size_t& turn) {
    const int dir = p[1] > p[0] ? 1 : -1;
    for (std::size_t i = 1; i < p.size(); ++i)
        if ((p[i] - p[i - 1]) * dir <= 0) {
            turn = i;
            return 0;
        }
    return dir;
}

double interpolate(const std::vector<double>& x, const std::vector<double>& y, double at) {
    // x runs one way; find the segment holding `at`.
    const bool rising = x.back() > x.front();
    std::size_t hi = 1;
    while (hi + 1 < x.size() && (rising ? x[hi] < at : x[hi] > at)) ++hi;
    const std::size_t lo = hi - 1;
    const double span = x[hi] - x[lo];
    if (span == 0) return y[lo];
    const double t = (at - x[lo]) / span;
    return y[lo] + t * (y[hi] - y[lo]);
}

// Elements and additions data into `r`: the number of element slots in use, 0 (and `error`) when
// the elements cannot be had.
int applyElements(const ImportRequest& req, protocol::ProtocolRecord& r, std::string& error) {
    auto failed = [&](std::string why) {
        error = std::move(why);
        return 0;
    };

    // Elements.
    if (!req.methodNumber.empty() && !req.elements.empty())
        return failed("элементы берутся либо из методики, либо из списка, но не из обоих");
    if (!req.methodNumber.empty()) {
        if (!methods::ApplyMethodToProtocol(req.programDir, req.methodNumber, r, &error))
            return failed("методика №" + req.methodNumber + ": " + error);
    } else {
        if (req.elements.empty()) return failed("не указаны ни методика, ни элементы с диапазонами");
        if (req.elements.size() > std::size_t(protocol::kElements))
            return failed("элементов больше пяти");
        for (std::size_t i = 0; i < req.elements.size(); ++i) {
            const NamedElement& entry = req.elements[i];
            const auto pos = methods::findElement(methods::upperFirst(methods::removeBlanks(entry.symbol)));
            if (!pos) return failed("элемента «" + entry.symbol + "» нет в таблице элементов");
            if (entry.rangeMin == entry.rangeMax)
                return failed("диапазон элемента «" + entry.symbol + "» пуст: нижняя граница равна верхней");
            const int e = int(i) + 1;
            r.elementSymbol(e) = methods::elementAt(*pos).symbol;
            r.elementLabel(e) = methods::removeBlanks(methods::elementAt(*pos).name);
            if (e > 1) r.extraSymbols[std::size_t(e - 2)] = methods::elementAt(*pos).symbol;
            r.rangeMin(e) = entry.rangeMin;
            r.rangeMax(e) = entry.rangeMax;
            r.reductionPotential(e) = (entry.rangeMin + entry.rangeMax) / 2;
        }
        r.sampleKind.assignUtf8("Жидкая");
        r.totalSampleVolume = 1.0;
        r.initialAmount = 1.0;
        r.gain = 1.0;
        r.currentRange = 1000;
    }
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
        if (!found) return failed("элемента «" + s.symbol + "» нет среди элементов протокола");
    }
    if (req.volumes)
        for (int e = 1; e <= protocol::kElements; ++e)
            for (int j = 1; j <= 4; ++j) r.additionVolume(e, j) = (*req.volumes)[std::size_t(j - 1)];
    if (req.additionsTable) r.additions = *req.additionsTable;
    if (req.cellVolume) r.cellSampleVolume = *req.cellVolume;
    if (req.totalVolume) r.totalSampleVolume = *req.totalVolume;
    if (req.sampleAmount) r.initialAmount = *req.sampleAmount;
    if (req.sampleKind != "Жидкая" && req.sampleKind != "Сухая")
        return failed("вид пробы — «Жидкая» или «Сухая», а не «" + req.sampleKind + "»");
    r.sampleKind.assignUtf8(req.sampleKind);
    return elementCount;
}

} // namespace

std::optional<protocol::ProtocolRecord> elementsRecord(const ImportRequest& request, std::string* error) {
    protocol::ProtocolRecord r;
    std::string why;
    if (applyElements(request, r, why) == 0) {
        if (error) *error = why;
        return std::nullopt;
    }
    return r;
}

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
    if (kinds[1].empty()) return fail("не указано, какие кривые — проба");
    int lastKind = 2;
    for (int k = 3; k <= protocol::kCurveKinds; ++k) {
        if (kinds[k - 1].empty()) continue;
        if (kinds[k - 2].empty())
            return fail("есть кривые " + kindTitle(k) + ", но нет кривых " + kindTitle(k - 1) +
                        ": добавки идут по порядку");
        lastKind = k;
    }
    for (const auto& list : kinds)
        for (int n : list)
            if (n < 1 || n > int(curves.size()))
                return fail("кривой №" + std::to_string(n) + " нет: в файлах " + std::to_string(curves.size()) +
                            " кривых");

    auto record = std::make_unique<protocol::ProtocolRecord>();
    protocol::ProtocolRecord& r = *record;
    std::string error;
    const int elementCount = applyElements(req, r, error);
    if (elementCount == 0) return fail(error);
    if (lastKind >= 3) {
        if (!(r.cellSampleVolume > 0)) return fail("не задан объём пробы в ячейке");
        for (int e = 1; e <= elementCount; ++e) {
            const std::string symbol = r.elementSymbol(e).utf8();
            if (!(r.additionConcentration(e) > 0))
                return fail("не задана концентрация стандарта добавок для " + symbol);
            for (int j = 1; j <= lastKind - 2; ++j)
                if (!(r.additionVolume(e, j) > 0))
                    return fail("не задан объём добавки №" + std::to_string(j) + " для " + symbol);
        }
    }

    // The power of ten: the highest current of all curves used, in amperes, brought below the top.
    double highest = 0;
    for (const auto& list : kinds)
        for (int n : list)
            for (const DecimalValue& v : curves[std::size_t(n - 1)]->current) highest = std::max(highest, std::fabs(v.scaled(0)));
    if (!(highest > 0) || !std::isfinite(highest)) return fail("все токи выбранных кривых равны нулю");
    int exponent = 2 - int(std::floor(std::log10(highest)));
    while (highest * std::pow(10.0, exponent) >= kHighestTop) --exponent;
    while (highest * std::pow(10.0, exponent) < kLowestTop) ++exponent;
    out.currentExponent = exponent;

    std::vector<std::string> comments;
    for (const CurveFile& f : files)
        comments.push_back("Импорт: " + f.name + " (" + std::string(formatName(f.format)) + "), SHA-256 " + f.sha256);
    // The units of the files the curves come from, each named once.
    std::string units;
    for (const auto& f : files) {
        if (f.curves.empty() || units.find(f.currentUnit.name) != std::string::npos) continue;
        units += (units.empty() ? "" : ", ") + f.currentUnit.name;
    }
    comments.push_back("Токи: в файле " + (units.empty() ? std::string("A") : units) +
                       ", в протоколе ток в А, умноженный на 1E" + (exponent >= 0 ? "+" : "") +
                       std::to_string(exponent) + " (относительные единицы)");

    // Each kind: replicates averaged point by point, then at most 501 points.
    int sweep = 0;
    Working sample;
    for (int k = 1; k <= lastKind; ++k) {
        const auto& list = kinds[std::size_t(k - 1)];
        if (list.empty()) continue;
        Working w;
        for (std::size_t rep = 0; rep < list.size(); ++rep) {
            const Curve& c = *curves[std::size_t(list[rep] - 1)];
            const std::string name = "кривая №" + std::to_string(list[rep]) + " «" + c.label + "»";
            std::vector<double> p(c.potential.size()), i(c.current.size());
            for (std::size_t j = 0; j < p.size(); ++j) {
                p[j] = c.potential[j].scaled(0);
                i[j] = c.current[j].scaled(exponent);
            }
            std::size_t turn = 0;
            const int dir = direction(p, turn);
            if (dir == 0)
                return fail(name + ": потенциалы идут не в одну сторону (поворот у точки " + std::to_string(turn + 1) +
                            (c.pointPerLine ? ", строка " + std::to_string(c.sourceLine + int(turn)) : std::string()) +
                            ")");
            if (sweep == 0) sweep = dir;
            if (dir != sweep) return fail(name + ": развёртка в другую сторону, чем у первой кривой");
            if (rep == 0) {
                w.potential = p;
                w.current = i;
                continue;
            }
            if (p.size() != w.potential.size())
                return fail(name + ": в ней " + std::to_string(p.size()) + " точек, а в первом повторе " +
                            kindTitle(k) + " " + std::to_string(w.potential.size()));
            const double step = std::fabs(w.potential.back() - w.potential.front()) / double(p.size() - 1);
            for (std::size_t j = 0; j < p.size(); ++j) {
                if (std::fabs(p[j] - w.potential[j]) > step / 4)
                    return fail(name + ": точка " + std::to_string(j + 1) + " снята при другом потенциале, чем в первом повторе " +
                                kindTitle(k));
                w.current[j] += i[j];
            }
        }
        if (list.size() > 1) {
            for (double& v : w.current) v /= double(list.size());
            std::string numbers;
            for (int n : list) numbers += (numbers.empty() ? "" : "+") + std::to_string(n);
            comments.push_back(kindTitle(k) + ": среднее " + std::to_string(list.size()) + " повторов (кривые " +
                               numbers + ")");
        }
        if (w.potential.size() > std::size_t(protocol::kPoints)) {
            Working even;
            const double p0 = w.potential.front(), p1 = w.potential.back();
            for (int j = 0; j < protocol::kPoints; ++j) {
                const double at = j == protocol::kPoints - 1 ? p1 : p0 + (p1 - p0) * j / (protocol::kPoints - 1);
                even.potential.push_back(at);
                even.current.push_back(interpolate(w.potential, w.current, at));
            }
            comments.push_back(kindTitle(k) + ": " + std::to_string(w.potential.size()) +
                               " точек приведены к 501 на равномерной сетке потенциалов (линейная интерполяция)");
            w = std::move(even);
        }
        if (k == 2) sample = w;
        for (std::size_t j = 0; j < w.potential.size(); ++j) {
            r.potential(k, int(j) + 1) = w.potential[j];
            r.current(k, int(j) + 1) = w.current[j];
        }
    }
    if (kinds[0].empty()) {
        const double lowest = *std::min_element(sample.current.begin(), sample.current.end());
        for (std::size_t j = 0; j < sample.potential.size(); ++j) {
            r.potential(1, int(j) + 1) = sample.potential[j];
            r.current(1, int(j) + 1) = lowest;
        }
        comments.push_back("Фон не измерялся: вместо него ровная линия на уровне наименьшего тока пробы (" +
                           fixed(lowest, 3) + ")");
    }

    r.sweepDirection = sweep > 0 ? "[+]" : "[-]";
    r.accumulationPotential = sample.potential.front();
    r.sweepAmplitude = std::fabs(sample.potential.back() - sample.potential.front());
    r.curveCount = std::uint8_t(lastKind);
    if (comments.size() > std::size_t(protocol::kCommentLines)) {
        comments.resize(protocol::kCommentLines);
        comments.back() = "… (строк пояснений больше, чем помещается в протокол)";
    }
    for (std::size_t i = 0; i < comments.size(); ++i) r.commentLines[i].assignUtf8(comments[i]);
    r.status = protocol::kStatusAccepted;
    out.record = std::move(record);
    return out;
}

} // namespace ketra::importer
