/*
 * Builds the dock that shows and fills the simulator's training cell, and keeps it in step with
 * the measurement kind. The constructor lays out three groups: sample, standard and background
 * electrolyte. It also adds an error line and a contents panel, and wires each group's button to
 * electrolyteOnly, addSample or addStandard. Each of those actions calls handFilled first, which
 * unticks the follow box. After that, prepareForKind returns at once and leaves the user's cell
 * alone. Every action and prepareForKind return early while no cell is set. Every change ends in
 * refresh, which rewrites the contents panel from the cell's volume and concentrations.
 */
#include "simulator/windows/TrainingCellDock.h"

#include "simulator/AnalyserSimulator.h"
#include "simulator/TrainingCell.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"
#include "ui/ScreenNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace ketra::simulator {
namespace {

// Sets range and decimals before the value, so the start value is clamped to 0..max and rounded to
// the given decimals. For example, spin(sample, 100, 0, 3) starts at 0 with a ceiling of 100 and
// three decimals.
QDoubleSpinBox* spin(QWidget* parent, double max, double value, int decimals) {
    auto* s = new ui::ScreenNumberBox(parent);
    s->setRange(0, max);
    s->setDecimals(decimals);
    s->setValue(value);
    return s;
}

// A composition as the field shows it: "Zn=0,05; Cd=0,002" with the screen's separator.
QString compositionText(const std::vector<std::pair<const char*, double>>& items) {
    // Each pair becomes symbol, '=' and the value at four significant digits in the screen's
    // notation, and the pairs are joined by "; ". An empty list gives an empty string.
    QStringList parts;
    for (const auto& [symbol, value] : items)
        parts << QString::fromLatin1(symbol) + QLatin1Char('=') + ui::screenSignificant(value, 4);
    return parts.join(QStringLiteral("; "));
}

// The example in the message is built with the same formatter as the field, so it shows the same
// decimal separator the user types.
QString compositionProblem() {
    return QCoreApplication::translate("TrainingCellDock", "Состав пробы не понят: ожидается %1")
        .arg(compositionText({{"Zn", 0.05}, {"Cd", 0.002}}));
}

} // namespace

