/*
 * Holds three modal windows over the method library and the functions that run them.
 * TForm_SpisokMet shows the list its controller builds for the filter chosen in the box, lays its
 * columns out by m_flags, and hands choosing, deleting and cancelling to that controller.
 * ChooseMethodFromList then copies the controller's record, description and number back to the
 * caller. TForm_SpisokNastr edits a copy of the column flags through 29 check boxes, and
 * ChooseListColumns copies that copy back. TForm_Metodika reads a method's parameter file into a
 * fixed 33-row table and can write it, and the method's text, to files the user picks.
 */
#include "methods/windows/MethodWindows.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "methods/MethodLibrary.h"
#include "methods/windows/PeriodicTableWindow.h"
#include "plugins/PluginLoader.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"
#include "ui/ScreenNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace ketra::methods {
namespace {

// The library and the controller work in cp1251; these two convert at the boundary with Qt's
// UTF-16 strings.
QString fromCp(std::string_view cp) {
    return QString::fromStdString(common::cp1251ToUtf8(cp));
}
std::string toCp(const QString& s) {
    return common::utf8ToCp1251(s.toStdString());
}
using ui::qs;

// The filter box shows "Все методики" in the interface's language and hands the list its Russian.
QString shownFilter(const QString& text) {
    // The two functions map the "all methods" entry in opposite directions. The controller's
    // cp1251 text becomes the translated shown text, and the shown text becomes the controller's
    // text again. Any other entry passes through, converted to cp1251 on the way back.
    return text == fromCp(allMethodsText()) ? qs(shownAllMethodsText()) : text;
}
std::string listFilterOf(const QString& shown) {
    return shown == qs(shownAllMethodsText()) ? allMethodsText() : toCp(shown);
}

// Help topic numbers passed to Dialogs::showHelp, one for the list window and its settings, one
// for the method view.
constexpr int kHelpMethodList = 5;
constexpr int kHelpMethodView = 6;

// A button of the method list; `caption` and `hint` are texts of TForm_SpisokMet, the Russian caption
// is the button's object name.
QToolButton* addButton(QWidget* parent, QLayout* layout, const char* caption, const char* hint) {
    // The caption is translated for display, but the object name keeps the untranslated text, so
    // button("Ok") and findChild work in any interface language. The QT_TRANSLATE_NOOP markers at
    // the call sites only mark the strings for extraction; the translate calls here do the actual
    // translating.
    auto* b = new QToolButton(parent);
    b->setText(QCoreApplication::translate("TForm_SpisokMet", caption));
    b->setObjectName(QString::fromUtf8(caption));
    b->setToolTip(QCoreApplication::translate("TForm_SpisokMet", hint));
    b->setMinimumWidth(70);
    layout->addWidget(b);
    return b;
}

} // namespace

