/*
 * Implements a modal dialog for loading buffered voltammograms. A combo box picks the kind, where
 * index 0 to 5 stands for kinds 1 to 6. The table lists that kind's buffered runs from the program
 * directory, each with an unticked check box. Selecting a row previews its run as series 1 of the
 * dialog's chart. "Загрузить" passes the ticked run numbers to loadBufferedRuns. LoadBufer returns
 * -1 on cancel; on success it returns the loaded count and writes the chosen kind back.
 */
#include "document/windows/LoadBufer.h"

#include "document/BufferLoader.h"
#include "ui/QtGuarded.h"
#include "ui/VoltammogramChart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ketra::document {

namespace {

// The position in this array is the combo index, and kind() adds one to it.
const std::array<const char*, 6> kKindCaptions = {
    QT_TRANSLATE_NOOP("TForm_LoadBufer", "Фон"),       QT_TRANSLATE_NOOP("TForm_LoadBufer", "Проба"),
    QT_TRANSLATE_NOOP("TForm_LoadBufer", "Добавка 1"), QT_TRANSLATE_NOOP("TForm_LoadBufer", "Добавка 2"),
    QT_TRANSLATE_NOOP("TForm_LoadBufer", "Добавка 3"), QT_TRANSLATE_NOOP("TForm_LoadBufer", "Добавка 4")};

} // namespace

TForm_LoadBufer::TForm_LoadBufer(std::filesystem::path programDir, int kind, dialogs::Dialogs& dialogs,
                                 QWidget* parent)
    : QDialog(parent), m_dir(std::move(programDir)), m_dialogs(dialogs), m_kinds(new QComboBox(this)),
      m_table(new QTableWidget(0, 3, this)), m_chart(new ui::VoltammogramChart(this)) {
    setWindowTitle(QCoreApplication::translate("TForm_LoadBufer", "Загрузка буферных В/А"));
    setObjectName(QStringLiteral("TForm_LoadBufer"));
    for (const char* k : kKindCaptions)
        m_kinds->addItem(QCoreApplication::translate("TForm_LoadBufer", k));
    m_table->setHorizontalHeaderLabels({QCoreApplication::translate("TForm_LoadBufer", "№ В/А"),
                                        QCoreApplication::translate("TForm_LoadBufer", "Дата"),
                                        QCoreApplication::translate("TForm_LoadBufer", "Точек")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_chart->setMinimumSize(360, 240);
    // Attached to the dialog's own m_noCurves record; the chart is used only for the preview in
    // run series 1.
    m_chart->setRecord(&m_noCurves);

    auto* loadButton = new QPushButton(QCoreApplication::translate("TForm_LoadBufer", "Загрузить"), this);
    auto* cancel = new QPushButton(QCoreApplication::translate("TForm_LoadBufer", "Отмена"), this);
    auto* left = new QVBoxLayout();
    left->addWidget(new QLabel(QCoreApplication::translate("TForm_LoadBufer", "Вид В/А:"), this));
    left->addWidget(m_kinds);
    left->addWidget(m_table, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(loadButton);
    buttons->addWidget(cancel);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_chart, 1);

    // Connected before setKind on purpose: when setKind changes the index, this refills the table.
    // For kind 1 the index is already 0 after the items are added, so no signal fires and the
    // explicit fill() below is needed; for kind 3 the table is filled twice.
    ui::connectGuarded(m_kinds, &QComboBox::currentIndexChanged, this, m_dialogs, [this] { fill(); });
    ui::connectGuarded(m_table, &QTableWidget::currentCellChanged, this, m_dialogs, [this](int row, int, int, int) {
        // The run number is read from the item's UserRole, not its text; the row is -1 while the
        // table is cleared.
        if (row >= 0 && m_table->item(row, 0)) preview(m_table->item(row, 0)->data(Qt::UserRole).toInt());
    });
    ui::connectGuarded(loadButton, &QPushButton::clicked, this, m_dialogs, [this] { load(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setKind(kind);
    fill();
}

int TForm_LoadBufer::kind() const {
    return m_kinds->currentIndex() + 1;
}

void TForm_LoadBufer::setKind(int kind) {
    // Out-of-range kinds are pulled to an end: 0 selects "Фон" and 9 selects "Добавка 4".
    m_kinds->setCurrentIndex(std::clamp(kind, 1, 6) - 1);
}

void TForm_LoadBufer::fill() {
    // Clearing the rows and hiding series 1 keeps the preview of another kind from staying
    // visible.
    m_table->setRowCount(0);
    m_chart->setRunVisible(1, false);
    for (const BufferedRun& r : listBufferedRuns(m_dir, kind())) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* number = new QTableWidgetItem(QString::number(r.run));
        number->setData(Qt::UserRole, r.run);
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Unchecked);
        m_table->setItem(row, 0, number);
        m_table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(r.date)));
        m_table->setItem(row, 2, new QTableWidgetItem(QString::number(r.points)));
    }
}

std::vector<int> TForm_LoadBufer::listedRuns() const {
    std::vector<int> out;
    for (int row = 0; row < m_table->rowCount(); ++row)
        out.push_back(m_table->item(row, 0)->data(Qt::UserRole).toInt());
    return out;
}

void TForm_LoadBufer::setTicked(int run, bool ticked) {
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, 0)->data(Qt::UserRole).toInt() == run)
            m_table->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TForm_LoadBufer::preview(int run) {
    // The runs are listed again from disk and the one matching `run` is looked up; if it is gone,
    // the chart is left unchanged.
    for (const BufferedRun& r : listBufferedRuns(m_dir, kind())) {
        if (r.run != run) continue;
        std::vector<std::pair<double, double>> points;
        for (std::size_t i = 0; i < r.current.size(); ++i)
            points.emplace_back(r.potential[i] * 1000.0, r.current[i]);
        m_chart->setRunSeries(1, points);
        m_chart->setRunVisible(1, true);
        m_chart->rescale();
        return;
    }
}

void TForm_LoadBufer::load() {
    std::vector<int> ticked;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, 0)->checkState() == Qt::Checked)
            ticked.push_back(m_table->item(row, 0)->data(Qt::UserRole).toInt());
    std::string error;
    // A negative result is a failure: the message is shown and the dialog stays open. Otherwise
    // the count is kept for loaded() and the dialog is accepted.
    const int n = loadBufferedRuns(m_dir, kind(), ticked, &error);
    if (n < 0) {
        m_dialogs.showMessage(QCoreApplication::translate("TForm_LoadBufer", "Буферные В/А не загружены: %1")
                                  .arg(QString::fromStdString(error))
                                  .toStdString());
        return;
    }
    m_loaded = n;
    accept();
}

int LoadBufer(const std::filesystem::path& programDir, int& kind, dialogs::Dialogs& dialogs, QWidget* parent) {
    // A kind below 1 opens on "Фон". `kind` is overwritten only on acceptance, and a cancel
    // returns -1.
    TForm_LoadBufer dialog(programDir, kind >= 1 ? kind : 1, dialogs, parent);
    if (dialog.exec() != QDialog::Accepted) return -1;
    kind = dialog.kind();
    return dialog.loaded();
}

} // namespace ketra::document
