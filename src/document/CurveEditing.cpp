/*
 * Carries out curve edits on the shared document record of the active window, and keeps the
 * screen, the main window's counters and the run buffer in step. Commands that replace or drop
 * curves first call keepUndo, then change documentRecord, then write it through the session. Only
 * a written change is reported to the results archive. After a change, showKinds sets the shown
 * count, the show/hide buttons, the curve counter and the buffer's kind, then redraws. Buffer
 * commands forward to the RunBuffer that is set while the window measures.
 */
#include "document/CurveEditing.h"

#include "protocol/ArchiveEvents.h"

#include "common/BasePath.h"
#include "common/Translate.h"
#include "protocol/WorkingFiles.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace ketra::document {

namespace {

std::string shownText(const char* source) {
    return common::trText("CurveEditing", source);
}

std::string curvesFilter() {
    return common::trText("CurveEditing",
                          "Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC|Файл копирования В/А(*CVA)|*.CVA");
}

} // namespace

std::string kindName(int kind) {
    static const std::array<const char*, 6> names = {KETRA_TRANSLATE_NOOP("CurveEditing", "Фон"),
                                                     KETRA_TRANSLATE_NOOP("CurveEditing", "Проба"),
                                                     KETRA_TRANSLATE_NOOP("CurveEditing", "Добавка №1"),
                                                     KETRA_TRANSLATE_NOOP("CurveEditing", "Добавка №2"),
                                                     KETRA_TRANSLATE_NOOP("CurveEditing", "Добавка №3"),
                                                     KETRA_TRANSLATE_NOOP("CurveEditing", "Добавка №4")};
    // Kinds 1..6 index the table. The texts are only marked there and are translated at each call,
    // so kind 3 gives the interface's text for "Добавка №2".
    if (kind < 1 || kind > 6) return {};
    return shownText(names[std::size_t(kind - 1)]);
}

CurveEditing::CurveEditing(DocumentSession& session, MainState& main, dialogs::Dialogs& dialogs)
    : m_session(session), m_main(main), m_dialogs(dialogs) {}

bool CurveEditing::keepUndo() {
    std::string error;
    if (protocol::keepUndo(m_main.programDir, m_session.documentRecord, &error)) return true;
    // Answer 1 to question kQuestionNoUndo goes on without the undo copy; any other answer stops
    // the command.
    return m_dialogs.ask(kQuestionNoUndo, error) == 1;
}

void CurveEditing::followShownKind(const DocumentWindow& window) {
    // With shownCount 0 the buffer gets kind 0, which it takes as none.
    if (m_buffer != nullptr) m_buffer->setCurrentKind(window.shownCount);
}

void CurveEditing::copyKind(DocumentWindow& window, int kind) {
    if (!window.bound || kind < 1 || kind > protocol::kCurveKinds) return;
    std::string error;
    // Copying leaves the protocol unchanged, so it needs no undo copy, and a failure is only
    // reported.
    if (!protocol::copyCurve(m_main.programDir, m_session.documentRecord, kind, &error))
        m_dialogs.showMessage(
            common::fillText(common::trText("CurveEditing", "В/А не скопирована: %1"), {error}));
}

void CurveEditing::copyAll(DocumentWindow& window) {
    if (!window.bound) return;
    std::string error;
    if (!protocol::copyAllCurves(m_main.programDir, m_session.documentRecord, &error))
        m_dialogs.showMessage(
            common::fillText(common::trText("CurveEditing", "Кривые В/А не скопированы: %1"), {error}));
}

void CurveEditing::tellArchive(const DocumentWindow& window, protocol::ArchiveEventKind kind, int curveKind,
                               const std::string& detail) {
    protocol::ArchiveEvent event;
    event.kind = kind;
    event.protocolPath = window.documentPath;
    event.curveKind = curveKind;
    event.detail = detail;
    protocol::notifyArchive(event);
}

bool CurveEditing::afterPaste(DocumentWindow& window) {
    // saveAfterChange writes the record and reactivates the window, which rereads the file. The
    // shown count below therefore comes from what was read back.
    const bool written = m_session.saveAfterChange(window);
    showKinds(window, m_session.documentRecord.curveCount);
    return written;
}

