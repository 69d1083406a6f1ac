/*
 * Builds the two text files a spreadsheet is made from, both in Windows-1251. The results file
 * gives each parameter group's label, then one line per described element, then a blank line. The
 * table file gives the group count, the row count and each group's short heading. exchangeFiles
 * assembles both in memory from one record, the element flags and optional notes, and only
 * writeExchangeFiles touches the disk. The Russian labels serve both as file text and as
 * translation keys, which shownExchangeText uses to map a file's text back to the interface
 * language.
 */
#include "report_lib/ExchangeFiles.h"

#include "common/Translate.h"
#include "report_lib/ReportText.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/TextWriter.h"

#include <cmath>
#include <cstdio>

namespace ketra::report {
namespace {

using protocol::ProtocolRecord;

// Labels and short headings in Windows-1251 order of the groups; group 18 depends on the sample. The
// files keep them in Russian; the spreadsheet built from the files shows them translated
// (shownExchangeText).
struct Group {
    const char* label;
    const char* heading;
};
// Index g is the group's place in the files, one ahead of the label's own number from index 2 on.
// So index 18 is the initial volume and index 19 the gain, matching v[18] and v[19] in column.
constexpr Group kGroups[kParameterGroups] = {
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "0.Параметр №0 Файл"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Файл ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "0.Параметр №0 Элемент"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Элемент ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "1.Параметр №1 Концентрация"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Концентрация ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "2.Параметр №2 Погрешность"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Погрешность ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "3.Параметр №3 Номер методики"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " № мет. ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "4.Параметр №4 Дата изм."),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Дата изм. ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "5.Параметр №5 Время изм."),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Время изм. ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "6.Параметр №6 Вид пробы"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Вид пробы")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "7.Параметр №7 Потенциал накопления"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Рн ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "8.Параметр №8 Время накопления"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Тн ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "9.Параметр №9 Амплитуда переменного напряжения"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Ап ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "10.Параметр №10 Скорость развертки"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Vp ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "11.Параметр №11 Амплитуда развертки"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Ap ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "12.Параметр №12 Диапазон тока"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Дт ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "13.Параметр №13 Потенциал электрохимической очистки электрода"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Po ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "14.Параметр №14 Обьем минерализированной пробы в ячейке ПУ1"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Обьем мин. пробы ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "15.Параметр №15 Направление развертки"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Hp ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "16.Параметр №16 Полный обьем минерализированной пробы"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Полный обьем мин. пробы ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "17.Параметр №17 Исходный обьем анализируемого жидкого вещ-ва"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Исх. обьем ")},
    {KETRA_TRANSLATE_NOOP("ExchangeFiles", "18.Параметр №18 Коэффициент усиления"),
     KETRA_TRANSLATE_NOOP("ExchangeFiles", " Ky ")},
};
// Replaces index 18 whenever the sample kind is not exactly the liquid one; its value is still
// initialAmount.
constexpr Group kDryGroup18 = {
    KETRA_TRANSLATE_NOOP("ExchangeFiles", "17.Параметр №17 Масса навестки сухого вещества"),
    KETRA_TRANSLATE_NOOP("ExchangeFiles", " Масса навески ")};
// After the twenty, when the assessment of the results goes with them.
constexpr Group kVerdictGroup = {KETRA_TRANSLATE_NOOP("ExchangeFiles", "19.Параметр №19 Оценка"),
                                 KETRA_TRANSLATE_NOOP("ExchangeFiles", " Оценка ")};
constexpr int kConcentrationGroup = 2;
constexpr const char* kTooFewPeaks = KETRA_TRANSLATE_NOOP("ExchangeFiles", "Недостаточно пиков");

std::string cp(std::string_view utf8) {
    return common::utf8ToCp1251(utf8);
}

bool isLiquid(const ProtocolRecord& r) {
    return r.sampleKind.view() == cp("Жидкая");
}

// Index kParameterGroups (20) is the verdict group, reached only when notes are given; any other
// index must lie in 0..19.
Group group(const ProtocolRecord& r, int g) {
    if (g == kParameterGroups) return kVerdictGroup;
    return g == 18 && !isLiquid(r) ? kDryGroup18 : kGroups[g];
}

// Strips spaces only; an empty or all-space text gives an empty string.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// Keeps the text after the last slash or backslash, so "D:/prot/a.txt" gives "a.txt"; a path with
// neither is kept whole.
std::string fileName(const ProtocolRecord& r) {
    const std::string_view path = r.filePath.view();
    const auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

using Column = std::array<std::string, kParameterGroups + 1>;

// The twenty values of one element (and its verdict with `note`), Windows-1251.
Column column(const ProtocolRecord& r, int e, const ResultNote* note) {
    Column v;
    const int mode = r.processingMode;
    v[0] = fileName(r);
    v[1] = trimmed(r.elementSymbol(e).view());
    // The concentration is filled only for mode 1 (by height) or 2 (by area) with a nonzero
    // initial amount, which also keeps the divisor nonzero. For example, a cell value of 0.5 with
    // total volume 10 and initial amount 2 gives 2.5.
    if (r.initialAmount != 0 && (mode == 1 || mode == 2)) {
        const double cell = mode == 2 ? r.concByArea[e - 1] : r.concByHeight[e - 1];
        v[2] = common::formatFixed(cell * r.totalSampleVolume / r.initialAmount, 7, 6);
    }
    // With three curves or fewer the error cell holds the note instead of a number. Otherwise mode
    // 2 takes the area error and every other mode the height error.
    if (r.curveCount <= 3)
        v[3] = cp(kTooFewPeaks);
    else
        v[3] = common::formatFixed(mode == 2 ? r.errorByArea[e - 1] : r.errorByHeight[e - 1], 6, 3);
    v[4] = r.methodNumber.str();
    v[5] = r.measurementDate.str();
    v[6] = r.measurementTime.str();
    v[7] = r.sampleKind.str();
    const double numbers[] = {
        r.accumulationPotential, r.accumulationTime, r.acAmplitude,       r.sweepRate,
        r.sweepAmplitude,        r.currentRange,     r.cleaningPotential, r.cellSampleVolume};
    for (int i = 0; i < 8; ++i)
        v[8 + i] = generalFormat5(numbers[i]);
    v[16] = r.sweepDirection.str();
    v[17] = generalFormat5(r.totalSampleVolume);
    v[18] = generalFormat5(r.initialAmount);
    v[19] = generalFormat5(r.gain);
    // A problem goes in brackets after the concentration, e.g. "2.5 (результат устарел)", or
    // stands alone when no concentration was written, so the cell never reads as a bare number.
    if (note != nullptr) {
        if (!note->problem.empty()) {
            std::string& c = v[kConcentrationGroup];
            c += (c.empty() ? "" : " ") + ("(" + cp(note->problem) + ")");
        }
        v[kParameterGroups] = cp(note->verdict);
    }
    return v;
}

// The group count, the row count, then three lines per group: its number plus two, its heading and
// a blank line. With notes the last entry is "23.Параметр №21" with the verdict heading.
std::string tableFile(const ProtocolRecord& r, int rows, int groups) {
    common::TextWriter w;
    w.line(cp("1.Количество параметров"));
    w.integer(groups);
    w.line();
    w.line(cp("2.Количество строк"));
    w.integer(rows);
    w.line();
    for (int n = 1; n <= groups; ++n) {
        w.line(std::to_string(n + 2) + cp(".Параметр №") + std::to_string(n));
        w.line(cp(group(r, n - 1).heading));
        w.line();
    }
    return w.take();
}

} // namespace

int exchangeMode(int tabCount) {
    return tabCount == 3 ? 2 : tabCount == 2 ? 1 : 0;
}

std::filesystem::path exchangeFolder(const std::filesystem::path& programDir, int mode) {
    return common::resolveUnder(programDir,
                                mode == 2 ? "\\Base_Pr\\Excel\\Excel2" : "\\Base_Pr\\Excel\\Excel1");
}

// The value is first rounded in %.4e form and that exponent decides the layout, so a carry into a
// new digit is already counted: 99999.9 becomes 1.0000e+05 and is shown as "1E5".
std::string generalFormat5(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF");
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4e", v);
    std::string s(buf);
    const auto ePos = s.find('e');
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    // Trims only when a point is present. 10000 prints as "10000" with zero decimals, and trimming
    // without the check would turn it into "1".
    auto trimZeros = [](std::string m) {
        if (m.find('.') != std::string::npos) {
            while (m.back() == '0')
                m.pop_back();
            if (m.back() == '.') m.pop_back();
        }
        return m;
    };
    // Exponents of 5 and up, and magnitudes below 0.00001, use the mantissa and an E exponent:
    // 123456 gives "1.2346E5" and 0.000001 gives "1E-6".
    if (exponent >= 5 || std::fabs(v) < 0.00001)
        return trimZeros(s.substr(0, ePos)) + "E" + std::to_string(exponent);
    // Otherwise the decimals keep five significant digits. 0.05 has exponent -2, so six decimals
    // give "0.050000", trimmed to "0.05". 30 has exponent 1, so "30.000" is trimmed to "30".
    const int decimals = 4 - exponent;
    std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, v);
    return trimZeros(buf);
}

