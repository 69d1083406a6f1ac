#include "protocol/ProtocolDataEntry.h"

#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "common/TextReader.h"
#include "protocol/ProtocolParameters.h"
#include "protocol/ResultFreshness.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ketra::protocol {
namespace {

std::string noBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

// The shortest text of the value, with the screen's separator: these texts are read in the dialogs.
std::string shortest(double v) {
    char buf[400]; // the widest double written out in full
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
    if (const auto point = text.find('.'); point != std::string::npos)
        text[point] = common::screenSeparator();
    return text;
}

// The analyser's and the cell's bounds. Potentials stay within the analyser's ±3 V; times within an
// hour; the sweep must move (a rate of 0 never ends a run) and the cell holds at most 100 cm3.
const NumericField kPotentialAccumulation{"Потенциал накопления", "вольт", {-3, 3, false, {}}};
const NumericField kSweepAmplitude{"Амплитуда развертки", "вольт", {0.01, 5, false, {}}};
const NumericField kSweepRate{"Скорость развертки", "мв/сек", {1, 2000, false, {}}};
const NumericField kPotentialCleaning{"Потенциал очистки электрода", "вольт", {-3, 3, false, {}}};
const NumericField kAcAmplitude{"Амплитуда переменного напряжения", "мв", {0, 500, false, {}}};
const NumericField kCleaningTime{"Время очистки", "сек", {0, 3600, false, {}}};
const NumericField kAccumulationTime{"Время накопления", "сек", {0, 3600, false, {}}};
const NumericField kRestTime{"Время успокоения", "сек", {0, 3600, false, {}}};
const NumericField kCurrentRange{"Диапазон тока", "", {0, 0, false, {10, 100, 1000, 5000}}};
const NumericField kGain{"Коэффициент усиления", "", {0, 0, false, {4, 2, 1}}};
const NumericField kCellVolume{"Обьем минерализированной пробы", "см3", {0, 100, true, {}}};
const NumericField kTotalVolume{"Полный обьем пробы", "см3", {0, 1000, true, {}}};
// 0 is allowed: the result then stays a concentration in the cell (no sample factor).
const NumericField kInitialLiquid{"Исходный обьем вещества", "см3", {0, 1000, false, {}}};
const NumericField kInitialDry{"Исходный обьем вещества", "г", {0, 1000, false, {}}};

constexpr double kMaxAdditionConcentration = 100000; // мг/дм3
constexpr double kMaxAdditionVolume = 10;            // см3

std::optional<double> number(std::string_view text) {
    return common::parseTypedNumber(text);
}

constexpr std::string_view kLiquid = "Жидкая";
constexpr std::string_view kDry = "Сухая";

struct EntryRowInfo {
    std::string_view errorName;
    double protocol::ProtocolRecord::*field; // null for the text rows
    const NumericField* range;
};

const std::array<EntryRowInfo, kEntryRows>& entryRowInfo() {
    using R = protocol::ProtocolRecord;
    static const std::array<EntryRowInfo, kEntryRows> rows = {{
        {"Дата проведения измерения", nullptr, nullptr},
        {"Время проведения измерения", nullptr, nullptr},
        {"Вид пробы (Жидкая/Сухая)", nullptr, nullptr},
        {"Потенциал накопления", &R::accumulationPotential, &kPotentialAccumulation},
        {"Время накопления", &R::accumulationTime, &kAccumulationTime},
        {"Амплитуда переменного напряжения", &R::acAmplitude, &kAcAmplitude},
        {"Скорость развертки", &R::sweepRate, &kSweepRate},
        {"Амплитуда развертки", &R::sweepAmplitude, &kSweepAmplitude},
        {"Диапазон тока", &R::currentRange, &kCurrentRange},
        {"Потенциал очистки электрода", &R::cleaningPotential, &kPotentialCleaning},
        {"Обьем минерализированной пробы", &R::cellSampleVolume, &kCellVolume},
        {"Направление развертки", nullptr, nullptr},
        {"Полный обьем пробы", &R::totalSampleVolume, &kTotalVolume},
        {"Исходный обьем вещества", &R::initialAmount, &kInitialLiquid},
        {"Коэффициент усиления", &R::gain, &kGain},
    }};
    return rows;
}

} // namespace

