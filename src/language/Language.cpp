/*
 * Decides which interface language a program shows and switches the running application to it.
 * chosenLanguage walks the precedence: a command-line value (which takeLanguageOption first strips
 * out of argv), then $KETRA_LANG, then the stored choice file, then the locale variables.
 * applyLanguage removes what an earlier call installed and loads the English .qm files (or Qt's
 * Russian qtbase texts) from translationsDir. It then records the result in the application's
 * translators, in the function-static hook translators that translateWithQt reads, and in an
 * application property plus a static fallback that currentLanguage reads. On failure the interface
 * falls back to Russian and the reason is still reported.
 */
#include "language/Language.h"

#include "common/AtomicFile.h"
#include "common/Installation.h"
#include "common/ShownNumber.h"
#include "common/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#ifndef KETRA_BUILD_TRANSLATIONS_DIR
// Empty when the build defines nothing, so the last resort of translationsDir is then an empty
// path, which QDir takes as the current directory.
#define KETRA_BUILD_TRANSLATIONS_DIR ""
#endif

namespace fs = std::filesystem;

namespace ketra::language {

namespace {

// Kept on the application, not in a variable of this library: the program, the shared widget
// library and a plug-in each hold a copy of this code, and all of them must see one language.
const char* const kLanguageProperty = "ketraInterfaceLanguage";
// Object name given to every translator applyLanguage installs, so a later call can find exactly
// its own translators among the application's children and remove them, leaving any other
// translator in place.
const char* const kTranslatorName = "ketraInterfaceTranslator";

// File name under the user's configuration folder that holds the stored choice.
const char* const kChoiceFile = "language";

// ASCII-only lowering: bytes outside A–Z, UTF-8 included, pass through unchanged, which is enough
// because the result is only compared with "ru" and "en".
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The English translations the core's texts are looked up in: held here, not only by the
// application, so a tool that makes its application late (or never) still speaks English.
std::vector<std::unique_ptr<QTranslator>>& hookTranslators() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

// What currentLanguage reports when there is no application or it carries no language property
// yet; it starts as Russian and every applyLanguage call overwrites it with the language actually
// shown.
Language& languageWithoutApplication() {
    static Language language = Language::Russian;
    return language;
}

// Installed as the core's text hook for English only. The first translator that has an entry wins,
// in the order the files were listed (sorted by name). A null text means that translator has no
// entry, and when none has one the Russian source comes back unchanged.
std::string translateWithQt(const char* context, const char* source) {
    for (const auto& translator : hookTranslators()) {
        const QString text = translator->translate(context, source);
        if (!text.isNull()) return text.toStdString();
    }
    return source;
}

// An empty path counts as no folder, and the error_code overload turns a missing or unreadable
// path into false instead of an exception.
bool isFolder(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec);
}

} // namespace

// Matches a prefix of the lowered text that ends the text or is followed by '_', '-', '.' or '@'.
// So "EN", "en_US.UTF-8" and "ru@x" are accepted, while "english" or "rux" give nothing.
std::optional<Language> parseLanguage(std::string_view text) {
    const std::string t = lowered(text);
    const auto is = [&](const char* code) {
        const std::size_t n = std::strlen(code);
        return t.compare(0, n, code) == 0 && (t.size() == n || t[n] == '_' || t[n] == '-' || t[n] == '.' || t[n] == '@');
    };
    if (is("ru")) return Language::Russian;
    if (is("en")) return Language::English;
    return std::nullopt;
}

const char* languageCode(Language language) {
    return language == Language::English ? "en" : "ru";
}

// Only the first variable that is set and not empty is looked at: LC_ALL="C" with LANG="en_US"
// gives Russian, because parseLanguage refuses "C" and value_or supplies Russian.
Language systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        return parseLanguage(value).value_or(Language::Russian);
    }
    return Language::Russian;
}

// Leading blanks are skipped and only the first word is compared, exactly and case-sensitively. "
// en\n" gives English; "EN", "english" or an empty text give System.
Choice choiceFromText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t from = 0;
    while (from < text.size() && blank(text[from]))
        ++from;
    std::size_t to = from;
    while (to < text.size() && !blank(text[to]))
        ++to;
    const std::string_view word = text.substr(from, to - from);
    if (word == "ru") return Choice::Russian;
    if (word == "en") return Choice::English;
    return Choice::System;
}

const char* choiceText(Choice choice) {
    return choice == Choice::Russian ? "ru\n" : choice == Choice::English ? "en\n" : "system\n";
}

Choice storedChoice() {
    // A few bytes are all a choice needs; a larger file is no choice of ours.
    std::ifstream in(common::userConfigDir() / kChoiceFile, std::ios::binary);
    char bytes[64];
    in.read(bytes, sizeof bytes);
    // gcount is 0 when the file is missing or cannot be read, and an empty text becomes System.
    return choiceFromText(std::string_view(bytes, std::size_t(in.gcount())));
}

bool storeChoice(Choice choice, std::string* error) {
    const fs::path dir = common::userConfigDir();
    std::error_code ec;
    // create_directories reports no error when the folder already exists, so only a real failure
    // stops the write.
    fs::create_directories(dir, ec);
    if (ec) {
        if (error) *error = common::trText("Language", "Не удалось создать папку") + " " + dir.string() + ": " + ec.message();
        return false;
    }
    return common::writeFileAtomic(dir / kChoiceFile, choiceText(choice), error);
}