ExchangeFiles exchangeFiles(const ProtocolRecord& r, const std::array<std::uint8_t, 5>& flags, int mode,
                            const ResultNotes* notes) {
    ExchangeFiles out;
    // The verdict group is added only with notes, which are indexed by element number minus one,
    // like the flags.
    const int groups = kParameterGroups + (notes != nullptr ? 1 : 0);
    const auto noteOf = [&](int e) { return notes != nullptr ? &(*notes)[std::size_t(e - 1)] : nullptr; };
    std::vector<Column> columns;
    if (mode == 1) {
        // Mode 1 falls back to element 1 when the current element is out of range. Every other
        // mode describes each element whose flag is exactly 1, so no set flag gives no columns.
        const int e = r.currentElement >= 1 && r.currentElement <= protocol::kElements ? r.currentElement : 1;
        columns.push_back(column(r, e, noteOf(e)));
    } else {
        for (int e = 1; e <= protocol::kElements; ++e) {
            if (flags[e - 1] != 1) continue;
            columns.push_back(column(r, e, noteOf(e)));
            // From the second element on, the file name and groups 4..19 are blanked. Element,
            // concentration, error and verdict stay for each element.
            if (columns.size() > 1) {
                auto& c = columns.back();
                c[0].clear();
                for (int g = 4; g < kParameterGroups; ++g)
                    c[g].clear();
            }
        }
    }
    common::TextWriter w;
    for (int g = 0; g < groups; ++g) {
        w.line(cp(group(r, g).label));
        for (const auto& c : columns)
            w.line(c[g]);
        w.line();
    }
    out.results = w.take();
    // The row count is the number of columns built above.
    out.table = tableFile(r, static_cast<int>(columns.size()), groups);
    return out;
}

