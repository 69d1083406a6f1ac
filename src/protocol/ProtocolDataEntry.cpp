/*
 * Converts between a protocol record and the texts of its editing tables: the measurement entry
 * table, one-parameter edits, standard additions, the point table and the comment lines. Each
 * numeric value is bound to a NumericField with a translatable name, a unit and its allowed range
 * or list of choices. readField parses and checks a value, and rangeText and fieldProblem build
 * the message shown when it is rejected. storeEntryValues writes each row as it passes, so a
 * failure leaves the earlier rows stored. storeAdditions writes nothing until every cell passes.
 */
#include "protocol/ProtocolDataEntry.h"

#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "common/TextReader.h"
#include "common/Translate.h"
#include "protocol/ProtocolParameters.h"
#include "protocol/ResultFreshness.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ketra::protocol {
namespace {

// Removes spaces only, not tabs. Stored texts are compared after this, so padded values still
// match.
std::string noBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

// The shortest text of the value, with the screen's separator: these texts are read in the dialogs.
std::string shortest(double v) {
    // Fixed notation never uses an exponent, and the widest double takes a bit over 300 digits
    // that way, so 400 chars always fit.
    char buf[400]; // the widest double written out in full
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    // If conversion fails, the text is empty rather than holding unwritten bytes.
    std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
    // For example, 0.01 shows as "0,01" when the screen separator is a comma.
    if (const auto point = text.find('.'); point != std::string::npos)
        text[point] = common::screenSeparator();
    return text;
}

// The analyser's and the cell's bounds. Potentials stay within the analyser's ±3 V; times within an
// hour; the sweep must move (a rate of 0 never ends a run) and the cell holds at most 100 cm3.
const NumericField kPotentialAccumulation{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Потенциал накопления"),
                                          KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "вольт"),
                                          {-3, 3, false, {}}};
// The lower bound is 0.01, so an amplitude of 0 is rejected.
const NumericField kSweepAmplitude{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Амплитуда развертки"),
                                   KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "вольт"),
                                   {0.01, 5, false, {}}};
const NumericField kSweepRate{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Скорость развертки"),
                              KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "мв/сек"),
                              {1, 2000, false, {}}};
const NumericField kPotentialCleaning{
    KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Потенциал очистки электрода"),
    KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "вольт"),
    {-3, 3, false, {}}};
const NumericField kAcAmplitude{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Амплитуда переменного напряжения"),
                                KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "мв"),
                                {0, 500, false, {}}};
const NumericField kCleaningTime{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время очистки"),
                                 KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "сек"),
                                 {0, 3600, false, {}}};
const NumericField kAccumulationTime{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время накопления"),
                                     KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "сек"),
                                     {0, 3600, false, {}}};
const NumericField kRestTime{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время успокоения"),
                             KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "сек"),
                             {0, 3600, false, {}}};
// Only the listed values pass here; min and max go unused, because inRange checks choices before
// bounds.
const NumericField kCurrentRange{
    KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Диапазон тока"), "", {0, 0, false, {10, 100, 1000, 5000}}};
const NumericField kGain{
    KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Коэффициент усиления"), "", {0, 0, false, {4, 2, 1}}};
// minOpen is set, so the volume must be above 0: 0 is rejected and 100 is accepted.
const NumericField kCellVolume{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Обьем минерализированной пробы"),
                               KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "см3"),
                               {0, 100, true, {}}};
const NumericField kTotalVolume{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Полный обьем пробы"),
                                KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "см3"),
                                {0, 1000, true, {}}};
// 0 is allowed: the result then stays a concentration in the cell (no sample factor).
const NumericField kInitialLiquid{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Исходный обьем вещества"),
                                  KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "см3"),
                                  {0, 1000, false, {}}};
// Same name as kInitialLiquid but measured in grams; entryField uses it for row 14 of a dry
// sample.
const NumericField kInitialDry{KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Исходный обьем вещества"),
                               KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "г"),
                               {0, 1000, false, {}}};

// Upper bounds for the addition cells built by additionField.
constexpr double kMaxAdditionConcentration = 100000; // мг/дм3
constexpr double kMaxAdditionVolume = 10;            // см3

// A text of this file in the interface's language.
std::string shownText(const char* source) {
    // Looked up under the same context that the KETRA_TRANSLATE_NOOP marks use, so a source text
    // finds its translation.
    return common::trText("ProtocolDataEntry", source);
}
std::string shownText(const std::string& source) {
    return common::trText("ProtocolDataEntry", source.c_str());
}

// An empty optional means the typed text is not a number.
std::optional<double> number(std::string_view text) {
    return common::parseTypedNumber(text);
}

// The stored sample-kind texts. Comparisons strip blanks first, and translated forms are mapped
// back by storedSampleKind.
constexpr std::string_view kLiquid = "Жидкая";
constexpr std::string_view kDry = "Сухая";

