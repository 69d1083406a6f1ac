// The protocol tables of the "&Данные" menu as dialogs of the program: additions, parameters,
// points and comments, and the automatic entry of date and time.
#include "protocol/ProtocolDataEntry.h"
#include "ui/QtDialogs.h"
#include "protocol/ProtocolParameters.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ketra::ui {
namespace {

// Makes a table with one column per header and rows that can't be edited or numbered. Filling the
// cells is left to the caller.
QTableWidget* readOnlyTable(QWidget* parent, int rows, const QStringList& headers) {
    auto* t = new QTableWidget(rows, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    // Rows one line high: a curve has 500 points and the parameters more than a screenful.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

} // namespace

// Column 0 holds the element symbol and cannot be edited. Columns 1 to 5 hold the five editable
// cells of each addition row. Cancel leaves `record` untouched. Ok writes it only when every value
// is accepted, and otherwise keeps the dialog open at the faulty cell.
void QtDialogs::additionsTable(const std::filesystem::path& protocolPath, protocol::ProtocolRecord& record) {
    auto rows = protocol::additionRows(record);
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("Tb_Dob"));
    dialog.setWindowTitle(QCoreApplication::translate("QtDialogs", "Таблица добавок (%1)")
                              .arg(QString::fromStdString(protocolPath.filename().string())));
    auto* v = new QVBoxLayout(&dialog);
    auto* table = new QTableWidget(int(rows.size()), 6, &dialog);
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels(
        {QCoreApplication::translate("QtDialogs", "Элемент"),
         QCoreApplication::translate("QtDialogs", "Концентрация добавки, мг/дм³"),
         QCoreApplication::translate("QtDialogs", "Объем добавки №1, см3"),
         QCoreApplication::translate("QtDialogs", "Объем добавки №2, см3"),
         QCoreApplication::translate("QtDialogs", "Объем добавки №3, см3"),
         QCoreApplication::translate("QtDialogs", "Объем добавки №4, см3")});
    table->verticalHeader()->hide();
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* symbol = new QTableWidgetItem(qs(rows[std::size_t(r)].symbol));
        symbol->setFlags(symbol->flags() & ~Qt::ItemIsEditable);
        table->setItem(r, 0, symbol);
        // Cell c of a row goes to table column c + 1, because column 0 is taken by the symbol.
        for (int c = 0; c < 5; ++c)
            table->setItem(r, c + 1, new QTableWidgetItem(qs(rows[std::size_t(r)].cells[std::size_t(c)])));
    }
    table->resizeColumnsToContents();
    v->addWidget(table);
    auto* status = new QLabel(
        QCoreApplication::translate("QtDialogs", "Введите концентрации и объемы добавок"), &dialog);
    status->setObjectName(QStringLiteral("status"));
    v->addWidget(status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("QtDialogs", "Отмена"));
    v->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connectGuarded(buttons, &QDialogButtonBox::accepted, &dialog, *this, [&] {
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < 5; ++c)
                rows[std::size_t(r)].cells[std::size_t(c)] = table->item(r, c + 1)->text().toStdString();
        // Values are stored into a copy, so a rejected entry leaves the caller's record as it was.
        // Only a full success is assigned back and marked accepted.
        protocol::ProtocolRecord copy = record;
        if (const auto bad = protocol::storeAdditions(rows, copy)) {
            QApplication::beep();
            // The reported column counts only the value cells, so 1 is added to skip the symbol
            // column.
            table->setCurrentCell(bad->row, bad->column + 1);
            status->setText(QCoreApplication::translate("QtDialogs", "Ошибка при вводе значения: ") +
                            qs(bad->message));
            return;
        }
        record = copy;
        record.status = protocol::kStatusAccepted;
        dialog.accept();
    });
    // Wide enough for all four volumes side by side, as far as the screen allows.
    int tableWidth = 2 * table->frameWidth() + 4;
    for (int c = 0; c < table->columnCount(); ++c)
        tableWidth += table->columnWidth(c);
    // Without a screen, 1024 px is assumed as the available width.
    const int screenWidth = dialog.screen() ? dialog.screen()->availableGeometry().width() : 1024;
    dialog.resize(std::min(std::max(760, tableWidth + 24), screenWidth - 40), 120 + 30 * int(rows.size()));
    dialog.exec();
}

// Parameter n (1-based) goes in row n − 1. A dry sample switches the names and units shown. The
// dialog is read-only and never changes the record.
void QtDialogs::parameterTable(std::string_view fileName, const protocol::ProtocolRecord& record) {
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("Tb_Param"));
    dialog.setWindowTitle(
        QCoreApplication::translate("QtDialogs", "Таблица параметров (%1)").arg(qs(fileName)));
    auto* v = new QVBoxLayout(&dialog);
    auto* table = readOnlyTable(&dialog, protocol::kParameterCount,
                                {qs(protocol::shownParameterHead(protocol::kParameterHeadNumber)),
                                 qs(protocol::shownParameterHead(protocol::kParameterHeadName)),
                                 qs(protocol::shownParameterHead(protocol::kParameterHeadUnit)),
                                 QCoreApplication::translate("QtDialogs", "Значение")});
    const bool dry = protocol::isDrySample(record);
    for (int n = 1; n <= protocol::kParameterCount; ++n) {
        table->setItem(n - 1, 0, new QTableWidgetItem(QString::number(n)));
        table->setItem(n - 1, 1, new QTableWidgetItem(qs(protocol::parameterName(n, dry))));
        table->setItem(n - 1, 2, new QTableWidgetItem(qs(protocol::parameterUnit(n, dry))));
        table->setItem(n - 1, 3, new QTableWidgetItem(qs(protocol::parameterValueText(record, n))));
    }
    table->resizeColumnsToContents();
    v->addWidget(table);
    auto* close = new QPushButton(QCoreApplication::translate("QtDialogs", "Выход"), &dialog);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    v->addWidget(close);
    dialog.resize(720, 600);
    dialog.exec();
}

