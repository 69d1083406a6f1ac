/*
 * A Qt dialog that loads curve files through an ImportController, lets the user give each curve a
 * kind, and writes a measurement protocol built from them. Each control writes straight into the
 * controller's read options or import request. Changes that affect reading call rereadFiles, then
 * refresh rebuilds the column pickers and the curve table from the controller and calls redraw to
 * repaint the preview. Table selection and chart clicks stay in step through each graph's "curve"
 * property, which holds the curve's 1-based number, the same as its table row plus one. Before the
 * additions table or the build, takeFields copies the form fields into the request.
 */
#include "importer/windows/ImportWindow.h"

#include "chart/ChartLogic.h"
#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "ui/QtText.h"
#include "ui/ScreenNumbers.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace ketra::importer {

namespace {

using ui::qs;

// Kind 0 (none) and the six kinds: button captions and the colours of their curves.
const char* const kKindCaptions[] = {
    QT_TRANSLATE_NOOP("ImportWindow", "Без вида"),   QT_TRANSLATE_NOOP("ImportWindow", "Фон"),
    QT_TRANSLATE_NOOP("ImportWindow", "Проба"),      QT_TRANSLATE_NOOP("ImportWindow", "Добавка №1"),
    QT_TRANSLATE_NOOP("ImportWindow", "Добавка №2"), QT_TRANSLATE_NOOP("ImportWindow", "Добавка №3"),
    QT_TRANSLATE_NOOP("ImportWindow", "Добавка №4")};

// kind indexes kKindCaptions directly, so it must be 0 through 6. The translation is looked up on
// each call, so captions follow the interface language.
QString kindCaption(int kind) {
    return QCoreApplication::translate("ImportWindow", kKindCaptions[kind]);
}
// The units of the preview's current axis, as chart::currentScale names them.
[[maybe_unused]] const char* const kAxisUnits[] = {
    QT_TRANSLATE_NOOP("ImportWindow", "А"), QT_TRANSLATE_NOOP("ImportWindow", "мА"),
    QT_TRANSLATE_NOOP("ImportWindow", "мкА"), QT_TRANSLATE_NOOP("ImportWindow", "нА"),
    QT_TRANSLATE_NOOP("ImportWindow", "пА")};
// Indexed by kind like kKindCaptions: grey for kind 0, then one colour per kind. The same colour
// is used for a curve's table text and for its pen on the chart.
const QColor kKindColours[] = {QColor(170, 170, 170), QColor(0, 0, 0),     QColor(200, 0, 0),  QColor(0, 120, 0),
                               QColor(0, 0, 200),     QColor(160, 0, 160), QColor(0, 140, 140)};

} // namespace

