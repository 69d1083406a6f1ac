/*
 * Forwards report text templates and their values to the shared placeholder filler.
 */
#include "report_lib/ReportText.h"

#include "common/Translate.h"

namespace ketra::report {

std::string fillText(std::string_view text, std::initializer_list<std::string_view> values) {
    return common::fillText(text, values);
}

} // namespace ketra::report
