// The language of the interface kept in the user's configuration (a word: ru, en or system). Any
// bytes give one of the three choices; a choice written reads back as itself, and only the first
// word counts.
#include "FuzzSupport.h"

#include "language/Language.h"

#include <string>
#include <string_view>

using namespace ketra;
using language::Choice;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Choice choice = language::choiceFromText(bytes);
    fuzz::check(choice == Choice::System || choice == Choice::Russian || choice == Choice::English,
                "any bytes give one of the choices");
    fuzz::check(language::choiceFromText(language::choiceText(choice)) == choice, "a choice written reads back");
    // What follows the first word changes nothing.
    fuzz::check(language::choiceFromText(std::string(language::choiceText(choice)) + std::string(bytes)) == choice,
                "only the first word counts");
    return 0;
}