Language chosenLanguage(std::optional<Language> fromCommandLine) {
    if (fromCommandLine) return *fromCommandLine;
    // A $KETRA_LANG that parseLanguage refuses is ignored rather than reported; the stored choice
    // then decides.
    if (const char* env = std::getenv("KETRA_LANG"); env != nullptr && *env != '\0')
        if (const auto language = parseLanguage(env)) return *language;
    switch (storedChoice()) {
    case Choice::Russian: return Language::Russian;
    case Choice::English: return Language::English;
    case Choice::System: break;
    }
    return systemLanguage();
}

// Compacts argv in place: each argument that is not the option is copied down to index out,
// keeping the order. If the option appears more than once, the last valid value wins, and an
// invalid one writes error without clearing an earlier valid value. Example:
// {"prog","--lang","en","x"} gives argc 2 and argv {"prog","x",nullptr}.
std::optional<Language> takeLanguageOption(int& argc, char** argv, std::string* error) {
    std::optional<Language> found;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::optional<std::string_view> value;
        if (arg == "--lang") {
            if (i + 1 < argc) {
                value = argv[++i];
            } else {
                // "--lang" as the last argument gets an empty value, which parseLanguage refuses,
                // so it is reported as invalid.
                value = std::string_view();
            }
        } else if (arg.substr(0, 7) == "--lang=") {
            value = arg.substr(7);
        }
        if (!value) {
            argv[out++] = argv[i];
            continue;
        }
        // The length check refuses locale forms such as "en_US" on the command line, although
        // parseLanguage alone would accept them.
        if (const auto language = parseLanguage(*value); language && (value->size() == 2)) {
            found = language;
        } else if (error) {
            *error = "--lang: \"" + std::string(*value) + "\": " + common::trText("Language", "ожидается ru или en");
        }
    }
    argc = out;
    argv[out] = nullptr;
    return found;
}

std::string translationsDir() {
    // The variable is taken as it stands, even when the folder does not exist, whereas the
    // installation's folder is used only if it is there.
    if (const char* env = std::getenv("KETRA_TRANSLATIONS_DIR"); env != nullptr && *env != '\0') return env;
    if (const auto& installation = common::thisInstallation()) {
        const fs::path dir = common::installedDataDir(*installation) / "translations";
        if (isFolder(dir)) return dir.string();
    }
    return KETRA_BUILD_TRANSLATIONS_DIR;
}

bool applyLanguage(Language language, std::string* error) {
    QCoreApplication* app = QCoreApplication::instance();
    // The translators of an earlier call go first, whatever language they were for.
    if (app != nullptr) {
        // Only direct children carrying kTranslatorName are removed and deleted.
        for (QTranslator* old :
             app->findChildren<QTranslator*>(QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(old);
            delete old;
        }
    }
    // The hook is cleared before anything is loaded, so if loading fails below, the core's texts
    // stay in the Russian source.
    common::setTextTranslator(nullptr);
    hookTranslators().clear();

    bool ok = true;
    std::string why;
    std::vector<std::unique_ptr<QTranslator>> english;
    QStringList files;
    const QDir dir(QString::fromStdString(translationsDir()));
    if (language == Language::English) {
        // Name order fixes the order in which translateWithQt searches the translators.
        files = dir.entryList({QStringLiteral("*_en.qm")}, QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            ok = false;
            why = "no English translations (*_en.qm) in " + dir.absolutePath().toStdString();
        }
        for (const QString& file : files) {
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(dir.filePath(file))) {
                ok = false;
                why = "cannot read " + dir.filePath(file).toStdString();
                break;
            }
            english.push_back(std::move(translator));
        }
        // All or nothing: one unreadable file discards every English translator, and the interface
        // shown becomes Russian.
        if (!ok) english.clear();
    }
    const Language shown = ok ? language : Language::Russian;

    std::vector<QTranslator*> forApplication;
    if (app != nullptr && shown == Language::English) {
        // The application gets its own translator objects, parented to it, loaded again from the
        // same file list; a file that fails this second load is dropped silently.
        for (const QString& file : files) {
            auto* translator = new QTranslator(app);
            if (translator->load(dir.filePath(file))) {
                forApplication.push_back(translator);
            } else {
                delete translator;
            }
        }
    }
    if (app != nullptr && shown == Language::Russian) {
        // Qt's own texts (standard buttons, the file dialog) in Russian; a machine without them
        // still works, with Qt's English buttons.
        auto* translator = new QTranslator(app);
        if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            forApplication.push_back(translator);
        } else {
            delete translator;
            // A missing qtbase file is reported only if nothing failed earlier, so `why` keeps the
            // first reason; Russian is shown either way.
            if (ok) {
                ok = false;
                why = "Qt's Russian texts (qtbase_ru.qm) are not installed";
            }
        }
    }
    for (QTranslator* t : forApplication) {
        t->setObjectName(QString::fromLatin1(kTranslatorName));
        QCoreApplication::installTranslator(t);
    }
    // Moved in even without an application, which is how the core's texts get translated before
    // any application exists.
    hookTranslators() = std::move(english);
    if (shown == Language::English) common::setTextTranslator(&translateWithQt);
    // Follows the language shown, not the one asked for, so a failed switch to English keeps the
    // comma.
    common::setScreenSeparator(shown == Language::English ? '.' : ',');
    languageWithoutApplication() = shown;
    if (app != nullptr) app->setProperty(kLanguageProperty, QString::fromLatin1(languageCode(shown)));
    if (!ok && error) *error = why;
    return ok;
}

Language currentLanguage() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || !app->property(kLanguageProperty).isValid()) return languageWithoutApplication();
    // Any stored value other than "en" reads as Russian.
    return app->property(kLanguageProperty).toString() == QLatin1String("en") ? Language::English : Language::Russian;
}

bool languageApplied() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && app->property(kLanguageProperty).isValid();
}

} // namespace ketra::language
