#include "protocol/ProtocolParameters.h"

#include <charconv>
#include <utility>

namespace ketra::protocol {
namespace {

constexpr std::pair<std::string_view, std::string_view> kParameters[kParameterCount] = {
    {"Дата проведения измерения", "-"},
    {"Время проведения измерения", "-"},
    {"Вид пробы", "-"},
    {"Потенциал накопления", "вольт"},
    {"Время накопления", "сек"},
    {"Амплитуда переменного напряжения", "мв"},
    {"Скорость развертки", "мв/сек"},
    {"Амплитуда развертки", "вольт"},
    {"Диапазон тока", "ма"},
    {"Потенциал электрохимической очистки электрода", "вольт"},
    {"Обьем минерализированной пробы в ячейке", "см3"},
    {"Направление развертки", "(+/-)"},
    {"Обьем минерализированной пробы с фоновым электролитом", "см3"},
    {"Исходный обьем анализируемого жидкого вещ-ва", "см3"},
    {"Коэффициент усиления", "-"},
    {"Основной элемент", "-"},
    {"Сопутствующий элемент №1", "-"},
    {"Сопутствующий элемент №2", "-"},
    {"Сопутствующий элемент №3", "-"},
    {"Сопутствующий элемент №4", "-"},
    {"Концентрация добавок для ОЭ", "мг/Дм3"},
    {"Объем добавки №1 для ОЭ", "см3"},
    {"Объем добавки №2 для ОЭ", "см3"},
    {"Объем добавки №3 для ОЭ", "см3"},
    {"Объем добавки №4 для ОЭ", "см3"},
    {"Концентрация добавок для СЭ1", "мг/Дм3"},
    {"Объем добавки №1 для СЭ1", "см3"},
    {"Объем добавки №2 для СЭ1", "см3"},
    {"Объем добавки №3 для СЭ1", "см3"},
    {"Объем добавки №4 для СЭ1", "см3"},
    {"Концентрация добавок для СЭ2", "мг/Дм3"},
    {"Объем добавки №1 для СЭ2", "см3"},
    {"Объем добавки №2 для СЭ2", "см3"},
    {"Объем добавки №3 для СЭ2", "см3"},
    {"Объем добавки №4 для СЭ2", "см3"},
    {"Концентрация добавок для СЭ3", "мг/Дм3"},
    {"Объем добавки №1 для СЭ3", "см3"},
    {"Объем добавки №2 для СЭ3", "см3"},
    {"Объем добавки №3 для СЭ3", "см3"},
    {"Объем добавки №4 для СЭ3", "см3"},
    {"Концентрация добавок для СЭ4", "мг/Дм3"},
    {"Объем добавки №1 для СЭ4", "см3"},
    {"Объем добавки №2 для СЭ4", "см3"},
    {"Объем добавки №3 для СЭ4", "см3"},
    {"Объем добавки №4 для СЭ4", "см3"},
    {"DminОэ  - Нижн. гр. диап. Оэ", "вольт"},
    {"DmaxОэ  - Верх. гр. диап. Оэ", "вольт"},
    {"PвосОэ  - Потен. восстан. Оэ", "вольт"},
    {"DminСэ1 - Нижн. гр. диап. Сэ1", "вольт"},
    {"DmaxСэ1 - Верх. гр. диап. Сэ1", "вольт"},
    {"PвосСэ1 - Потен. восстан. Сэ1", "вольт"},
    {"DminСэ2 - Нижн. гр. диап. Сэ2", "вольт"},
    {"DmaxСэ2 - Верх. гр. диап. Сэ2", "вольт"},
    {"PвосСэ2 - Потен. восстан. Сэ2", "вольт"},
    {"DminСэ3 - Нижн. гр. диап. Сэ3", "вольт"},
    {"DmaxСэ3 - Верх. гр. диап. Сэ3", "вольт"},
    {"PвосСэ3 - Потен. восстан. Сэ3", "вольт"},
    {"DminСэ4 - Нижн. гр. диап. Сэ4", "вольт"},
    {"DmaxСэ4 - Верх. гр. диап. Сэ4", "вольт"},
    {"PвосСэ4 - Потен. восстан. Сэ4", "вольт"},
};

std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

std::string_view parameterName(int n, bool drySample) {
    if (n < 1 || n > kParameterCount) return {};
    if (n == 14 && drySample) return "Масса навестки сухого вещества";
    return kParameters[n - 1].first;
}

std::string_view parameterUnit(int n, bool drySample) {
    if (n < 1 || n > kParameterCount) return {};
    if (n == 14 && drySample) return " г";
    return kParameters[n - 1].second;
}

bool isDrySample(const ProtocolRecord& record) {
    return record.sampleKind.utf8() == "Сухая";
}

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
    if (n >= 16 && n <= 20) return r.elementSymbol(n - 15).utf8();
    if (n >= 21 && n <= 45) {
        const int e = (n - 21) / 5 + 1;
        const int j = (n - 21) % 5;
        return shortest(j == 0 ? r.additionConcentration(e) : r.additionVolume(e, j));
    }
    if (n >= 46 && n <= kParameterCount) {
        const int e = (n - 46) / 3 + 1;
        const int j = (n - 46) % 3;
        return shortest(j == 0 ? r.rangeMin(e) : j == 1 ? r.rangeMax(e) : r.reductionPotential(e));
    }
    return {};
}

} // namespace ketra::protocol
