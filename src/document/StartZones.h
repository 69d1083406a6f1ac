#pragma once
// The six start zones of the measurement panel's start picture, in picture pixels.
#include "common/Translate.h"

#include <string_view>

namespace ketra::document {

inline constexpr int kStartPictureWidth = 88;
inline constexpr int kStartPictureHeight = 304;

struct StartZone {
    int kind;
    int top, bottom; // inclusive
};
inline constexpr StartZone kStartZones[6] = {{1, 8, 45},    {2, 58, 95},   {3, 108, 145},
                                             {4, 158, 195}, {5, 208, 246}, {6, 258, 295}};
inline constexpr int kStartZoneLeft = 24;
inline constexpr int kStartZoneRight = 63; // inclusive

// The kind whose zone holds the point, 0 outside every zone.
constexpr int startZoneAt(int x, int y) {
    if (x < kStartZoneLeft || x > kStartZoneRight) return 0;
    for (const StartZone& z : kStartZones)
        if (y >= z.top && y <= z.bottom) return z.kind;
    return 0;
}

// The hint of the picture at a point: the source text, shown translated (context "StartZones").
constexpr std::string_view startZoneHint(int kind) {
    constexpr std::string_view hints[7] = {
        KETRA_TRANSLATE_NOOP("StartZones", "Панель пуска изерений"),
        KETRA_TRANSLATE_NOOP("StartZones", "Пуск измерения ВА - Фон"),
        KETRA_TRANSLATE_NOOP("StartZones", "Пуск измерения ВА - Пробы"),
        KETRA_TRANSLATE_NOOP("StartZones", "Пуск измерения ВА - Добавки 1"),
        KETRA_TRANSLATE_NOOP("StartZones", "Пуск измерения ВА - Добавки 2"),
        KETRA_TRANSLATE_NOOP("StartZones", "Пуск измерения ВА - Добавки 3"),
        KETRA_TRANSLATE_NOOP("StartZones", "Пуск измерения ВА - Добавки 4")};
    return kind >= 0 && kind <= 6 ? hints[kind] : hints[0];
}

} // namespace ketra::document
