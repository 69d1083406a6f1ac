// The method text editor window offscreen with scripted outside dialogs, and the plug-in Edvira.so
// called through the program's plug-in binding.
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "editor_lib/MethodTextFile.h"
#include "editor_lib/RtfCodec.h"
#include "editor_lib/windows/LEdit.h"
#include "language/Language.h"
#include "plugins/PluginLoader.h"
#include "support/FileBytes.h"
#include "support/RunCommand.h"
#include "support/ScriptedDialogs.h"
#include "support/VisibleTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

using namespace ketra;
namespace fs = std::filesystem;

namespace {

using ketra::testing::readAll;
using ketra::testing::writeAll;

// Creates a fresh directory under /tmp holding an empty Base_Pr/Metodiki tree, which is where the
// tests place Met000NN.txt method files for the editor to find. Everything under it is removed
// when the object goes out of scope.
struct TempDir {
    TempDir() {
        char templ[] = "/tmp/ketra-edwin-XXXXXX";
        // mkdtemp rewrites the XXXXXX part of templ in place, so path is taken from templ only
        // when the call returned non-null.
        if (::mkdtemp(templ) != nullptr) path = templ;
        fs::create_directories(path / "Base_Pr" / "Metodiki");
    }
    ~TempDir() {
        // The error_code overload reports failures into ec rather than throwing, so a removal
        // problem cannot throw out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Looks a descendant up by object name and stops the whole run with qFatal when it is missing, so
// callers can dereference the result without a null check.
template <class T> T* child(QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr) qFatal("no child %s", name);
    return w;
}

// Typing, one key event per character (QTest's key clicks take Latin-1 only).
void type(QWidget* w, const QString& text) {
    // Each character goes out as a press and a release that carry the character as event text with
    // Key_unknown. The widget therefore inserts the text itself, which lets Cyrillic through where
    // QTest's Latin-1 key clicks cannot.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Fires a named QAction as a menu or shortcut would, failing fatally through child when no action
// has that name.
void trigger(QObject* form, const char* action) {
    child<QAction>(form, action)->trigger();
}

// A shown editor on method `number` of `dir`.
std::unique_ptr<editor::TForm_Edit> openEditor(const fs::path& dir, const std::string& number,
                                               dialogs::Dialogs& dialogs) {
    // The form keeps the Dialogs reference, so the dialogs object must outlive it. Every test
    // declares its dialogs before the form, so locals are destroyed in reverse order and the form
    // goes first.
    auto form = std::make_unique<editor::TForm_Edit>(number, dir, dialogs);
    form->show();
    return form;
}

} // namespace

// Qt Test runs each private slot as a separate test case in declaration order. Each case builds
// its own TempDir and form.
class EditorWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheMethodTextAndShowsWhereItIs();
    void formatsSavesAndFindsTheTextFormattedAgain();
    void buttonGroupsAndAlignment();
    void purposeStripClipboardAndUndo();
    void exitLeavesWithoutSavingAndClosingAsks();
    void droppedFilesOpenTheFirst();
    void rulerMarkerSetsTheIndents();
    void exportsPdf();
    void aFailedPdfExportKeepsTheEarlierFile();
    void pluginEditsAMethodTextThatTheLibraryStillLists();
    void formattedMethodTextOnScreen();
    void speaksEnglish();
};

void EditorWindowTest::opensTheMethodTextAndShowsWhereItIs() {
    TempDir dir;
    // The file is RTF with code page 1251 and hex byte escapes. The editor must decode those bytes
    // through the code page to produce the Cyrillic word compared on the next check.
    writeAll(dir.path / "Base_Pr" / "Metodiki" / "Met00012.txt",
             "{\\rtf1\\ansi\\ansicpg1251 \\'d6\\'e8\\'ed\\'ea}");
    ui::ScriptedDialogs dialogs;
    auto form = openEditor(dir.path, "12", dialogs);
    QCOMPARE(form->textEdit()->toPlainText(), QStringLiteral("Цинк"));
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Редактор \"Ketra-Текст методики измерения\". Файл - Met00012.txt"));
    // The title strip begins with 55 spaces followed by the base directory path.
    QVERIFY(child<QLabel>(form.get(), "Lb_Title")
                ->text()
                .startsWith(QString(55, u' ') + QString::fromStdString(dir.path.string())));
    QCOMPARE(child<QLabel>(form.get(), "Lb_Number")->text(), QStringLiteral("12"));
    // Line and column are both counted from 1, so a freshly opened text reports 1 and 1.
    QCOMPARE(child<QLabel>(form.get(), "Panel1")->text(), QStringLiteral("Строка:   1   Колонка:   1"));
    QCOMPARE(child<QLabel>(form.get(), "Panel2")->text(), QString());
    // With no edits yet there is nothing to undo, and with no selection there is nothing to copy,
    // so both buttons start disabled.
    QVERIFY(!child<QToolButton>(form.get(), "SpdBtn_Undo")->isEnabled());
    QVERIFY(!child<QToolButton>(form.get(), "SpdBtn_Copy")->isEnabled());
    QCOMPARE(form->size(), QSize(632, 458));
    QVERIFY(child<QComboBox>(form.get(), "CB_FontName")->count() > 0);

    // A number of six characters: an empty text named "NoName", the number as given.
    ui::ScriptedDialogs other;
    // A separate ScriptedDialogs is used so the recorded calls of the two forms do not mix.
    auto unnamed = openEditor(dir.path, "123456", other);
    QVERIFY(unnamed->textEdit()->document()->isEmpty());
    QVERIFY(unnamed->windowTitle().endsWith(QStringLiteral("Файл - NoName")));
    QCOMPARE(child<QLabel>(unnamed.get(), "Lb_Title")->text(), QString(55, u' '));
    QCOMPARE(child<QLabel>(unnamed.get(), "Lb_Number")->text(), QStringLiteral("123456"));
}

