/*
 * Builds the confirmation window shown before a method from disk enters the library. LoadSowMet
 * first asks previewImport what the two files hold, and opens TForm_LoadSowMet only when that
 * succeeds. The window lays the preview out in this order: the number banner, a form with the
 * name, main element and file paths, a red list of warnings, the element ranges, the measurement
 * parameters and the read-only text. Nothing is written until "Загрузить" calls load(), which runs
 * ImportMethod. The window then closes accepted with the new number, or rejected after an error
 * box; LoadSowMet reports 1 only when that number is set.
 */
#include "methods/windows/MethodImportWindow.h"

#include "common/CodePage.h"
#include "editor_lib/MethodTextFile.h"
#include "methods/ElementTable.h"
#include "methods/MethodDevelopment.h"
#include "ui/QtGuarded.h"
#include "ui/ScreenNumbers.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ketra::methods {
namespace {

// Library strings are cp1251 bytes; this turns them into a QString by way of UTF-8.
QString fromCp(std::string_view cp) {
    return QString::fromStdString(common::cp1251ToUtf8(cp));
}
QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}
QString path(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// "Zn - Цинк" for a symbol of the element table, the symbol alone for anything else.
QString elementCaption(const std::string& symbol) {
    // The lookup key has its case normalized: "ZN " loses its blank, becomes "zn", then "Zn", and
    // findInLookup sees "Zn". A symbol that isn't found, or whose entry symbol is "-", falls back
    // to the blank-free text as given, so "ZN" is shown as "ZN".
    const std::string clean = removeBlanks(symbol);
    const LookupEntry* e = findInLookup(upperFirst(lowerCase(clean)));
    if (!e || e->symbol == "-") return fromCp(clean);
    return fromCp(upperFirst(lowerCase(clean))) + QStringLiteral(" - ") +
           QString::fromStdString(shownElementName(e->symbol));
}

// The column count follows the header list. Rows get a fixed 18-pixel height, which fitHeight
// assumes when it sizes the table.
QTableWidget* readOnlyTable(int rows, const QStringList& headers, QWidget* parent) {
    auto* t = new QTableWidget(rows, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus); // the keyboard stays on the buttons
    t->verticalHeader()->setDefaultSectionSize(18);
    return t;
}

void fitHeight(QTableWidget* t) {
    // Sizes the table so every row shows with no scrollbar: the header height, plus 18 pixels per
    // row, plus the frame on both sides. A 20-pixel header, 3 rows and a 1-pixel frame give 20 +
    // 54 + 2 = 76.
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + t->rowCount() * 18 + 2 * t->frameWidth());
}

} // namespace