std::string rangeText(const NumericField& f) {
    std::string s = "допустимо ";
    const auto& r = f.range;
    if (!r.choices.empty()) {
        for (std::size_t i = 0; i < r.choices.size(); ++i) {
            if (i > 0) s += i + 1 == r.choices.size() ? " или " : ", ";
            s += shortest(r.choices[i]);
        }
    } else if (r.minOpen) {
        s += "больше " + shortest(r.min) + " и не больше " + shortest(r.max);
    } else {
        s += "от " + shortest(r.min) + " до " + shortest(r.max);
    }
    if (!f.unit.empty()) s += " " + f.unit;
    return s;
}

std::string fieldProblem(const NumericField& f) {
    return f.name + " (" + rangeText(f) + ")";
}

bool inRange(const NumericField& f, double v) {
    const auto& r = f.range;
    if (!std::isfinite(v)) return false;
    if (!r.choices.empty()) {
        for (double c : r.choices)
            if (v == c) return true;
        return false;
    }
    return (r.minOpen ? v > r.min : v >= r.min) && v <= r.max;
}

std::optional<double> readField(const NumericField& f, std::string_view text) {
    const auto v = number(text);
    if (!v || !inRange(f, *v)) return std::nullopt;
    return v;
}

const NumericField* measurementField(char code) {
    switch (code) {
    case '1':
        return &kPotentialAccumulation;
    case '2':
        return &kSweepAmplitude;
    case '3':
        return &kSweepRate;
    case '4':
        return &kPotentialCleaning;
    case '5':
        return &kAcAmplitude;
    case '7':
        return &kCleaningTime;
    case '8':
        return &kAccumulationTime;
    case '9':
        return &kRestTime;
    case '0':
        return &kCurrentRange;
    case 'k':
        return &kGain;
    default:
        return nullptr;
    }
}

std::string runParametersProblem(const RunValues& v) {
    const std::pair<char, double> values[] = {{'1', v.pn}, {'2', v.ap}, {'3', v.vp},
                                              {'4', v.po}, {'5', v.aac}, {'7', v.to},
                                              {'8', v.tn}, {'9', v.tu}, {'0', double(v.range)},
                                              {'k', double(v.gain)}};
    for (const auto& [code, value] : values) {
        const NumericField* f = measurementField(code);
        if (!inRange(*f, value))
            return f->name + " = " + shortest(value) + " (" + rangeText(*f) + ")";
    }
    return {};
}

const NumericField* entryField(int row, bool drySample) {
    if (row < 1 || row > kEntryRows) return nullptr;
    if (row == 14 && drySample) return &kInitialDry;
    return entryRowInfo()[std::size_t(row - 1)].range;
}

void stampMeasurement(protocol::ProtocolRecord& r, std::string_view date, std::string_view time) {
    r.measurementDate.assignUtf8(date);
    r.measurementTime.assignUtf8(time);
}

bool noteNewMeasurement(const std::filesystem::path& protocolFile, protocol::ProtocolRecord& r,
                        std::string_view date, std::string_view time, std::string* error) {
    stampMeasurement(r, date, time);
    return protocolFile.empty() || protocol::markResultsOutOfDate(protocolFile, r, error);
}

std::string entryHeading(std::string_view fileName) {
    std::string s = " Таблица параметров  << Раздел данных \"Измерения\" - режим: \"Ввод\" >> ";
    if (!fileName.empty()) s += "Файл: " + std::string(fileName);
    return s;
}

std::string entryCaption(const protocol::ProtocolRecord& r) {
    std::string s = "Ввод параметров (Методика №" + noBlanks(r.methodNumber.utf8()) +
                    " для элемента : " + r.elementSymbol(1).utf8() + "-" +
                    noBlanks(r.elementLabel(1).utf8()) + " СЭ: ";
    for (int i = 0; i < 4; ++i) {
        if (i > 0) s += ' ';
        s += r.extraSymbols[std::size_t(i)].utf8();
    }
    return s + ")";
}

std::string entryNumber(double v) {
    return common::screenFixed(v, 3);
}