void EditorWindowTest::formatsSavesAndFindsTheTextFormattedAgain() {
    TempDir dir;
    const fs::path file = dir.path / "Base_Pr" / "Metodiki" / "Met00005.txt";
    // The file holds only one CRLF, yet the next check expects an empty document: a single empty
    // line loads as no text.
    writeAll(file, "\r\n");
    ui::ScriptedDialogs dialogs;
    QString family;
    {
        auto form = openEditor(dir.path, "5", dialogs);
        QTextEdit* text = form->textEdit();
        QVERIFY(text->document()->isEmpty());
        type(text, QStringLiteral("Цинк в воде"));
        QCOMPARE(child<QLabel>(form.get(), "Panel2")->text(), QStringLiteral("Изменился"));
        // The typed text has 11 characters (4 + space + 1 + space + 4), so the caret stands after
        // the 11th and the column reads 12.
        QCOMPARE(child<QLabel>(form.get(), "Panel1")->text(), QStringLiteral("Строка:   1   Колонка:  12"));
        // "Цинк" bold, 14 points, in the last installed font, chosen by a name typed in another case.
        QTextCursor c = text->textCursor();
        // Anchor at 0 and position at 4 select exactly the first word, which enables Copy.
        c.setPosition(0);
        c.setPosition(4, QTextCursor::KeepAnchor);
        text->setTextCursor(c);
        QVERIFY(child<QToolButton>(form.get(), "SpdBtn_Copy")->isEnabled());
        child<QToolButton>(form.get(), "SpdBtn_Bold")->click();
        auto* size = child<QLineEdit>(form.get(), "Edit_FontSize");
        size->setText(QStringLiteral("14"));
        // The size field is applied only on Return, not while it is being edited.
        QTest::keyClick(size, Qt::Key_Return);
        auto* font = child<QComboBox>(form.get(), "CB_FontName");
        family = font->itemText(font->count() - 1);
        // The family is offered in lower case. The reopened text must still carry the installed
        // spelling (checked on the families comparison later), so the editor must match the name
        // regardless of case.
        font->setEditText(family.toLower());
        emit font->textActivated(family.toLower());
        // A size that is no number is refused with an error and changes nothing.
        size->setText(QStringLiteral("abc"));
        QTest::keyClick(size, Qt::Key_Return);
        // Only the bad "abc" entry produced an error; the valid "14" before it did not.
        QCOMPARE(dialogs.errors.size(), std::size_t(1));
        trigger(form.get(), "Act_Save");
        // Save on a named file writes directly without asking anything, and the modified mark in
        // Panel2 is cleared afterwards.
        QVERIFY(dialogs.questions.empty());
        QCOMPARE(child<QLabel>(form.get(), "Panel2")->text(), QString());
        // Closing after a save asks no question either, and the closing brace destroys the form
        // before the file is read back.
        form->close();
        QVERIFY(!form->isVisible());
    }
    const std::string saved = readAll(file);
    // rfind with start 0 can only match at position 0, so this is a starts-with test. The \b
    // control word shows that bold reached the file.
    QVERIFY(saved.rfind("{\\rtf1", 0) == 0);
    QVERIFY(saved.find("\\b") != std::string::npos);

    // The same dialogs object is reused here, so its error list still holds the one entry from the
    // rejected size.
    auto again = openEditor(dir.path, "5", dialogs);
    QTextEdit* text = again->textEdit();
    QCOMPARE(text->toPlainText(), QStringLiteral("Цинк в воде"));
    QTextCursor c(text->document());
    // QTextCursor::charFormat gives the format of the character before the position. Position 2
    // therefore lies inside the bold first word, and position 8 lies inside the last, plain word.
    c.setPosition(2);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(c.charFormat().fontPointSize(), 14.0);
    const QStringList families = c.charFormat().property(QTextFormat::FontFamilies).toStringList();
    QCOMPARE(families.value(0), family);
    c.setPosition(8);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Normal));
    // The controls follow the caret into the bold word.
    c.setPosition(2);
    // Setting the caret in the widget is what makes the bold button and the size field follow the
    // format under it.
    text->setTextCursor(c);
    QVERIFY(child<QToolButton>(again.get(), "SpdBtn_Bold")->isChecked());
    QCOMPARE(child<QLineEdit>(again.get(), "Edit_FontSize")->text(), QStringLiteral("14"));
}

