#pragma once
// The core keeps its texts as UTF-8 in std::string; the windows show them as QString.
#include <QString>

#include <string_view>

namespace ketra::ui {

inline QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace ketra::ui