void CurveEditing::showKinds(DocumentWindow& window, int shown) {
    window.shownCount = shown;
    m_session.updateShownButtons(window);
    m_main.curveCounter = shown;
    followShownKind(window);
    if (m_session.hooks.redraw) m_session.hooks.redraw(window);
}

void CurveEditing::pasteKind(DocumentWindow& window, int kind) {
    // The undo copy is taken before the paste changes documentRecord. The archive hears of the
    // paste only when the file was written.
    if (!window.bound || kind < 1 || kind > protocol::kCurveKinds || !keepUndo()) return;
    protocol::pasteCurve(m_main.programDir, m_session.documentRecord, kind);
    if (afterPaste(window)) tellArchive(window, protocol::ArchiveEventKind::CurveEdited, kind, "вставка");
}

void CurveEditing::pasteAll(DocumentWindow& window) {
    if (!window.bound || !keepUndo()) return;
    protocol::pasteAllCurves(m_main.programDir, m_session.documentRecord);
    if (afterPaste(window)) tellArchive(window, protocol::ArchiveEventKind::CurveEdited, 0, "вставка всех кривых");
}

void CurveEditing::restore(DocumentWindow& window) {
    if (!window.bound) return;
    protocol::ProtocolRecord kept = m_session.documentRecord;
    // takeUndo fills a copy, so documentRecord keeps the screen's curves until keepUndo below has
    // saved them. Calling keepUndo first would overwrite the copy being restored.
    if (!protocol::takeUndo(m_main.programDir, kept)) {
        m_dialogs.showMessage(common::trText("CurveEditing", "Нет копии кривых для восстановления."));
        return;
    }
    // The curves on screen become the undo copy in turn, so a second "Восстановить" brings them back.
    if (!keepUndo()) return;
    m_session.documentRecord.curves = kept.curves;
    m_session.documentRecord.curveCount = kept.curveCount;
    m_session.documentRecord.status = kept.status;
    // Written at once: the next activation rereads the file and would drop curves kept only here.
    if (m_session.writeDocument(window))
        tellArchive(window, protocol::ArchiveEventKind::CurveEdited, 0, "Восстановить");
    showKinds(window, m_session.documentRecord.curveCount);
}

void CurveEditing::deleteFrom(DocumentWindow& window) {
    const std::string name =
        window.shownCount > 0
            ? common::fillText(common::trText("CurveEditing", "В/А \"%1\""), {kindName(window.shownCount)})
            : "";
    // Question 30 names the last shown kind, and only answer 1 deletes.
    if (m_dialogs.ask(30, name) != 1) return;
    if (hooks.crossOff) hooks.crossOff();
    // Every kind from the last shown one onward is dropped. With 4 kinds stored and 2 shown,
    // curveCount becomes 1 and the archive is told of kind 2. keepShown stops the next activation
    // from resetting the shown count.
    const int shown = std::max(0, window.shownCount - 1);
    m_session.keepShown = true;
    m_session.documentRecord.curveCount = static_cast<std::uint8_t>(shown);
    if (m_session.writeDocument(window))
        tellArchive(window, protocol::ArchiveEventKind::CurveDeleted, shown + 1, "");
    showKinds(window, shown);
}

void CurveEditing::deleteLast(DocumentWindow& window) {
    if (!window.bound || !keepUndo()) return;
    // The undo copy is written before deleteFrom asks its question, so it exists even when the
    // user then declines.
    deleteFrom(window);
}

void CurveEditing::cut(DocumentWindow& window) {
    if (!window.bound || !keepUndo()) return;
    const int kind = m_session.documentRecord.curveCount;
    // The record's last stored kind, capped at kCurveKinds, goes to the clipboard before
    // deleteFrom drops curves from the shown kind onward. With no stored curves, nothing is
    // copied.
    if (kind >= 1) copyKind(window, std::min(kind, protocol::kCurveKinds));
    deleteFrom(window);
}

void CurveEditing::deleteAll(DocumentWindow& window) {
    if (!window.bound || !keepUndo()) return;
    const int had = m_session.documentRecord.curveCount;
    m_session.documentRecord.curveCount = 0;
    // The detail names how many kinds were dropped, e.g. "все кривые (3)".
    if (m_session.writeDocument(window))
        tellArchive(window, protocol::ArchiveEventKind::CurveDeleted, 0, "все кривые (" + std::to_string(had) + ")");
    showKinds(window, 0);
}

