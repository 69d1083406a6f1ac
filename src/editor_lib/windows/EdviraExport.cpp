// The plug-in's one export. The library stays mapped between calls, so every call builds its
// window and state afresh and nothing of one call is seen by the next.
#include "common/CodePage.h"
#include "common/Guarded.h"
#include "editor_lib/windows/LEdit.h"
#include "plugins/PluginAbi.h"
#include "ui/QtDialogs.h"

#include <QApplication>

#include <memory>
#include <string>

namespace {

// A length-prefixed Windows-1251 string as the caller passes it, copied and decoded.
std::string fromShortString(const unsigned char* s) {
    if (s == nullptr) return {};
    return ketra::common::cp1251ToUtf8(std::string(reinterpret_cast<const char*>(s + 1), s[0]));
}

void runEditor(const unsigned char* methodNumber, const unsigned char* programDirectory) {
    const std::string number = fromShortString(methodNumber);
    const std::string directory = fromShortString(programDirectory);
    // A caller without a Qt application of its own gets one for the duration of the call.
    static int argc = 1;
    static char name[] = "Edvira";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    if (QApplication::instance() == nullptr) own = std::make_unique<QApplication>(argc, argv);
    ketra::ui::installInterfaceTexts();

    ketra::ui::QtDialogs dialogs;
    ketra::editor::TForm_Edit form(number, directory, dialogs, QApplication::activeWindow());
    dialogs.setParent(&form);
    form.exec();
}

} // namespace

KETRA_PLUGIN_ABI_EXPORT

extern "C" __attribute__((visibility("default"))) void REdit(const unsigned char* methodNumber,
                                                             const unsigned char* programDirectory) noexcept {
    const auto failed = [](const std::string& text) { ketra::common::reportToStderr("Edvira: " + text); };
    ketra::common::guarded(failed, [&] { runEditor(methodNumber, programDirectory); });
}