TForm_SpisokMet::TForm_SpisokMet(const std::filesystem::path& programDir, const std::string& filter,
                                 const std::string& caller, const protocol::ProtocolRecord& record,
                                 dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dir(programDir), m_dialogs(dialogs),
      m_controller(programDir, common::utf8ToCp1251(filter), common::utf8ToCp1251(caller), record) {
    setObjectName(QStringLiteral("TForm_SpisokMet"));
    setWindowTitle(QCoreApplication::translate("TForm_SpisokMet", "СПИСОК МЕТОДИК"));
    resize(760, 480);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* sortLabel = new QLabel(QCoreApplication::translate("TForm_SpisokMet", "Сортировка :"), this);
    top->addWidget(sortLabel);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filterBox"));
    m_filter->setMinimumWidth(200);
    top->addWidget(m_filter);
    top->addWidget(new QLabel(QCoreApplication::translate("TForm_SpisokMet", "Количество :"), this));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("Edit_KOL"));
    m_count->setReadOnly(true);
    m_count->setMaximumWidth(60);
    top->addWidget(m_count);
    top->addStretch();
    v->addLayout(top);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    v->addWidget(m_grid, 1);
    m_buttons = new QWidget(this);
    auto* b = new QHBoxLayout(m_buttons);
    b->setContentsMargins(0, 0, 0, 0);
    QToolButton* ok = addButton(m_buttons, b, "Ok",
                                QT_TRANSLATE_NOOP("TForm_SpisokMet", "Произвести ввод, выбранной методики"));
    QToolButton* exit = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Выход"),
                                  QT_TRANSLATE_NOOP("TForm_SpisokMet", "Отмена выбора"));
    QToolButton* del = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Удалить"),
                                 QT_TRANSLATE_NOOP("TForm_SpisokMet", "Удалить методику"));
    QToolButton* method = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Метод"),
                                    QT_TRANSLATE_NOOP("TForm_SpisokMet", "Таблица параметров методики"));
    QToolButton* text = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Текст"),
                                  QT_TRANSLATE_NOOP("TForm_SpisokMet", "Вызов текста методики"));
    QToolButton* all = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Все"),
                                 QT_TRANSLATE_NOOP("TForm_SpisokMet", "Показать все методики"));
    QToolButton* mendel = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Мендел."),
                                    QT_TRANSLATE_NOOP("TForm_SpisokMet", "Вызов таблицы менделеева"));
    QToolButton* settings = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Настройка"),
                                      QT_TRANSLATE_NOOP("TForm_SpisokMet", "Справка"));
    QToolButton* help = addButton(m_buttons, b, QT_TRANSLATE_NOOP("TForm_SpisokMet", "Помощь"),
                                  QT_TRANSLATE_NOOP("TForm_SpisokMet", "Справка"));
    v->addWidget(m_buttons);
    m_status =
        new QLabel(QCoreApplication::translate("TForm_SpisokMet", "Произведите выбор методики "), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setFrameShape(QFrame::Panel);
    v->addWidget(m_status);

    // The controller decides which controls this caller may use; the filter label is enabled and
    // disabled together with its box.
    const auto c = m_controller.controls();
    m_filter->setEnabled(c.filterBox);
    sortLabel->setEnabled(c.filterBox);
    del->setEnabled(c.deleteButton);
    all->setEnabled(c.allButton);
    mendel->setEnabled(c.mendelButton);
    ok->setEnabled(c.okButton);
    if (c.exitHintIsExit) exit->setToolTip(QCoreApplication::translate("TForm_SpisokMet", "Выход"));

    // The element list fills the filter box, kept in alphabetical order.
    QStringList items;
    // Blank lines of the element list are skipped. The rest are sorted alphabetically, and only
    // after that is the "all methods" entry prepended, so it always stays first.
    if (auto lines = readElementList(programDir))
        for (const auto& l : *lines)
            if (!removeBlanks(l).empty()) items << fromCp(l).trimmed();
    items.sort();
    items.prepend(qs(shownAllMethodsText()));
    m_filter->addItems(items);
    const QString filterText = shownFilter(qs(filter));
    // A filter that is not in the element list is appended, so that setCurrentText, which only
    // selects an existing item in a non-editable box, can still select it.
    if (m_filter->findText(filterText) < 0) m_filter->addItem(filterText);
    m_filter->setCurrentText(filterText);
    // The signal connections are made only after the initial setCurrentText, so that call rebuilds
    // nothing; this explicit rebuild fills the list once.
    rebuild();
    m_grid->setFocus();

    ui::connectGuarded(m_filter, &QComboBox::currentTextChanged, this, m_dialogs, [this](const QString&) {
        m_status->setText(QCoreApplication::translate("TForm_SpisokMet", "Произведите выбор методики"));
        rebuild();
    });
    ui::connectGuarded(ok, &QToolButton::clicked, this, m_dialogs, [this] { this->ok(); });
    ui::connectGuarded(exit, &QToolButton::clicked, this, m_dialogs, [this] {
        // The controller is told about the cancel before the window closes, so
        // ChooseMethodFromList reads the cancelled state.
        m_controller.cancel();
        reject();
    });
    ui::connectGuarded(del, &QToolButton::clicked, this, m_dialogs, [this] { this->remove(); });
    ui::connectGuarded(method, &QToolButton::clicked, this, m_dialogs, [this] { this->view(); });
    ui::connectGuarded(text, &QToolButton::clicked, this, m_dialogs, [this] { this->text(); });
    ui::connectGuarded(all, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_filter->setCurrentText(qs(shownAllMethodsText())); });
    ui::connectGuarded(mendel, &QToolButton::clicked, this, m_dialogs, [this] {
        // The periodic table works on a copy of the record, which is then stored back into the
        // controller whatever the user did there.
        protocol::ProtocolRecord copy = m_controller.record();
        ChooseElementAndMethod(true, copy, m_dir, m_dialogs, this);
        m_controller.setRecord(copy);
        {
            // The blocker stops the filter change from running the currentTextChanged handler, so
            // the list is rebuilt exactly once, by the explicit call below.
            const QSignalBlocker block(m_filter);
            m_filter->setCurrentText(qs(shownAllMethodsText()));
        }
        rebuild();
        // Status 1 means the periodic table chose a method, and its number is selected.
        // selectNumber leaves the selection alone when that number is not in the list, and the
        // status line reports whatever ends up selected.
        if (copy.status == 1) selectNumber(fromCp(removeBlanks(copy.methodNumber.view())));
        const QString n = selectedNumber();
        m_status->setText(n.isEmpty()
                              ? QCoreApplication::translate("TForm_SpisokMet", "Произведите выбор методики")
                              : QCoreApplication::translate("TForm_SpisokMet", "Выбрана методика №") + n);
    });
    ui::connectGuarded(settings, &QToolButton::clicked, this, m_dialogs, [this] { this->settings(); });
    ui::connectGuarded(help, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_dialogs.showHelp(m_dir, kHelpMethodList); });
    ui::connectGuarded(m_grid, &QTableWidget::itemSelectionChanged, this, m_dialogs, [this] {
        const QString n = selectedNumber();
        m_status->setText(n.isEmpty()
                              ? QCoreApplication::translate("TForm_SpisokMet", "Произведите выбор методики")
                              : QCoreApplication::translate("TForm_SpisokMet", "Выбрана методика №") + n);
    });
    // A double-click behaves like Ok, but only when the controller enabled Ok for this caller.
    ui::connectGuarded(m_grid, &QTableWidget::cellDoubleClicked, this, m_dialogs, [this, ok](int, int) {
        if (ok->isEnabled()) this->ok();
    });
}