// Ties a table row to its error name, the record's double it edits (through a member pointer) and
// that field's range. The text rows (date, time, sample kind, sweep direction) have both pointers
// null.
struct EntryRowInfo {
    std::string_view errorName;
    double protocol::ProtocolRecord::*field; // null for the text rows
    const NumericField* range;
};

// Row N is element N-1. Other functions rely on this order: row 3 is the sample kind, 9 the
// current range, 12 the sweep direction, 14 the initial amount and 15 the gain.
const std::array<EntryRowInfo, kEntryRows>& entryRowInfo() {
    using R = protocol::ProtocolRecord;
    static const std::array<EntryRowInfo, kEntryRows> rows = {{
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Дата проведения измерения"), nullptr, nullptr},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время проведения измерения"), nullptr, nullptr},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Вид пробы (Жидкая/Сухая)"), nullptr, nullptr},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Потенциал накопления"), &R::accumulationPotential,
         &kPotentialAccumulation},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время накопления"), &R::accumulationTime,
         &kAccumulationTime},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Амплитуда переменного напряжения"), &R::acAmplitude,
         &kAcAmplitude},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Скорость развертки"), &R::sweepRate, &kSweepRate},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Амплитуда развертки"), &R::sweepAmplitude,
         &kSweepAmplitude},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Диапазон тока"), &R::currentRange, &kCurrentRange},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Потенциал очистки электрода"), &R::cleaningPotential,
         &kPotentialCleaning},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Обьем минерализированной пробы"), &R::cellSampleVolume,
         &kCellVolume},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Направление развертки"), nullptr, nullptr},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Полный обьем пробы"), &R::totalSampleVolume,
         &kTotalVolume},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Исходный обьем вещества"), &R::initialAmount,
         &kInitialLiquid},
        {KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Коэффициент усиления"), &R::gain, &kGain},
    }};
    return rows;
}

} // namespace

std::string rangeText(const NumericField& f) {
    std::string values;
    const auto& r = f.range;
    // Choices are listed first. For example, {10, 100, 1000, 5000} gives "10, 100, 1000 или 5000"
    // and a single choice stands alone. Otherwise the bounds are shown as "больше 0 и не больше
    // 100" when min is open, or "от -3 до 3". All of these are wrapped in "допустимо …".
    if (!r.choices.empty()) {
        for (std::size_t i = 0; i + 1 < r.choices.size(); ++i)
            values += (i > 0 ? ", " : "") + shortest(r.choices[i]);
        values = r.choices.size() == 1 ? shortest(r.choices[0])
                                       : common::fillText(common::trText("ProtocolDataEntry", "%1 или %2"),
                                                          {values, shortest(r.choices.back())});
    } else if (r.minOpen) {
        values = common::fillText(common::trText("ProtocolDataEntry", "больше %1 и не больше %2"),
                                  {shortest(r.min), shortest(r.max)});
    } else {
        values = common::fillText(common::trText("ProtocolDataEntry", "от %1 до %2"),
                                  {shortest(r.min), shortest(r.max)});
    }
    // Current range and gain have no unit, so nothing is added for them.
    if (!f.unit.empty()) values += " " + shownText(f.unit);
    return common::fillText(common::trText("ProtocolDataEntry", "допустимо %1"), {values});
}

std::string fieldProblem(const NumericField& f) {
    return shownText(f.name) + " (" + rangeText(f) + ")";
}

// Non-finite values never pass. Choices are matched by exact equality, so 100.0 matches 100 but
// 99.9999 does not. Otherwise min is exclusive only when minOpen is set, and max is always
// inclusive.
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

// Uses the codes of oneParameters, except '6' (sweep direction). That one is a text choice and
// gets null here.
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

// Values are checked in this order, and the first one out of range is reported with its value. For
// example, a rate of 0 gives "Скорость развертки = 0 (допустимо от 1 до 2000 мв/сек)". An empty
// result means all values pass.
std::string runParametersProblem(const RunValues& v) {
    const std::pair<char, double> values[] = {{'1', v.pn}, {'2', v.ap}, {'3', v.vp},
                                              {'4', v.po}, {'5', v.aac}, {'7', v.to},
                                              {'8', v.tn}, {'9', v.tu}, {'0', double(v.range)},
                                              {'k', double(v.gain)}};
    for (const auto& [code, value] : values) {
        // Every code listed above is one that measurementField knows, so f is never null here.
        const NumericField* f = measurementField(code);
        if (!inRange(*f, value))
            return shownText(f->name) + " = " + shortest(value) + " (" + rangeText(*f) + ")";
    }
    return {};
}