void EditorWindowTest::buttonGroupsAndAlignment() {
    TempDir dir;
    ui::ScriptedDialogs dialogs;
    // An empty number opens no file, giving a blank document to format.
    auto form = openEditor(dir.path, "", dialogs);
    QTextEdit* text = form->textEdit();
    auto* bold = child<QToolButton>(form.get(), "SpdBtn_Bold");
    auto* italic = child<QToolButton>(form.get(), "SpdBtn_Italic");
    // With nothing selected the format of what is typed next changes.
    bold->click();
    italic->click();
    QVERIFY(italic->isChecked());
    QVERIFY(!bold->isChecked()); // one of the group shows pressed, the style stays
    type(text, QStringLiteral("ab"));
    QTextCursor c(text->document());
    // Position 1 reads the format of "a", the first typed character.
    c.setPosition(1);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(c.charFormat().fontItalic());

    auto* centre = child<QToolButton>(form.get(), "SpdBtn_Center");
    auto* right = child<QToolButton>(form.get(), "SpdBtn_Right");
    // The alignment buttons form an exclusive group. Pressing the already-pressed Right button
    // again releases all three, and the paragraph falls back to left.
    centre->click();
    QCOMPARE(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    right->click();
    QVERIFY(!centre->isChecked());
    QCOMPARE(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    right->click(); // all three released
    QCOMPARE(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    auto* bullets = child<QToolButton>(form.get(), "SpdBtn_Bullets");
    // Bullets toggles a list on the current paragraph. Turning it off must also bring the block
    // indent back to 0.
    bullets->click();
    QVERIFY(text->textCursor().currentList() != nullptr);
    bullets->click();
    QVERIFY(text->textCursor().currentList() == nullptr);
    QCOMPARE(text->textCursor().blockFormat().indent(), 0);
}

void EditorWindowTest::purposeStripClipboardAndUndo() {
    TempDir dir;
    ui::ScriptedDialogs dialogs;
    auto form = openEditor(dir.path, "", dialogs);
    auto* purpose = child<QLabel>(form.get(), "Lb_Purpose");
    QCOMPARE(purpose->text(), QStringLiteral("Назначение : "));
    // A bare Enter event stands in for the mouse moving over a button. That is what the purpose
    // strip reacts to.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(child<QToolButton>(form.get(), "SpdBtn_Open"), &enter);
    QCOMPARE(purpose->text(), QStringLiteral("Назначение : Открыть существующий файл"));
    QApplication::sendEvent(child<QToolButton>(form.get(), "SpdBtn_Underline"), &enter);
    QCOMPARE(purpose->text(), QStringLiteral("Назначение : Установить стиль шрифта \"подчёркнутый\""));

    auto* paste = child<QToolButton>(form.get(), "SpdBtn_Paste");
    QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
    // Clipboard change notifications may arrive later through the event loop, so QTRY_VERIFY keeps
    // polling until Paste follows them. The button and the Act_Paste action change together.
    QTRY_VERIFY(paste->isEnabled());
    QVERIFY(child<QAction>(form.get(), "Act_Paste")->isEnabled());
    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY(!paste->isEnabled());

    // One typed character makes Undo available, and a single undo step brings the text back to
    // empty.
    type(form->textEdit(), QStringLiteral("x"));
    auto* undo = child<QToolButton>(form.get(), "SpdBtn_Undo");
    QVERIFY(undo->isEnabled());
    undo->click();
    QCOMPARE(form->textEdit()->toPlainText(), QString());

    // The scripted dialogs record the help topic number the form asks for and count memory-info
    // calls, so no real window opens.
    trigger(form.get(), "Act_Help");
    trigger(form.get(), "Act_About");
    QCOMPARE(dialogs.helpTopics, std::vector<int>{7});
    QCOMPARE(dialogs.memoryInfos, 1);
}

void EditorWindowTest::exitLeavesWithoutSavingAndClosingAsks() {
    TempDir dir;
    const fs::path file = dir.path / "Base_Pr" / "Metodiki" / "Met00002.txt";
    writeAll(file, "old\r\n");
    ui::ScriptedDialogs dialogs;
    {
        auto form = openEditor(dir.path, "2", dialogs);
        type(form->textEdit(), QStringLiteral("new"));
        // Exit closes at once, even with unsaved typing, asks nothing and leaves the file's old
        // bytes in place.
        child<QToolButton>(form.get(), "SpdBtn_Exit")->click();
        QVERIFY(!form->isVisible());
        QVERIFY(dialogs.questions.empty());
        QCOMPARE(readAll(file), std::string("old\r\n"));
    }
    auto form = openEditor(dir.path, "2", dialogs);
    type(form->textEdit(), QStringLiteral("new "));
    // Pressing OK with changes asks question 1. The scripted answer 3 leads to the window staying
    // open.
    dialogs.answers = {3};
    child<QToolButton>(form.get(), "SpdBtn_OK")->click();
    QVERIFY(form->isVisible());
    QCOMPARE(dialogs.questionNumbers(), std::vector<int>{1});
    // Escape closes the form. With answer 1 queued, the text is saved, and the file now starts
    // with an RTF header in place of the old plain bytes.
    dialogs.answers = {1};
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QVERIFY(readAll(file).rfind("{\\rtf1", 0) == 0);
}

void EditorWindowTest::droppedFilesOpenTheFirst() {
    TempDir dir;
    const fs::path a = dir.path / "a.txt", b = dir.path / "b.txt";
    // The first file holds two non-ASCII bytes and a CRLF. They must come out as the two Cyrillic
    // letters compared after the drop, so a plain text file is read through the code page.
    writeAll(a, "\xc0\xc1\r\n");
    writeAll(b, "b\r\n");
    ui::ScriptedDialogs dialogs;
    auto form = openEditor(dir.path, "", dialogs);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                  QUrl::fromLocalFile(QString::fromStdString(b.string())),
                  QUrl::fromLocalFile(QString::fromStdString((dir.path / "c.txt").string()))});
    QWidget* viewport = form->textEdit()->viewport();
    // The drag-enter must be accepted by the viewport. Otherwise a real drag would never deliver
    // the drop that follows.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(form->textEdit()->toPlainText(), QStringLiteral("АБ"));
    QVERIFY(form->windowTitle().endsWith(QStringLiteral("Файл - a.txt")));
}

void EditorWindowTest::rulerMarkerSetsTheIndents() {
    TempDir dir;
    ui::ScriptedDialogs dialogs;
    auto form = openEditor(dir.path, "", dialogs);
    type(form->textEdit(), QStringLiteral("абзац"));
    auto* first = child<QWidget>(form.get(), "Marker_First");
    auto* left = child<QWidget>(form.get(), "Marker_Left");
    // Both the first-line marker and the left-indent marker start at x = 2.
    QCOMPARE(first->x(), 2);
    QCOMPARE(left->x(), 2);
    // Held in its middle and moved 40 pixels right: the first line moves, the others stay.
    const int grab = first->width() / 2;
    // The press is at the marker's middle and the move is 40 pixels right with the left button
    // held. The release is at the original local point, because the marker itself has moved by
    // then.
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(grab, 3));
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + 40, 3), first->mapToGlobal(QPointF(grab + 40, 3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(grab, 3));
    const QTextBlockFormat f = form->textEdit()->textCursor().blockFormat();
    // First indent Trunc((42 + 5 - 6) * 3/4) = 30 points; the other lines keep 0.
    QCOMPARE(qRound((f.leftMargin() + f.textIndent()) * 3 / 4), (42 + grab - 6) * 3 / 4);
    QCOMPARE(f.leftMargin(), 0.0);
    // The first-line marker ends 40 pixels on, at 2 + 40 = 42, while the left marker stays at 2.
    QCOMPARE(first->x(), 42);
    QCOMPARE(left->x(), 2);
}

