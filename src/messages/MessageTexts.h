#pragma once
// Texts of the numbered messages and questions. A text may hold "%1", the place where the caller's
// argument goes (a file name, a port number ...). All texts are UTF-8, in the interface's language
// (the Russian source until a translator is installed).
#include <string>
#include <string_view>

namespace ketra::messages {

// Empty for a number that has no text of its own.
std::string messageText(int number);
std::string questionText(int number);

// The text of message `number` with `argument` put in; an unknown number gives a generic text that
// still shows the number and the argument, so nothing the caller passes is lost.
std::string composeMessage(int number, std::string_view argument);
std::string composeQuestion(int number, std::string_view argument);

} // namespace ketra::messages
