#include "common/Translate.h"

#include <atomic>

namespace ketra::common {

namespace {
std::atomic<TextTranslator> g_translator{nullptr};
} // namespace

std::string trText(const char* context, const char* source) {
    const TextTranslator translator = g_translator.load(std::memory_order_acquire);
    if (translator == nullptr || source == nullptr) return source == nullptr ? std::string() : std::string(source);
    return translator(context, source);
}

void setTextTranslator(TextTranslator translator) {
    g_translator.store(translator, std::memory_order_release);
}

} // namespace ketra::common