void EditorWindowTest::exportsPdf() {
    TempDir dir;
    ui::ScriptedDialogs dialogs;
    auto form = openEditor(dir.path, "", dialogs);
    type(form->textEdit(), QStringLiteral("Методика PDF"));
    const fs::path pdf = dir.path / "text.pdf";
    // The queued path is the answer the scripted save dialog gives when the export asks for a file
    // name.
    dialogs.savePaths = {pdf};
    trigger(form.get(), "Act_Pdf");
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(readAll(pdf).substr(0, 5), std::string("%PDF-"));
    // The whole document, and nothing written beside it left behind.
    QVERIFY(QByteArray::fromStdString(readAll(pdf)).trimmed().endsWith("%%EOF"));
    for (const auto& entry : fs::directory_iterator(dir.path))
        QVERIFY2(entry.path() == pdf || !common::isTemporaryName(entry.path().filename().string()),
                 entry.path().string().c_str());
    // pdftotext is optional. When it fails, for example when it is not installed, the text check
    // is skipped and only the byte checks stand.
    const auto text = test::runCommand("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    if (text.exitCode == 0) QVERIFY(text.output.find("Методика PDF") != std::string::npos);
}

// A PDF that cannot be written says so and leaves the earlier file whole, with no part of the new
// one beside it.
void EditorWindowTest::aFailedPdfExportKeepsTheEarlierFile() {
    TempDir dir;
    ui::ScriptedDialogs dialogs;
    auto form = openEditor(dir.path, "", dialogs);
    type(form->textEdit(), QStringLiteral("Методика PDF"));
    const fs::path pdf = dir.path / "text.pdf";
    writeAll(pdf, "%PDF- the earlier export");
    // A file without any write permission is refused rather than replaced (also for root).
    fs::permissions(pdf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A snapshot of the directory is taken before the export, so a leftover partial file would
    // show up as an extra entry.
    const auto before = [&] {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir.path))
            names.push_back(entry.path());
        return names;
    }();
    dialogs.savePaths = {pdf};
    trigger(form.get(), "Act_Pdf");
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    // The error starts with the fixed message followed by the chosen path; the rest of the text is
    // not pinned here.
    QVERIFY2(dialogs.errors.front().starts_with("Файл PDF не записан: " + pdf.string()), dialogs.errors.front().c_str());
    QCOMPARE(readAll(pdf), std::string("%PDF- the earlier export"));
    std::vector<fs::path> after;
    for (const auto& entry : fs::directory_iterator(dir.path))
        after.push_back(entry.path());
    // directory_iterator gives no particular order, so both listings are sorted before they are
    // compared.
    std::sort(after.begin(), after.end());
    auto sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    QCOMPARE(after, sortedBefore);
    // Owner write is given back once the checks are done.
    fs::permissions(pdf, fs::perms::owner_write, fs::perm_options::add);
}

