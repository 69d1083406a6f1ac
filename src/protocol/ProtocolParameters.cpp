/*
 * Maps the fixed parameter numbers 1..60 to a name, a unit and the record's value as text. Names
 * and units come from one table of source-text pairs indexed by n - 1, and each goes through
 * common::trText under the context "ProtocolParameters". Parameter 14 alone is replaced for a dry
 * sample. parameterValueText reads the record by the same numbering: parameters 1..15 take one
 * field each, 16..20 are the element symbols, 21..45 hold five values per element and 46..60 hold
 * three per element. Numbers become text through shortest, so the table order and these index
 * formulas must stay in step.
 */
#include "protocol/ProtocolParameters.h"

#include "common/Translate.h"

#include <charconv>
#include <utility>

namespace ketra::protocol {
namespace {

// Entry n - 1 is the {name, unit} of parameter n. The 60 entries run as 15 single fields and 5
// element symbols. Then come, for each of the 5 elements, a concentration and four addition
// volumes (21..45), and then, for each element, the lower bound, upper bound and reduction
// potential (46..60). parameterValueText assumes exactly this grouping. Units that are plain
// marks, such as "-", are looked up like the others.
constexpr std::pair<std::string_view, std::string_view> kParameters[kParameterCount] = {
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Дата проведения измерения"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Время проведения измерения"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Вид пробы"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Потенциал накопления"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Время накопления"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "сек")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Амплитуда переменного напряжения"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "мв")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Скорость развертки"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "мв/сек")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Амплитуда развертки"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Диапазон тока"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "ма")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Потенциал электрохимической очистки электрода"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Обьем минерализированной пробы в ячейке"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Направление развертки"), "(+/-)"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Обьем минерализированной пробы с фоновым электролитом"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Исходный обьем анализируемого жидкого вещ-ва"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Коэффициент усиления"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Основной элемент"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Сопутствующий элемент №1"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Сопутствующий элемент №2"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Сопутствующий элемент №3"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Сопутствующий элемент №4"), "-"},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Концентрация добавок для ОЭ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "мг/Дм3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №1 для ОЭ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №2 для ОЭ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №3 для ОЭ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №4 для ОЭ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Концентрация добавок для СЭ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "мг/Дм3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №1 для СЭ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №2 для СЭ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №3 для СЭ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №4 для СЭ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Концентрация добавок для СЭ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "мг/Дм3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №1 для СЭ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №2 для СЭ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №3 для СЭ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №4 для СЭ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Концентрация добавок для СЭ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "мг/Дм3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №1 для СЭ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №2 для СЭ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №3 для СЭ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №4 для СЭ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Концентрация добавок для СЭ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "мг/Дм3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №1 для СЭ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №2 для СЭ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №3 для СЭ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "Объем добавки №4 для СЭ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "см3")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DminОэ  - Нижн. гр. диап. Оэ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DmaxОэ  - Верх. гр. диап. Оэ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "PвосОэ  - Потен. восстан. Оэ"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DminСэ1 - Нижн. гр. диап. Сэ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DmaxСэ1 - Верх. гр. диап. Сэ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "PвосСэ1 - Потен. восстан. Сэ1"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DminСэ2 - Нижн. гр. диап. Сэ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DmaxСэ2 - Верх. гр. диап. Сэ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "PвосСэ2 - Потен. восстан. Сэ2"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DminСэ3 - Нижн. гр. диап. Сэ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DmaxСэ3 - Верх. гр. диап. Сэ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "PвосСэ3 - Потен. восстан. Сэ3"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DminСэ4 - Нижн. гр. диап. Сэ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "DmaxСэ4 - Верх. гр. диап. Сэ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
    {KETRA_TRANSLATE_NOOP("ProtocolParameters", "PвосСэ4 - Потен. восстан. Сэ4"),
     KETRA_TRANSLATE_NOOP("ProtocolParameters", "вольт")},
};