EntryValues entryValues(const protocol::ProtocolRecord& r, std::string_view date, std::string_view time) {
    EntryValues v;
    // A protocol with curves keeps when they were measured.
    const bool measured = r.curveCount > 0 && !noBlanks(r.measurementDate.utf8()).empty();
    v[0] = measured ? r.measurementDate.utf8() : std::string(date);
    v[1] = measured ? r.measurementTime.utf8() : std::string(time);
    v[2] = r.sampleKind.utf8();
    const auto& info = entryRowInfo();
    for (int row = 4; row <= kEntryRows; ++row)
        if (info[std::size_t(row - 1)].field)
            v[std::size_t(row - 1)] = entryNumber(r.*info[std::size_t(row - 1)].field);
    v[11] = r.sweepDirection.utf8();
    return v;
}

std::optional<std::pair<std::string, std::string>> entryRow14(std::string_view sampleKind, bool strict) {
    const std::string kind = noBlanks(sampleKind);
    if (kind == kLiquid)
        return std::pair<std::string, std::string>{"Исходный обьем анализируемого жидкого вещ-ва ",
                                                   " см3    "};
    if (strict && kind != kDry) return std::nullopt;
    return std::pair<std::string, std::string>{"Масса навестки сухого вещества", " г"};
}

std::string_view entryErrorName(int row) {
    if (row < 1 || row > kEntryRows) return {};
    return entryRowInfo()[std::size_t(row - 1)].errorName;
}

int storeEntryValues(const EntryValues& values, protocol::ProtocolRecord& r, std::string* problem) {
    const auto& info = entryRowInfo();
    auto fail = [&](int row, const NumericField* field) {
        if (problem)
            *problem = field ? fieldProblem(*field) : std::string(info[std::size_t(row - 1)].errorName);
        return row;
    };
    for (int row = 1; row <= kEntryRows; ++row) {
        const std::string& cell = values[std::size_t(row - 1)];
        const std::string text = noBlanks(cell);
        switch (row) {
        case 1:
        case 2:
            if (text.empty()) return fail(row, nullptr);
            (row == 1 ? r.measurementDate : r.measurementTime).assignUtf8(cell);
            break;
        case 3:
            if (text != kLiquid && text != kDry) return fail(row, nullptr);
            r.sampleKind.assignUtf8(text);
            break;
        case 12:
            if (text != "[+]" && text != "[-]") return fail(row, nullptr);
            r.sweepDirection.assignUtf8(text);
            break;
        default: {
            const NumericField* field = entryField(row, noBlanks(r.sampleKind.utf8()) == kDry);
            const auto v = readField(*field, cell);
            if (!v) return fail(row, field);
            r.*info[std::size_t(row - 1)].field = *v;
        }
        }
    }
    r.status = protocol::kStatusAccepted;
    return 0;
}

std::vector<std::string_view> entryListItems(int row) {
    switch (row) {
    case 3:
        return {kLiquid, kDry};
    case 9:
        return {"10", "100", "1000", "5000"};
    case 12:
        return {"[+]", "[-]"};
    case 15:
        return {"4", "2", "1"};
    default:
        return {};
    }
}

const std::vector<OneParameter>& oneParameters() {
    static const std::vector<OneParameter> table = {
        {'1', "Потенциал накопления", "Pн = ", {}},
        {'2', "Амплитуда развертки", "Ap = ", {}},
        {'3', "Скорость развертки", "Vp = ", {}},
        {'4', "Потенциал очистки", "Po = ", {}},
        {'5', "Амплитуда импульса", "Aп = ", {}},
        {'6', "Направление развертки", "Нр = ", {"[+]", "[-]"}},
        {'7', "Время очистки", "To = ", {}},
        {'8', "Время накопления", "Tн = ", {}},
        {'9', "Время успокоения", "Tу = ", {}},
        {'0', "Диапазон тока", "Дт = ", {"10", "100", "1000", "5000"}},
        {'k', "Коэффициент усиления", "Ку = ", {"4", "2", "1"}},
    };
    return table;
}

const OneParameter* findOneParameter(char code) {
    for (const auto& p : oneParameters())
        if (p.code == code) return &p;
    return nullptr;
}

std::optional<std::string> oneParameterValue(char code, std::string_view typed, std::string* problem) {
    const NumericField* field = measurementField(code);
    if (field == nullptr) return std::nullopt;
    const auto v = readField(*field, typed);
    if (!v) {
        if (problem) *problem = fieldProblem(*field);
        return std::nullopt;
    }
    return shortest(*v);
}

