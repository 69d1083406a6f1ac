/*
 * Carries out the data and method commands of the main window. The constructor gives the shell
 * model two hooks, so that starting a new protocol can ask for a method and for parameters through
 * the same dialogs. run handles the method look-ups and the archive itself and passes every other
 * command to documentDialog. documentDialog works on the session's document record of the active,
 * bound document. The archive window is made once and held through a QPointer, so a closed and
 * deleted window is built again on the next request.
 */
#include "shell/windows/DataCommands.h"

#include "archive/url/DatabaseUrl.h"
#include "archive/windows/ArchiveWindow.h"
#include "document/windows/ChildMDI.h"
#include "document/windows/DataDialogs.h"
#include "document/windows/DocumentMeasurement.h"
#include "methods/windows/MethodDevelopmentWindow.h"
#include "methods/windows/MethodWindows.h"
#include "methods/windows/PeriodicTableWindow.h"
#include "shell/windows/MDIKetra.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ketra::shell {

using document::DocumentWindow;
using document::TFrmMDIChild;

namespace {

// Drops every space and keeps all other characters in order: " 12 3 " gives "123". Element symbols
// and method numbers go through it before they are passed on.
std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

} // namespace

DataCommands::DataCommands(TForm_main& main) : m_main(main) {
    ShellModel& model = main.model();
    // The method-choice hook reports success only when the record comes back accepted and the
    // dialog returned a non-empty method number. A cancelled dialog and an empty choice both give
    // false.
    model.hooks.chooseMethod = [this, &model](protocol::ProtocolRecord& r) {
        const auto choice =
            methods::ChooseMethodFromList("Все методики", model.programDir(), r, "Выбор", model.dialogs(), &m_main);
        return r.status == protocol::kStatusAccepted && !choice.number.empty();
    };
    // The parameter-entry hook stores the program directory in the record and resets its status
    // first, so an accepted status afterwards can only come from this dialog.
    model.hooks.enterParameters = [this, &model](protocol::ProtocolRecord& r) {
        r.filePath.assignUtf8(model.programDir().string());
        r.status = protocol::kStatusNone;
        document::Vvod_PAR(r, {}, model.dialogs(), &m_main);
        return r.status == protocol::kStatusAccepted;
    };
}

std::vector<Cmd> DataCommands::commands() const {
    return {Cmd::Parameters, Cmd::Additions, Cmd::ParameterTable, Cmd::PointTable, Cmd::Comments,
            Cmd::Method,     Cmd::ChooseElement, Cmd::Develop,    Cmd::MethodList, Cmd::Archive};
}

// The parameter is ignored; each command is told apart by cmd alone.
void DataCommands::run(Cmd cmd, int) {
    ShellModel& model = m_main.model();
    TFrmMDIChild* child = m_main.activeChild();
    // w stays null when no document window is active or the session has no document for the
    // child's id.
    DocumentWindow* w = child != nullptr ? model.session().find(child->documentId()) : nullptr;
    const std::filesystem::path& dir = model.programDir();
    // The look-ups start from the active document's protocol, else from the main record.
    const protocol::ProtocolRecord& from = w != nullptr ? model.session().documentRecord : model.mainRecord();
    if (cmd == Cmd::Archive) {
        showArchive();
    } else if (cmd == Cmd::MethodList) {
        // The list dialog works on a copy, so a choice made there is not written back into the
        // protocol. The title argument depends only on whether a document is active.
        protocol::ProtocolRecord copy = from;
        methods::ChooseMethodFromList("Все методики", dir, copy, w != nullptr ? "Все" : "Мендел", model.dialogs(),
                                      &m_main);
    } else if (cmd == Cmd::ChooseElement) {
        // Here the table only looks elements and methods up: nothing comes back into a protocol.
        protocol::ProtocolRecord copy = from;
        methods::ChooseElementAndMethod(false, copy, dir, model.dialogs(), &m_main);
    } else if (cmd == Cmd::Develop) {
        // The protocol's main element and its method are the base.
        const std::string symbol = withoutBlanks(from.elementSymbol(1).utf8());
        const std::string base = withoutBlanks(from.methodNumber.utf8());
        int saved = 0;
        methods::DevelopMethod(symbol, base, dir, saved, model.dialogs(), &m_main);
    } else {
        // Every remaining listed command is a dialog on the active document.
        documentDialog(cmd);
    }
}

