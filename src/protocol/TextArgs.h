#pragma once
// Values put into a text of the interface: the text is one template with the markers %1..%9 (as the
// translator sees it, whole), and the values replace them in one pass, so a value that itself holds
// "%2" stays as it is.
#include <initializer_list>
#include <string>
#include <string_view>

namespace ketra::protocol {

// `text` with %1 replaced by the first value, %2 by the second and so on; a marker without a value
// and a "%" followed by anything else stay as they are.
std::string withArgs(std::string_view text, std::initializer_list<std::string_view> values);

} // namespace ketra::protocol