// The follow box starts ticked and no cell is attached, so the final refresh shows "нет имитатора"
// until setCell is called.
TrainingCellDock::TrainingCellDock(dialogs::Dialogs& dialogs, QWidget* parent)
    : QDockWidget(QCoreApplication::translate("TrainingCellDock", "Учебная ячейка"), parent),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("trainingCell"));
    auto* body = new QWidget(this);
    auto* v = new QVBoxLayout(body);
    auto* note = new QLabel(
        QCoreApplication::translate(
            "TrainingCellDock", "Порт соединен с имитатором анализатора: раствор в ячейке задается здесь."),
        body);
    note->setWordWrap(true);
    v->addWidget(note);
    m_follow = new QCheckBox(
        QCoreApplication::translate("TrainingCellDock", "Готовить ячейку по виду измерения"), body);
    m_follow->setObjectName(QStringLiteral("follow"));
    m_follow->setChecked(true);
    v->addWidget(m_follow);

    auto* sample = new QGroupBox(QCoreApplication::translate("TrainingCellDock", "Проба"), body);
    auto* sf = new QFormLayout(sample);
    // A narrow panel puts a long label above its field: the main window must fit a 1280-pixel screen.
    sf->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // The field starts with four elements and the tool tip shows two. Both are built with
    // compositionText, so their format matches what the parser is given.
    m_sample =
        new QLineEdit(compositionText({{"Zn", 0.05}, {"Cd", 0.002}, {"Pb", 0.01}, {"Cu", 0.02}}), sample);
    m_sample->setObjectName(QStringLiteral("sample"));
    // The default composition reads whole, with the room a line edit keeps around its text.
    m_sample->setMinimumWidth(m_sample->fontMetrics().horizontalAdvance(m_sample->text()) + 16);
    m_sample->setToolTip(
        QCoreApplication::translate("TrainingCellDock", "Концентрации элементов в пробе, мг/дм³: %1")
            .arg(compositionText({{"Zn", 0.05}, {"Cd", 0.002}})));
    // The composition takes the whole row under its label: beside it, it was cut.
    sf->addRow(new QLabel(QCoreApplication::translate("TrainingCellDock", "Состав, мг/дм³:"), sample));
    sf->addRow(m_sample);
    // The sample volume starts at 0 cm³. Adding a sample without entering a volume passes 0 to the
    // cell.
    m_sampleVolume = spin(sample, 100, 0, 3);
    sf->addRow(QCoreApplication::translate("TrainingCellDock", "Объем, см³:"), m_sampleVolume);
    auto* addSampleButton =
        new QPushButton(QCoreApplication::translate("TrainingCellDock", "Добавить пробу"), sample);
    sf->addRow(addSampleButton);
    v->addWidget(sample);

    auto* standard =
        new QGroupBox(QCoreApplication::translate("TrainingCellDock", "Стандарт (добавка)"), body);
    auto* tf = new QFormLayout(standard);
    // A narrow panel puts a long label above its field: the main window must fit a 1280-pixel screen.
    tf->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_element = new QComboBox(standard);
    // The element choices come from elementLines(). If that list is empty, the combo stays empty
    // and addStandard refuses with false.
    for (const ElementLine& l : elementLines())
        m_element->addItem(QString::fromLatin1(l.symbol));
    tf->addRow(QCoreApplication::translate("TrainingCellDock", "Элемент:"), m_element);
    // The standard's defaults are 1 mg/dm³ at four decimals, up to 10000, and 0.02 cm³ at three
    // decimals, up to 100.
    m_standardConcentration = spin(standard, 10000, 1.0, 4);
    tf->addRow(QCoreApplication::translate("TrainingCellDock", "Концентрация, мг/дм³:"),
               m_standardConcentration);
    m_standardVolume = spin(standard, 100, 0.02, 3);
    tf->addRow(QCoreApplication::translate("TrainingCellDock", "Объем, см³:"), m_standardVolume);
    auto* addStandardButton =
        new QPushButton(QCoreApplication::translate("TrainingCellDock", "Добавить стандарт"), standard);
    tf->addRow(addStandardButton);
    v->addWidget(standard);

    auto* cellBox =
        new QGroupBox(QCoreApplication::translate("TrainingCellDock", "Фоновый электролит"), body);
    auto* cf = new QFormLayout(cellBox);
    // A narrow panel puts a long label above its field: the main window must fit a 1280-pixel screen.
    cf->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // The electrolyte volume defaults to 10 cm³ with two decimals.
    m_electrolyte = spin(cellBox, 100, 10, 2);
    cf->addRow(QCoreApplication::translate("TrainingCellDock", "Объем, см³:"), m_electrolyte);
    auto* electrolyte =
        new QPushButton(QCoreApplication::translate("TrainingCellDock", "Залить только электролит"), cellBox);
    cf->addRow(electrolyte);
    v->addWidget(cellBox);

    // The error line stays empty until a composition fails to parse, and a later successful parse
    // clears it.
    m_error = new QLabel(body);
    m_error->setStyleSheet(QStringLiteral("QLabel { color: darkred; }"));
    m_error->setWordWrap(true);
    v->addWidget(m_error);
    v->addWidget(new QLabel(QCoreApplication::translate("TrainingCellDock", "В ячейке сейчас:"), body));
    m_contents = new QLabel(body);
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setWordWrap(true);
    m_contents->setFrameShape(QFrame::Panel);
    m_contents->setFrameShadow(QFrame::Sunken);
    v->addWidget(m_contents);
    v->addStretch();
    setWidget(body);

    // The buttons call the same public methods that other code can call directly, so both paths
    // behave alike.
    ui::connectGuarded(addSampleButton, &QPushButton::clicked, this, m_dialogs, [this] { addSample(); });
    ui::connectGuarded(addStandardButton, &QPushButton::clicked, this, m_dialogs, [this] { addStandard(); });
    ui::connectGuarded(electrolyte, &QPushButton::clicked, this, m_dialogs, [this] { electrolyteOnly(); });
    refresh();
}

