#pragma once
// The language of the interface. Russian is the source language of every text and the default;
// English comes from the compiled translations (<name>_en.qm). Which one a program shows:
//   --lang ru|en on its command line, else $KETRA_LANG, else the choice kept in the user's
//   configuration (the settings window), else the system's (LC_ALL, LC_MESSAGES, LANG: English for
//   a locale "en…", Russian for any other and for none).
// Files are never affected: only what a person reads changes, with the decimal separator on screen
// (a comma in Russian, a point in English).
#include <optional>
#include <string>
#include <string_view>

namespace ketra::language {

enum class Language { Russian, English };
enum class Choice { System, Russian, English };

// "ru", "en", or a locale name ("en_US.UTF-8", "ru_RU"); nothing for anything else.
std::optional<Language> parseLanguage(std::string_view text);
// "ru" / "en".
const char* languageCode(Language language);

// The system's language by the POSIX order of the locale variables: the first of LC_ALL,
// LC_MESSAGES, LANG that is set and not empty decides; "C", "POSIX" and unset give Russian.
Language systemLanguage();

// The choice a kept file's bytes name: its first word "ru" or "en", System for anything else.
Choice choiceFromText(std::string_view text);
// The file's bytes for a choice ("ru\n", "en\n", "system\n").
const char* choiceText(Choice choice);

// The choice the settings window keeps (<user configuration>/language); System when none or when
// the file holds something else.
Choice storedChoice();
// Kept atomically; false with the reason when it could not be written.
bool storeChoice(Choice choice, std::string* error);

// The language a program starting now shows (see the top of this file).
Language chosenLanguage(std::optional<Language> fromCommandLine);

// Takes "--lang X" or "--lang=X" out of argv (argc shrinks). Nothing when absent; the reason in
// `error` when X is neither language (then the option is taken out too).
std::optional<Language> takeLanguageOption(int& argc, char** argv, std::string* error);

// Switches the running application: Qt's translators (the program's English translations, or Qt's
// own Russian texts for its standard buttons and dialogs), the core's text hook and the screen's
// decimal separator. Replaces whatever an earlier call installed. Without an application the core's
// texts are translated all the same; an application made later gets no translators. False with
// the reason when the texts could not be loaded; the interface then stays Russian.
bool applyLanguage(Language language, std::string* error = nullptr);
// The language applied to the running application (Russian before any).
Language currentLanguage();
// True once applyLanguage succeeded in the running application.
bool languageApplied();

// Where the compiled translations are looked for: $KETRA_TRANSLATIONS_DIR, the installation's
// share/ketra/translations, the build tree's translations folder.
std::string translationsDir();

} // namespace ketra::language