void QtDialogs::pointTable(std::string_view fileName, const protocol::ProtocolRecord& record) {
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("Tb_Tochki"));
    dialog.setWindowTitle(
        QCoreApplication::translate("QtDialogs", "Таблица точек В/А (%1)").arg(qs(fileName)));
    auto* v = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    // Tab i holds curve kind i + 1. The copy button relies on this when it turns the current tab
    // index back into a kind.
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        auto* table = readOnlyTable(
            tabs, protocol::kPoints,
            {QStringLiteral("№"), QCoreApplication::translate("QtDialogs", "U, В"), QStringLiteral("I")});
        table->setSelectionMode(QAbstractItemView::ContiguousSelection);
        const auto rows = protocol::pointTableRows(record, k);
        for (int i = 0; i < int(rows.size()); ++i)
            for (int c = 0; c < 3; ++c)
                table->setItem(i, c, new QTableWidgetItem(qs(rows[std::size_t(i)][std::size_t(c)])));
        tabs->addTab(table, qs(protocol::shownCurveKindName(k)));
    }
    v->addWidget(tabs);
    auto* buttons = new QHBoxLayout();
    auto* copy = new QPushButton(QCoreApplication::translate("QtDialogs", "Копировать"), &dialog);
    copy->setToolTip(QCoreApplication::translate("QtDialogs", "Копировать таблицу точек в буфер обмена"));
    // Copies the whole table of the kind on the current tab, as pointTableText writes it, not only
    // the selected cells.
    connectGuarded(copy, &QPushButton::clicked, &dialog, *this, [&] {
        QApplication::clipboard()->setText(qs(protocol::pointTableText(record, tabs->currentIndex() + 1)));
    });
    auto* close = new QPushButton(QCoreApplication::translate("QtDialogs", "Выход"), &dialog);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(close);
    v->addLayout(buttons);
    // Wide enough for the six kinds' tabs side by side.
    dialog.resize(std::max(420, tabs->tabBar()->sizeHint().width() + 40), 600);
    dialog.exec();
}

void QtDialogs::comments(protocol::ProtocolRecord& record, std::string_view fileName) {
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("Comment_Ktr"));
    dialog.setWindowTitle(QCoreApplication::translate("QtDialogs", "Комментарии (%1)").arg(qs(fileName)));
    auto* v = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout();
    auto lines = protocol::commentLines(record);
    // The edits are kept by index, so each line can be read back into the same slot of `lines`
    // after the dialog closes.
    std::array<QLineEdit*, protocol::kCommentLines> edits{};
    int longest = 0;
    for (int i = 0; i < protocol::kCommentLines; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1), &dialog), i, 0);
        auto* edit = new QLineEdit(qs(lines[std::size_t(i)]), &dialog);
        edit->setObjectName(QStringLiteral("comment%1").arg(i + 1));
        // Each line is limited to 255 characters as typed.
        edit->setMaxLength(255);
        // A long line (the importer's "Импорт: file (format), SHA-256 …") shows its beginning, and
        // all of it in the tool tip.
        edit->setCursorPosition(0);
        edit->setToolTip(edit->text());
        QObject::connect(edit, &QLineEdit::textChanged, edit, &QLineEdit::setToolTip);
        // The width is measured on the text each line starts with. Lines typed longer later do not
        // resize the dialog.
        longest = std::max(longest, edit->fontMetrics().horizontalAdvance(edit->text()));
        edits[std::size_t(i)] = edit;
        grid->addWidget(edit, i, 1);
    }
    v->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("QtDialogs", "Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    v->addWidget(buttons);
    // Wide enough for the longest line where the screen allows.
    int width = std::max(640, longest + 90);
    // Without a parent the primary screen is used. If there is no screen at all, the width is not
    // capped.
    if (const QScreen* screen = m_parent != nullptr ? m_parent->screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width() - 40);
    dialog.resize(width, 600);
    // Cancel returns before anything is copied, so the record is unchanged.
    if (dialog.exec() != QDialog::Accepted) return;
    for (int i = 0; i < protocol::kCommentLines; ++i)
        lines[std::size_t(i)] = edits[std::size_t(i)]->text().toStdString();
    // The status becomes accepted only when storeCommentLines reports success.
    if (protocol::storeCommentLines(lines, record)) record.status = protocol::kStatusAccepted;
}

void QtDialogs::autoEntry(protocol::ProtocolRecord& record) {
    // Date and time are both taken from one reading of the clock, so they never straddle a minute
    // or midnight.
    const QDateTime now = QDateTime::currentDateTime();
    record.measurementDate.assignUtf8(measurementDateText(now));
    record.measurementTime.assignUtf8(measurementTimeText(now));
    record.status = protocol::kStatusAccepted;
}

} // namespace ketra::ui
