#pragma once
// Texts a person reads, in the language of the interface. Russian is the source language: every text
// is written in the code as it is shown in Russian, and the Russian interface shows it unchanged.
// The core has no Qt, so the translation itself is a hook: the programs install one backed by
// Qt's translators (ui/Language) at their start; until then, and in a Russian interface, a text is
// its own source.
//
// Two forms, both found by the translation tools:
//   trText("Context", "Текст")                  the text, translated now;
//   KETRA_TRANSLATE_NOOP("Context", "Текст")     only marks a text kept in a table, translated later
//                                                with trText(context, entry) where it is shown.
// A text written into a file, the archive or onto the wire never goes through here: files keep the
// Russian bytes whatever language a person reads.
#include <initializer_list>
#include <string>
#include <string_view>

#define KETRA_TRANSLATE_NOOP(context, text) text

namespace ketra::common {

using TextTranslator = std::string (*)(const char* context, const char* source);

// The text `source` of `context` in the interface's language, as UTF-8.
std::string trText(const char* context, const char* source);

// A text with values: `text` (a translated template, "Файл %1: %2") with its markers %1 ... %9
// replaced by the values in order, in one pass, so a value that itself holds "%2" stays as it is; a
// marker with no value stays too. With the source template the result is byte for byte what gluing
// the fragments gave, and a translation puts the values where its own grammar wants them:
//   fillText(trText("Context", "Файл %1 пуст"), {name})
std::string fillText(std::string_view text, std::initializer_list<std::string_view> values);

// Installed once by a program at its start (nullptr puts the source texts back).
void setTextTranslator(TextTranslator translator);

} // namespace ketra::common
