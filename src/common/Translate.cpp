/*
 * Holds one process-wide translation hook and applies it to interface texts, and fills numbered
 * markers in a template. Without a hook, every text stays its source.
 */
#include "common/Translate.h"

#include <atomic>

namespace ketra::common {

namespace {
std::atomic<TextTranslator> g_translator{nullptr};
} // namespace

std::string trText(const char* context, const char* source) {
    // The acquire load pairs with the release store in setTextTranslator, so a hook installed on
    // another thread is seen whole.
    const TextTranslator translator = g_translator.load(std::memory_order_acquire);
    if (translator == nullptr || source == nullptr) return source == nullptr ? std::string() : std::string(source);
    return translator(context, source);
}

std::string fillText(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            // A marker's digit picks a value from one: %1 takes values[0] and %3 takes values[2].
            // For "Файл %1: %2" with the single value {"a"}, the result is "Файл a: %2".
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size()) {
                out.append(*(values.begin() + n));
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void setTextTranslator(TextTranslator translator) {
    g_translator.store(translator, std::memory_order_release);
}

} // namespace ketra::common