QToolButton* TForm_SpisokMet::button(const QString& caption) const {
    return m_buttons->findChild<QToolButton*>(caption);
}
void TForm_SpisokMet::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are consumed even when Ok is disabled, so they never reach QDialog's own
    // handling; every other key, Esc among them, does reach it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (button(QStringLiteral("Ok"))->isEnabled()) ok();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TForm_SpisokMet::statusText() const {
    return m_status->text();
}
QString TForm_SpisokMet::countText() const {
    return m_count->text();
}

void TForm_SpisokMet::rebuild() {
    // The box's text goes to the controller as the list filter. If build fails the error is shown,
    // but fill still runs and shows whatever list the controller now holds.
    m_controller.setFilterBoxText(listFilterOf(m_filter->currentText()));
    std::string error;
    if (!m_controller.build(&error)) m_dialogs.errorBox(error);
    fill();
}

void TForm_SpisokMet::fill() {
    // The column set comes from m_flags, so fill alone is enough after the flags change; the list
    // does not have to be rebuilt.
    const auto columns = layoutListColumns(m_controller.list(), m_flags);
    m_count->setText(fromCp(m_controller.list().listCountText()));
    m_grid->clear();
    m_grid->setColumnCount(int(columns.size()));
    m_grid->setRowCount(m_controller.list().count());
    const QFontMetrics fm(m_grid->font());
    for (int c = 0; c < int(columns.size()); ++c) {
        const ListColumn& col = columns[std::size_t(c)];
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(fromCp(col.header)));
        // Cells are set only up to the list's row count, so a column with more cells than the list
        // has rows cannot grow the grid.
        for (int r = 0; r < int(col.cells.size()) && r < m_grid->rowCount(); ++r)
            m_grid->setItem(r, c, new QTableWidgetItem(fromCp(col.cells[std::size_t(r)]).trimmed()));
        // The width is measured from widthText, or is fixedWidth when widthText is empty, and is
        // never narrower than the header. With a header 8 pixels wide and a fixedWidth of 60, the
        // column gets max(60, 20) = 60.
        const int w =
            col.widthText.empty() ? col.fixedWidth : fm.horizontalAdvance(fromCp(col.widthText)) + 12;
        m_grid->setColumnWidth(c, std::max(w, fm.horizontalAdvance(fromCp(col.header)) + 12));
    }
    // Selecting the first row fires itemSelectionChanged, so the status line names that method
    // right away.
    if (m_grid->rowCount() > 0) m_grid->selectRow(0);
}

int TForm_SpisokMet::selectedRow() const {
    // Returns -1 when nothing is selected or the grid has no selection model.
    const auto rows = m_grid->selectionModel() ? m_grid->selectionModel()->selectedRows() : QModelIndexList{};
    return rows.isEmpty() ? -1 : rows.front().row();
}

