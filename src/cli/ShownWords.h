#pragma once
// Words of the core that ketra-cli prints in its listings: the curve kinds, the verdicts and the
// concentration units, kept in Russian by the protocol, the processing and the archive, shown in the
// interface's language. A word not among them is printed as it is.
#include "common/Translate.h"
#include "protocol/ProtocolRecord.h"

#include <string>
#include <string_view>

namespace ketra::cli {

inline std::string shownWord(std::string_view word) {
    static constexpr const char* kWords[] = {
        // protocol::curveKindName
        KETRA_TRANSLATE_NOOP("ShownWords", "Фон"), KETRA_TRANSLATE_NOOP("ShownWords", "Проба"),
        KETRA_TRANSLATE_NOOP("ShownWords", "Добавка №1"), KETRA_TRANSLATE_NOOP("ShownWords", "Добавка №2"),
        KETRA_TRANSLATE_NOOP("ShownWords", "Добавка №3"), KETRA_TRANSLATE_NOOP("ShownWords", "Добавка №4"),
        // processing::kVerdictReliable, kVerdictCheck
        KETRA_TRANSLATE_NOOP("ShownWords", "надёжно"), KETRA_TRANSLATE_NOOP("ShownWords", "проверьте"),
        // processing::sampleUnit, as the results store it
        KETRA_TRANSLATE_NOOP("ShownWords", " мг/Дм3"), KETRA_TRANSLATE_NOOP("ShownWords", " мг/КГ")};
    for (const char* w : kWords)
        if (word == w) return common::trText("ShownWords", w);
    return std::string(word);
}

inline std::string shownKind(int kind) {
    return shownWord(protocol::curveKindName(kind));
}

} // namespace ketra::cli
