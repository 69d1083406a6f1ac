// The report plug-in's exports. The library stays mapped between calls (it is loaded with no-delete),
// so Otchet builds everything it uses for the call and destroys it before returning: each call starts
// from NDoc.txt and the defaults. Nothing is thrown across an export.
#include "plugins/PluginAbi.h"
#include "ui/QtDialogs.h"
#include "report_lib/windows/ReportVisit.h"
#include "report_lib/windows/ReportWindow.h"

#include <QApplication>

#include <memory>

namespace {

// What InitPlugin was handed, for DonePlugin to give back. One Qt application serves the process,
// so the host's objects are only kept, never swapped in.
void* g_hostApplication = nullptr;
void* g_hostScreen = nullptr;

void runVisit() {
    std::unique_ptr<QApplication> ownApp;
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "Repvant";
        static char* argv[] = {name, nullptr};
        ownApp = std::make_unique<QApplication>(argc, argv);
    }
    ketra::ui::installInterfaceTexts();
    const std::filesystem::path programDir = std::filesystem::current_path();
    ketra::report::ReportDocument doc(programDir, ketra::report::readReportRequest(programDir));
    QWidget* owner = QApplication::activeWindow();
    ketra::ui::QtDialogs dialogs(owner);
    if (!ketra::report::openVisit(doc, dialogs)) return;
    ketra::report::ReportWindow window(doc, dialogs, owner);
    dialogs.setParent(&window);
    window.exec();
}

} // namespace

KETRA_PLUGIN_ABI_EXPORT

extern "C" {

__attribute__((visibility("default"))) void InitPlugin(void* application, void* screen) {
    g_hostApplication = application;
    g_hostScreen = screen;
}

__attribute__((visibility("default"))) void DonePlugin() {
    g_hostApplication = nullptr;
    g_hostScreen = nullptr;
}

__attribute__((visibility("default"))) void Otchet() {
    try {
        runVisit();
    } catch (...) {
        // The host only waits for the call to return.
    }
}

} // extern "C"