std::vector<AdditionRow> additionRows(const protocol::ProtocolRecord& r) {
    std::vector<AdditionRow> rows;
    for (int e = 1; e <= protocol::kElements; ++e) {
        const std::string symbol = noBlanks(r.elementSymbol(e).utf8());
        if (symbol.empty()) continue;
        AdditionRow row{e, symbol, {}};
        row.cells[0] = common::screenFixed(r.additionConcentration(e), 4);
        for (int j = 1; j <= 4; ++j)
            row.cells[std::size_t(j)] = common::screenFixed(r.additionVolume(e, j), 4);
        rows.push_back(std::move(row));
    }
    return rows;
}

NumericField additionField(int column, std::string_view symbol) {
    if (column == 0)
        return {"Концентрация добавки для " + std::string(symbol), "мг/дм³",
                {0, kMaxAdditionConcentration, true, {}}};
    return {"Объем добавки №" + std::to_string(column) + " для " + std::string(symbol), "см3",
            {0, kMaxAdditionVolume, false, {}}};
}

std::optional<CellError> storeAdditions(const std::vector<AdditionRow>& rows, protocol::ProtocolRecord& r) {
    std::vector<std::array<double, 5>> parsed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::array<double, 5> v{};
        const std::string& symbol = rows[i].symbol;
        for (int c = 0; c < 5; ++c) {
            const NumericField field = additionField(c, symbol);
            const auto x = readField(field, rows[i].cells[std::size_t(c)]);
            if (!x || rows[i].slot < 1 || rows[i].slot > protocol::kElements)
                return CellError{int(i), c, fieldProblem(field)};
            v[std::size_t(c)] = *x;
        }
        // A volume of 0 stands for an addition not made: never before one that is made, nor for an
        // addition whose curve is already measured.
        int lastUsed = std::max(1, int(r.curveCount) - 2);
        for (int j = 1; j <= 4; ++j)
            if (v[std::size_t(j)] > 0) lastUsed = std::max(lastUsed, j);
        for (int j = 1; j <= lastUsed; ++j) {
            if (v[std::size_t(j)] > 0) continue;
            const NumericField field = additionField(j, symbol);
            std::string why = j == 1 ? "первая добавка делается всегда"
                              : j <= int(r.curveCount) - 2
                                  ? "кривая этой добавки уже измерена"
                                  : "0 допустим только у добавок после последней сделанной";
            return CellError{int(i), j,
                             field.name + " (допустимо больше 0 и не больше " + shortest(kMaxAdditionVolume) +
                                 " " + field.unit + ": " + why + ")"};
        }
        parsed.push_back(v);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.additionConcentration(rows[i].slot) = parsed[i][0];
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(rows[i].slot, j) = parsed[i][std::size_t(j)];
    }
    return std::nullopt;
}

std::vector<std::array<std::string, 3>> pointTableRows(const protocol::ProtocolRecord& r, int kind) {
    std::vector<std::array<std::string, 3>> rows;
    if (kind < 1 || kind > protocol::kCurveKinds) return rows;
    rows.reserve(protocol::kPoints);
    for (int i = 1; i <= protocol::kPoints; ++i)
        rows.push_back({common::formatInt(i), common::screenFixed(r.potential(kind, i), 4),
                        common::screenFixed(r.current(kind, i), 3)});
    return rows;
}

std::string pointTableText(const protocol::ProtocolRecord& r, int kind) {
    std::string out = "№\tU, В\tI\n";
    for (const auto& row : pointTableRows(r, kind))
        out += row[0] + '\t' + row[1] + '\t' + row[2] + '\n';
    return out;
}

std::array<std::string, protocol::kCommentLines> commentLines(const protocol::ProtocolRecord& r) {
    std::array<std::string, protocol::kCommentLines> lines;
    for (int i = 0; i < protocol::kCommentLines; ++i)
        lines[std::size_t(i)] = r.commentLines[std::size_t(i)].utf8();
    return lines;
}

bool storeCommentLines(const std::array<std::string, protocol::kCommentLines>& lines,
                       protocol::ProtocolRecord& r) {
    bool changed = false;
    for (int i = 0; i < protocol::kCommentLines; ++i) {
        protocol::ShortString<255> s;
        s.assignUtf8(lines[std::size_t(i)]);
        if (!(s == r.commentLines[std::size_t(i)])) {
            r.commentLines[std::size_t(i)] = s;
            changed = true;
        }
    }
    return changed;
}

} // namespace ketra::protocol