// A null pointer is allowed: refresh then shows "нет имитатора" and every action does nothing.
void TrainingCellDock::setCell(serial::TrainingCell* cell) {
    m_cell = cell;
    refresh();
}

bool TrainingCellDock::followsKind() const {
    return m_follow->isChecked();
}
void TrainingCellDock::setFollowsKind(bool on) {
    m_follow->setChecked(on);
}
QString TrainingCellDock::contentsText() const {
    return m_contents->text();
}

// Unticking the box is the whole record of a hand fill: from then on prepareForKind leaves the
// cell as the user made it.
void TrainingCellDock::handFilled() {
    m_follow->setChecked(false);
}

// On a composition that does not parse, it still prepares the cell for the kind, but with no
// sample elements, and shows the error.
void TrainingCellDock::prepareForKind(int kind, const protocol::ProtocolRecord& record) {
    if (m_cell == nullptr || !followsKind()) return;
    std::map<std::string, double> inSample;
    // Only spaces are removed before parsing, so "Zn = 0,05" is read as "Zn=0,05".
    if (!parseConcentrations(m_sample->text().remove(QLatin1Char(' ')).toStdString(), inSample)) {
        m_error->setText(compositionProblem());
        inSample.clear();
    } else {
        m_error->clear();
    }
    // The protocol's sample factor: the cell holds what processing will report divided by it.
    const double factor = sampleFactor(record);
    std::map<std::string, double> inCell;
    for (const auto& [symbol, c] : inSample)
        inCell[symbol] = c / factor;
    setCellForKind(*m_cell, record, inCell, kind);
    refresh();
}

void TrainingCellDock::electrolyteOnly() {
    if (m_cell == nullptr) return;
    handFilled();
    m_cell->setElectrolyte(m_electrolyte->value());
    refresh();
}

// On a failed parse it returns before handFilled, so neither the cell nor the follow box changes.
bool TrainingCellDock::addSample() {
    if (m_cell == nullptr) return false;
    std::map<std::string, double> c;
    if (!parseConcentrations(m_sample->text().remove(QLatin1Char(' ')).toStdString(), c)) {
        m_error->setText(compositionProblem());
        return false;
    }
    m_error->clear();
    handFilled();
    m_cell->addSample(c, m_sampleVolume->value());
    refresh();
    return true;
}

bool TrainingCellDock::addStandard() {
    // The concentration and volume are taken as the spin boxes hold them, already limited to their
    // ranges.
    if (m_cell == nullptr || m_element->currentText().isEmpty()) return false;
    handFilled();
    m_cell->addStandard(m_element->currentText().toStdString(), m_standardConcentration->value(),
                        m_standardVolume->value());
    refresh();
    return true;
}

void TrainingCellDock::refresh() {
    if (m_cell == nullptr) {
        m_contents->setText(QCoreApplication::translate("TrainingCellDock", "нет имитатора"));
        return;
    }
    // Numbers as the protocol's windows show them: the screen's separator and no exponent.
    QString text = QCoreApplication::translate("TrainingCellDock", "Объем: %1 см³")
                       .arg(ui::screenSignificant(m_cell->volume(), 6));
    const auto c = m_cell->concentrations();
    // With no element in the cell, the panel reads, for example, "Объем: 10 см³" followed by
    // "только электролит" on the next line.
    if (c.empty()) text += QCoreApplication::translate("TrainingCellDock", "\nтолько электролит");
    for (const auto& [symbol, value] : c)
        text += QCoreApplication::translate("TrainingCellDock", "\n%1: %2 мг/дм³")
                    .arg(QString::fromStdString(symbol), ui::screenSignificant(value, 4));
    m_contents->setText(text);
}

} // namespace ketra::simulator