ImportWindow::ImportWindow(ImportController& controller, dialogs::Dialogs& dialogs, std::filesystem::path programDir,
                           QWidget* parent)
    : QDialog(parent), m_controller(controller), m_dialogs(dialogs), m_programDir(std::move(programDir)) {
    setObjectName(QStringLiteral("ImportWindow"));
    setWindowTitle(QCoreApplication::translate("ImportWindow", "Импорт кривых"));
    auto* top = new QVBoxLayout(this);

    auto* files = new QHBoxLayout;
    auto* add = new QPushButton(QCoreApplication::translate("ImportWindow", "Добавить файл…"), this);
    add->setObjectName(QStringLiteral("addFile"));
    connect(add, &QPushButton::clicked, this, &ImportWindow::addFile);
    auto* clear = new QPushButton(QCoreApplication::translate("ImportWindow", "Убрать все файлы"), this);
    clear->setObjectName(QStringLiteral("clearFiles"));
    // After clearing, refresh empties the table and the chart, since it rebuilds both from the
    // controller.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_controller.clearFiles();
        refresh();
    });
    // Item 0 means the unit comes from the file. unitsChanged maps the items by position, so their
    // order here must match kPotentialUnits.
    m_potentialUnit = new QComboBox(this);
    m_potentialUnit->setObjectName(QStringLiteral("potentialUnit"));
    m_potentialUnit->addItems({QCoreApplication::translate("ImportWindow", "из файла"),
                               QCoreApplication::translate("ImportWindow", "В"),
                               QCoreApplication::translate("ImportWindow", "мВ")});
    // As for the potential, unitsChanged maps these items by position onto kCurrentUnits: item 1
    // is A, item 4 is nA.
    m_currentUnit = new QComboBox(this);
    m_currentUnit->setObjectName(QStringLiteral("currentUnit"));
    m_currentUnit->addItems({QCoreApplication::translate("ImportWindow", "из файла"),
                             QCoreApplication::translate("ImportWindow", "А"),
                             QCoreApplication::translate("ImportWindow", "мА"),
                             QCoreApplication::translate("ImportWindow", "мкА"),
                             QCoreApplication::translate("ImportWindow", "нА")});
    // Both unit combos share one slot, which rereads every file already loaded.
    connect(m_potentialUnit, &QComboBox::currentIndexChanged, this, &ImportWindow::unitsChanged);
    connect(m_currentUnit, &QComboBox::currentIndexChanged, this, &ImportWindow::unitsChanged);
    files->addWidget(add);
    files->addWidget(clear);
    files->addStretch();
    files->addWidget(new QLabel(
        QCoreApplication::translate("ImportWindow", "Потенциал, если файл не называет единицу:"), this));
    files->addWidget(m_potentialUnit);
    files->addWidget(new QLabel(QCoreApplication::translate("ImportWindow", "Ток:"), this));
    files->addWidget(m_currentUnit);
    top->addLayout(files);

    // Which columns, which pulse current, the sign, the grid.
    auto* reading = new QHBoxLayout;
    // Editable, so a title or a 1-based column number can be typed. Item 0, "by headers", is
    // turned into an empty choice by readingChanged. Both a picked item and finished typing call
    // readingChanged.
    auto columnPicker = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromUtf8(name));
        c->setEditable(true);
        c->addItem(QCoreApplication::translate("ImportWindow", "по заголовкам"));
        c->setMinimumContentsLength(12);
        c->setToolTip(QCoreApplication::translate(
            "ImportWindow",
            "Заголовок столбца или его номер с 1; «по заголовкам» — найти по единицам в заголовках"));
        connect(c, &QComboBox::activated, this, &ImportWindow::readingChanged);
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, &ImportWindow::readingChanged);
        return c;
    };
    m_potentialColumn = columnPicker("potentialColumn");
    m_currentColumn = columnPicker("currentColumn");
    // readingChanged casts the current index straight to ReadOptions::PulseCurrent, so these items
    // must stay in that enum's order.
    m_pulseCurrent = new QComboBox(this);
    m_pulseCurrent->setObjectName(QStringLiteral("pulseCurrent"));
    m_pulseCurrent->addItems({QCoreApplication::translate("ImportWindow", "разность (Idif)"),
                              QCoreApplication::translate("ImportWindow", "прямой (Ifwd)"),
                              QCoreApplication::translate("ImportWindow", "обратный (Irev)")});
    connect(m_pulseCurrent, &QComboBox::currentIndexChanged, this, &ImportWindow::readingChanged);
    m_invertCurrent = new QCheckBox(QCoreApplication::translate("ImportWindow", "Обратить знак тока"), this);
    m_invertCurrent->setObjectName(QStringLiteral("invertCurrent"));
    m_invertCurrent->setToolTip(QCoreApplication::translate(
        "ImportWindow",
        "Ток × -1: для катодных кривых и файлов, записанных с другим знаком (--invert-current)"));
    // The sign and grid boxes only change the request used when the protocol is built; they cause
    // no reread and no redraw.
    connect(m_invertCurrent, &QCheckBox::toggled, this, [this](bool on) { m_controller.request().invertCurrent = on; });
    m_commonGrid =
        new QCheckBox(QCoreApplication::translate("ImportWindow", "Общая сетка потенциалов"), this);
    m_commonGrid->setObjectName(QStringLiteral("commonGrid"));
    m_commonGrid->setToolTip(QCoreApplication::translate(
        "ImportWindow", "Кривые на разных сетках привести к их общему диапазону (--common-grid)"));
    connect(m_commonGrid, &QCheckBox::toggled, this, [this](bool on) { m_controller.request().commonGrid = on; });
    reading->addWidget(new QLabel(QCoreApplication::translate("ImportWindow", "Столбец потенциала:"), this));
    reading->addWidget(m_potentialColumn);
    reading->addWidget(new QLabel(QCoreApplication::translate("ImportWindow", "тока:"), this));
    reading->addWidget(m_currentColumn);
    reading->addWidget(new QLabel(QCoreApplication::translate("ImportWindow", "Импульсный ток:"), this));
    reading->addWidget(m_pulseCurrent);
    reading->addStretch();
    reading->addWidget(m_invertCurrent);
    reading->addWidget(m_commonGrid);
    top->addLayout(reading);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Row n-1 shows curve n; the fifth column summarises the readings the instrument flagged.
    m_curves = new QTableWidget(0, 5, left);
    m_curves->setObjectName(QStringLiteral("curves"));
    m_curves->setHorizontalHeaderLabels({QStringLiteral("№"),
                                         QCoreApplication::translate("ImportWindow", "Кривая"),
                                         QCoreApplication::translate("ImportWindow", "Файл"),
                                         QCoreApplication::translate("ImportWindow", "Вид"),
                                         QCoreApplication::translate("ImportWindow", "Отмечено прибором")});
    m_curves->verticalHeader()->hide();
    m_curves->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_curves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Redraws on each selection change, so selected curves get thicker pens.
    connect(m_curves, &QTableWidget::itemSelectionChanged, this, &ImportWindow::redraw);
    leftLayout->addWidget(m_curves);
    auto* kinds = new QGridLayout;
    // Kind 0 spans the top row, and kinds 1 to 6 fill two columns below it: kind 1 goes to row 1,
    // column 0; kind 2 to row 1, column 1; kind 3 to row 2, column 0.
    for (int k = 0; k <= protocol::kCurveKinds; ++k) {
        auto* b = new QPushButton(kindCaption(k), left);
        b->setObjectName(QStringLiteral("kind%1").arg(k));
        b->setToolTip(
            QCoreApplication::translate("ImportWindow", "Дать выбранным кривым вид «%1»").arg(b->text()));
        connect(b, &QPushButton::clicked, this, [this, k] { giveKind(k); });
        if (k == 0)
            kinds->addWidget(b, 0, 0, 1, 2);
        else
            kinds->addWidget(b, (k + 1) / 2, (k + 1) % 2);
    }
    leftLayout->addLayout(kinds);
    m_chart = new QCustomPlot(split);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setMinimumSize(420, 300);
    ui::useScreenNumbers(m_chart);
    m_chart->xAxis->setLabel(QCoreApplication::translate("ImportWindow", "Потенциал [мВ]"));
    m_chart->yAxis->setLabel(QCoreApplication::translate("ImportWindow", "Ток [А]"));
    m_chart->setInteraction(QCP::iSelectPlottables, true);
    // Graphs carry their curve number in the "curve" property, and a plottable without it gives 0
    // and is ignored. Ctrl adds the curve to the selection instead of replacing it.
    connect(m_chart, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* p, int, QMouseEvent* e) {
        const int number = p->property("curve").toInt();
        if (number > 0) selectCurve(number, e && (e->modifiers() & Qt::ControlModifier));
    });
    split->addWidget(left);
    split->addWidget(m_chart);
    split->setStretchFactor(1, 1);
    split->setSizes({420, 680});
    top->addWidget(split, 1);

    auto* form = new QFormLayout;
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("method"));
    // Empty data for the no-method item, so takeFields then stores an empty methodNumber.
    m_method->addItem(QCoreApplication::translate("ImportWindow", "нет: элементы с диапазонами ниже"),
                      QString());
    for (const auto& m : m_controller.libraryMethods()) m_method->addItem(qs(m.caption), qs(m.number));
    m_elements = new QLineEdit(this);
    m_elements->setObjectName(QStringLiteral("elements"));
    m_elements->setPlaceholderText(QCoreApplication::translate(
        "ImportWindow", "без методики: элементы с диапазонами, В: Cd:-0,8:-0,5; Pb:-0,6:-0,35"));
    m_cellVolume = new QLineEdit(this);
    m_cellVolume->setObjectName(QStringLiteral("cellVolume"));
    form->addRow(QCoreApplication::translate("ImportWindow", "Методика №"), m_method);
    form->addRow(QCoreApplication::translate("ImportWindow", "Элементы"), m_elements);
    form->addRow(QCoreApplication::translate("ImportWindow", "Объем пробы в ячейке, см3"), m_cellVolume);
    top->addLayout(form);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    top->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    auto* additions = new QPushButton(QCoreApplication::translate("ImportWindow", "Таблица добавок…"), this);
    additions->setObjectName(QStringLiteral("additions"));
    connect(additions, &QPushButton::clicked, this, &ImportWindow::editAdditions);
    auto* create = new QPushButton(QCoreApplication::translate("ImportWindow", "Создать протокол"), this);
    create->setObjectName(QStringLiteral("create"));
    connect(create, &QPushButton::clicked, this, [this] {
        if (createProtocol()) accept();
    });
    auto* cancel = new QPushButton(QCoreApplication::translate("ImportWindow", "Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(additions);
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    // What the session already holds (a caller may have read files before).
    const auto& req = m_controller.request();
    // Requiring at > 0 keeps the default item 0 unless the stored number matches one of the
    // library methods.
    if (const int at = m_method->findData(qs(req.methodNumber)); at > 0) m_method->setCurrentIndex(at);
    // Writes the elements back in the SYMBOL:MIN:MAX form that takeFields parses, joined by "; ".
    // For example, Cd with -0.8 and -0.5 becomes Cd:-0.800:-0.500, with the screen's decimal
    // separator.
    QStringList named;
    for (const auto& e : req.elements)
        named << qs(e.symbol) + QLatin1Char(':') + ui::screenFixed(e.rangeMin, 3) + QLatin1Char(':') +
                     ui::screenFixed(e.rangeMax, 3);
    m_elements->setText(named.join(QStringLiteral("; ")));
    if (req.cellVolume) m_cellVolume->setText(ui::screenFixed(*req.cellVolume, 3));
    say(QCoreApplication::translate("ImportWindow",
                                    "Добавьте файлы, выберите кривые и дайте им вид кнопками под списком"),
        false);
    resize(1100, 700);
    // Shows any files the controller held before the window opened.
    refresh();
}

// Each message replaces the previous one; problems are shown in red.
void ImportWindow::say(const QString& text, bool problem) {
    // The reading and building texts quote numbers in the point notation of the protocol's comments.
    m_status->setText(ui::screenNumbersInText(text.toStdString()));
    m_status->setStyleSheet(problem ? QStringLiteral("color: #b00000") : QString());
}

void ImportWindow::addFile() {
    // Caption and pattern alternate, separated by '|'. Both .dta and .DTA are listed for file
    // systems that tell case apart.
    const std::string filter =
        QCoreApplication::translate(
            "ImportWindow", "Таблицы и файлы потенциостатов (*.csv *.txt *.dta *.DTA *.pssession *.mpt)")
            .toStdString() +
        "|*.csv *.txt *.dta *.DTA *.pssession *.mpt|" +
        QCoreApplication::translate("ImportWindow", "Все файлы (*.*)").toStdString() + "|*";
    dialogs::FileChoice choice{QCoreApplication::translate("ImportWindow", "Файл с кривыми").toStdString(),
                               m_programDir, filter, ""};
    const auto path = m_dialogs.chooseOpenFile(choice);
    if (!path) return;
    std::string error;
    // On failure only the error is shown; the list and the chart stay as they were.
    if (!m_controller.addFile(*path, &error)) {
        say(qs(error), true);
        return;
    }
    // Taken as the file just added, so its own curves are summarised.
    const CurveFile& file = m_controller.files().back();
    // Flags are summed over every curve in the file. The message turns red only for overloads;
    // underloads and warnings are listed without marking a problem.
    FlagCounts flags;
    for (const Curve& c : file.curves) {
        const FlagCounts f = flagCounts(c);
        flags.overload += f.overload;
        flags.underload += f.underload;
        flags.overloadWarning += f.overloadWarning;
    }
    QString text = QCoreApplication::translate("ImportWindow", "Прочитан файл %1: кривых %2")
                       .arg(qs(path->filename().string()))
                       .arg(file.curves.size());
    if (!file.info.empty())
        text += QStringLiteral("; %1").arg(qs(file.info.shownText(common::screenSeparator())));
    if (flags.total() > 0)
        text += QCoreApplication::translate("ImportWindow", "; отмечено прибором: %1")
                    .arg(qs(shownFlagSummary(flags)));
    say(text, flags.overload > 0);
    refresh();
}

void ImportWindow::readingChanged() {
    ReadOptions& o = m_controller.readOptions();
    // Empty text and the "by headers" caption both mean no column is named, stored as an empty
    // string.
    auto chosen = [](QComboBox* c) {
        const QString t = c->currentText().trimmed();
        return t.isEmpty() || t == c->itemText(0) ? std::string() : t.toStdString();
    };
    const std::string p = chosen(m_potentialColumn), c = chosen(m_currentColumn);
    const auto pulse = static_cast<ReadOptions::PulseCurrent>(m_pulseCurrent->currentIndex());
    // Nothing changed, so no reread. A picker can signal twice for one choice, once when an item
    // is activated and once when editing finishes.
    if (p == o.potentialColumn && c == o.currentColumn && pulse == o.pulseCurrent) return;
    o.potentialColumn = p;
    o.currentColumn = c;
    o.pulseCurrent = pulse;
    std::string error;
    // The message reports either the reread's error or its success.
    if (!m_controller.rereadFiles(&error)) say(qs(error), true);
    else
        say(QCoreApplication::translate("ImportWindow", "Файлы прочитаны заново"), false);
    refresh();
}

void ImportWindow::unitsChanged() {
    ReadOptions& o = m_controller.readOptions();
    const int p = m_potentialUnit->currentIndex();
    // By position: the items' captions are in the interface's language.
    static const char* const kPotentialUnits[] = {"V", "mV"};
    static const char* const kCurrentUnits[] = {"A", "mA", "µA", "nA"};
    o.potentialUnit = p <= 0 || p > 2 ? std::nullopt : potentialUnit(kPotentialUnits[p - 1]);
    const int c = m_currentUnit->currentIndex();
    o.currentUnit = c <= 0 || c > 4 ? std::nullopt : currentUnit(kCurrentUnits[c - 1]);
    std::string error;
    // Unlike readingChanged, this rereads on every change and reports only failures.
    if (!m_controller.rereadFiles(&error)) say(qs(error), true);
    refresh();
}

// Numbers outside the table are ignored. Without add, the curve replaces the whole selection.
void ImportWindow::selectCurve(int number, bool add) {
    if (number < 1 || number > m_curves->rowCount()) return;
    if (!add) m_curves->clearSelection();
    m_curves->selectionModel()->select(m_curves->model()->index(number - 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ImportWindow::giveKind(int kind) {
    std::set<int> rows;
    // A set gives each selected row once, in ascending order.
    for (const auto& index : m_curves->selectionModel()->selectedRows()) rows.insert(index.row());
    if (rows.empty()) {
        say(QCoreApplication::translate("ImportWindow", "Сначала выберите кривые в списке или на графике"),
            true);
        return;
    }
    // Row r holds curve r+1.
    for (int row : rows) m_controller.setKind(row + 1, kind);
    refresh();
    // Selects the same rows again after refresh, so the next kind button acts on the same curves.
    for (int row : rows)
        m_curves->selectionModel()->select(m_curves->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ImportWindow::refresh() {
    // The pickers offer the column titles the files' curves came from.
    for (QComboBox* picker : {m_potentialColumn, m_currentColumn}) {
        // Signals are blocked so that rebuilding the items does not call readingChanged and reread
        // the files. The typed text is put back afterwards, so a chosen title survives even if no
        // file offers it any more.
        const QSignalBlocker quiet(picker);
        const QString typed = picker->currentText();
        while (picker->count() > 1) picker->removeItem(1);
        for (const auto& f : m_controller.files())
            for (const auto& t : f.columnTitles)
                if (!t.empty() && picker->findText(qs(t)) < 0) picker->addItem(qs(t));
        picker->setCurrentText(typed);
    }
    // Blocked so that replacing items fires no selection signals; redraw is called once at the end
    // instead.
    const QSignalBlocker block(m_curves);
    // Setting the count also drops surplus rows when curves were removed.
    m_curves->setRowCount(m_controller.curveCount());
    for (int n = 1; n <= m_controller.curveCount(); ++n) {
        const int kind = m_controller.kindOf(n);
        const QString cells[] = {QString::number(n), qs(m_controller.curve(n).label),
                                 qs(m_controller.fileOfCurve(n).name), kindCaption(kind),
                                 qs(shownFlagSummary(flagCounts(m_controller.curve(n))))};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The flags cell turns red when the curve has overloads; every other cell takes its
            // kind's colour.
            item->setForeground(c == 4 && flagCounts(m_controller.curve(n)).overload > 0 ? QColor(176, 0, 0) : kKindColours[kind]);
            m_curves->setItem(n - 1, c, item);
        }
    }
    m_curves->resizeColumnsToContents();
    redraw();
}

void ImportWindow::redraw() {
    m_chart->clearGraphs();
    std::set<int> selected;
    // Selected curve numbers are 1-based, to match the graphs' "curve" property.
    for (const auto& index : m_curves->selectionModel()->selectedRows()) selected.insert(index.row() + 1);
    // Values are read in volts and amperes: potentials are drawn in mV, currents in the unit that
    // shows the largest of them as a plain number (µA rather than 1·10⁻⁶ A).
    double largest = 0;
    // The largest current is taken over all curves, not only the selected ones, so every graph
    // shares one current unit.
    for (int n = 1; n <= m_controller.curveCount(); ++n)
        for (const auto& v : m_controller.curve(n).current) largest = std::max(largest, std::fabs(v.scaled(0)));
    const chart::CurrentScale scale = chart::currentScale(largest);
    m_chart->yAxis->setLabel(
        qs(chart::axisTitle(QCoreApplication::translate("ImportWindow", "Ток").toStdString(),
                            QCoreApplication::translate("ImportWindow", scale.unit.c_str()).toStdString())));
    for (int n = 1; n <= m_controller.curveCount(); ++n) {
        const Curve& c = m_controller.curve(n);
        QVector<double> x, y;
        // Potentials are drawn in millivolts via scaled(3), so -0.5 V appears at -500. Currents
        // are multiplied by the chosen scale's factor.
        for (std::size_t i = 0; i < c.potential.size(); ++i) {
            x << c.potential[i].scaled(3);
            y << c.current[i].scaled(0) * scale.factor;
        }
        QCPGraph* g = m_chart->addGraph();
        // This property is read back by the chart's click handler to find the curve.
        g->setProperty("curve", n);
        g->setData(x, y, true);
        QPen pen(kKindColours[m_controller.kindOf(n)]);
        // Selected curves are drawn three pixels wide and the others one.
        pen.setWidth(selected.count(n) ? 3 : 1);
        g->setPen(pen);
        g->setName(QString::number(n));
    }
    // The axes are fitted to all graphs each time, selected or not.
    m_chart->rescaleAxes();
    m_chart->replot();
}

// Copies the method, elements and cell volume into the request. It stops at the first bad entry
// with a red message and returns false; by then the elements list may be partly filled.
bool ImportWindow::takeFields() {
    ImportRequest& req = m_controller.request();
    req.methodNumber = m_method->currentData().toString().toStdString();
    req.elements.clear();
    // Entries are split at ';', and each trimmed entry goes to parseNamedElement, for example
    // "Pb:-0,6:-0,35".
    for (const QString& part : m_elements->text().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty()) continue;
        std::string error;
        const auto entry = parseNamedElement(part.trimmed().toStdString(), &error);
        if (!entry) {
            say(QCoreApplication::translate("ImportWindow",
                                            "Элементы: «%1» — не СИМВОЛ:НИЖН:ВЕРХН (в вольтах)")
                    .arg(part.trimmed()),
                true);
            return false;
        }
        req.elements.push_back(*entry);
    }
    const QString cell = m_cellVolume->text().trimmed();
    // An empty field clears the volume. Otherwise the text must parse, and !(*v > 0) rejects zero,
    // negatives and NaN.
    if (cell.isEmpty()) {
        req.cellVolume.reset();
    } else {
        const auto v = common::parseTypedNumber(cell.toStdString());
        if (!v || !(*v > 0)) {
            say(QCoreApplication::translate("ImportWindow",
                                            "Объем пробы в ячейке: «%1» — не число больше нуля")
                    .arg(cell),
                true);
            return false;
        }
        req.cellVolume = v;
    }
    return true;
}

void ImportWindow::editAdditions() {
    if (!takeFields()) return;
    std::string error;
    // The record is built from the request just filled in, so a parse error in the elements shows
    // up here.
    auto record = elementsRecord(m_controller.request(), &error);
    if (!record) {
        say(qs(error), true);
        return;
    }
    // Status is reset before the dialog, so only a record that comes back with kStatusAccepted
    // copies its additions into the request.
    record->status = protocol::kStatusNone;
    m_dialogs.additionsTable(m_programDir / "Импорт", *record);
    if (record->status != protocol::kStatusAccepted) return;
    m_controller.request().additionsTable = record->additions;
    say(QCoreApplication::translate("ImportWindow", "Таблица добавок принята"), false);
}

// Returns true only once the file is written; the Create button then closes the dialog with
// accept.
bool ImportWindow::createProtocol() {
    if (!takeFields()) return false;
    const auto built = m_controller.build();
    if (!built.record) {
        say(qs(built.error), true);
        return false;
    }
    // What the user must see before trusting the protocol: shown before it is saved.
    if (!built.warnings.empty()) {
        std::string text;
        for (const auto& w : built.warnings) text += (text.empty() ? "" : "\n") + w;
        say(qs(text), true);
        m_dialogs.showMessage(common::screenNumbersInText(text));
    }
    // The save dialog starts in the program's Base_Pr/Base folder, with DOC as the default suffix.
    dialogs::FileChoice choice{
        QCoreApplication::translate("ImportWindow", "Сохранить протокол из импортированных кривых")
            .toStdString(),
        m_programDir / "Base_Pr" / "Base",
        QCoreApplication::translate("ImportWindow", "Протокол измерения (*.DOC)").toStdString() + "|*.DOC",
        "DOC"};
    const auto path = m_dialogs.chooseSaveFile(choice);
    if (!path) return false;
    std::string error;
    if (!m_controller.write(*path, true, &error)) {
        say(qs(error), true);
        return false;
    }
    // Remembers the path of the protocol just written.
    m_created = *path;
    return true;
}

} // namespace ketra::importer
