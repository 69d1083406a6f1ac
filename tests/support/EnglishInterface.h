#pragma once
// The English interface for the life of the object, the Russian one back after it: for a test that
// reads a window or a message in English. `ok` false (with the reason) when the translations could
// not be loaded.
#include "language/Language.h"

#include <string>

namespace ketra::test {

struct EnglishInterface {
    EnglishInterface() { ok = language::applyLanguage(language::Language::English, &error); }
    ~EnglishInterface() { language::applyLanguage(language::Language::Russian); }
    EnglishInterface(const EnglishInterface&) = delete;
    EnglishInterface& operator=(const EnglishInterface&) = delete;
    bool ok = false;
    std::string error;
};

} // namespace ketra::test
