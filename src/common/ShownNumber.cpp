#include "common/ShownNumber.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace ketra::common {

std::string formatSignificant(double value, int significant, char separator) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";
    significant = std::max(significant, 1);
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(significant - 1 - magnitude, 0, 15);
    std::string text = formatFixed(value, 0, decimals);
    if (const auto point = text.find('.'); point != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
        else text[point] = separator;
    }
    // Rounded to nothing but a sign: "-0" is 0.
    if (text == "-0") text = "0";
    return text;
}

} // namespace ketra::common