// std::to_chars with no format writes the shortest text that reads back to the same double, so
// 0.25 gives "0.25" and 2.0 gives "2". 64 bytes is well over the longest such text, and only the
// span up to r.ptr is returned.
std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// Numbers outside 1..60 give an empty string rather than indexing the table. For a dry sample,
// parameter 14 takes a name kept outside the table. Every other case hands the table text to
// trText through data(), which works as a C string because each entry views a whole string literal
// and its terminating null.
std::string parameterName(int n, bool drySample) {
    if (n < 1 || n > kParameterCount) return {};
    if (n == 14 && drySample) return common::trText("ProtocolParameters", "Масса навестки сухого вещества");
    return common::trText("ProtocolParameters", kParameters[n - 1].first.data());
}

// Uses the same range check and dry-sample switch as parameterName, so a name and its unit change
// together. The dry-sample unit " г" begins with a space.
std::string parameterUnit(int n, bool drySample) {
    if (n < 1 || n > kParameterCount) return {};
    if (n == 14 && drySample) return common::trText("ProtocolParameters", " г");
    return common::trText("ProtocolParameters", kParameters[n - 1].second.data());
}

// The copy gives c_str a terminating null, which a string_view need not have.
std::string shownParameterHead(std::string_view head) {
    return common::trText("ProtocolParameters", std::string(head).c_str());
}

// Compares the UTF-8 text byte for byte, so any other spelling, case or padding counts as not dry.
bool isDrySample(const ProtocolRecord& record) {
    return record.sampleKind.utf8() == "Сухая";
}

// Numbers 1..15 map one-to-one to record fields in table order. Text fields come back as stored,
// and numeric ones go through shortest.
std::string parameterValueText(const ProtocolRecord& r, int n) {
    switch (n) {
    case 1:
        return r.measurementDate.utf8();
    case 2:
        return r.measurementTime.utf8();
    case 3:
        return r.sampleKind.utf8();
    case 4:
        return shortest(r.accumulationPotential);
    case 5:
        return shortest(r.accumulationTime);
    case 6:
        return shortest(r.acAmplitude);
    case 7:
        return shortest(r.sweepRate);
    case 8:
        return shortest(r.sweepAmplitude);
    case 9:
        return shortest(r.currentRange);
    case 10:
        return shortest(r.cleaningPotential);
    case 11:
        return shortest(r.cellSampleVolume);
    case 12:
        return r.sweepDirection.utf8();
    case 13:
        return shortest(r.totalSampleVolume);
    case 14:
        return shortest(r.initialAmount);
    case 15:
        return shortest(r.gain);
    default:
        break;
    }
    // Parameter 16 is element 1 (the main element), and 17..20 are elements 2..5.
    if (n >= 16 && n <= 20) return r.elementSymbol(n - 15).utf8();
    // Blocks of five per element: the quotient picks the element, remainder 0 is the concentration
    // and 1..4 is the addition number. For n = 33: e = 12 / 5 + 1 = 3 and j = 12 % 5 = 2, so the
    // result is additionVolume(3, 2). n = 31 gives the concentration of element 3.
    if (n >= 21 && n <= 45) {
        const int e = (n - 21) / 5 + 1;
        const int j = (n - 21) % 5;
        return shortest(j == 0 ? r.additionConcentration(e) : r.additionVolume(e, j));
    }
    // Blocks of three per element: remainder 0 is the lower bound, 1 the upper bound and 2 the
    // reduction potential. For n = 50: e = 4 / 3 + 1 = 2 and j = 1, so the result is rangeMax(2).
    if (n >= 46 && n <= kParameterCount) {
        const int e = (n - 46) / 3 + 1;
        const int j = (n - 46) % 3;
        return shortest(j == 0 ? r.rangeMin(e) : j == 1 ? r.rangeMax(e) : r.reductionPotential(e));
    }
    // Any n outside 1..60, such as 0 or 61, gives an empty string, as parameterName does.
    return {};
}

} // namespace ketra::protocol
