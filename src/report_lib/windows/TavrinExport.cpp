// The spreadsheet builder's one export: svTab(mode, program directory) builds the workbook of the
// mode's exchange files beside them. Nothing crosses back into the caller.
#include "common/CodePage.h"
#include "plugins/PluginAbi.h"
#include "report_lib/ExchangeFiles.h"
#include "report_lib/pages/Spreadsheet.h"

#include <cstdint>
#include <string>

KETRA_PLUGIN_ABI_EXPORT

extern "C" __attribute__((visibility("default"))) void svTab(std::int32_t mode,
                                                             const unsigned char* programDir) {
    try {
        if (programDir == nullptr || (mode != 1 && mode != 2)) return;
        const std::string dir = ketra::common::cp1251ToUtf8(
            std::string_view(reinterpret_cast<const char*>(programDir) + 1, programDir[0]));
        ketra::report::buildSpreadsheet(ketra::report::exchangeFolder(std::filesystem::path(dir), mode));
    } catch (...) {
        // The caller relies only on the call returning.
    }
}
