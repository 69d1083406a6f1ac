#include "shell/windows/EditCommands.h"

#include "document/windows/ChildMDI.h"
#include "document/windows/DocumentMeasurement.h"
#include "document/windows/LoadBufer.h"
#include "document/windows/MeasurementRunBuffer.h"
#include "shell/windows/MDIKetra.h"

#include <optional>

namespace ketra::shell {

std::vector<Cmd> EditCommands::commands() const {
    return {Cmd::CopyKind,      Cmd::Cut,        Cmd::PasteKind,    Cmd::Restore,         Cmd::CopyAll,
            Cmd::PasteAll,      Cmd::Delete,     Cmd::DeleteAll,    Cmd::BufferLoadAll,   Cmd::BufferLoad,
            Cmd::BufferDelete,  Cmd::BufferDeleteAll, Cmd::CopyAllToFile, Cmd::PasteAllFromFile};
}

void EditCommands::run(Cmd cmd, int param) {
    ShellModel& model = m_main.model();
    document::TFrmMDIChild* child = m_main.activeChild();
    document::DocumentWindow* found = child != nullptr ? model.session().find(child->documentId()) : nullptr;
    if (found == nullptr) return;
    document::DocumentWindow& w = *found;
    document::CurveEditing& e = model.editing();
    document::DocumentMeasurement* measuring = child->measurement();
    // A run under way writes the protocol itself: its curves are not edited meanwhile.
    if (measuring && !measuring->run().idle()) return;
    std::optional<document::MeasurementRunBuffer> buffer;
    if (measuring) buffer.emplace(measuring->run());
    // Outside measurement mode the runs are drawn on the window's own chart.
    document::RunBuffer* runs = buffer ? static_cast<document::RunBuffer*>(&*buffer) : &child->viewRuns();
    e.setRunBuffer(runs);
    // The controller never keeps the buffer past this command, also when the command throws.
    struct Release {
        document::CurveEditing& e;
        ~Release() { e.setRunBuffer(nullptr); }
    } release{e};
    e.hooks.loadBuffer = [this, &model](int& kind) {
        return document::LoadBufer(model.programDir(), kind, model.dialogs(), &m_main);
    };
    switch (cmd) {
    case Cmd::CopyKind: e.copyKind(w, param); break;
    case Cmd::Cut: e.cut(w); break;
    case Cmd::PasteKind: e.pasteKind(w, param); break;
    case Cmd::Restore: e.restore(w); break;
    case Cmd::CopyAll: e.copyAll(w); break;
    case Cmd::PasteAll: e.pasteAll(w); break;
    case Cmd::Delete: e.deleteLast(w); break;
    case Cmd::DeleteAll: e.deleteAll(w); break;
    case Cmd::BufferLoadAll: e.loadAllRuns(w); break;
    case Cmd::BufferLoad: e.loadOneMoreRun(w); break;
    case Cmd::BufferDelete: e.removeLastRun(w); break;
    case Cmd::BufferDeleteAll: e.removeAllRuns(w); break;
    case Cmd::CopyAllToFile: e.writeToFile(w); break;
    case Cmd::PasteAllFromFile: e.readFromFile(w); break;
    default: break;
    }
    // The measurement stores its next curve into its own copy of the protocol: it takes the edit over.
    if (measuring) measuring->takeOver(model.session().documentRecord, false);
}

} // namespace ketra::shell
