/*
 * Calls the parameter-entry dialog from the exported entry point over the active window, doing
 * nothing when no Qt application is running.
 */
#include "shell/windows/ParameterEntryExport.h"

#include "document/windows/DataDialogs.h"
#include "ui/QtDialogs.h"

#include <QApplication>

namespace ketra::shell {

void exportedParameterEntry(unsigned char* recordImage, const unsigned char* fileName) {
    if (QApplication::instance() == nullptr) return;
    QWidget* owner = QApplication::activeWindow();
    ui::QtDialogs dialogs(owner);
    document::Vvod_PAR_image(recordImage, fileName, dialogs, owner);
}

} // namespace ketra::shell