void EditorWindowTest::pluginEditsAMethodTextThatTheLibraryStillLists() {
    TempDir dir;
    fs::copy(fs::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr", dir.path / "Base_Pr",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.path / "Base_Pr" / "DLLKTR");
    // The built plug-in is copied as DLLKTR/Edvira.so inside the base, the directory and name that
    // the withPlugin call below is given.
    fs::copy_file(KETRA_EDVIRA_PLUGIN, dir.path / "Base_Pr" / "DLLKTR" / "Edvira.so",
                  fs::copy_options::overwrite_existing);
    // Method 1 as a new method leaves it: a text of one empty line.
    const fs::path text = dir.path / "Base_Pr" / "Metodiki" / "Met00001.txt";
    writeAll(text, "\r\n");

    // Builds a length-prefixed string: one byte holding the size, then the bytes. For example, "1"
    // becomes the byte 1 followed by '1', and an empty number becomes the single byte 0.
    auto shortString = [](const std::string& s) {
        std::string out(1, char(s.size()));
        return out + s;
    };
    QStringList seen;
    // The callbacks can only run from the event loop while REdit has not returned, so REdit must
    // keep events flowing while its window is open. A 10 ms timer looks for the visible TForm_Edit
    // among top-level windows and acts inside it.
    auto callREdit = [&](const std::string& number, const std::function<void(QWidget*)>& inside) {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QStringLiteral("TForm_Edit") && w->isVisible()) {
                    // The timer is stopped before inside runs, so the callback fires only once,
                    // even if inside spins its own event loop.
                    poll.stop();
                    inside(w);
                    return;
                }
            }
        });
        poll.start();
        plugins::withPlugin(dir.path, "Edvira", [&](plugins::PluginLibrary& lib) {
            // exportOf hands back the REdit export cast to a function taking two pointers to
            // length-prefixed strings: the number and the base path.
            auto* fn = lib.exportOf<void(const unsigned char*, const unsigned char*)>("REdit");
            const std::string n = shortString(number), d = shortString(dir.path.string());
            fn(reinterpret_cast<const unsigned char*>(n.data()),
               reinterpret_cast<const unsigned char*>(d.data()));
            return 0;
        });
        // A still-active timer would mean the editor window was never found, so inside never ran.
        QVERIFY(!poll.isActive());
    };
    // Method 1 opens with its file name in the title and an empty text. The typed line is made
    // bold, saved, and the window is left with OK.
    callREdit("1", [&](QWidget* w) {
        auto* edit = w->findChild<QTextEdit*>(QStringLiteral("RichEdit"));
        seen << w->windowTitle() << edit->toPlainText();
        type(edit, QStringLiteral("Определение цинка"));
        edit->selectAll();
        w->findChild<QToolButton*>(QStringLiteral("SpdBtn_Bold"))->click();
        w->findChild<QAction*>(QStringLiteral("Act_Save"))->trigger();
        w->findChild<QToolButton*>(QStringLiteral("SpdBtn_OK"))->click();
    });
    // A second call starts afresh: no number, no file.
    callREdit("", [&](QWidget* w) {
        seen << w->windowTitle() << w->findChild<QTextEdit*>(QStringLiteral("RichEdit"))->toPlainText();
        w->findChild<QToolButton*>(QStringLiteral("SpdBtn_Exit"))->click();
    });
    // Each call appends a title and a text, so two calls give four entries in order.
    QCOMPARE(seen.size(), 4);
    QVERIFY(seen[0].endsWith(QStringLiteral("Met00001.txt")));
    QCOMPARE(seen[1], QString());
    QVERIFY(seen[2].endsWith(QStringLiteral("NoName")));
    QCOMPARE(seen[3], QString());

    const std::string saved = readAll(text);
    QVERIFY(editor::looksLikeRtf(saved));
    QTextDocument doc;
    // The saved bytes are parsed again with the library's own RTF reader. The first fragment of
    // the first block must be bold, matching the select-all and Bold steps inside the plug-in.
    QVERIFY(editor::readRtf(saved, doc).ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("Определение цинка"));
    QCOMPARE(doc.begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));

    const std::string cli = std::string(KETRA_BINARY_DIR) + "/src/cli/ketra-cli";
    const auto list = test::runCommand(cli + " methods list --base '" + dir.path.string() + "'");
    QCOMPARE(list.exitCode, 0);
    // The listing must still show method 1 with its element after the plug-in rewrote its text.
    QVERIFY(list.output.find(" 1    Zn") != std::string::npos);
    // "methods show" prints the text as the chemist reads it: the words of the rich text the editor
    // saved, and a plain text file line for line as it stands.
    std::string shipped = common::cp1251ToUtf8(readAll(dir.path / "Base_Pr" / "Metodiki" / "Met00002.txt"));
    // Carriage returns are stripped because the expected output is compared with LF line ends.
    std::erase(shipped, '\r');
    QVERIFY(shipped.find("ОПРЕДЕЛЕНИЕ КАДМИЯ") != std::string::npos);
    const std::pair<std::string, std::string> texts[] = {{"1", "Определение цинка\n"}, {"2", shipped}};
    for (const auto& [number, text] : texts) {
        const auto show =
            test::runCommand(cli + " methods show " + number + " --base '" + dir.path.string() + "' 2>&1");
        QCOMPARE(show.exitCode, 0);
        // The output must be longer than the text plus two and end with a blank line followed by
        // the text, so some header precedes it. No RTF control words may leak into it.
        QVERIFY2(show.output.size() > text.size() + 2 && show.output.ends_with("\n\n" + text),
                 show.output.c_str());
        QVERIFY(show.output.find("\\rtf") == std::string::npos);
    }
}