// Rows outside the table, and the text rows, give null.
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
    // The record is stamped even when marking the file then fails.
    stampMeasurement(r, date, time);
    // With no file, only the record changes. Otherwise the results kept in the file are marked out
    // of date, and that call's success is returned.
    return protocolFile.empty() || protocol::markResultsOutOfDate(protocolFile, r, error);
}

std::string entryHeading(std::string_view fileName) {
    std::string s = common::trText(
        "ProtocolDataEntry", " Таблица параметров  << Раздел данных \"Измерения\" - режим: \"Ввод\" >> ");
    // The file name is added only when one is given.
    if (!fileName.empty()) s += common::fillText(common::trText("ProtocolDataEntry", "Файл: %1"), {fileName});
    return s;
}

std::string entryCaption(const protocol::ProtocolRecord& r) {
    std::string extra;
    // The four extra symbols are joined by single spaces, blanks included.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) extra += ' ';
        extra += r.extraSymbols[std::size_t(i)].utf8();
    }
    return common::fillText(
        common::trText("ProtocolDataEntry", "Ввод параметров (Методика №%1 для элемента : %2-%3 СЭ: %4)"),
        {noBlanks(r.methodNumber.utf8()), r.elementSymbol(1).utf8(), noBlanks(r.elementLabel(1).utf8()),
         extra});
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
    // Every row that has a record field is filled through its member pointer; rows 1–3 and 12 are
    // filled separately.
    for (int row = 4; row <= kEntryRows; ++row)
        if (info[std::size_t(row - 1)].field)
            v[std::size_t(row - 1)] = entryNumber(r.*info[std::size_t(row - 1)].field);
    // Index 11 is row 12, the sweep direction.
    v[11] = r.sweepDirection.utf8();
    return v;
}

// Gives the label and unit of row 14 for the sample kind. Liquid gives a volume in cm3. Any other
// kind falls to the dry mass in grams, unless strict is set, where an unknown kind gives nullopt.
std::optional<std::pair<std::string, std::string>> entryRow14(std::string_view sampleKind, bool strict) {
    const std::string kind = noBlanks(sampleKind);
    if (kind == kLiquid)
        return std::pair<std::string, std::string>{
            common::trText("ProtocolDataEntry", "Исходный обьем анализируемого жидкого вещ-ва "),
            common::trText("ProtocolDataEntry", " см3    ")};
    if (strict && kind != kDry) return std::nullopt;
    return std::pair<std::string, std::string>{
        common::trText("ProtocolDataEntry", "Масса навестки сухого вещества"),
        common::trText("ProtocolDataEntry", " г")};
}

std::string shownSampleKind(std::string_view stored) {
    const std::string kind = noBlanks(stored);
    if (kind == kLiquid) return common::trText("ProtocolDataEntry", "Жидкая");
    if (kind == kDry) return common::trText("ProtocolDataEntry", "Сухая");
    // An unknown stored kind is shown as it is, blanks included.
    return std::string(stored);
}

std::string storedSampleKind(std::string_view shown) {
    const std::string kind = noBlanks(shown);
    // Accepts the stored form or its translation, so a known kind always comes back as kLiquid or
    // kDry.
    if (kind == kLiquid || kind == noBlanks(common::trText("ProtocolDataEntry", "Жидкая")))
        return std::string(kLiquid);
    if (kind == kDry || kind == noBlanks(common::trText("ProtocolDataEntry", "Сухая")))
        return std::string(kDry);
    return std::string(shown);
}

std::string entryErrorName(int row) {
    if (row < 1 || row > kEntryRows) return {};
    // data() is safe to pass as a C string here, because every errorName views a string literal.
    return shownText(entryRowInfo()[std::size_t(row - 1)].errorName.data());
}

// Returns 0 on success, or the 1-based row of the first bad cell. In that case problem holds the
// field's range message, or the row's name for a text row.
int storeEntryValues(const EntryValues& values, protocol::ProtocolRecord& r, std::string* problem) {
    const auto& info = entryRowInfo();
    auto fail = [&](int row, const NumericField* field) {
        if (problem) *problem = field ? fieldProblem(*field) : entryErrorName(row);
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
            // Only the stored Russian forms pass; a translated kind must first go through
            // storedSampleKind.
            if (text != kLiquid && text != kDry) return fail(row, nullptr);
            r.sampleKind.assignUtf8(text);
            break;
        case 12:
            if (text != "[+]" && text != "[-]") return fail(row, nullptr);
            r.sweepDirection.assignUtf8(text);
            break;
        default: {
            // Row 14's range depends on the sample kind. Row 3 is stored earlier in this same
            // loop, so r.sampleKind already holds this entry's kind.
            const NumericField* field = entryField(row, noBlanks(r.sampleKind.utf8()) == kDry);
            const auto v = readField(*field, cell);
            if (!v) return fail(row, field);
            // Every numeric row is written the moment it passes, before later rows are checked.
            r.*info[std::size_t(row - 1)].field = *v;
        }
        }
    }
    // Reached only when every row passed.
    r.status = protocol::kStatusAccepted;
    return 0;
}

