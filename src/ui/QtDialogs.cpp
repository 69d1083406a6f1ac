/*
 * Puts the program's dialog interface on Qt windows: message, question and error boxes, the start
 * dialog, open and save file dialogs, the help viewer and the memory report, each shown over the
 * window that owner() picks. Beside it are helpers the program and plug-ins call: the measurement
 * date and time texts, the start-up language set-up and the conversion of "caption|patterns"
 * filters into Qt name filters. Core texts arrive as UTF-8 std::string and pass through qs() into
 * Qt, and chosen files come back as std::filesystem::path. startDialog chains the choice dialog to
 * the open-file dialog and writes the outcome into the protocol record.
 */
#include "ui/QtDialogs.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "messages/MessageTexts.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTranslator>
#include <QTreeView>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

namespace ketra::ui {
namespace {

// A file dialog's filter, "description|patterns|...": the descriptions in the interface's language.
QString protocolFilter() {
    // Used as the filter of the FileChoice built in startDialog, so runFileDialog turns it through
    // nameFilters into two Qt filters, each pattern also in lower case.
    return QCoreApplication::translate("QtDialogs", "Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC");
}

// A modal choice of three ways to start: each button stores its dialogs::kStart* value in choice
// and accepts, while Cancel or closing the window rejects and leaves choice at 0.
class StartDialog : public QDialog {
public:
    explicit StartDialog(QWidget* parent) : QDialog(parent) {
        setWindowTitle(QCoreApplication::translate("StartDialog", "Ketra-4.4 — начало работы"));
        auto* layout = new QVBoxLayout(this);
        auto* label =
            new QLabel(QCoreApplication::translate("StartDialog", "Выберите, с чего начать работу:"), this);
        layout->addWidget(label);
        addChoice(
            layout,
            QCoreApplication::translate("StartDialog", "Новое измерение (выбор методики и ввод параметров)"),
            dialogs::kStartNew);
        addChoice(layout, QCoreApplication::translate("StartDialog", "Продолжить с текущим протоколом"),
                  dialogs::kStartContinue);
        addChoice(layout, QCoreApplication::translate("StartDialog", "Открыть файл протокола…"),
                  dialogs::kStartOpenFile);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
    // Stays 0 unless a choice button was clicked; it is read only after exec() has returned
    // Accepted.
    int choice = 0;

private:
    void addChoice(QVBoxLayout* layout, const QString& text, int value) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("start_choice_%1").arg(value));
        // Room around the longest text, which the style would otherwise run up to the frame.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 4 * b->fontMetrics().averageCharWidth());
        // The value is captured by copy, so each button keeps its own constant; `this` as the
        // context object ties the connection to the dialog's lifetime.
        connect(b, &QPushButton::clicked, this, [this, value] {
            choice = value;
            accept();
        });
        layout->addWidget(b);
    }
};

// Builds Qt's widget file dialog for opening or saving and returns the first selected path, or
// nullopt when the dialog is cancelled or nothing is selected.
std::optional<std::filesystem::path> runFileDialog(QWidget* parent, const dialogs::FileChoice& choice, bool save) {
    QFileDialog dialog(parent, qs(choice.title));
    // Only the widget-based dialog has child widgets, so the findChild for "treeView" below can
    // reach its detail view; when no such child is found, the column set-up is skipped.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Room for the columns of the detail view: at Qt's default size and widths they were cut
    // ("50.…KiB", "14 Dec…:22:18"). The name takes what the others leave.
    dialog.resize(900, 560);
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        tree->header()->setStretchLastSection(false);
        // Every column is sized to its contents, then column 0, the name, stretches; last-section
        // stretch is off so that the spare width goes to the name and not to the last column.
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving allows a name that does not exist yet, while opening accepts only an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(choice.filter));
    // When the typed name has no suffix, Qt appends this one, so "exm" is saved as "exm.DOC" when
    // the suffix is "DOC".
    if (!choice.defaultSuffix.empty()) dialog.setDefaultSuffix(qs(choice.defaultSuffix));
    std::filesystem::path start = choice.start;
    if (start.filename().string().find('*') != std::string::npos) start = start.parent_path();
    dialog.setDirectory(QString::fromStdString(start.string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // toStdString gives UTF-8, which becomes the path's narrow string.
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace

// dd and MM pad to two digits, so 5 March 2026 gives "05.03.2026", 10 characters.
std::string measurementDateText(const QDateTime& when) {
    return when.date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

// HH is the 24-hour clock: twenty past eight in the evening gives "20:20:43".
std::string measurementTimeText(const QDateTime& when) {
    return when.time().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

// Forces Russian whatever the user chose, through the same applyLanguage used by the other
// set-ups.
bool installRussianQtTexts() {
    return language::applyLanguage(language::Language::Russian);
}

bool installInterfaceTexts() {
    // Without an application object there is nothing to install texts into, so it reports failure.
    if (QCoreApplication::instance() == nullptr) return false;
    // When the loading program has already applied a language, that language is kept and reported
    // as success.
    if (language::languageApplied()) return true;
    // std::nullopt means no command-line choice, so chosenLanguage falls back to the language
    // chosen for the user.
    return language::applyLanguage(language::chosenLanguage(std::nullopt));
}

bool prepareProgramApplication(std::optional<language::Language> fromCommandLine, std::string* error) {
    QCoreApplication::setApplicationName(QStringLiteral("Ketra-4.4"));
    // No display name: the window system would add " — Ketra-4.4" to every title, the main window's
    // ("\"Ketra-4.4\"  Анализ и измерение В/А") and the start dialog's among them. A window without a
    // title of its own still shows the application's name.
    return language::applyLanguage(language::chosenLanguage(fromCommandLine), error);
}

QStringList nameFilters(std::string_view filter) {
    // Parts are read in pairs, 0/1, 2/3 and so on, and a last part without its pattern list is
    // dropped; protocolFilter's text gives the pairs "Протокол измерения (*.DOC)"/"*.DOC" and
    // "(*DCC)"/"*.DCC".
    QStringList parts = qs(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // Patterns within a pair are separated by ';', and empty pieces are skipped.
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            patterns << t;
            // A case variant is added only when it differs, so "*.DCC" yields "*.DCC *.dcc" and
            // the filter reads "(*DCC) (*.DCC *.dcc)".
            if (t.toLower() != t) patterns << t.toLower();
            if (t.toUpper() != t) patterns << t.toUpper();
        }
        out << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return out;
}

QWidget* QtDialogs::owner() const {
    // Parented to the main window, a box asked from the archive window would bring the main window
    // up over the archive window and leave it there once the box closed.
    QWidget* active = QApplication::activeWindow();
    // The active window is used only while it is visible and is not the main window; otherwise,
    // and when no window is active, m_parent owns the box.
    if (active != nullptr && active->isVisible() && active != m_parent) return active;
    return m_parent;
}

void QtDialogs::showMessage(std::string_view text) {
    QMessageBox::information(owner(), QCoreApplication::translate("QtDialogs", "Сообщение"), qs(text));
}

// The text is composed with its number by messages::composeMessage, and the box's object name
// carries the same number.
void QtDialogs::message(int number, std::string_view text) {
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("QtDialogs", "Сообщение"),
                    qs(messages::composeMessage(number, text)), QMessageBox::Ok, owner());
    box.setObjectName(QStringLiteral("message_%1").arg(number));
    box.exec();
}

// With a notice line set through setNoticeLine, the composed text goes there and nothing blocks;
// without one it falls back to the modal message box.
void QtDialogs::notice(int number, std::string_view detail) {
    if (!m_noticeLine) {
        message(number, detail);
        return;
    }
    m_noticeLine(qs(messages::composeMessage(number, detail)));
}

// Returns 1 for Да and 2 for Нет; Отмена, or closing the box without a button, gives 3.
int QtDialogs::ask(int number, std::string_view text) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("QtDialogs", "Вопрос"),
                    qs(messages::composeQuestion(number, text)), QMessageBox::NoButton, owner());
    box.setObjectName(QStringLiteral("question_%1").arg(number));
    QPushButton* yes = box.addButton(QCoreApplication::translate("QtDialogs", "Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QCoreApplication::translate("QtDialogs", "Нет"), QMessageBox::NoRole);
    box.addButton(QCoreApplication::translate("QtDialogs", "Отмена"), QMessageBox::RejectRole);
    // Да is the default button, taken on Enter.
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes) return 1;
    if (box.clickedButton() == no) return 2;
    return 3;
}

void QtDialogs::errorBox(std::string_view text) {
    QMessageBox::critical(owner(), QCoreApplication::translate("QtDialogs", "Ошибка"), qs(text));
}

// A cancelled choice leaves the record untouched, and so does a cancelled file dialog after "open
// file", status included; otherwise the record gets the chosen path (open file only) and the
// choice as its one-byte status.
void QtDialogs::startDialog(protocol::ProtocolRecord& record) {
    StartDialog dialog(owner());
    if (dialog.exec() != QDialog::Accepted) return;
    if (dialog.choice == dialogs::kStartOpenFile) {
        // The folder under which Base_Pr\Base is resolved is taken from the record's filePath.
        const std::filesystem::path programDir(record.filePath.utf8());
        dialogs::FileChoice choice{
            QCoreApplication::translate("QtDialogs",
                                        "Загрузка файлов с протоколами измерения(Файлы типа :*.DOC)")
                .toStdString(),
            common::resolveUnder(programDir, "\\Base_Pr\\Base"), protocolFilter().toStdString(), "DOC"};
        const auto path = chooseOpenFile(choice);
        if (!path) return;
        record.filePath.assignUtf8(path->string());
    }
    record.status = static_cast<std::uint8_t>(dialog.choice);
}

std::optional<std::filesystem::path> QtDialogs::chooseOpenFile(const dialogs::FileChoice& choice) {
    return runFileDialog(owner(), choice, false);
}

std::optional<std::filesystem::path> QtDialogs::chooseSaveFile(const dialogs::FileChoice& choice) {
    return runFileDialog(owner(), choice, true);
}

// Topic 7 gives Base_Pr\Help\topic7.htm, resolved under programDir by common::resolveUnder.
std::filesystem::path helpPagePath(const std::filesystem::path& programDir, int topic) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Help\\topic" + std::to_string(topic) + ".htm");
}

QString helpPageHtml(const std::filesystem::path& programDir, int topic) {
    const auto bytes = common::readFileBytes(helpPagePath(programDir, topic));
    // A file that cannot be read gives an empty page, which showHelp replaces with its "not found"
    // text.
    if (!bytes) return {};
    return qs(common::cp1251ToUtf8(*bytes));
}

void QtDialogs::showHelp(const std::filesystem::path& programDir, int topic) {
    // The wait cursor covers only reading and converting the page; it is restored before exec so
    // the open help window shows the normal cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QDialog dialog(owner());
    dialog.setWindowTitle(QCoreApplication::translate("QtDialogs", "Справка — Ketra-4.4"));
    dialog.resize(640, 480);
    auto* layout = new QVBoxLayout(&dialog);
    auto* browser = new QTextBrowser(&dialog);
    browser->setObjectName(QStringLiteral("help_browser"));
    QString html = helpPageHtml(programDir, topic);
    if (html.isEmpty())
        html = QCoreApplication::translate("QtDialogs",
                                           "<p>Страница справки %1 не найдена в папке Base_Pr\\Help.</p>")
                   .arg(topic);
    browser->setHtml(html);
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    QGuiApplication::restoreOverrideCursor();
    dialog.exec();
}

QString memoryReport() {
    // Returns the first number after "key:" on the first line that starts with it, in the file's
    // unit (kB in these /proc files); returns -1 when the file cannot be opened, the key is
    // missing or no number follows.
    auto field = [](const char* file, const std::string& key) -> long {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // rfind at position 0 is a prefix test; the colon makes the key match whole, so
            // "VmRSS:" does not match a longer key that begins with "VmRSS".
            if (line.rfind(key + ":", 0) == 0) {
                std::istringstream s(line.substr(key.size() + 1));
                long v = -1;
                s >> v;
                return v;
            }
        }
        return -1;
    };
    // Whole megabytes rounded down: 16314520 kB shows as 15932 МБ, and a negative, unknown value
    // shows "нет данных".
    auto mb = [](long kb) {
        return kb < 0 ? QCoreApplication::translate("QtDialogs", "нет данных")
                      : QCoreApplication::translate("QtDialogs", "%1 МБ").arg(kb / 1024);
    };
    QString text;
    text += QCoreApplication::translate("QtDialogs", "Память всего: %1\n")
                .arg(mb(field("/proc/meminfo", "MemTotal")));
    text += QCoreApplication::translate("QtDialogs", "Память доступна: %1\n")
                .arg(mb(field("/proc/meminfo", "MemAvailable")));
    text += QCoreApplication::translate("QtDialogs", "Файл подкачки всего: %1\n")
                .arg(mb(field("/proc/meminfo", "SwapTotal")));
    text += QCoreApplication::translate("QtDialogs", "Файл подкачки свободно: %1\n")
                .arg(mb(field("/proc/meminfo", "SwapFree")));
    text += QCoreApplication::translate("QtDialogs", "Занято программой: %1")
                .arg(mb(field("/proc/self/status", "VmRSS")));
    return text;
}

void QtDialogs::showMemoryInfo() {
    QMessageBox::information(owner(), QCoreApplication::translate("QtDialogs", "Память в компьютере"),
                             memoryReport());
}

} // namespace ketra::ui