void DataCommands::showArchive() {
    // Because m_archive is a QPointer, it turns null once the window, deleted on close, is gone;
    // only then is a new one built.
    if (m_archive == nullptr) {
        ShellModel& model = m_main.model();
        // KETRA_DB, else the workspace's setting, else its own SQLite file.
        const std::string url = archive::url::chooseDatabaseUrl({}, model.programDir()).text;
        m_archive = new archive::windows::ArchiveWindow(url, model.dialogs(), &m_main);
        m_archive->setAttribute(Qt::WA_DeleteOnClose);
        m_archive->programDir = model.programDir();
        // Opening a file from the archive goes through addChildWindow, which fronts the window if
        // the file is already open. The main window is then raised above the archive.
        m_archive->openDocument = [this](const std::filesystem::path& path) {
            m_main.addChildWindow(m_main.model().openFile(path));
            m_main.raise();
            m_main.activateWindow();
        };
    }
    // The window is shown, raised and activated every time, whether it was just built or was
    // already open.
    m_archive->show();
    m_archive->raise();
    m_archive->activateWindow();
}

void DataCommands::documentDialog(Cmd cmd) {
    ShellModel& model = m_main.model();
    auto& session = model.session();
    TFrmMDIChild* child = m_main.activeChild();
    DocumentWindow* w = child != nullptr ? session.find(child->documentId()) : nullptr;
    // The command does nothing unless an active document window is found and is bound.
    if (w == nullptr || !w->bound) return;
    protocol::ProtocolRecord& r = session.documentRecord;
    const std::string fileName = document::fileNameOf(w->documentPath);
    // The receivers take the program directory from the record.
    r.filePath.assignUtf8(model.programDir().string());
    document::DocumentMeasurement* measuring = child->measurement();
    switch (cmd) {
    case Cmd::Parameters:
        // The status is reset before each dialog, so only acceptance in this dialog lets the
        // change through. A cancel returns before anything is saved.
        r.status = protocol::kStatusNone;
        document::Vvod_PAR(r, fileName, model.dialogs(), &m_main);
        if (r.status != protocol::kStatusAccepted) return;
        session.saveAfterChange(*w);
        if (QMdiSubWindow* sub = m_main.mdiArea()->activeSubWindow()) sub->resize(sub->width() + 3, sub->height());
        // A measuring document hands the changed record to its measurement; the flag is true only
        // in mode 3.
        if (measuring) measuring->takeOver(session.documentRecord, model.state().mode == 3);
        child->redraw();
        break;
    case Cmd::Additions:
    case Cmd::Comments:
        // Additions and comments are refused while the document's measurement run is not idle.
        if (measuring && !measuring->run().idle()) return;
        r.status = protocol::kStatusNone;
        if (cmd == Cmd::Additions) model.dialogs().additionsTable(w->documentPath, r);
        else model.dialogs().comments(r, fileName);
        if (r.status != protocol::kStatusAccepted) return;
        session.writeDocument(*w);
        if (measuring) measuring->takeOver(r, false);
        break;
    // The two tables are only shown: nothing is written afterwards.
    case Cmd::ParameterTable: model.dialogs().parameterTable(fileName, r); break;
    case Cmd::PointTable: model.dialogs().pointTable(fileName, r); break;
    case Cmd::Method:
        // The method is looked up by the record's method number with its spaces removed.
        methods::ShowMethod(fileName, withoutBlanks(r.methodNumber.utf8()), model.programDir(), model.dialogs(),
                            &m_main);
        break;
    default: break;
    }
}

} // namespace ketra::shell