void CurveEditing::writeToFile(DocumentWindow& window) {
    if (!window.bound) return;
    if (hooks.crossOff) hooks.crossOff();
    const dialogs::FileChoice choice{common::trText("CurveEditing", " Копировать В/А протокола в *.CVA файл"),
                                     common::resolveUnder(m_main.programDir, "\\Base_PR\\Copy") / "*.CVA",
                                     curvesFilter(), "CVA"};
    const auto chosen = m_dialogs.chooseSaveFile(choice);
    if (!chosen) return;
    std::error_code ec;
    // An existing file is overwritten only on answer 1 to question 1. The protocol itself is not
    // changed, so no undo copy is taken.
    if (std::filesystem::exists(*chosen, ec) && m_dialogs.ask(1, fileNameOf(chosen->string())) != 1) return;
    std::string error;
    if (!protocol::writeCurvesFile(*chosen, m_session.documentRecord, &error))
        m_dialogs.showMessage(common::fillText(common::trText("CurveEditing", "Файл %1 не записан: %2"),
                                               {chosen->string(), error}));
}

void CurveEditing::readFromFile(DocumentWindow& window) {
    if (!window.bound) return;
    if (hooks.crossOff) hooks.crossOff();
    const dialogs::FileChoice choice{
        common::trText("CurveEditing", "Загрузка В/А в протокол из Файла типа :*.CVA)"),
        common::resolveUnder(m_main.programDir, "\\Base_PR\\Copy") / "*.CVA", curvesFilter(), "CVA"};
    if (const auto chosen = m_dialogs.chooseOpenFile(choice)) {
        // A file that is not a whole curves file changes nothing: half-read curves would pass for
        // measured ones.
        protocol::ProtocolRecord read = m_session.documentRecord;
        // Reading goes into a copy, so documentRecord changes only after the whole file was read
        // and the undo copy was kept.
        if (!protocol::isCurvesFile(*chosen) || !protocol::readCurvesFile(*chosen, read)) {
            m_dialogs.showMessage(common::fillText(
                common::trText("CurveEditing",
                               "Файл %1 не является файлом копирования В/А: кривые не загружены."),
                {chosen->string()}));
        } else if (keepUndo()) {
            m_session.documentRecord.curves = read.curves;
            m_session.documentRecord.curveCount = read.curveCount;
            afterPaste(window);
            return;
        }
    }
    // This is reached on a cancelled choice, an unreadable file or a declined undo: the counter
    // falls back to what the window shows.
    m_main.curveCounter = window.shownCount;
}

bool CurveEditing::needsBuffer() {
    // m_buffer is set only while the window measures, through setRunBuffer.
    if (m_buffer != nullptr) return true;
    m_dialogs.showMessage(
        common::trText("CurveEditing", "Буферные В/А загружаются в режиме измерения документа (F7)."));
    return false;
}

void CurveEditing::loadAllRuns(DocumentWindow& window) {
    if (!window.bound || !needsBuffer() || !hooks.loadBuffer) return;
    int kind = m_buffer->currentKind();
    // The loader may switch the kind, and a negative count means it was closed without loading.
    const int loaded = hooks.loadBuffer(kind);
    if (loaded < 0) return;
    // Only a kind in 1..kCurveKinds is passed on. The loaded runs 1..n then become the
    // measurement's runs.
    if (kind >= 1 && kind <= protocol::kCurveKinds) m_buffer->setCurrentKind(kind);
    m_buffer->loadRuns(loaded);
}

void CurveEditing::loadOneMoreRun(DocumentWindow& window) {
    if (window.bound && needsBuffer()) m_buffer->loadOneMoreRun();
}

void CurveEditing::removeLastRun(DocumentWindow& window) {
    if (window.bound && needsBuffer()) m_buffer->removeLastRun();
}

void CurveEditing::removeAllRuns(DocumentWindow& window) {
    if (window.bound && needsBuffer()) m_buffer->removeAllRuns();
}

} // namespace ketra::document