// Compares the trimmed text with every label and heading in its source form and returns the
// trimmed translation of the first match. Empty or unmatched text comes back untrimmed.
std::string shownExchangeText(std::string_view text) {
    const std::string t = trimmed(text);
    if (t.empty()) return std::string(text);
    const auto shown = [](const char* source) { return trimmed(common::trText("ExchangeFiles", source)); };
    for (const Group* g : {&kDryGroup18, &kVerdictGroup}) {
        if (t == trimmed(g->label)) return shown(g->label);
        if (t == trimmed(g->heading)) return shown(g->heading);
    }
    for (const Group& g : kGroups) {
        if (t == trimmed(g.label)) return shown(g.label);
        if (t == trimmed(g.heading)) return shown(g.heading);
    }
    if (t == kTooFewPeaks) return shown(kTooFewPeaks);
    return std::string(text);
}

std::vector<std::string> writeExchangeFiles(const std::filesystem::path& programDir, int mode,
                                            const ExchangeFiles& files) {
    std::vector<std::string> errors;
    const auto folder = exchangeFolder(programDir, mode);
    std::error_code ec;
    // A folder that cannot be created is not reported here; the writes below then fail and report
    // each file.
    std::filesystem::create_directories(folder, ec);
    // Both files are attempted even when the first fails, each message naming its file.
    if (!common::writeFileAtomic(folder / "sv_Tvlg_res.dat", files.results))
        errors.push_back(
            fillText(common::trText("ExchangeFiles", "Ошибка при записи файла %1"), {"sv_Tvlg_res.dat"}));
    if (!common::writeFileAtomic(folder / "sv_Tab_CRT.dat", files.table))
        errors.push_back(
            fillText(common::trText("ExchangeFiles", "Ошибка при записи файла %1"), {"sv_Tab_CRT.dat"}));
    return errors;
}

} // namespace ketra::report
