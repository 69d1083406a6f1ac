// The plug-in's one export. Everything it uses is created for the call and destroyed before it
// returns: the library stays mapped between calls, and no call may see what an earlier one left.
#include "common/CodePage.h"
#include "common/Guarded.h"
#include "plugins/PluginAbi.h"
#include "ui/QtDialogs.h"
#include "settings_lib/windows/NST_Tool.h"

#include <QApplication>

#include <string>

KETRA_PLUGIN_ABI_EXPORT

extern "C" __attribute__((visibility("default"))) void Tunvikka(const unsigned char* programDir,
                                                                unsigned char* result) {
    // Nothing may cross into the caller: a failure is written to the error stream and the result
    // byte keeps its value.
    const auto failed = [](const std::string& text) { ketra::common::reportToStderr("Tunvik: " + text); };
    ketra::common::guarded(failed, [&] {
        if (programDir == nullptr || QApplication::instance() == nullptr) return;
        const std::string dir = ketra::common::cp1251ToUtf8(
            std::string_view(reinterpret_cast<const char*>(programDir) + 1, programDir[0]));
        QWidget* owner = QApplication::activeWindow();
        ketra::ui::QtDialogs dialogs(owner);
        ketra::settings::TAForm_Tunvik window(std::filesystem::path(dir), dialogs, owner);
        dialogs.setParent(&window);
        window.exec();
        const int outcome = window.outcome();
        if (result != nullptr && outcome != ketra::settings::TAForm_Tunvik::kClosedOtherwise)
            *result = static_cast<unsigned char>(outcome);
    });
}