// Rows 9 and 15 offer exactly the choices of kCurrentRange and kGain, so any picked item passes
// inRange.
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

// Each entry holds the code key, the name, the prefix shown before the value and, for list
// parameters, its items.
const std::vector<OneParameter>& oneParameters() {
    static const std::vector<OneParameter> table = {
        {'1', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Потенциал накопления"), "Pн = ", {}},
        {'2', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Амплитуда развертки"), "Ap = ", {}},
        {'3', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Скорость развертки"), "Vp = ", {}},
        {'4', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Потенциал очистки"), "Po = ", {}},
        {'5', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Амплитуда импульса"), "Aп = ", {}},
        {'6', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Направление развертки"), "Нр = ", {"[+]", "[-]"}},
        {'7', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время очистки"), "To = ", {}},
        {'8', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время накопления"), "Tн = ", {}},
        {'9', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Время успокоения"), "Tу = ", {}},
        {'0',
         KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Диапазон тока"),
         "Дт = ",
         {"10", "100", "1000", "5000"}},
        {'k', KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Коэффициент усиления"), "Ку = ", {"4", "2", "1"}},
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
    // Unknown codes, '6' among them, give nullopt without setting problem.
    if (field == nullptr) return std::nullopt;
    const auto v = readField(*field, typed);
    if (!v) {
        if (problem) *problem = fieldProblem(*field);
        return std::nullopt;
    }
    // The accepted value is rewritten by shortest. For example, 0.5 comes back as "0.5" with the
    // screen separator.
    return shortest(*v);
}

// Only slots with a non-blank symbol get a row. Cell 0 is the addition concentration and cells 1–4
// are the four volumes, each shown to 4 decimals.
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

// Column 0 is the concentration, which must be above 0 and at most kMaxAdditionConcentration.
// Columns 1–4 are volumes from 0 to kMaxAdditionVolume. Each name includes the element symbol and
// the addition number.
NumericField additionField(int column, std::string_view symbol) {
    if (column == 0)
        return {
            common::fillText(common::trText("ProtocolDataEntry", "Концентрация добавки для %1"), {symbol}),
            KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "мг/дм³"),
            {0, kMaxAdditionConcentration, true, {}}};
    return {common::fillText(common::trText("ProtocolDataEntry", "Объем добавки №%1 для %2"),
                             {std::to_string(column), symbol}),
            "см3",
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
            // A row with a slot outside 1..kElements is reported at its first cell.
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
            std::string why = j == 1 ? common::trText("ProtocolDataEntry", "первая добавка делается всегда")
                              : j <= int(r.curveCount) - 2
                                  ? common::trText("ProtocolDataEntry", "кривая этой добавки уже измерена")
                                  : common::trText("ProtocolDataEntry",
                                                   "0 допустим только у добавок после последней сделанной");
            // The message is built here, not by fieldProblem, because these cells must be above 0
            // even though their field allows 0.
            return CellError{
                int(i), j,
                common::fillText(
                    common::trText("ProtocolDataEntry", "%1 (допустимо больше 0 и не больше %2 %3: %4)"),
                    {shownText(field.name), shortest(kMaxAdditionVolume), shownText(field.unit), why})};
        }
        parsed.push_back(v);
    }
    // Reached only after every row passed, so a rejected table leaves the record unchanged. If two
    // rows share a slot, the later one wins.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.additionConcentration(rows[i].slot) = parsed[i][0];
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(rows[i].slot, j) = parsed[i][std::size_t(j)];
    }
    return std::nullopt;
}

std::vector<std::array<std::string, 3>> pointTableRows(const protocol::ProtocolRecord& r, int kind) {
    std::vector<std::array<std::string, 3>> rows;
    // A kind outside 1..kCurveKinds gives no rows.
    if (kind < 1 || kind > protocol::kCurveKinds) return rows;
    rows.reserve(protocol::kPoints);
    for (int i = 1; i <= protocol::kPoints; ++i)
        rows.push_back({common::formatInt(i), common::screenFixed(r.potential(kind, i), 4),
                        common::screenFixed(r.current(kind, i), 3)});
    return rows;
}

std::string pointTableText(const protocol::ProtocolRecord& r, int kind) {
    // A header line, then one tab-separated line per point.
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
        // Each line is converted to the record's string type before comparing, so the comparison
        // is between stored forms.
        protocol::ShortString<255> s;
        s.assignUtf8(lines[std::size_t(i)]);
        if (!(s == r.commentLines[std::size_t(i)])) {
            r.commentLines[std::size_t(i)] = s;
            changed = true;
        }
    }
    // True when any line differed, and only the lines that differed were replaced.
    return changed;
}

} // namespace ketra::protocol
