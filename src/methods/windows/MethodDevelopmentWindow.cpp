/*
 * A modal window for developing a method over a MethodDevelopment object (m_dev), which holds the
 * data and does the checking and writing. The window builds a header, five element-slot tabs with
 * four fields each, a ten-row parameter grid, a filterable list of developed methods and a row of
 * command buttons. m_dev keeps its texts in cp1251; fromCp, toCp and shownValue convert between
 * them and the window's Qt strings, and numbers are shown as the screen shows them. open() must
 * run first, since it fills the header, filter, list and grid and selects tab 0. While the window
 * writes its own widgets, m_filling keeps their change signals from reaching m_dev. DevelopMethod
 * wraps the whole sequence and hands the result flag back.
 */
#include "methods/windows/MethodDevelopmentWindow.h"

#include "CaptionedButton.h"
#include "common/CodePage.h"
#include "methods/windows/AccuracyNormsWindow.h"
#include "methods/windows/MethodWindows.h"
#include "plugins/PluginLoader.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"
#include "ui/ScreenNumbers.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ketra::methods {
namespace {

constexpr int kHelpDevelopment = 4;

// m_dev's cp1251 bytes are converted to UTF-8, then to a QString.
QString fromCp(std::string_view cp) {
    return QString::fromStdString(common::cp1251ToUtf8(cp));
}
// A value of the method, kept with the point of its file, as the window shows numbers.
QString shownValue(std::string_view cp) {
    // Goes through screenNumbersInText, so a number from the file is shown in the window's own
    // number form.
    return ui::screenNumbersInText(common::cp1251ToUtf8(cp));
}
std::string toCp(const QString& s) {
    return common::utf8ToCp1251(s.toStdString());
}
// The filter box shows "Все методики" in the interface's language and hands the list its Russian.
QString shownFilter(const QString& text) {
    // Only the exact Russian "all methods" text is swapped for the interface version; any other
    // filter text passes through.
    return text == fromCp(allMethodsText()) ? ui::qs(shownAllMethodsText()) : text;
}
std::string listFilterOf(const QString& shown) {
    // The reverse of shownFilter, so m_dev receives the Russian text whatever the interface
    // language.
    return shown == ui::qs(shownAllMethodsText()) ? allMethodsText() : toCp(shown);
}
// Only spaces are trimmed. An all-space string becomes empty, because both erase calls then start
// at position 0.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}


// A sunken framed label that serves as a read-only field; `name` becomes its object name.
QLabel* readOnlyBox(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumHeight(22);
    return l;
}

// Dт and Нр are chosen from their lists, never typed: a click on the value cell puts the list over
// it showing the cell's value; a choice writes the cell and takes the list away.
class ChoiceCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Rows with no list of choices get the ordinary text editor.
        const auto choices = MethodDevelopment::parameterChoices(index.row());
        if (choices.empty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("ComboBox_Row%1").arg(index.row()));
        for (const std::string& c : choices)
            box->addItem(fromCp(c));
        // A pick commits and closes straight away, so no Enter is needed. The const_cast is there
        // because createEditor is const and the signals are not.
        connect(box, &QComboBox::activated, this, [this, box] {
            auto* self = const_cast<ChoiceCellDelegate*>(this);
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The cell's text is trimmed before it is matched against the list's items.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentText(index.data().toString().trimmed());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Writing the model emits itemChanged on the grid, which the window's handler forwards to
        // m_dev.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

// The build calls stack their parts in this order from top to bottom, and the status bar goes
// last.
TForm_CreatMetod::TForm_CreatMetod(const std::filesystem::path& programDir, dialogs::Dialogs& dialogs,
                                   QWidget* parent)
    : QDialog(parent), m_dir(programDir), m_dialogs(dialogs), m_dev(programDir) {
    setWindowTitle(QCoreApplication::translate("TForm_CreatMetod", " Разработка методики"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    buildHeader(v);
    buildElementSlot(v);
    buildList(v);
    buildButtons(v);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->showMessage(QCoreApplication::translate(
        "TForm_CreatMetod", "Введите параметры новой методики ! Порядок ввода смотри в справочнике !"));
    v->addWidget(status);
}

void TForm_CreatMetod::buildHeader(QVBoxLayout* v) {
    const struct {
        // A pointer-to-member for each box, so the loop can store each label in its own field.
        QLabel* TForm_CreatMetod::*keep;
        const char* name;
        const char* label;
    } boxes[] = {{&TForm_CreatMetod::m_number, "Lb_NumMet", ""},
                 {&TForm_CreatMetod::m_element, "Label_OEName", ""},
                 {&TForm_CreatMetod::m_count, "Label_KolMet",
                  QT_TRANSLATE_NOOP("TForm_CreatMetod", "Количество методик с ОЭ \\ Всего >>")}};
    auto* top = new QFormLayout;
    for (const auto& box : boxes) {
        QLabel* l = readOnlyBox(this, box.name);
        this->*box.keep = l;
        // An empty label string gives the row no caption.
        top->addRow(*box.label ? QCoreApplication::translate("TForm_CreatMetod", box.label) : QString(), l);
    }
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Ed_NameMetodika"));
    m_name->setMaxLength(int(kNameWidth));
    top->addRow(QCoreApplication::translate("TForm_CreatMetod", "Название методики :"), m_name);
    v->addLayout(top);
    // textEdited fires only on user edits, not on setText, so the name open() puts in the box is
    // not written back.
    ui::connectGuarded(m_name, &QLineEdit::textEdited, this, m_dialogs,
                       [this](const QString& t) { m_dev.methodName() = toCp(t); });
}

void TForm_CreatMetod::buildElementSlot(QVBoxLayout* v) {
    m_tabs = new QTabBar(this);
    // Five slots, with the tab index passed to m_dev as the slot number.
    for (const char* t : {QT_TRANSLATE_NOOP("TForm_CreatMetod", "Основной элемент"),
                          QT_TRANSLATE_NOOP("TForm_CreatMetod", "1  Сопутствующий элемент"),
                          QT_TRANSLATE_NOOP("TForm_CreatMetod", "2  Сопутствующий элемент"),
                          QT_TRANSLATE_NOOP("TForm_CreatMetod", "3  Сопутствующий элемент "),
                          QT_TRANSLATE_NOOP("TForm_CreatMetod", "4  Сопутствующий элемент ")})
        m_tabs->addTab(QCoreApplication::translate("TForm_CreatMetod", t));
    v->addWidget(m_tabs);
    ui::connectGuarded(m_tabs, &QTabBar::currentChanged, this, m_dialogs, [this](int t) { showTab(t); });

    // The element of the slot and its ranges; the element's field sits before its name, the ranges
    // in their frame.
    const struct {
        const char* name;
        const char* label;
    } fields[4] = {{"Edit_Zn", nullptr},
                   {"Edit_Dmin", QT_TRANSLATE_NOOP("TForm_CreatMetod", "Нижняя гр.  Dmin")},
                   {"Edit_Dmax", QT_TRANSLATE_NOOP("TForm_CreatMetod", "Верхняя гр. Dmax")},
                   {"Edit_Pv", QT_TRANSLATE_NOOP("TForm_CreatMetod", "Потен. восстан.")}};
    auto* slotRow = new QHBoxLayout;
    m_slotName = new QLabel(this);
    m_slotName->setObjectName(QStringLiteral("Lb_NameElement"));
    m_slotName->setMinimumWidth(110);
    // Field 0 is the slot's symbol; fields 1 to 3 are Dmin, Dmax and Pv. Each one reports when
    // editing finishes, not on every key.
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::fromUtf8(fields[i].name));
        m_fields[i]->setMaxLength(15);
        if (i == 0)
            m_fields[i]->setMaximumWidth(50);
        else
            m_fields[i]->setMinimumWidth(100);
        ui::connectGuarded(m_fields[i], &QLineEdit::editingFinished, this, m_dialogs,
                           [this, i] { fieldEdited(i); });
    }
    slotRow->addWidget(m_fields[0]);
    slotRow->addWidget(m_slotName);
    auto* ranges = new QGroupBox(QCoreApplication::translate("TForm_CreatMetod", " Диапазоны "), this);
    auto* rl = new QFormLayout(ranges);
    for (int i = 1; i < 4; ++i)
        rl->addRow(QCoreApplication::translate("TForm_CreatMetod", fields[i].label), m_fields[i]);
    slotRow->addWidget(ranges);

    auto* paramBox =
        new QGroupBox(QCoreApplication::translate("TForm_CreatMetod", "Параметры измерения ПУ "), this);
    auto* pl = new QVBoxLayout(paramBox);
    m_params = new QTableWidget(10, kGridColumns, paramBox);
    m_params->setObjectName(QStringLiteral("StringGrid2"));
    m_params->horizontalHeader()->hide();
    m_params->verticalHeader()->hide();
    // The columns add up to 581 pixels; with 4 more this gives a minimum width of 585 and a
    // minimum height of 10·18+4 = 184.
    const int widths[kGridColumns] = {40, 77, 253, 76, 135};
    int total = 4;
    for (int c = 0; c < kGridColumns; ++c) {
        m_params->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    for (int r = 0; r < 10; ++r)
        m_params->setRowHeight(r, 18);
    m_params->setMinimumSize(total, 10 * 18 + 4);
    // Only the value column gets the choice delegate.
    m_params->setItemDelegateForColumn(4, new ChoiceCellDelegate(m_params));
    // CurrentChanged opens the editor as soon as a cell becomes current, so one click puts a
    // choice list over its cell.
    m_params->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    pl->addWidget(m_params);
    slotRow->addWidget(paramBox, 1);
    v->addLayout(slotRow);
    // Only value cells below the title row are forwarded, matching the cells fillParameters leaves
    // editable.
    ui::connectGuarded(m_params, &QTableWidget::itemChanged, this, m_dialogs, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == 4 && item->row() >= 1)
            m_dev.setParameterValue(item->row(), toCp(item->text()));
    });
}

void TForm_CreatMetod::buildList(QVBoxLayout* v) {
    auto* listBox = new QGroupBox(
        QCoreApplication::translate("TForm_CreatMetod", "  Список методик  [ Разработанных ]"), this);
    auto* ll = new QVBoxLayout(listBox);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(
        QCoreApplication::translate("TForm_CreatMetod", "Сортировка методик по элементу"), listBox));
    m_filter = new QComboBox(listBox);
    m_filter->setObjectName(QStringLiteral("Sort"));
    m_filter->setEditable(true);
    m_filter->setMinimumWidth(200);
    filterRow->addWidget(m_filter);
    m_listCount = readOnlyBox(listBox, "Kol_metodik");
    m_listCount->setText(QCoreApplication::translate("TForm_CreatMetod", "Количество методик : "));
    filterRow->addWidget(m_listCount, 1);
    ll->addLayout(filterRow);
    // One column per index field of the method list.
    m_list = new QTableWidget(0, kIndexFields, listBox);
    m_list->setObjectName(QStringLiteral("StringGrid1"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    QStringList headers;
    for (const std::string& h : developmentListHeaders())
        headers << fromCp(shownListHeader(h));
    m_list->setHorizontalHeaderLabels(headers);
    const int widths[] = {41, 129, 165};
    for (int c = 0; c < kIndexFields; ++c)
        m_list->setColumnWidth(c, c < 3 ? widths[c] : 70);
    m_list->verticalHeader()->setDefaultSectionSize(16);
    m_list->setMinimumHeight(160);
    ll->addWidget(m_list);
    v->addWidget(listBox, 1);
    // The filter box is editable, so typed text triggers this too. A filter m_dev refuses shows
    // its error, yet the list is still refilled.
    ui::connectGuarded(m_filter, &QComboBox::currentTextChanged, this, m_dialogs,
                       [this](const QString& text) {
                           if (m_filling) return;
                           std::string error;
                           if (!m_dev.setFilter(listFilterOf(text), &error)) m_dialogs.errorBox(error);
                           fillList();
                       });
}

void TForm_CreatMetod::buildButtons(QVBoxLayout* v) {
    // Static because only captions, hints and plain function pointers are stored. "Ok" is left
    // untranslated and is also its object name.
    static const struct {
        const char* caption;
        const char* hint;
        void (*run)(TForm_CreatMetod&);
    } commands[] = {
        {"Ok", QT_TRANSLATE_NOOP("TForm_CreatMetod", "Запись разработанной методики и выход"),
         [](TForm_CreatMetod& w) { w.writeMethod(); }},
        {QT_TRANSLATE_NOOP("TForm_CreatMetod", "Выход"),
         QT_TRANSLATE_NOOP("TForm_CreatMetod", "Отмена разработки методики"),
         [](TForm_CreatMetod& w) {
             // m_dev is told of the exit before the dialog is rejected.
             w.m_dev.exit();
             w.reject();
         }},
        {QT_TRANSLATE_NOOP("TForm_CreatMetod", "Помощь"),
         QT_TRANSLATE_NOOP("TForm_CreatMetod", "Вызов Справочника"),
         [](TForm_CreatMetod& w) { w.m_dialogs.showHelp(w.m_dir, kHelpDevelopment); }},
        {QT_TRANSLATE_NOOP("TForm_CreatMetod", "Метод"),
         QT_TRANSLATE_NOOP("TForm_CreatMetod", "Вызов методики из списка"),
         [](TForm_CreatMetod& w) {
             // With no method row selected, message 5 is shown instead of opening a method.
             const std::string number = w.selectedNumber();
             if (number.empty())
                 w.m_dialogs.message(5, {});
             else
                 ShowMethod("", number, w.m_dir, w.m_dialogs, &w);
         }},
        {QT_TRANSLATE_NOOP("TForm_CreatMetod", "Текст"),
         QT_TRANSLATE_NOOP("TForm_CreatMetod", "Вызов текста методики из списка"),
         [](TForm_CreatMetod& w) { w.openSelectedText(); }},
        {QT_TRANSLATE_NOOP("TForm_CreatMetod", "Показатели точности"),
         QT_TRANSLATE_NOOP("TForm_CreatMetod", "Показатели точности методики из списка"),
         [](TForm_CreatMetod& w) {
             const std::string number = w.selectedNumber();
             if (number.empty())
                 w.m_dialogs.message(5, {});
             else
                 EditAccuracyNorms(common::cp1251ToUtf8(number), w.m_dir, w.m_dialogs, &w);
         }},
        {QT_TRANSLATE_NOOP("TForm_CreatMetod", "Копировать методику из списка в новую ..."),
         QT_TRANSLATE_NOOP("TForm_CreatMetod", "Копировать методику из списка в новую"),
         [](TForm_CreatMetod& w) { w.copySelected(); }},
    };
    m_buttons = new QWidget(this);
    auto* b = new QHBoxLayout(m_buttons);
    b->setContentsMargins(0, 0, 0, 0);
    for (const auto& command : commands) {
        QToolButton* button =
            addCaptionedButton(m_buttons, b, "TForm_CreatMetod", command.caption, command.hint);
        ui::connectGuarded(button, &QToolButton::clicked, this, m_dialogs,
                           [this, run = command.run] { run(*this); });
    }
    b->addStretch();
    m_progress = new QProgressBar(m_buttons);
    m_progress->setObjectName(QStringLiteral("ProgressBar_Write"));
    // The bar's range is taken from m_dev's scale, so the values it reports fill it exactly.
    m_progress->setRange(0, MethodDevelopment::kWriteProgressFull);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    b->addWidget(m_progress);
    v->addWidget(m_buttons);
    // repaint() draws the bar immediately instead of waiting for the next event-loop pass.
    m_dev.setProgressSink([this](int value) {
        m_progress->setValue(value);
        m_progress->repaint();
    });
}

MethodDevelopment::OpenResult TForm_CreatMetod::open(const std::string& symbol,
                                                     const std::string& baseNumber) {
    std::string error;
    // An empty base number is passed on as a single space.
    const auto r = m_dev.open(symbol, baseNumber.empty() ? std::string(" ") : baseNumber, m_dialogs, &error);
    if (r == MethodDevelopment::OpenResult::Failed) m_dialogs.errorBox(error);
    // On Failed the error is already shown. Any result other than Opened leaves the window
    // unfilled and is returned to the caller.
    if (r != MethodDevelopment::OpenResult::Opened) return r;
    setWindowTitle(fromCp(m_dev.caption()));
    m_number->setText(fromCp(m_dev.shownNumberLabel()));
    m_element->setText(fromCp(m_dev.shownElementLabel()));
    m_count->setText(fromCp(m_dev.countLabel()));
    m_name->setText(fromCp(m_dev.methodName()));
    // Refilling the filter box changes its text, and without the guard that would send a filter
    // change to m_dev.
    m_filling = true;
    m_filter->clear();
    m_filter->addItem(ui::qs(shownAllMethodsText()));
    for (const std::string& item : m_dev.filterItems())
        m_filter->addItem(fromCp(item));
    m_filter->setEditText(shownFilter(fromCp(m_dev.filterBoxText())));
    m_filling = false;
    // The grid starts at the list's length, and fillList only ever grows it.
    m_list->setRowCount(m_dev.list().count());
    fillList();
    fillParameters();
    m_tabs->setCurrentIndex(0);
    showTab(0);
    return r;
}

// Buttons are looked up by object name, which is the untranslated caption.
QToolButton* TForm_CreatMetod::button(const QString& caption) const {
    return m_buttons->findChild<QToolButton*>(caption);
}
QLineEdit* TForm_CreatMetod::field(const QString& name) const {
    return findChild<QLineEdit*>(name);
}
QString TForm_CreatMetod::countText() const {
    return m_listCount->text();
}
QString TForm_CreatMetod::numberText() const {
    return m_number->text();
}

// Row 0 and column 0 are shaded. Only the value column below row 0 is editable, and its values go
// through shownValue.
void TForm_CreatMetod::fillParameters() {
    m_filling = true;
    const auto& grid = m_dev.grid();
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < kGridColumns; ++c) {
            const std::string& cell = grid[std::size_t(r)][std::size_t(c)];
            auto* item = new QTableWidgetItem(r > 0 && c == 4 ? shownValue(cell) : fromCp(cell));
            if (r == 0 || c != 4) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (r == 0 || c == 0) item->setBackground(palette().button());
            m_params->setItem(r, c, item);
        }
    }
    m_filling = false;
}

void TForm_CreatMetod::fillList() {
    const MethodList& list = m_dev.list();
    // The grid keeps its rows; rows past the last match show empty.
    m_list->setRowCount(std::max(m_list->rowCount(), list.count()));
    for (int r = 0; r < m_list->rowCount(); ++r)
        for (int c = 0; c < kIndexFields; ++c)
            m_list->setItem(r, c,
                            new QTableWidgetItem(r < list.count()
                                                     ? fromCp(list.rows[std::size_t(r)][std::size_t(c)])
                                                     : QString()));
    m_listCount->setText(fromCp(m_dev.listCountText()));
}

// The symbol is shown as text and the three range values as numbers.
void TForm_CreatMetod::showTab(int tab) {
    const MethodDevelopment::TabView view = m_dev.tabView(tab);
    m_slotName->setText(ui::qs(view.shownName));
    const std::string texts[4] = {view.symbol, view.dmin, view.dmax, view.pv};
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(i == 0 ? fromCp(texts[i]) : shownValue(texts[i]));
}

// editingFinished also fires when focus leaves an untouched field, so text equal to what is
// already shown is ignored.
void TForm_CreatMetod::fieldEdited(int which) {
    const int tab = m_tabs->currentIndex();
    const std::string text = toCp(m_fields[which]->text());
    const MethodDevelopment::TabView before = m_dev.tabView(tab);
    const std::string shown[4] = {before.symbol, before.dmin, before.dmax, before.pv};
    if (m_fields[which]->text() == (which == 0 ? fromCp(shown[which]) : shownValue(shown[which]))) return;
    bool accepted = true;
    switch (which) {
    case 0:
        // The main slot's symbol is not passed to m_dev; any text counts as accepted there.
        accepted = tab == 0 || m_dev.changeSymbol(tab, text);
        break;
    case 1:
        accepted = m_dev.changeDmin(tab, text);
        break;
    case 2:
        accepted = m_dev.changeDmax(tab, text);
        break;
    default:
        accepted = m_dev.changePv(tab, text);
        break;
    }
    // A refused value gives a beep and nothing more.
    if (!accepted) QApplication::beep();
    if (tab == 0 && which == 0) return; // the main symbol is shown, never stored
    // The fields are shown again from m_dev's state for the tab.
    showTab(tab);
}

std::string TForm_CreatMetod::selectedNumber() const {
    const int row = m_list->currentRow();
    // Empty rows past the end of the list give no number, the same as having no row selected.
    if (row < 0 || row >= m_dev.list().count()) return {};
    return trimmed(m_dev.list().rows[std::size_t(row)][0]);
}

// Rejected only beeps and leaves the window open. Every other outcome closes it, and it counts as
// Accepted only when m_dev's result flag is 1.
void TForm_CreatMetod::writeMethod() {
    std::string error;
    switch (m_dev.write(m_dialogs, &error)) {
    case MethodDevelopment::WriteResult::Rejected:
        QApplication::beep();
        return;
    case MethodDevelopment::WriteResult::NotConfirmed:
        break;
    case MethodDevelopment::WriteResult::Failed:
        m_dialogs.errorBox(error);
        break;
    case MethodDevelopment::WriteResult::Written:
        // After a successful write, the text editor is opened for the new method when m_dev asks
        // for it.
        if (m_dev.editorRequested()) callEditor(m_dev.numberToWrite());
        break;
    }
    done(m_dev.resultFlag() == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void TForm_CreatMetod::copySelected() {
    std::string error;
    // An empty padding row, or no selection, is passed to m_dev as -1.
    const int row = m_list->currentRow() < m_dev.list().count() ? m_list->currentRow() : -1;
    if (!m_dev.copyFromRow(row, m_dialogs, &error)) {
        // A false result with an empty error text shows no box.
        if (!error.empty()) m_dialogs.errorBox(error);
        return;
    }
    // The grid and the current tab are refreshed so they show the copied values.
    fillParameters();
    showTab(m_tabs->currentIndex());
}

void TForm_CreatMetod::openSelectedText() {
    const std::string number = selectedNumber();
    if (number.empty())
        m_dialogs.message(5, {});
    else
        callEditor(number);
}

void TForm_CreatMetod::callEditor(const std::string& number) {
    // Only PluginError is caught and shown; any other exception passes to the caller.
    try {
        plugins::callMethodEditor(m_dir, number);
    } catch (const plugins::PluginError& e) {
        m_dialogs.errorBox(
            QCoreApplication::translate("TForm_CreatMetod", "Редактор текста методик не вызван: %1")
                .arg(QString::fromStdString(e.boxText()))
                .toStdString());
    }
}

// resultFlag goes into m_dev and is read back after the window closes. If open() does not return
// Opened, resultFlag is left as it was.
void DevelopMethod(const std::string& symbol, const std::string& baseNumber,
                   const std::filesystem::path& programDir, int& resultFlag, dialogs::Dialogs& dialogs,
                   QWidget* parent) {
    TForm_CreatMetod window(programDir, dialogs, parent);
    window.development().setResultFlag(resultFlag);
    if (window.open(symbol, baseNumber) != MethodDevelopment::OpenResult::Opened) return;
    window.exec();
    resultFlag = window.development().resultFlag();
}

} // namespace ketra::methods