void EditorWindowTest::formattedMethodTextOnScreen() {
    // A formatted method text as a chemist writes it: heading, sections, a list, indents, colour.
    TempDir dir;
    QTextDocument doc;
    // Every piece of text gets an explicit family and size through the char formats below, so the
    // 8-point default font only covers what they leave unset.
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(10);
    QTextCharFormat heading = plain;
    heading.setFontPointSize(13);
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(QColor(20, 60, 140));
    QTextCharFormat section = plain;
    section.setFontWeight(QFont::Bold);
    section.setFontUnderline(true);
    QTextCharFormat accent = plain;
    accent.setFontItalic(true);
    accent.setForeground(QColor(170, 20, 20));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);
    body.setTextIndent(24);
    QTextBlockFormat item;
    item.setLeftMargin(16);

    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("ОПРЕДЕЛЕНИЕ ЦИНКА, КАДМИЯ, СВИНЦА И МЕДИ В ПИЩЕВЫХ ПРОДУКТАХ"), heading);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("методом инверсионной вольтамперометрии"), accent);
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("1. Назначение"), section);
    c.insertBlock(body);
    c.insertText(QStringLiteral("Методика предназначена для одновременного определения массовой концентрации "
                                "цинка (основной элемент), кадмия, свинца и меди в одной пробе. Диапазоны "
                                "определяемых содержаний, мг/кг: "),
                 plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Zn 0,5–100; Cd 0,01–1,0; Pb 0,02–10; Cu 0,1–50."), bold);
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("2. Условия измерения"), section);
    const QStringList conditions = {QStringLiteral("потенциал накопления −1,30 В, время накопления 60 с;"),
                                    QStringLiteral("анодная развёртка [+] от −1,30 до +0,15 В, 50 мВ/с;"),
                                    QStringLiteral("фон: муравьиная кислота 0,1 моль/дм³ (pH ≈ 2,5).")};
    // The first item creates a disc list from its block, and each later item is added to that same
    // list. The reopened document therefore has one list of 3 items.
    QTextList* list = nullptr;
    for (const QString& line : conditions) {
        c.insertBlock(item);
        if (list == nullptr)
            list = c.createList(QTextListFormat::ListDisc);
        else
            list->add(c.block());
        c.insertText(line, plain);
    }
    c.insertBlock(body);
    c.insertText(QStringLiteral("Внимание: "), accent);
    c.insertText(QStringLiteral("холостую пробу проводят через все стадии одновременно с анализируемыми."),
                 plain);
    const fs::path base = dir.path / "workspace";
    const fs::path file = base / "Base_Pr" / "Metodiki" / "Met00001.txt";
    fs::create_directories(file.parent_path());
    // The document is written through the editor library's own save function, then opened in the
    // window as the user would see it.
    QVERIFY(editor::saveTextFile(file, doc));

    ui::ScriptedDialogs dialogs;
    auto form = openEditor(base, "1", dialogs);
    QVERIFY(dialogs.boxes.empty() && dialogs.errors.empty());
    QCOMPARE(form->textEdit()->toPlainText(), doc.toPlainText());
    QCOMPARE(form->textEdit()->document()->blockCount(), doc.blockCount());
    // Blocks are numbered 0 heading, 1 subtitle, 2 first section title, 3 body, 4 second section
    // title, then 5 to 7 the list items. Block 5 is therefore the first item.
    QTextCursor inList(form->textEdit()->document()->findBlockByNumber(5));
    QVERIFY(inList.currentList() != nullptr);
    QCOMPARE(inList.currentList()->count(), 3);

    QCOMPARE(form->size(), QSize(632, 458)); // a long path in the title strip does not widen it
    // The screenshot is taken only when KETRA_EDITOR_SCREENSHOT names a file. The caret selects a
    // word in block 3 and Save is hovered, so the picture shows a selection and a purpose text.
    if (const QByteArray shot = qgetenv("KETRA_EDITOR_SCREENSHOT"); !shot.isEmpty()) {
        QTextCursor caret(form->textEdit()->document()->findBlockByNumber(3));
        caret.movePosition(QTextCursor::NextWord);
        caret.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        form->textEdit()->setTextCursor(caret);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(child<QToolButton>(form.get(), "SpdBtn_Save"), &enter);
        // A short wait lets hover and repaint events be processed before the window is grabbed.
        QTest::qWait(50);
        QVERIFY(form->grab().save(QString::fromLocal8Bit(shot)));
    }
}

