#include "shell/windows/FileCommands.h"

#include "document/windows/ChildMDI.h"
#include "document/windows/DocumentMeasurement.h"
#include "importer/ImportController.h"
#include "importer/windows/ImportWindow.h"
#include "shell/windows/MDIKetra.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace ketra::shell {

using document::DocumentWindow;
using document::TFrmMDIChild;

std::vector<Cmd> FileCommands::commands() const {
    return {Cmd::New,    Cmd::Open, Cmd::Close,     Cmd::Save,        Cmd::SaveAs,
            Cmd::Recent, Cmd::Exit, Cmd::Duplicate, Cmd::PrinterSetup, Cmd::ImportCurves};
}

void FileCommands::run(Cmd cmd, int param) {
    ShellModel& model = m_main.model();
    // A file changing under the chart ends the cross.
    if (cmd == Cmd::New || cmd == Cmd::Open || cmd == Cmd::Save || cmd == Cmd::SaveAs || cmd == Cmd::Recent ||
        cmd == Cmd::Duplicate)
        m_main.setCrossOn(false);
    switch (cmd) {
    case Cmd::New: m_main.addChildWindow(model.newProtocol()); break;
    case Cmd::Open: m_main.addChildWindow(model.openProtocol()); break;
    case Cmd::Recent: m_main.addChildWindow(model.openRecent(param)); break;
    case Cmd::Duplicate: m_main.addChildWindow(model.duplicate()); break;
    case Cmd::Close: {
        TFrmMDIChild* child = m_main.activeChild();
        DocumentWindow* w = child != nullptr ? model.session().find(child->documentId()) : nullptr;
        if (w != nullptr && model.session().closeCommand(*w)) m_main.mdiArea()->activeSubWindow()->close();
        break;
    }
    case Cmd::Save: save(false); break;
    case Cmd::SaveAs: save(true); break;
    case Cmd::PrinterSetup: printerSetup(); break;
    case Cmd::ImportCurves: importCurves(); break;
    case Cmd::Exit:
        if (model.exitCommand()) m_main.close();
        break;
    default: break;
    }
}

void FileCommands::importCurves() {
    ShellModel& model = m_main.model();
    importer::ImportController controller(model.programDir());
    importer::ImportWindow window(controller, model.dialogs(), model.programDir(), &m_main);
    if (window.exec() != QDialog::Accepted || !window.createdProtocol()) return;
    // The new protocol opens as a document, ready for processing.
    m_main.setCrossOn(false);
    m_main.addChildWindow(model.openFile(window.createdProtocol()->string()));
}

void FileCommands::save(bool as) {
    ShellModel& model = m_main.model();
    TFrmMDIChild* child = m_main.activeChild();
    DocumentWindow* w = child != nullptr ? model.session().find(child->documentId()) : nullptr;
    if (w == nullptr) return;
    if (as) model.session().saveAs(*w);
    else model.session().save(*w);
    child->setWindowTitle(QString::fromStdString(w->caption));
    // A protocol saved under another name while measuring: the measurement goes on into the new
    // file, the same one with its runs and its kind (a run under way stores there too).
    if (child->measurement() && child->measurement()->protocolFile() != w->documentPath)
        child->measurement()->setProtocolFile(w->documentPath);
}

void FileCommands::printerSetup() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        m_main.model().dialogs().errorBox(
            QCoreApplication::translate(
                "FileCommands", "Программа не нашла ни одного установленного на вашем компьютере принтера!")
                .toStdString());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &m_main);
    dialog.setWindowTitle(QCoreApplication::translate("FileCommands", "Настройка принтера"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted || printer.printerName().isEmpty()) return;
    // The printing system takes its default destination from PRINTER: every printer the program
    // makes from now on, the report window's included, starts on the chosen one.
    qputenv("PRINTER", printer.printerName().toLocal8Bit());
    m_main.setOperationsText(QCoreApplication::translate("FileCommands", "Операции : принтер программы - %1")
                                 .arg(printer.printerName()));
}

} // namespace ketra::shell