QString TForm_SpisokMet::selectedNumber() const {
    const int row = selectedRow();
    // The number comes from column 0 of the controller's list row with its blanks removed, not
    // from the grid cell. A row outside the list gives an empty string.
    if (row < 0 || row >= m_controller.list().count()) return {};
    return fromCp(removeBlanks(m_controller.list().rows[std::size_t(row)][0]));
}

bool TForm_SpisokMet::selectNumber(const QString& number) {
    // Linear search comparing blank-free numbers. When nothing matches the selection is left
    // unchanged and the result is false.
    for (int r = 0; r < m_controller.list().count(); ++r)
        if (fromCp(removeBlanks(m_controller.list().rows[std::size_t(r)][0])) == number) {
            m_grid->selectRow(r);
            return true;
        }
    return false;
}

void TForm_SpisokMet::ok() {
    std::string error;
    // The controller validates and stores the choice. A false result with an empty error shows no
    // box, and the window stays open.
    if (m_controller.choose(selectedRow(), m_dialogs, &error)) {
        accept();
        return;
    }
    if (!error.empty()) m_dialogs.errorBox(error);
}

void TForm_SpisokMet::remove() {
    std::string error;
    const int row = selectedRow();
    // The grid is refilled from the controller's list whether or not the delete succeeded.
    if (!m_controller.deleteRow(row, m_dialogs, &error) && !error.empty()) m_dialogs.errorBox(error);
    fill();
}

void TForm_SpisokMet::view() {
    const QString n = selectedNumber();
    if (n.isEmpty()) {
        // Message 5 is the one shown when no method is selected.
        m_dialogs.message(5, {});
        return;
    }
    // An empty suffix gives the viewer's title no parenthesized part.
    ShowMethod({}, n.toStdString(), m_dir, m_dialogs, this);
}

void TForm_SpisokMet::text() {
    const QString n = selectedNumber();
    if (n.isEmpty()) {
        m_dialogs.message(5, {});
        return;
    }
    // Errors from the method editor plugin are shown in a box instead of leaving this handler.
    try {
        plugins::callMethodEditor(m_dir, n.toStdString());
    } catch (const plugins::PluginError& e) {
        m_dialogs.errorBox(e.what());
    }
}

void TForm_SpisokMet::settings() {
    // The settings window edits m_flags in place; fill then lays out the same list again with the
    // new columns.
    ChooseListColumns(m_flags, m_dialogs, m_dir, this);
    m_status->setText(QCoreApplication::translate("TForm_SpisokMet", "Произведите выбор методики"));
    fill();
}