TForm_LoadSowMet::TForm_LoadSowMet(const std::filesystem::path& programDir, const ImportPreview& preview,
                                   const std::filesystem::path& parameterFile,
                                   const std::filesystem::path& textFile, dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dir(programDir), m_parameterFile(parameterFile), m_textFile(textFile),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm_LoadSowMet"));
    setWindowTitle(QCoreApplication::translate("TForm_LoadSowMet", " Загрузка методики с диска"));
    setModal(true);
    resize(680, 760);
    // The preview's record; everything below only reads it.
    const MethodRecord& m = preview.method;
    auto* v = new QVBoxLayout(this);

    m_numberLabel = new QLabel(
        QCoreApplication::translate("TForm_LoadSowMet", "Методика будет записана в библиотеку под № %1")
            .arg(fromCp(preview.number)),
        this);
    m_numberLabel->setObjectName(QStringLiteral("Label_Number"));
    QFont bold = m_numberLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_numberLabel->setFont(bold);
    v->addWidget(m_numberLabel);

    auto* form = new QFormLayout;
    auto* name = new QLabel(fromCp(trimBoth(m.name)), this);
    name->setWordWrap(true);
    form->addRow(QCoreApplication::translate("TForm_LoadSowMet", "Название методики :"), name);
    form->addRow(QCoreApplication::translate("TForm_LoadSowMet", "Основной элемент :"),
                 new QLabel(elementCaption(m.mainSymbol), this));
    form->addRow(QCoreApplication::translate("TForm_LoadSowMet", "Файл параметров :"),
                 new QLabel(path(parameterFile), this));
    form->addRow(QCoreApplication::translate("TForm_LoadSowMet", "Файл текста :"),
                 new QLabel(path(textFile) + QCoreApplication::translate("TForm_LoadSowMet", "  (%1 байт)")
                                                 .arg(qulonglong(preview.textBytes)),
                            this));
    v->addLayout(form);

    m_warnings = new QLabel(this);
    m_warnings->setObjectName(QStringLiteral("Label_Warnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Notes first list the library numbers that already have this element and name, then the
    // preview's own warnings. Those warnings are already UTF-8, so they go through fromUtf8 rather
    // than fromCp.
    QStringList notes;
    if (!preview.sameElementAndName.empty()) {
        QStringList numbers;
        for (const std::string& n : preview.sameElementAndName)
            numbers << QCoreApplication::translate("TForm_LoadSowMet", "№ %1").arg(fromCp(n));
        notes << QCoreApplication::translate(
                     "TForm_LoadSowMet",
                     "В библиотеке уже есть методика этого элемента с тем же названием: ") +
                     numbers.join(QStringLiteral(", "));
    }
    for (const std::string& w : preview.warnings)
        notes << fromUtf8(w);
    m_warnings->setText(notes.isEmpty() ? QString()
                                        : QCoreApplication::translate("TForm_LoadSowMet", "Проверьте:\n") +
                                              notes.join(QLatin1Char('\n')));
    // With no notes the label is hidden, so it takes no room in the layout.
    m_warnings->setVisible(!notes.isEmpty());
    v->addWidget(m_warnings);

    // Main element and the accompanying ones the method names ("-" or blank: none).
    auto* rangesBox =
        new QGroupBox(QCoreApplication::translate("TForm_LoadSowMet", " Элементы и диапазоны "), this);
    auto* rl = new QVBoxLayout(rangesBox);
    // These are the slots that get a row. Slot 1 is the main element and is always shown. Slots
    // 2..5 map to extraSymbols[s - 2] and appear only when the blank-free symbol is neither empty
    // nor "-". Extras {"Cd", "-", " ", "Pb"} give {1, 2, 5}: three rows.
    std::vector<int> present{1};
    for (int s = 2; s <= 5; ++s) {
        const std::string symbol = removeBlanks(m.extraSymbols[std::size_t(s - 2)]);
        if (!symbol.empty() && symbol != "-") present.push_back(s);
    }
    m_elements = readOnlyTable(int(present.size()),
                               {QCoreApplication::translate("TForm_LoadSowMet", "Элемент"),
                                QCoreApplication::translate("TForm_LoadSowMet", "Dmin, В"),
                                QCoreApplication::translate("TForm_LoadSowMet", "Dmax, В"),
                                QCoreApplication::translate("TForm_LoadSowMet", "Рвос, В")},
                               rangesBox);
    m_elements->setObjectName(QStringLiteral("Table_Elements"));
    for (int row = 0; row < int(present.size()); ++row) {
        const int s = present[std::size_t(row)];
        // The slot number, not the row, picks both the symbol and the values from m.range(s, k),
        // so rows stay matched to their slots even when some slots are skipped.
        const std::string& symbol = s == 1 ? m.mainSymbol : m.extraSymbols[std::size_t(s - 2)];
        QString caption = elementCaption(symbol);
        if (s == 1) caption += QCoreApplication::translate("TForm_LoadSowMet", "  (основной)");
        m_elements->setItem(row, 0, new QTableWidgetItem(caption));
        // k = 0..2 fills Dmin, Dmax and Рвос in header order; the values lose their blanks and are
        // shown in the screen's number form.
        for (int k = 0; k < 3; ++k)
            m_elements->setItem(row, k + 1,
                                new QTableWidgetItem(ui::screenNumbersInText(
                                    common::cp1251ToUtf8(removeBlanks(m.range(s, k))))));
    }
    m_elements->setColumnWidth(0, 200);
    fitHeight(m_elements);
    rl->addWidget(m_elements);
    v->addWidget(rangesBox);

    auto* paramBox =
        new QGroupBox(QCoreApplication::translate("TForm_LoadSowMet", " Параметры измерения "), this);
    auto* pl = new QVBoxLayout(paramBox);
    // Parameter names and units come from the default grid, not from the files; only the value
    // column belongs to the imported method.
    const auto grid = MethodDevelopment::defaultGrid();
    m_parameters = readOnlyTable(kParameterTexts,
                                 {QCoreApplication::translate("TForm_LoadSowMet", "Параметр"),
                                  QCoreApplication::translate("TForm_LoadSowMet", "Наименование"),
                                  QCoreApplication::translate("TForm_LoadSowMet", "Ед. изм."),
                                  QCoreApplication::translate("TForm_LoadSowMet", "Значение")},
                                 paramBox);
    m_parameters->setObjectName(QStringLiteral("Table_Parameters"));
    // Grid row 0 and grid column 0 are not shown. Grid rows 1..kParameterTexts become table rows
    // 0.., grid columns 1..3 become table columns 0..2, and m.parameters[r - 1] fills the value
    // column.
    for (int r = 1; r <= kParameterTexts; ++r) {
        const auto& row = grid[std::size_t(r)];
        for (int c = 1; c <= 3; ++c)
            m_parameters->setItem(r - 1, c - 1, new QTableWidgetItem(fromCp(trimBoth(row[std::size_t(c)]))));
        m_parameters->setItem(r - 1, 3,
                              new QTableWidgetItem(ui::screenNumbersInText(
                                  common::cp1251ToUtf8(trimBoth(m.parameters[std::size_t(r - 1)])))));
    }
    m_parameters->setColumnWidth(0, 70);
    m_parameters->setColumnWidth(1, 290);
    m_parameters->setColumnWidth(2, 80);
    fitHeight(m_parameters);
    pl->addWidget(m_parameters);
    v->addWidget(paramBox);

    auto* textBox = new QGroupBox(QCoreApplication::translate("TForm_LoadSowMet", " Текст методики "), this);
    auto* tl = new QVBoxLayout(textBox);
    m_text = new QTextEdit(textBox);
    m_text->setObjectName(QStringLiteral("Text_Method"));
    m_text->setReadOnly(true);
    m_text->setMinimumHeight(120);
    const editor::TextFileLoad loaded = editor::loadTextFile(textFile, *m_text->document());
    // If the file could not be read, the error text replaces the method text in the view. If it
    // was read with problems, only the first problem is shown, in a label added before the view so
    // that it sits above it.
    if (!loaded.read)
        m_text->setPlainText(loaded.error);
    else if (!loaded.problems.empty())
        tl->addWidget(
            new QLabel(QCoreApplication::translate("TForm_LoadSowMet", "Текст прочитан не полностью: ") +
                           loaded.problems.front(),
                       textBox));
    // Puts the cursor at the start so the view opens at the top of the text.
    m_text->moveCursor(QTextCursor::Start);
    tl->addWidget(m_text);
    v->addWidget(textBox, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_load = buttons->addButton(QCoreApplication::translate("TForm_LoadSowMet", "Загрузить"),
                                QDialogButtonBox::AcceptRole);
    m_load->setToolTip(
        QCoreApplication::translate("TForm_LoadSowMet", "Записать методику в библиотеку под № %1")
            .arg(fromCp(preview.number)));
    m_load->setDefault(true);
    QPushButton* cancel = buttons->addButton(QCoreApplication::translate("TForm_LoadSowMet", "Отмена"),
                                             QDialogButtonBox::RejectRole);
    cancel->setToolTip(QCoreApplication::translate("TForm_LoadSowMet", "Не загружать методику"));
    v->addWidget(buttons);
    ui::connectGuarded(m_load, &QPushButton::clicked, this, m_dialogs, [this] { this->load(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_LoadSowMet::load() {
    std::string error;
    // ImportMethod does the writing into the library. On failure the window closes rejected,
    // m_loaded stays empty and LoadSowMet returns 0.
    const auto number = ImportMethod(m_dir, m_parameterFile, m_textFile, &error);
    if (!number) {
        m_dialogs.errorBox(error);
        reject();
        return;
    }
    m_loaded = *number;
    accept();
}

std::uint8_t LoadSowMet(const std::filesystem::path& programDir, const std::filesystem::path& parameterFile,
                        const std::filesystem::path& textFile, dialogs::Dialogs& dialogs, QWidget* parent,
                        std::string* number) {
    std::string error;
    // The preview is read before any window exists. If it fails, the error box is the only thing
    // the user sees and no window opens.
    const auto preview = previewImport(programDir, parameterFile, textFile, &error);
    if (!preview) {
        dialogs.errorBox(error);
        return 0;
    }
    TForm_LoadSowMet window(programDir, *preview, parameterFile, textFile, dialogs, parent);
    window.exec();
    // The result comes from loadedNumber, not from exec()'s return value. Only load() sets the
    // number, and only after ImportMethod succeeded, so cancelling or a failed import leave it
    // empty. `number` may be null.
    if (window.loadedNumber().empty()) return 0;
    if (number) *number = window.loadedNumber();
    return 1;
}

} // namespace ketra::methods
