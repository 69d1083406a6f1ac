/*
 * A dialog that edits one method's accuracy norms as a table with one row per concentration range.
 * AccuracyNormsEditor holds the rows. Each typed cell is passed to it at once, and add, remove and
 * save act on the editor, after which fill() rebuilds the whole table from the editor's rows.
 * m_filling keeps the rebuilding from echoing back into the editor as edits. open() must succeed
 * before the table shows anything, and EditAccuracyNorms runs the dialog only in that case.
 */
#include "methods/windows/AccuracyNormsWindow.h"

#include "ui/QtGuarded.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ketra::methods {
namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

AccuracyNormsWindow::AccuracyNormsWindow(const std::filesystem::path& programDir, dialogs::Dialogs& dialogs,
                                         QWidget* parent)
    : QDialog(parent), m_dir(programDir), m_dialogs(dialogs) {
    setWindowTitle(QCoreApplication::translate("AccuracyNormsWindow", "Показатели точности"));
    auto* v = new QVBoxLayout(this);
    m_elements = new QLabel(this);
    v->addWidget(m_elements);
    m_table = new QTableWidget(0, AccuracyNormsEditor::Columns, this);
    m_table->setObjectName(QStringLiteral("Grid_Norms"));
    QStringList titles;
    for (int c = 0; c < AccuracyNormsEditor::Columns; ++c)
        titles << fromUtf8(AccuracyNormsEditor::columnTitleShown(c));
    m_table->setHorizontalHeaderLabels(titles);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(m_table);
    // fill() calls setItem for every cell, and each call emits cellChanged. The m_filling test
    // stops those programmatic changes from being written back to the editor.
    ui::connectGuarded(m_table, &QTableWidget::cellChanged, this, m_dialogs, [this](int row, int column) {
        if (m_filling) return;
        m_editor.setCell(row, column, m_table->item(row, column)->text().toStdString());
    });

    auto* buttons = new QHBoxLayout;
    // Each caption is the untranslated source text: it is translated for the button and kept as is
    // for the object name.
    const struct {
        const char* caption;
        void (*run)(AccuracyNormsWindow&);
    } commands[] = {
        {QT_TRANSLATE_NOOP("AccuracyNormsWindow", "Добавить диапазон"),
         [](AccuracyNormsWindow& w) { w.addRow(); }},
        {QT_TRANSLATE_NOOP("AccuracyNormsWindow", "Удалить строку"),
         [](AccuracyNormsWindow& w) { w.removeSelectedRow(); }},
        {QT_TRANSLATE_NOOP("AccuracyNormsWindow", "Записать"),
         [](AccuracyNormsWindow& w) {
             // The dialog closes only when saving succeeds. On failure save() has already shown
             // the reason and the page stays open.
             if (w.save()) w.accept();
         }},
        {QT_TRANSLATE_NOOP("AccuracyNormsWindow", "Выход"), [](AccuracyNormsWindow& w) { w.reject(); }},
    };
    for (const auto& command : commands) {
        auto* b = new QPushButton(QCoreApplication::translate("AccuracyNormsWindow", command.caption), this);
        b->setObjectName(QString::fromUtf8(command.caption));
        ui::connectGuarded(b, &QPushButton::clicked, this, m_dialogs,
                           [this, run = command.run] { run(*this); });
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    resize(640, 320);
}

// When loading fails, the page keeps its empty table and the caller gets false.
bool AccuracyNormsWindow::open(const std::string& number) {
    std::string error;
    if (!m_editor.load(m_dir, number, &error)) {
        m_dialogs.errorBox(error);
        return false;
    }
    setWindowTitle(QCoreApplication::translate("AccuracyNormsWindow", "Показатели точности методики №%1")
                       .arg(fromUtf8(m_editor.number())));
    std::string elements;
    // The method's elements are joined with ", ", with no separator before the first.
    for (const std::string& e : m_editor.elements())
        elements += (elements.empty() ? "" : ", ") + e;
    m_elements->setText(QCoreApplication::translate(
                            "AccuracyNormsWindow",
                            "Элементы методики: %1. Числа — с запятой или точкой; R можно не указывать.")
                            .arg(fromUtf8(elements)));
    fill();
    return true;
}

// Every cell is replaced with a new item rather than updated, so the table matches the editor row
// for row.
void AccuracyNormsWindow::fill() {
    m_filling = true;
    const auto& rows = m_editor.rows();
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < AccuracyNormsEditor::Columns; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(fromUtf8(rows[std::size_t(r)][std::size_t(c)])));
    m_filling = false;
}

void AccuracyNormsWindow::addRow() {
    m_editor.addRow();
    fill();
    // Moves the cursor to the new last row's From column, ready for typing.
    m_table->setCurrentCell(m_table->rowCount() - 1, AccuracyNormsEditor::From);
}

void AccuracyNormsWindow::removeSelectedRow() {
    const int row = m_table->currentRow();
    // With no current row, -1 is returned here and the editor is not touched.
    if (row < 0) return;
    m_editor.removeRow(row);
    fill();
}

bool AccuracyNormsWindow::save() {
    std::string error;
    if (!m_editor.save(&error)) {
        m_dialogs.errorBox(error);
        return false;
    }
    // After writing, the table is rebuilt so that it shows the rows as the editor then holds them.
    fill();
    return true;
}

void EditAccuracyNorms(const std::string& number, const std::filesystem::path& programDir,
                       dialogs::Dialogs& dialogs, QWidget* parent) {
    // The dialog lives on the stack. exec() runs only when open() succeeded, otherwise the error
    // box is all the user sees.
    AccuracyNormsWindow w(programDir, dialogs, parent);
    if (w.open(number)) w.exec();
}

} // namespace ketra::methods