// In English: the window's texts, the texts it puts up as it is used (the purpose strip, the caret's
// place, the modified mark) and what it asks the outside dialogs (file choices, errors) hold no
// Russian; the same window in Russian is seen through the same scan.
void EditorWindowTest::speaksEnglish() {
    TempDir dir;
    writeAll(dir.path / "Base_Pr" / "Metodiki" / "Met00012.txt", "{\\rtf1\\ansi Zinc}");
    {
        ui::ScriptedDialogs dialogs;
        auto russian = openEditor(dir.path, "12", dialogs);
        // The same scan must find more than 20 Cyrillic texts in the Russian window. This shows
        // that the English check later would notice Russian if any were left.
        QVERIFY(ketra::test::cyrillicTexts(russian.get()).size() > 20);
    }
    std::string error;
    // The language switch is global, so the closing line of this case switches back to Russian.
    QVERIFY2(language::applyLanguage(language::Language::English, &error), error.c_str());
    {
        ui::ScriptedDialogs dialogs;
        auto form = openEditor(dir.path, "12", dialogs);
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("Editor \"Ketra measurement method text\". File - Met00012.txt"));
        // Open records one file choice, and the PDF export records the second, giving the two
        // checked below.
        trigger(form.get(), "Act_Open");
        // A folder that cannot be: the export fails and says so.
        dialogs.savePaths = {dir.path / "Base_Pr" / "Metodiki" / "Met00012.txt" / "text.pdf"};
        trigger(form.get(), "Act_Pdf");
        auto* size = child<QLineEdit>(form.get(), "Edit_FontSize");
        size->setText(QStringLiteral("x"));
        QTest::keyClick(size, Qt::Key_Return);
        QCOMPARE(dialogs.fileChoices.size(), std::size_t(2));
        for (const auto& choice : dialogs.fileChoices) {
            QVERIFY2(!ketra::test::hasCyrillic(QString::fromStdString(choice.title)), choice.title.c_str());
            QVERIFY2(!ketra::test::hasCyrillic(QString::fromStdString(choice.filter)), choice.filter.c_str());
        }
        QCOMPARE(
            dialogs.fileChoices.front().filter,
            std::string("Text files (*.TXT)|*.TXT|Data files (*.DAT)|*.DAT|Voltammogram files (*.IZM)|*.IZM|"
                        "Reference files (*.HLP)|*.HLP|All files (*.*)|*.*"));
        // Two errors are expected, in order: the failed PDF export, then the rejected font size.
        QCOMPARE(dialogs.errors.size(), std::size_t(2));
        // The reason the file layer gives is its own (common's texts); the editor's words around it are English.
        QVERIFY2(dialogs.errors[0].starts_with("PDF file not written: ") &&
                     dialogs.errors[0].ends_with("\nThe previous file, if there was one, is unchanged."),
                 dialogs.errors[0].c_str());
        QCOMPARE(dialogs.errors[1], std::string("'x' is not a valid font size"));

        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(child<QToolButton>(form.get(), "SpdBtn_Underline"), &enter);
        QCOMPARE(child<QLabel>(form.get(), "Lb_Purpose")->text(),
                 QStringLiteral("Purpose: Set underlined font"));
        // The caret is moved past the four letters of "Zinc" before typing, so after the extra "x"
        // the column reads 6.
        form->textEdit()->moveCursor(QTextCursor::End);
        type(form->textEdit(), QStringLiteral("x"));
        QCOMPARE(child<QLabel>(form.get(), "Panel1")->text(), QStringLiteral("Line:   1   Column:   6"));
        QCOMPARE(child<QLabel>(form.get(), "Panel2")->text(), QStringLiteral("Modified"));
        QVERIFY(ketra::test::expectNoCyrillicTexts(form.get()));
        child<QToolButton>(form.get(), "SpdBtn_Exit")->click();
    }
    QVERIFY(language::applyLanguage(language::Language::Russian, &error));
}

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