TForm_SpisokNastr::TForm_SpisokNastr(const ColumnFlags& flags, dialogs::Dialogs& dialogs,
                                     const std::filesystem::path& programDir, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_flags(flags) {
    setObjectName(QStringLiteral("TForm_SpisokNastr"));
    setWindowTitle(QCoreApplication::translate("TForm_SpisokNastr", "Настройка списка методик"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(
        QCoreApplication::translate("TForm_SpisokNastr", "Выбор параметров для отображения в списке"), this));
    // k is the 1-based flag index: box k is stored at m_boxes[k - 1] and mirrors m_flags[k - 1].
    // The checked state is set before the toggled connection is made, so building the box does not
    // write the flag back.
    auto makeBox = [this](int k, const char* caption, QWidget* parent) {
        auto* c = new QCheckBox(QCoreApplication::translate("TForm_SpisokNastr", caption), parent);
        c->setObjectName(QStringLiteral("ChB_%1").arg(k));
        c->setChecked(m_flags[std::size_t(k - 1)]);
        ui::connectGuarded(c, &QCheckBox::toggled, this, m_dialogs,
                           [this, k](bool on) { m_flags[std::size_t(k - 1)] = on; });
        m_boxes[std::size_t(k - 1)] = c;
        return c;
    };
    // Each span is an inclusive range of flag indices. setBoxes changes the boxes, and their
    // toggled handlers update m_flags.
    auto groupButtons = [this](QGroupBox* g, QLayout* l, std::vector<std::pair<int, int>> spans) {
        auto* h = new QHBoxLayout();
        auto* show = new QPushButton(QCoreApplication::translate("TForm_SpisokNastr", "Показать все"), g);
        auto* hide = new QPushButton(QCoreApplication::translate("TForm_SpisokNastr", "Убрать все"), g);
        ui::connectGuarded(show, &QPushButton::clicked, this, m_dialogs, [this, spans] {
            for (auto [a, b] : spans)
                setBoxes(a, b, true);
        });
        ui::connectGuarded(hide, &QPushButton::clicked, this, m_dialogs, [this, spans] {
            for (auto [a, b] : spans)
                setBoxes(a, b, false);
        });
        h->addWidget(show);
        h->addWidget(hide);
        static_cast<QBoxLayout*>(l)->addLayout(h);
    };
    auto* groups = new QHBoxLayout();
    auto* main = new QGroupBox(QCoreApplication::translate("TForm_SpisokNastr", "Основные параметры"), this);
    auto* ml = new QVBoxLayout(main);
    // The display order 29, 1, 3, 2, 4 differs from the flag order; the object names ChB_k keep
    // the flag index.
    ml->addWidget(makeBox(29, QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Название методики"), main));
    ml->addWidget(makeBox(1, QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Номер методики"), main));
    ml->addWidget(makeBox(3, QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Знак основного элемента"), main));
    ml->addWidget(makeBox(2, QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Название элемента"), main));
    ml->addWidget(makeBox(4, QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Знаки сопутствующих элемента"), main));
    groupButtons(main, ml, {{1, 4}, {29, 29}});
    groups->addWidget(main);
    auto* pot = new QGroupBox(QCoreApplication::translate("TForm_SpisokNastr", "Потенциалы элементов"), this);
    auto* pv = new QVBoxLayout(pot);
    auto* pg = new QGridLayout();
    pg->addWidget(new QLabel(QCoreApplication::translate("TForm_SpisokNastr", "Мин."), pot), 0, 1);
    pg->addWidget(new QLabel(QCoreApplication::translate("TForm_SpisokNastr", "Вост."), pot), 0, 2);
    pg->addWidget(new QLabel(QCoreApplication::translate("TForm_SpisokNastr", "Макс."), pot), 0, 3);
    const char* rows[] = {QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Основной:"),
                          QT_TRANSLATE_NOOP("TForm_SpisokNastr", "1-й сопутствующий:"),
                          QT_TRANSLATE_NOOP("TForm_SpisokNastr", "2-й сопутствующий:"),
                          QT_TRANSLATE_NOOP("TForm_SpisokNastr", "3-й сопутствующий:"),
                          QT_TRANSLATE_NOOP("TForm_SpisokNastr", "4-й сопутствующий:")};
    // Flags per element run min, max, восст (5 + 3r, 6 + 3r, 7 + 3r), but the columns read Мин.,
    // Вост., Макс., so the middle column takes 7 + 3r. r = 0 gives 5, 7, 6; r = 4 gives 17, 19,
    // 18. Together the rows cover flags 5..19.
    for (int r = 0; r < 5; ++r) {
        pg->addWidget(new QLabel(QCoreApplication::translate("TForm_SpisokNastr", rows[r]), pot), r + 1, 0);
        pg->addWidget(makeBox(5 + 3 * r, "", pot), r + 1, 1);
        pg->addWidget(makeBox(7 + 3 * r, "", pot), r + 1, 2);
        pg->addWidget(makeBox(6 + 3 * r, "", pot), r + 1, 3);
    }
    pv->addLayout(pg);
    groupButtons(pot, pv, {{5, 19}});
    groups->addWidget(pot);
    auto* common = new QGroupBox(QCoreApplication::translate("TForm_SpisokNastr", "Общие"), this);
    auto* cl = new QVBoxLayout(common);
    const char* commonTexts[] = {
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Рн, Потенциал накопления"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Тн, Время накопления"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Ат, Амплитуда переменного тока"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Vр, Скорость развертки"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Ар, Амплитуда развертки"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Dт, Диапазон тока"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Рэхо, Потенциал электрохим. очистки электрода"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Оя, Обьем минерализирован. пробы в ячейке ПУ1"),
        QT_TRANSLATE_NOOP("TForm_SpisokNastr", "Нр, Направление развертки [+]/[-]")};
    // commonTexts[k - 20] labels flags 20..28, nine boxes for nine texts.
    for (int k = 20; k <= 28; ++k)
        cl->addWidget(makeBox(k, commonTexts[k - 20], common));
    groupButtons(common, cl, {{20, 28}});
    groups->addWidget(common);
    v->addLayout(groups);
    auto* bottom = new QHBoxLayout();
    auto* basic = new QPushButton(
        QCoreApplication::translate("TForm_SpisokNastr", "Показать только основные парметры"), this);
    // Turns on flags 1..4 and 29, and turns off every flag from 5 to 28.
    ui::connectGuarded(basic, &QPushButton::clicked, this, m_dialogs, [this] {
        setBoxes(1, 4, true);
        setBoxes(29, 29, true);
        setBoxes(5, 28, false);
    });
    auto* everything =
        new QPushButton(QCoreApplication::translate("TForm_SpisokNastr", "Показать все параметры"), this);
    ui::connectGuarded(everything, &QPushButton::clicked, this, m_dialogs, [this] { setBoxes(1, 29, true); });
    bottom->addWidget(basic);
    bottom->addWidget(everything);
    bottom->addStretch();
    auto* status = new QLabel(this);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setToolTip(QCoreApplication::translate("TForm_SpisokNastr", "Выход из настройки списка методик"));
    auto* cancel = new QPushButton(QCoreApplication::translate("TForm_SpisokNastr", "Отмена"), this);
    cancel->setToolTip(
        QCoreApplication::translate("TForm_SpisokNastr", "Выход из настройки не сохраняя изменения"));
    auto* help = new QPushButton(QCoreApplication::translate("TForm_SpisokNastr", "Справка"), this);
    for (QPushButton* b : {ok, cancel}) {
        b->setStatusTip(b->toolTip());
        // The status label shows the tooltip of a button while it is pressed.
        connect(b, &QPushButton::pressed, status, [status, b] { status->setText(b->toolTip()); });
    }
    // Both buttons return the flags as the boxes left them.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(help, &QPushButton::clicked, this, m_dialogs,
                       [&dialogs, programDir] { dialogs.showHelp(programDir, kHelpMethodList); });
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    bottom->addWidget(help);
    v->addLayout(bottom);
    v->addWidget(status);
}

void TForm_SpisokNastr::setBoxes(int from, int to, bool on) {
    // from and to are inclusive, 1-based flag indices.
    for (int k = from; k <= to; ++k)
        m_boxes[std::size_t(k - 1)]->setChecked(on);
}

namespace {

// Row 0 is the header; rows 1..32 are the numbered parameters, matching table rows 0..32 of the
// view.
const char* const kViewRows[33] = {
    QT_TRANSLATE_NOOP("TForm_Metodika", " Параметр        Наименование парметра         Ед. Изм."),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 1. N       Номер методики                        -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 2. N       Название методики                     -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 3. Оэ      Основной элемент методики             -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 4. Хзн     Химический знак основного элемента    -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 5. Сэ1     Первый сопутствующий элемент          -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 6. Сэ2     Второй сопутствующий элемент          -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 7. Сэ3     Третий сопутствующий элемент          -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 8. Сэ4     Четвертый сопутствующий элемент       -    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 9. DminОэ  Нижняя граница восстановления Оэ    вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 10.DmaxОэ  Верхняя граница восстановления Оэ   вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 11.PвосОэ  Потенциал восстановления Оэ         вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 12.DminСэ1 Нижняя граница восстановления Сэ1   вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 13.DmaxСэ1 Верхняя граница восстановления Сэ1  вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 14.PвосСэ1 Потенциал востановления Сэ1         вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 15.DminСэ2 Нижняя граница восстановления Сэ2   вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 16.DmaxСэ2 Верхняя граница восстановления Сэ2  вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 17.PвосСэ2 Потенциал востановления Сэ2         вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 18.DminСэ3 Нижняя граница восстановления Сэ3   вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 19.DmaxСэ3 Верхняя граница восстановления Сэ3  вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 20.PвосСэ3 Потенциал востановления Сэ3         вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 21.DminСэ4 Нижняя граница восстановления Сэ4   вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 22.DmaxСэ4 Верхняя граница восстановления Сэ4  вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 23.PвосСэ4 Потенциал востановления Сэ4         вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 24.Pн      Потенциал накопления                вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 25.Тн      Время накопления                    сек    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 26.Ап      Амплитуда переменного тока          мв     "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 27.Vp      Скорость развертки                  мв/сек "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 28.Ар      Амплитуда развертки                 вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 29.Dт      Диапазон тока                       мв     "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 30.Рэхо    Потенциал электрохимическо очистки  вольт  "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 31.Оя      Обьем пробы в ячейке полярографа    см3    "),
    QT_TRANSLATE_NOOP("TForm_Metodika", " 32.Np      Направление развертки               +/-    "),
};

std::string methodFileName(const std::string& number) {
    // Used only in the window title.
    return "Metod" + number + ".met";
}

// Asks the save-file dialog for a path; an existing file must be confirmed with question 1.
std::optional<std::filesystem::path> savePath(dialogs::Dialogs& dialogs, const std::filesystem::path& start,
                                              const std::string& filter, const std::string& suffix) {
    // Returns nothing when the user cancels. An existing file needs question 1 answered with 1.
    auto path = dialogs.chooseSaveFile(
        {QCoreApplication::translate("TForm_Metodika", "Зп.как").toStdString(), start, filter, suffix});
    if (!path) return std::nullopt;
    std::error_code ec;
    // The error_code form keeps exists() from throwing; a path that can't be checked counts as
    // new.
    if (std::filesystem::exists(*path, ec) && dialogs.ask(1, path->string()) != 1) return std::nullopt;
    return path;
}

} // namespace

TForm_Metodika::TForm_Metodika(const std::string& suffix, const std::string& number,
                               const std::filesystem::path& programDir, dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_number(number), m_dir(programDir), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm_Metodika"));
    QString caption = QCoreApplication::translate("TForm_Metodika", " Методика ");
    // A non-empty suffix is shown in parentheses after the title text.
    if (!suffix.empty()) caption += QStringLiteral("(") + qs(suffix) + QStringLiteral(")");
    caption += QCoreApplication::translate("TForm_Metodika", "   (Файл : ") + qs(methodFileName(number)) +
               QStringLiteral(")");
    setWindowTitle(caption);
    resize(620, 640);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(QCoreApplication::translate("TForm_Metodika", "№ методики :"), this));
    m_numberBox = new QLineEdit(this);
    m_numberBox->setObjectName(QStringLiteral("Edit_NM"));
    m_numberBox->setReadOnly(true);
    top->addWidget(m_numberBox, 1);
    v->addLayout(top);
    m_table = new QTableWidget(33, 2, this);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setFont(QFont(QStringLiteral("Courier New"), 9));
    m_table->setColumnWidth(0, 415);
    m_table->setColumnWidth(1, 140);
    for (int r = 0; r < 33; ++r)
        m_table->setItem(r, 0,
                         new QTableWidgetItem(QCoreApplication::translate("TForm_Metodika", kViewRows[r])));
    m_table->setItem(
        0, 1, new QTableWidgetItem(QCoreApplication::translate("TForm_Metodika", " Значение парметра ")));
    std::vector<std::string> lines;
    const auto file = methodParameterPath(programDir, number);
    // If the file can't be read, the error is shown and the table still opens with empty values.
    if (auto bytes = common::readFileBytes(file)) {
        lines = splitLines(*bytes);
    } else {
        dialogs.errorBox(
            QCoreApplication::translate("TForm_Metodika", "Ошибка ввода-вывода: файл %1 не прочитан.")
                .arg(QString::fromStdString(file.string()))
                .toStdString());
    }
    // Padding to at least 33 lines keeps every 1-based index up to 33 valid for a short or missing
    // file.
    lines.resize(std::max<std::size_t>(lines.size(), 33));
    auto value = [&](int line) { return fromCp(lines[std::size_t(line - 1)]); };
    m_table->setItem(1, 1, new QTableWidgetItem(value(1)));
    m_table->setItem(2, 1, new QTableWidgetItem(value(33)));
    m_table->item(2, 1)->setToolTip(value(33));
    // The parameters as the windows show numbers (the file keeps the point).
    for (int line = 2; line <= 31; ++line)
        m_table->setItem(line + 1, 1,
                         new QTableWidgetItem(
                             ui::screenNumbersInText(common::cp1251ToUtf8(lines[std::size_t(line - 1)]))));
    auto nb = [&](int line) { return value(line).remove(QLatin1Char(' ')); };
    QString nm = QCoreApplication::translate("TForm_Metodika", "  №") + qs(number) + QStringLiteral("  ") +
                 nb(3) + QStringLiteral(" - ") + nb(2) + QStringLiteral(" ");
    QStringList extra;
    for (int line = 4; line <= 7; ++line)
        extra << nb(line);
    m_numberBox->setText(nm + extra.join(QLatin1Char(' ')));
    v->addWidget(m_table, 1);
    auto* buttons = new QHBoxLayout();
    auto* save = new QPushButton(QCoreApplication::translate("TForm_Metodika", "Зп.как"), this);
    save->setToolTip(QCoreApplication::translate("TForm_Metodika", "Запись методики на диск"));
    auto* exit = new QPushButton(QCoreApplication::translate("TForm_Metodika", "Выход"), this);
    exit->setToolTip(QCoreApplication::translate("TForm_Metodika", "Выход из таблицы"));
    auto* help = new QPushButton(QCoreApplication::translate("TForm_Metodika", "Помощь"), this);
    help->setToolTip(QCoreApplication::translate("TForm_Metodika", "Справка"));
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(exit);
    v->addLayout(buttons);
    auto* status = new QLabel(
        QCoreApplication::translate("TForm_Metodika", "Порядок работы смотри в Справочнике \"Ketra-4.0\""),
        this);
    status->setFrameShape(QFrame::Panel);
    v->addWidget(status);
    ui::connectGuarded(save, &QPushButton::clicked, this, m_dialogs, [this] { this->saveAs(); });
    // Exit accepts; the window has no result other than closing.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    ui::connectGuarded(help, &QPushButton::clicked, this, m_dialogs,
                       [this] { m_dialogs.showHelp(m_dir, kHelpMethodView); });
}

QString TForm_Metodika::numberText() const {
    return m_numberBox->text();
}

void TForm_Metodika::saveAs() {
    // Reads column 1 of a table row back as cp1251, empty when the cell has no item.
    auto cell = [this](int r) { return toCp(m_table->item(r, 1) ? m_table->item(r, 1)->text() : QString()); };
    // The two saves are independent: cancelling the parameter file still offers the text file.
    if (auto path = savePath(
            m_dialogs, common::resolveUnder(m_dir, "\\Base_PR\\Metod\\"),
            QCoreApplication::translate("TForm_Metodika", "Файлы методик (*.met)|*.met|Все Файлы (*.*)|*.*")
                .toStdString(),
            "met")) {
        std::vector<std::string> lines{cell(1)};
        for (int r = 3; r <= 32; ++r)
            lines.push_back(cell(r));
        lines.emplace_back();
        lines.push_back(cell(2));
        std::string error;
        if (!common::writeFileAtomic(*path, joinLines(lines), &error)) m_dialogs.errorBox(error);
    }
    if (auto path = savePath(m_dialogs, common::resolveUnder(m_dir, "\\Base_PR\\Metodiki\\"),
                             QCoreApplication::translate(
                                 "TForm_Metodika", "Файлы текстов методик (*.txt)|*.txt|Все Файлы (*.*)|*.*")
                                 .toStdString(),
                             "txt")) {
        // The text file is copied byte for byte from the library's text for this number.
        const auto source = methodTextPath(m_dir, m_number);
        std::string error;
        const auto bytes = common::readFileBytes(source);
        if (!bytes)
            m_dialogs.errorBox(
                QCoreApplication::translate("TForm_Metodika", "Ошибка ввода-вывода: файл %1 не прочитан.")
                    .arg(QString::fromStdString(source.string()))
                    .toStdString());
        else if (!common::writeFileAtomic(*path, *bytes, &error))
            m_dialogs.errorBox(error);
    }
}

MethodChoice ChooseMethodFromList(const std::string& filter, const std::filesystem::path& programDir,
                                  protocol::ProtocolRecord& record, const std::string& caller,
                                  dialogs::Dialogs& dialogs, QWidget* parent) {
    TForm_SpisokMet window(programDir, filter, caller, record, dialogs, parent);
    window.exec();
    const auto& c = window.controller();
    // The caller's record receives the controller's record whether the window was accepted or
    // cancelled, and the description is converted back to UTF-8.
    record = c.record();
    return {common::cp1251ToUtf8(c.description()), c.number()};
}

void ChooseListColumns(ColumnFlags& flags, dialogs::Dialogs& dialogs, const std::filesystem::path& programDir,
                       QWidget* parent) {
    TForm_SpisokNastr window(flags, dialogs, programDir, parent);
    window.exec();
    // The flags are copied back however the window was closed.
    flags = window.flags();
}

void ShowMethod(const std::string& suffix, const std::string& number, const std::filesystem::path& programDir,
                dialogs::Dialogs& dialogs, QWidget* parent) {
    TForm_Metodika window(suffix, number, programDir, dialogs, parent);
    window.exec();
}

} // namespace ketra::methods
