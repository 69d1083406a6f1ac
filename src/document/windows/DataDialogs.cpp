/*
 * Provides the protocol's parameter-entry dialogs. TForm_LVpar edits a copy of a ProtocolRecord in
 * a grid of numbered rows whose columns can be moved, lays drop-down lists over four rows, and on
 * Ok stores the values into the copy through storeEntryValues. Vvod_PAR runs it modally, takes the
 * copy back only when its status is accepted and rewrites the protocol file. Vvod_PAR_image does
 * the same for a record held as a raw byte image. TForm_Par edits the value shown after a label's
 * prefix, and TForm_ViborVidaVA is a reusable chooser of curve kind that reports through
 * kindChosen.
 */
#include "document/windows/DataDialogs.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/Guarded.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "protocol/ProtocolParameters.h"
#include "ui/QtDialogs.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <system_error>

namespace ketra::document {
namespace {

using ui::qs;

// Topic number the help button hands to showHelp.
constexpr int kHelpParameters = 9;

// The heading of the value column, as the grid shows it.
QString valueHeading() {
    // Built on each call, so it follows the current translation; valueColumn finds the value
    // column by matching this text.
    return QCoreApplication::translate("ProtocolDataEntry", protocol::kEntryValueHeading.data());
}

} // namespace

TForm_LVpar::TForm_LVpar(const protocol::ProtocolRecord& record, const std::string& fileName,
                         dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_record(record), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm_LVpar"));
    // Vvod_PAR takes the record back only when its status is accepted, so the copy starts at none
    // and leaving by Cancel or the close button keeps it unaccepted.
    m_record.status = protocol::kStatusNone;
    // The base directory is kept apart so autoEntry can hand on a copy that carries it in
    // filePath.
    m_baseDir = m_record.filePath.str();
    setWindowTitle(qs(protocol::entryCaption(m_record)));
    resize(720, 560);
    auto* v = new QVBoxLayout(this);
    m_heading = new QLabel(qs(protocol::entryHeading(fileName)), this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setAlignment(Qt::AlignCenter);
    v->addWidget(m_heading);
    m_grid = new QTableWidget(protocol::kEntryRows, 4, this);
    m_grid->setObjectName(QStringLiteral("StringGrid_Par"));
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->setHorizontalHeaderLabels({qs(protocol::shownParameterHead(protocol::kParameterHeadNumber)),
                                       qs(protocol::shownParameterHead(protocol::kParameterHeadName)),
                                       qs(protocol::shownParameterHead(protocol::kParameterHeadUnit)),
                                       valueHeading()});
    v->addWidget(m_grid, 1);
    // Rows 3, 9, 12 and 15 take their values from fixed lists instead of free typing.
    for (int row : {3, 9, 12, 15}) {
        // Parented to the grid's viewport so the cell rectangle from visualRect places it right
        // over the value cell.
        auto* list = new QComboBox(m_grid->viewport());
        list->setObjectName(QStringLiteral("list%1").arg(row));
        // The sample kinds are shown in the interface's language; the protocol keeps the Russian words.
        for (auto item : protocol::entryListItems(row))
            list->addItem(row == 3 ? qs(protocol::shownSampleKind(item)) : qs(item));
        list->hide();
        ui::connectGuarded(list, &QComboBox::activated, this, m_dialogs, [this, row, list](int) {
            setValue(row, list->currentText());
            // Row 3 is the sample kind; choosing one also retitles row 14.
            if (row == 3) applyRow14(list->currentText(), true);
            list->hide();
        });
        // Lists are indexed by their 1-based row number; cellClicked and hideLists skip slots that
        // hold null.
        m_lists[std::size_t(row)] = list;
    }
    auto* buttons = new QHBoxLayout();
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("Spd_Zizm"));
    m_cancel = new QPushButton(QCoreApplication::translate("TForm_LVpar", "Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("Spd_Exit"));
    m_help = new QPushButton(QCoreApplication::translate("TForm_LVpar", "Справка"), this);
    m_help->setObjectName(QStringLiteral("Spd_Help"));
    auto* autoButton = new QPushButton(QCoreApplication::translate("TForm_LVpar", "Автоввод"), this);
    autoButton->setObjectName(QStringLiteral("Spd_Btn_Np"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(autoButton);
    v->addLayout(buttons);
    m_status =
        new QLabel(QCoreApplication::translate("ProtocolDataEntry", protocol::kEntryStatusText.data()), this);
    m_status->setObjectName(QStringLiteral("Label_Status"));
    m_status->setFrameShape(QFrame::Panel);
    v->addWidget(m_status);
    // These widgets report mouse entry to eventFilter, which puts their hint in the status line.
    for (QWidget* w : {static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel),
                       static_cast<QWidget*>(m_help), static_cast<QWidget*>(m_grid)})
        w->installEventFilter(this);
    // Enter confirms the whole table once no cell is being edited.
    m_ok->setDefault(true);
    ui::connectGuarded(m_ok, &QPushButton::clicked, this, m_dialogs, [this] { this->ok(); });
    ui::connectGuarded(m_cancel, &QPushButton::clicked, this, m_dialogs, [this] { this->cancel(); });
    ui::connectGuarded(m_help, &QPushButton::clicked, this, m_dialogs,
                       [this] { m_dialogs.showHelp(m_baseDir, kHelpParameters); });
    ui::connectGuarded(autoButton, &QPushButton::clicked, this, m_dialogs, [this] { this->autoEntry(); });
    // The grid reports 0-based rows; the dialog's helpers take 1-based row numbers.
    ui::connectGuarded(m_grid, &QTableWidget::cellClicked, this, m_dialogs,
                       [this](int row, int) { cellClicked(row + 1); });
    // A shown list is tied to one cell's place, so scrolling or moving a column hides it rather
    // than leave it over the wrong cell.
    ui::connectGuarded(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, m_dialogs,
                       [this] { this->hideLists(); });
    ui::connectGuarded(m_grid->horizontalHeader(), &QHeaderView::sectionMoved, this, m_dialogs,
                       [this] { this->hideLists(); });
    fill();
}

bool TForm_LVpar::eventFilter(QObject* watched, QEvent* event) {
    // Only entry events change the status text; every event still passes on to QDialog.
    if (event->type() == QEvent::Enter) {
        if (watched == m_ok)
            m_status->setText(
                QCoreApplication::translate("TForm_LVpar", "Ввод всех параметров в протокол измерения"));
        else if (watched == m_help)
            m_status->setText(QCoreApplication::translate("TForm_LVpar", "Вызов справочника \"Ketra-4.0\""));
        else if (watched == m_cancel)
            m_status->setText(QCoreApplication::translate(
                "TForm_LVpar", "Отмена ввода параметров в протокол измерения - выход "));
        else if (watched == m_grid)
            m_status->setText(
                QCoreApplication::translate("TForm_LVpar", "Таблица ввода значений параметров измерения "));
    }
    return QDialog::eventFilter(watched, event);
}

int TForm_LVpar::valueColumn() const {
    // Columns can be dragged, so the value column is found by its heading; 3 is its place before
    // any move.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (m_grid->horizontalHeaderItem(c) && m_grid->horizontalHeaderItem(c)->text() == valueHeading())
            return c;
    return 3;
}

void TForm_LVpar::setValue(int row, const QString& text) {
    const int c = valueColumn();
    // Items are created on the first write, so setValue also works on an empty value cell.
    if (QTableWidgetItem* it = m_grid->item(row - 1, c))
        it->setText(text);
    else
        m_grid->setItem(row - 1, c, new QTableWidgetItem(text));
}

QString TForm_LVpar::value(int row) const {
    const QTableWidgetItem* it = m_grid->item(row - 1, valueColumn());
    // A row without a value item reads as empty.
    return it ? it->text() : QString();
}

QComboBox* TForm_LVpar::list(int row) const {
    // Rows outside 0..kEntryRows give null.
    return row >= 0 && row <= protocol::kEntryRows ? m_lists[std::size_t(row)] : nullptr;
}
QString TForm_LVpar::headingText() const {
    return m_heading->text();
}
QString TForm_LVpar::statusText() const {
    return m_status->text();
}

void TForm_LVpar::fill() {
    // Names and units of some rows depend on whether the sample is dry.
    const bool dry = protocol::isDrySample(m_record);
    for (int row = 1; row <= protocol::kEntryRows; ++row) {
        m_grid->setItem(row - 1, 0, new QTableWidgetItem(QString::number(row)));
        m_grid->setItem(row - 1, 1, new QTableWidgetItem(qs(protocol::parameterName(row, dry))));
        m_grid->setItem(row - 1, 2, new QTableWidgetItem(qs(protocol::parameterUnit(row, dry))));
        // Only ItemIsEnabled is set, so number, name and unit can be neither selected nor edited.
        for (int c = 0; c < 3; ++c)
            m_grid->item(row - 1, c)->setFlags(Qt::ItemIsEnabled);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const auto values = protocol::entryValues(m_record, ui::measurementDateText(now), ui::measurementTimeText(now));
    // Row 3 (values[2]) holds the stored sample kind and is shown in the interface language, as
    // its list is.
    for (int row = 1; row <= protocol::kEntryRows; ++row)
        setValue(row, qs(row == 3 ? protocol::shownSampleKind(values[2]) : values[std::size_t(row - 1)]));
    // Non-strict while filling; user choices call it strict.
    applyRow14(value(3), false);
    m_grid->resizeColumnsToContents();
    // The keyboard starts on the first value.
    m_grid->setCurrentCell(0, valueColumn());
    m_grid->setFocus();
}

void TForm_LVpar::applyRow14(const QString& kind, bool strict) {
    // The shown kind is turned back into the stored word before the lookup; no result leaves row
    // 14 as it was.
    const auto row14 = protocol::entryRow14(protocol::storedSampleKind(kind.toStdString()), strict);
    if (!row14) return;
    // Grid row 13 is row 14; its name and unit cells exist once fill has run.
    m_grid->item(13, 1)->setText(qs(row14->first));
    m_grid->item(13, 2)->setText(qs(row14->second));
}

void TForm_LVpar::hideLists() {
    for (QComboBox* l : m_lists)
        if (l) l->hide();
}

void TForm_LVpar::cellClicked(int row) {
    // Any click hides the lists; only a row that owns one shows it again, over its value cell
    // whichever column was clicked.
    hideLists();
    QComboBox* l = list(row);
    if (l == nullptr) return;
    const QRect r = m_grid->visualRect(m_grid->model()->index(row - 1, valueColumn()));
    l->setGeometry(r);
    // The list opens on the value already in the cell.
    l->setCurrentText(value(row));
    l->show();
    l->raise();
}

void TForm_LVpar::ok() {
    hideLists();
    protocol::EntryValues values;
    for (int row = 1; row <= protocol::kEntryRows; ++row)
        values[std::size_t(row - 1)] = value(row).toStdString();
    // The grid shows the sample kind translated; the protocol keeps the stored word.
    values[2] = protocol::storedSampleKind(values[2]);
    std::string problem;
    // Returns 0 when every value was stored, otherwise the 1-based row that failed, with the
    // reason in problem.
    const int bad = protocol::storeEntryValues(values, m_record, &problem);
    if (bad != 0) {
        m_dialogs.message(19, problem);
        // The dialog stays open with the cursor on the value that failed.
        m_grid->setCurrentCell(bad - 1, valueColumn());
        return;
    }
    accept();
}

void TForm_LVpar::cancel() {
    // Clearing the status keeps Vvod_PAR from taking anything back.
    m_record.status = protocol::kStatusNone;
    reject();
}

void TForm_LVpar::autoEntry() {
    // The copy handed on carries the base directory saved at construction.
    m_record.filePath = m_baseDir;
    protocol::ProtocolRecord copy = m_record;
    // The copy's status tells whether the auto-entry was accepted; values are taken only then.
    copy.status = protocol::kStatusNone;
    m_dialogs.autoEntry(copy);
    if (copy.status != protocol::kStatusAccepted) return;
    m_record.measurementDate = copy.measurementDate;
    m_record.measurementTime = copy.measurementTime;
    setValue(12, qs(copy.sweepDirection.utf8()));
    // Row 3 is set before applyRow14 reads it back through value(3).
    setValue(3, qs(protocol::shownSampleKind(copy.sampleKind.utf8())));
    applyRow14(value(3), true);
    setValue(1, qs(copy.measurementDate.utf8()));
    setValue(2, qs(copy.measurementTime.utf8()));
}

void Vvod_PAR(protocol::ProtocolRecord& record, const std::string& fileName, dialogs::Dialogs& dialogs,
              QWidget* parent) {
    TForm_LVpar dialog(record, fileName, dialogs, parent);
    dialog.exec();
    // A cancelled or failed entry leaves the caller's record as it was.
    if (dialog.record().status != protocol::kStatusAccepted) return;
    const std::string baseDir = dialog.record().filePath.utf8();
    record = dialog.record();
    // Without a file name the record is updated but nothing is written.
    if (fileName.empty()) return;
    // Example: fileName "p1.dat" resolves to Base_Pr\Base\p1.dat under the base directory.
    const auto path = common::resolveUnder(baseDir, "\\Base_Pr\\Base\\" + fileName);
    // New volumes, ranges or the like overtake results processed with the old ones.
    const auto done = protocol::writeEditedProtocol(path, record);
    // A failed write is reported; a written file whose mark could not be written gets its own
    // message.
    if (!done.written) dialogs.errorBox(done.error);
    else if (!done.markError.empty())
        dialogs.errorBox(protocol::markNotWrittenText() + done.markError);
}

void Vvod_PAR_image(unsigned char* image, const unsigned char* fileName, dialogs::Dialogs& dialogs,
                    QWidget* parent) {
    if (image == nullptr) return;
    // Any exception inside is shown in an error box instead of leaving the function.
    common::guarded([&dialogs](const std::string& text) { dialogs.errorBox(text); }, [&] {
        protocol::ProtocolRecord record;
        // An image that does not parse shows no dialog and leaves the bytes unchanged.
        if (!record.fromImage(std::span<const std::uint8_t>(image, protocol::kImageSize))) return;
        if (record.filePath.utf8().empty()) {
            std::error_code ec;
            // The error_code form does not throw; on failure the path stays empty.
            record.filePath.assignUtf8(std::filesystem::current_path(ec).string());
        }
        // fileName is length-prefixed Windows-1251 text: bytes {3,'a','b','c'} give "abc".
        const std::string name =
            fileName == nullptr
                ? std::string()
                : common::cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(fileName) + 1, fileName[0]));
        Vvod_PAR(record, name, dialogs, parent);
        // The image is overwritten only for an accepted entry.
        if (record.status != protocol::kStatusAccepted) return;
        const std::vector<std::uint8_t> back = record.toImage();
        std::copy(back.begin(), back.end(), image);
    });
}

TForm_Par::TForm_Par(char code, QLabel* label, dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_param(protocol::findOneParameter(code)), m_label(label), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm_Par"));
    setWindowTitle(QCoreApplication::translate("TForm_Par", " Ввод параметра"));
    // The label's own prefix ("Pн = ") stays; what follows it is the value.
    const QString text = label->text().trimmed();
    // Example: "Pн = 12" gives the prefix "Pн = " and the old value "12"; the split is always at
    // five characters.
    m_prefix = text.left(5);
    m_old = text.mid(5).trimmed();
    auto* v = new QVBoxLayout(this);
    // An unknown code leaves m_param null: the name is blank and confirm always returns false.
    auto* name = new QLabel(
        m_param ? QCoreApplication::translate("ProtocolDataEntry", m_param->text.data()) : QString(), this);
    name->setObjectName(QStringLiteral("Lb_par"));
    v->addWidget(name);
    m_edit = new QLineEdit(m_old, this);
    m_edit->setObjectName(QStringLiteral("Edit_par"));
    m_list = new QComboBox(this);
    v->addWidget(m_edit);
    v->addWidget(m_list);
    const bool isList = m_param && !m_param->items.empty();
    // List parameters write the label at once on each choice; cancel puts the old text back.
    if (isList) {
        for (auto item : m_param->items)
            m_list->addItem(qs(item));
        m_list->setCurrentText(m_old);
        ui::connectGuarded(m_list, &QComboBox::activated, this, m_dialogs, [this](int) {
            QString v = m_list->currentText();
            // For code '0' only 10, 100, 1000 and 5000 are kept; any other choice writes 1000.
            if (m_param->code == '0' && v != QStringLiteral("10") && v != QStringLiteral("100") &&
                v != QStringLiteral("1000") && v != QStringLiteral("5000"))
                v = QStringLiteral("1000");
            m_label->setText(m_prefix + v);
        });
    }
    m_edit->setVisible(!isList);
    m_list->setVisible(isList);
    auto* h = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QCoreApplication::translate("TForm_Par", "Отмена"), this);
    // Neither button is an auto-default, so Return reaches keyPressEvent and confirm rather than
    // clicking a button.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    v->addWidget(new QLabel(QCoreApplication::translate("TForm_Par", " Щелкните по окну ввода !!!"), this));
    ui::connectGuarded(ok, &QPushButton::clicked, this, m_dialogs, [this] { this->confirm(); });
    ui::connectGuarded(cancel, &QPushButton::clicked, this, m_dialogs, [this] { this->cancel(); });
}

bool TForm_Par::confirm() {
    if (m_param == nullptr) return false;
    // Only free-text values are checked here; a list value was already written when chosen.
    if (m_param->items.empty()) {
        std::string problem;
        const auto value = protocol::oneParameterValue(m_param->code, m_edit->text().toStdString(), &problem);
        if (!value) {
            // On a bad value the dialog stays open for correction.
            m_dialogs.errorBox(QCoreApplication::translate("TForm_Par", "Ошибка при вводе значения: %1")
                                   .arg(qs(problem))
                                   .toStdString());
            return false;
        }
        m_label->setText(m_prefix + qs(*value));
    }
    accept();
    return true;
}

void TForm_Par::cancel() {
    // Puts back the text from before the dialog, undoing any list choice already written.
    m_label->setText(m_prefix + m_old);
    reject();
}

void TForm_Par::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    // Escape is taken over too, so leaving restores the label as cancel does.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool editMeasurementLabel(char code, QLabel* label, dialogs::Dialogs& dialogs, QWidget* parent) {
    TForm_Par dialog(code, label, dialogs, parent);
    // True only when confirm accepted the dialog.
    return dialog.exec() == QDialog::Accepted;
}

TForm_ViborVidaVA::TForm_ViborVidaVA(dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm_ViborVidaVA"));
    setWindowTitle(QCoreApplication::translate("TForm_ViborVidaVA", "Выбор вида В/А"));
    auto* v = new QVBoxLayout(this);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboBox_VID_va"));
    // List index i holds kind i+1.
    for (int k = 1; k <= protocol::kCurveKinds; ++k)
        m_list->addItem(QCoreApplication::translate("TForm_ViborVidaVA", "%1. Кривые вида \"%2\"")
                            .arg(k)
                            .arg(qs(protocol::shownCurveKindName(k))));
    v->addWidget(m_list);
    m_number = new QLabel(QStringLiteral("1"), this);
    QFont f = m_number->font();
    f.setPointSize(36);
    f.setBold(true);
    m_number->setFont(f);
    m_number->setAlignment(Qt::AlignCenter);
    v->addWidget(m_number);
    auto* h = new QHBoxLayout();
    auto* ok = new QPushButton(QCoreApplication::translate("TForm_ViborVidaVA", "ОК"), this);
    auto* cancel = new QPushButton(QCoreApplication::translate("TForm_ViborVidaVA", "Отмена"), this);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    ui::connectGuarded(m_list, &QComboBox::currentIndexChanged, this, m_dialogs, [this](int i) {
        // The big number follows the selection before it is confirmed.
        m_selected = i + 1;
        m_number->setText(QString::number(m_selected));
    });
    ui::connectGuarded(ok, &QPushButton::clicked, this, m_dialogs, [this] { this->confirm(); });
    ui::connectGuarded(cancel, &QPushButton::clicked, this, m_dialogs, [this] { this->cancel(); });
}

void TForm_ViborVidaVA::confirm() {
    m_confirmed = m_selected;
    emit kindChosen(m_confirmed);
    // Hidden, not closed, so the same dialog can be shown again with its state.
    hide();
}

void TForm_ViborVidaVA::cancel() {
    // The list returns to the last confirmed kind, which through currentIndexChanged also resets
    // the shown number; that kind is emitted again.
    m_list->setCurrentIndex(m_confirmed - 1);
    emit kindChosen(m_confirmed);
    hide();
}

} // namespace ketra::document
