// What the program's own boxes and Qt's dialogs show a user: titles that say what the box is, and
// Qt's texts in Russian once the program's start-up has run.
#include "ui/QtDialogs.h"
#include "language/Language.h"
#include "protocol/ProtocolDataEntry.h"
#include "support/VisibleTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace ketra;

namespace {

struct SeenBox {
    QString title;
    QStringList buttons;
    QWidget* owner = nullptr;
};

// Runs `show` (which opens a modal box), notes the box's title and buttons, and closes it.
SeenBox seeModal(const std::function<void()>& show) {
    SeenBox seen;
    bool found = false;
    std::function<void()> look;
    look = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(10, look);
            return;
        }
        found = true;
        seen.title = box->windowTitle();
        seen.owner = box->parentWidget();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        box->reject();
        if (box->isVisible()) box->done(0);
    };
    QTimer::singleShot(0, look);
    show();
    if (!found) seen.title = QStringLiteral("<no box>");
    return seen;
}

bool isCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

// Runs `show` (which opens a modal dialog) and returns its texts that hold Cyrillic letters, but for
// `allowed`; the dialog is closed.
QStringList seeDialog(const std::function<void()>& show, const QStringList& allowed = {}) {
    QStringList untranslated;
    bool found = false;
    std::function<void()> look;
    look = [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (d == nullptr) {
            QTimer::singleShot(10, look);
            return;
        }
        found = true;
        untranslated = ketra::test::cyrillicTexts(d, allowed);
        static_cast<QDialog*>(d)->reject();
    };
    QTimer::singleShot(0, look);
    show();
    if (!found) untranslated << QStringLiteral("<no dialog>");
    return untranslated;
}

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(ui::prepareProgramApplication()); }
    // A test that ends early under English leaves the next one in Russian all the same.
    void cleanup() { QVERIFY(language::applyLanguage(language::Language::Russian)); }

    // A box asked from a window of its own (the archive window) comes over that window, so the
    // main window does not come up over it; asked from the main window, it belongs to the main window.
    void aBoxComesOverTheWindowItWasAskedFrom() {
        QWidget main;
        main.setWindowTitle(QStringLiteral("main"));
        main.show();
        QWidget archive;
        archive.setWindowTitle(QStringLiteral("Архив результатов"));
        archive.show();
        ui::QtDialogs dialogs(&main);
        archive.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&archive));
        QCOMPARE(seeModal([&] { dialogs.showMessage("Выберите строки"); }).owner, &archive);
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QCOMPARE(seeModal([&] { dialogs.showMessage("Отчёт записан"); }).owner, &main);
    }

    // Every box of the program has a Russian title that says what it is; none is empty, the
    // program's name or Qt's English default.
    void everyBoxHasARussianTitle() {
        QWidget parent;
        ui::QtDialogs dialogs(&parent);
        const struct {
            const char* what;
            std::function<void()> show;
            QString title;
        } boxes[] = {
            {"numbered message", [&] { dialogs.message(13, {}); }, QStringLiteral("Сообщение")},
            {"question", [&] { QCOMPARE(dialogs.ask(16, {}), 3); }, QStringLiteral("Вопрос")},
            {"error", [&] { dialogs.errorBox("DLL не загрузилась !!! 2"); }, QStringLiteral("Ошибка")},
            {"plain message", [&] { dialogs.showMessage("Отчёт записан"); }, QStringLiteral("Сообщение")},
            {"memory", [&] { dialogs.showMemoryInfo(); }, QStringLiteral("Память в компьютере")},
        };
        for (const auto& b : boxes) {
            const SeenBox seen = seeModal(b.show);
            QVERIFY2(seen.title == b.title, qPrintable(QString::fromUtf8(b.what) + QStringLiteral(": ") + seen.title));
            QVERIFY2(isCyrillic(seen.title), b.what);
            QVERIFY2(!seen.buttons.isEmpty(), b.what);
            // Qt's Russian texts keep "OK" as it is.
            for (const QString& button : seen.buttons)
                QVERIFY2(isCyrillic(button) || button == QStringLiteral("OK"), qPrintable(button));
        }
    }

    // Under the English interface the same boxes have English titles and buttons, and the start
    // dialog and the protocol tables show no Russian; back in Russian the titles are Russian again.
    void underEnglishTheBoxesAndTablesSpeakEnglish() {
        QVERIFY(language::applyLanguage(language::Language::English));
        QWidget parent;
        ui::QtDialogs dialogs(&parent);
        const struct {
            const char* what;
            std::function<void()> show;
            QString title;
            QStringList buttons;
        } boxes[] = {
            {"plain message",
             [&] { dialogs.showMessage("Report written"); },
             QStringLiteral("Message"),
             {QStringLiteral("OK")}},
            {"question",
             [&] { QCOMPARE(dialogs.ask(16, {}), 3); },
             QStringLiteral("Question"),
             {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}},
            {"error",
             [&] { dialogs.errorBox("DLL did not load !!!2"); },
             QStringLiteral("Error"),
             {QStringLiteral("OK")}},
            {"memory",
             [&] { dialogs.showMemoryInfo(); },
             QStringLiteral("Computer memory"),
             {QStringLiteral("OK")}},
        };
        for (const auto& b : boxes) {
            const SeenBox seen = seeModal(b.show);
            QVERIFY2(seen.title == b.title,
                     qPrintable(QString::fromUtf8(b.what) + QStringLiteral(": ") + seen.title));
            QStringList buttons = seen.buttons;
            for (QString& t : buttons)
                t.remove(QLatin1Char('&'));
            buttons.sort();
            QStringList expected = b.buttons;
            expected.sort();
            QVERIFY2(buttons == expected, qPrintable(QString::fromUtf8(b.what) + QStringLiteral(": ") +
                                                     buttons.join(QLatin1Char(' '))));
        }
        const QString memory = ui::memoryReport();
        QVERIFY2(!isCyrillic(memory) && memory.contains(QStringLiteral("Total memory: ")),
                 qPrintable(memory));

        protocol::ProtocolRecord record;
        record.filePath.assignUtf8("/tmp/a.doc");
        // The points table names its tabs by the protocol library's names of the curve kinds, which
        // that library words.
        QStringList kindNames;
        for (int k = 1; k <= protocol::kCurveKinds; ++k)
            kindNames << QString::fromUtf8(protocol::curveKindName(k));
        const struct {
            const char* what;
            std::function<void()> show;
        } dialogsShown[] = {
            {"start", [&] { dialogs.startDialog(record); }},
            {"additions", [&] { dialogs.additionsTable("/tmp/a.doc", record); }},
            {"points", [&] { dialogs.pointTable("a.doc", record); }},
            {"comments", [&] { dialogs.comments(record, "a.doc"); }},
        };
        for (const auto& d : dialogsShown) {
            const QStringList left = seeDialog(d.show, kindNames);
            QVERIFY2(left.isEmpty(), qPrintable(QString::fromUtf8(d.what) + QStringLiteral(": ") +
                                                left.join(QStringLiteral(" | "))));
        }

        QVERIFY(language::applyLanguage(language::Language::Russian));
        QCOMPARE(seeModal([&] { dialogs.showMessage("Отчёт записан"); }).title, QStringLiteral("Сообщение"));
        QVERIFY(!seeDialog([&] { dialogs.startDialog(record); }).isEmpty());
    }

    // A standard button of a plain QMessageBox and the texts of Qt's file dialog are Russian after
    // the start-up; the English originals are what an untranslated program shows.
    void qtsOwnDialogsSpeakRussian() {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(QDialogButtonBox(QDialogButtonBox::Close).button(QDialogButtonBox::Close)->text(),
                 QStringLiteral("Закрыть"));

        QFileDialog dialog(nullptr, QStringLiteral("Загрузка файлов"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (!l->text().isEmpty()) labels << l->text();
        QVERIFY(!labels.isEmpty());
        for (const QString& english : {QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                       QStringLiteral("Files of type:")})
            QVERIFY2(!labels.contains(english), qPrintable(labels.join(QStringLiteral(" | "))));
        QVERIFY2(std::any_of(labels.begin(), labels.end(), isCyrillic), qPrintable(labels.join(QStringLiteral(" | "))));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }

    // The importer's line in the comments, longer than the dialog is wide, shows its beginning and
    // carries the whole line in its tool tip; a short line reads whole.
    void aLongCommentShowsItsBeginningAndTheWholeInItsToolTip() {
        protocol::ProtocolRecord record;
        auto lines = protocol::commentLines(record);
        lines[0] = "Импорт: cd_additions_uA.csv (таблица с разделителями), SHA-256 "
                   "9f2c4e1a7b3d5f60812a4c6e8b0d2f4a6c8e0b2d4f6a8c0e2b4d6f8a0c2e4b6d";
        lines[1] = "Проба 1";
        QVERIFY(protocol::storeCommentLines(lines, record));
        QWidget parent;
        parent.resize(300, 200);
        ui::QtDialogs dialogs(&parent);
        QString shown, tip, shortTip;
        int cursor = -1;
        bool shortFits = false;
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d != nullptr);
            auto* first = d->findChild<QLineEdit*>(QStringLiteral("comment1"));
            auto* second = d->findChild<QLineEdit*>(QStringLiteral("comment2"));
            QVERIFY(first != nullptr && second != nullptr);
            shown = first->text();
            tip = first->toolTip();
            cursor = first->cursorPosition();
            shortTip = second->toolTip();
            shortFits = second->width() > second->fontMetrics().horizontalAdvance(second->text());
            static_cast<QDialog*>(d)->reject();
        });
        dialogs.comments(record, "a.doc");
        QCOMPARE(shown, QString::fromStdString(lines[0]));
        QCOMPARE(tip, shown);
        QCOMPARE(cursor, 0);
        QVERIFY(shortFits);
        QCOMPARE(shortTip, QStringLiteral("Проба 1"));
    }
};

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
