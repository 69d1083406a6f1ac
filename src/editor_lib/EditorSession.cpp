/*
 * Keeps the method text editor's file state beside a QTextDocument: the file the text belongs to,
 * or the "NoName" marker, and whether closing may skip the save question. start fixes the method
 * text path from the number and program folder and must come before loadMethodText, which fills
 * the document from that path. Commands that replace the text first pass through askToSaveChanges.
 * Each successful load or save clears the document's modified flag, so the question returns only
 * after new edits. Reading, writing and their error texts come from MethodTextFile; questions,
 * file choice and messages go through Dialogs.
 */
#include "editor_lib/EditorSession.h"

#include "common/BasePath.h"
#include "editor_lib/MethodTextFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextDocument>

#include <system_error>

namespace ketra::editor {
namespace {

// Paths and texts cross over through std::string, taken from QString::toStdString, which gives
// UTF-8.
std::filesystem::path toPath(const QString& s) {
    return std::filesystem::path(s.toStdString());
}
QString toQString(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}
std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

EditorSession::EditorSession(QTextDocument& doc, dialogs::Dialogs& dialogs) : m_doc(doc), m_dialogs(dialogs) {}

void EditorSession::start(const std::string& methodNumber, const std::filesystem::path& programDirectory) {
    m_programDirectory = programDirectory;
    m_methodNumber = QString::fromStdString(methodNumber);
    // A number that cannot name a file gives an empty path, which loadMethodText treats as having
    // no method text.
    m_methodTextPath = methodTextFilePath(programDirectory, methodNumber);
    m_leaveWithoutSaving = false;
    m_documentName = QLatin1String(kNoName);
}

void EditorSession::loadMethodText() {
    // The name is reset first, so an empty path or a missing file leaves the document unnamed.
    m_doc.clear();
    m_documentName = QLatin1String(kNoName);
    if (!m_methodTextPath.empty()) {
        m_documentName = toQString(m_methodTextPath);
        std::error_code ec;
        // A method without a text yet starts empty; saving creates its file.
        if (std::filesystem::exists(m_methodTextPath, ec)) {
            const TextFileLoad load = loadTextFile(m_methodTextPath, m_doc);
            if (!load.read) {
                // Unnamed, so that saving asks for a name instead of replacing a file never read.
                m_documentName = QLatin1String(kNoName);
                m_dialogs.errorBox(utf8(load.error));
            } else if (!load.problems.empty()) {
                m_dialogs.showMessage(
                    utf8(QCoreApplication::translate("EditorSession", "Файл %1 прочитан не полностью:\n")
                             .arg(m_documentName) +
                         QStringList(load.problems.begin(), load.problems.end()).join(u'\n')));
            }
        }
    }
    // Undo history and the modified flag are cleared last, so the loaded text cannot be undone
    // back to empty and does not trigger the save question.
    m_doc.clearUndoRedoStacks();
    m_doc.setModified(false);
}

QString EditorSession::caption() const {
    // A named document shows only its file name; the unnamed marker is shown as is.
    const QString name = unnamed() ? m_documentName : toQString(toPath(m_documentName).filename());
    return QCoreApplication::translate("EditorSession",
                                       "Редактор \"Ketra-Текст методики измерения\". Файл - ") +
           name;
}

QString EditorSession::titleStrip() const {
    return QString(55, u' ') + toQString(m_methodTextPath);
}

void EditorSession::newDocument() {
    m_documentName = QLatin1String(kNoName);
    m_doc.clear();
    m_doc.clearUndoRedoStacks();
    m_doc.setModified(false);
}

bool EditorSession::open() {
    // A cancelled or failed save question stops the open before any file dialog appears.
    if (askToSaveChanges() != Outcome::Proceed) return false;
    const auto chosen = m_dialogs.chooseOpenFile(fileChoice(false));
    if (!chosen) return false;
    return openFile(*chosen);
}

bool EditorSession::openFile(const std::filesystem::path& file) {
    // A file that cannot be read leaves the text alone.
    const TextFileLoad load = loadTextFile(file, m_doc);
    if (!load.read) {
        m_dialogs.errorBox(utf8(load.error));
        return false;
    }
    // Undo history is dropped so the previous document's edits cannot be undone into the new file.
    m_doc.clearUndoRedoStacks();
    m_documentName = toQString(file);
    m_doc.setModified(false);
    if (!load.problems.empty()) {
        m_dialogs.showMessage(
            utf8(QCoreApplication::translate("EditorSession", "Файл %1 прочитан не полностью:\n")
                     .arg(m_documentName) +
                 QStringList(load.problems.begin(), load.problems.end()).join(u'\n')));
    }
    return true;
}

bool EditorSession::writeTo(const std::filesystem::path& file) {
    QString error;
    if (!saveTextFile(file, m_doc, &error)) {
        m_dialogs.errorBox(utf8(error));
        return false;
    }
    return true;
}

bool EditorSession::save() {
    // An unnamed text goes through Save As, which asks for a name.
    if (unnamed()) return saveAs();
    if (!writeTo(toPath(m_documentName))) return false;
    m_doc.setModified(false);
    return true;
}

bool EditorSession::saveAs() {
    const auto chosen = m_dialogs.chooseSaveFile(fileChoice(true));
    if (!chosen) return false;
    const std::string name = chosen->string();
    // Only answer 1 writes; any other answer leaves the text and name unchanged and returns false.
    if (m_dialogs.ask(kSaveQuestion, name) != 1) return false;
    if (!writeTo(*chosen)) return false;
    m_documentName = toQString(*chosen);
    m_doc.setModified(false);
    return true;
}

EditorSession::Outcome EditorSession::saveForQuestion() {
    // A named text is saved in place; a failed write reports Failed so the asking command stops.
    if (!unnamed()) return save() ? Outcome::Proceed : Outcome::Failed;
    // Cancelling the name, or the question about it, keeps the text: the command that asked stops.
    const auto chosen = m_dialogs.chooseSaveFile(fileChoice(true));
    if (!chosen) return Outcome::Cancelled;
    const int answer = m_dialogs.ask(kSaveQuestion, chosen->string());
    if (answer == 3) return Outcome::Cancelled;
    // Answers other than 1 and 3 proceed without writing, so the waiting command goes on and the
    // edits are lost.
    if (answer != 1) return Outcome::Proceed;
    if (!writeTo(*chosen)) return Outcome::Failed;
    m_documentName = toQString(*chosen);
    m_doc.setModified(false);
    return Outcome::Proceed;
}

EditorSession::Outcome EditorSession::askToSaveChanges() {
    // Unmodified text never asks. Answer 1 saves, 3 cancels, and any other answer proceeds and
    // drops the changes: answering 2 lets open replace the text unsaved.
    if (!m_doc.isModified()) return Outcome::Proceed;
    const int answer = m_dialogs.ask(kSaveQuestion, utf8(m_documentName));
    if (answer == 1) return saveForQuestion();
    if (answer == 3) return Outcome::Cancelled;
    return Outcome::Proceed;
}

bool EditorSession::dropFiles(const std::vector<std::filesystem::path>& files) {
    // An empty drop does nothing; the question comes before the first file is loaded.
    if (files.empty()) return false;
    if (askToSaveChanges() != Outcome::Proceed) return false;
    return openFile(files.front());
}

bool EditorSession::closeQuery() {
    // After leaveWithoutSaving the window closes even with unsaved edits.
    if (m_leaveWithoutSaving) return true;
    return askToSaveChanges() == Outcome::Proceed;
}

void EditorSession::showHelp() {
    m_dialogs.showHelp(m_programDirectory, kEditorHelpTopic);
}

void EditorSession::showAbout() {
    m_dialogs.showMemoryInfo();
}

dialogs::FileChoice EditorSession::fileChoice(bool forSaving) const {
    dialogs::FileChoice c;
    c.title = (forSaving ? QCoreApplication::translate("EditorSession", "Сохранить файл как")
                         : QCoreApplication::translate("EditorSession", "Открыть файл"))
                  .toStdString();
    c.start = common::resolveUnder(m_programDirectory, "\\Base_Pr\\Metodiki");
    // The filters' captions in the interface's language, their patterns as they are.
    c.filter =
        QCoreApplication::translate("EditorSession", forSaving ? kSaveFilter : kOpenFilter).toStdString();
    // Only the save dialog gets a default suffix.
    c.defaultSuffix = forSaving ? "TXT" : "";
    return c;
}

Qt::Alignment alignmentFromButtons(bool left, bool centre, bool right) {
    // Later checks override earlier ones, so right wins over centre and centre over left: with
    // centre and right both pressed the result is AlignRight, and with none pressed it stays
    // AlignLeft.
    Qt::Alignment a = Qt::AlignLeft;
    if (left) a = Qt::AlignLeft;
    if (centre) a = Qt::AlignHCenter;
    if (right) a = Qt::AlignRight;
    return a;
}

} // namespace ketra::editor
