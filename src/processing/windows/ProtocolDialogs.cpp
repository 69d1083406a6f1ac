/*
 * Implements the three dialogs the processing window opens on a protocol record, and the
 * QtProtocolDialogs entry points that run them modally. The kind dialog only reads the record and
 * hands back a ProcessingChoice. The smoothing and range dialogs hold a reference to the caller's
 * record and change it only in accept, once smoothingProblem or applyRanges reports no problem;
 * they mark it kStatusAccepted, the range dialog only when a range changed. Every dialog shows its
 * problem in a red label that stays hidden while the text is empty. Slots connected through
 * connectGuarded report whatever they throw into that same label.
 */
#include "processing/windows/ProtocolDialogs.h"

#include "common/CodePage.h"
#include "protocol/ProtocolParameters.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"
#include "ui/ScreenNumbers.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ketra::processing {

namespace {

using ui::qs;

// These use the same source strings and translation context as the element switch, so one
// translation serves both.
const char* const kElementLabels[protocol::kElements] = {
    QT_TRANSLATE_NOOP("ProcessingPanel", "Оэ"), QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ1"),
    QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ2"), QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ3"),
    QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ4")};

// Gives the element's label (e is 1-based), " - " and its symbol, then the name in parentheses
// only when it is not blank. Symbol and name are stored in code page 1251, so they are converted
// and trimmed first.
QString elementCaption(const protocol::ProtocolRecord& r, int e) {
    QString symbol = qs(common::cp1251ToUtf8(r.elementSymbol(e).str())).trimmed();
    QString name = qs(common::cp1251ToUtf8(r.elementLabel(e).str())).trimmed();
    QString text = QCoreApplication::translate("ProcessingPanel", kElementLabels[e - 1]) +
                   QStringLiteral(" - ") + symbol;
    if (!name.isEmpty()) text += QStringLiteral(" (") + name + QLatin1Char(')');
    return text;
}

// An empty reason hides the label, so passing "" clears a previous problem.
void setProblem(QLabel* label, const std::string& why) {
    label->setText(qs(why));
    label->setVisible(!why.empty());
}

// What a slot of the dialog throws is shown where its other problems are.
common::ErrorReport shownIn(QLabel* label) {
    return [label](const std::string& text) { setProblem(label, text); };
}

// The label stays hidden until setProblem gives it text; its object name lets it be found by name.
QLabel* problemLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("problem"));
    l->setStyleSheet(QStringLiteral("color: #b00000"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

} // namespace

// ---- Vid_Obrabotki ---------------------------------------------------------------------------

ProcessingKindDialog::ProcessingKindDialog(const std::string& protocolPath,
                                           const protocol::ProtocolRecord& record, QWidget* parent)
    : QDialog(parent), m_record(record), m_problem(problemLabel(this)) {
    setWindowTitle(QCoreApplication::translate("ProcessingKindDialog", "Вид обработки"));
    auto* v = new QVBoxLayout(this);
    // A long path is shortened in its middle (the whole path in the tip), so the dialog never grows
    // wider than the screen and its name stays readable.
    auto* file = new QLabel(this);
    const QString path = qs(protocolPath);
    // The width limit is 60 average character widths of the label's font, about 420 px at 7 px per
    // character.
    file->setText(QCoreApplication::translate("ProcessingKindDialog", "Файл: %1")
                      .arg(file->fontMetrics().elidedText(path, Qt::ElideMiddle,
                                                          60 * file->fontMetrics().averageCharWidth())));
    file->setToolTip(path);
    v->addWidget(file);
    auto* kinds = new QGroupBox(QCoreApplication::translate("ProcessingKindDialog", "Вид обработки"), this);
    auto* kv = new QVBoxLayout(kinds);
    auto* group = new QButtonGroup(this);
    const char* const texts[3] = {
        QT_TRANSLATE_NOOP("ProcessingKindDialog", "Одноэлементная обработка файла"),
        QT_TRANSLATE_NOOP("ProcessingKindDialog", "Выборочная обработка файла"),
        QT_TRANSLATE_NOOP("ProcessingKindDialog", "Полная обработка элементов файла")};
    // Button ids 1..3 are the processing kinds; setKind and choice both index m_kinds by kind - 1.
    for (int k = 1; k <= 3; ++k) {
        auto* b = new QRadioButton(QCoreApplication::translate("ProcessingKindDialog", texts[k - 1]), kinds);
        group->addButton(b, k);
        kv->addWidget(b);
        m_kinds[k - 1] = b;
    }
    v->addWidget(kinds);
    auto* els = new QGroupBox(QCoreApplication::translate("ProcessingKindDialog", "Элементы"), this);
    auto* ev = new QVBoxLayout(els);
    for (int e = 1; e <= protocol::kElements; ++e) {
        auto* c = new QCheckBox(elementCaption(record, e), els);
        // Boxes of elements not in use in the record stay disabled, so the user cannot tick them.
        c->setEnabled(elementInUse(record, e));
        ev->addWidget(c);
        m_elements[e - 1] = c;
        ui::connectGuarded(c, &QCheckBox::toggled, this, shownIn(m_problem), [this, e](bool on) {
            // The slot is ignored while setKind rewrites the boxes itself.
            if (m_updating) return;
            // One-element processing keeps only the element just ticked.
            if (on && m_kinds[0]->isChecked())
                for (int o = 1; o <= protocol::kElements; ++o)
                    if (o != e) m_elements[o - 1]->setChecked(false);
            // Unticking the other boxes re-enters this slot with on false, calling update each
            // time; the last call sees the final state.
            update();
        });
    }
    v->addWidget(els);
    v->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("ProcessingKindDialog", "Отмена"),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // The defaults are ticked before the kind group is connected. The setKind call at the end then
    // normalizes them for the default kind and sets the OK button.
    const ProcessingChoice c = defaultChoice(record);
    for (int e = 1; e <= protocol::kElements; ++e)
        m_elements[e - 1]->setChecked(c.selected[e - 1]);
    ui::connectGuarded(group, &QButtonGroup::idClicked, this, shownIn(m_problem),
                       [this](int k) { setKind(k); });
    setKind(c.kind);
}

void ProcessingKindDialog::setKind(int kind) {
    // An out-of-range kind is clamped, so 0 selects one-element and 7 selects full processing. The
    // radio is checked first because choice() reads the kind from the radios.
    m_kinds[std::clamp(kind, 1, 3) - 1]->setChecked(true);
    m_updating = true;
    // normalizedChoice decides which ticks the kind allows; writing them under m_updating keeps
    // the per-box slot from trimming them again.
    const ProcessingChoice c = normalizedChoice(m_record, choice());
    for (int e = 1; e <= protocol::kElements; ++e) {
        m_elements[e - 1]->setChecked(c.selected[e - 1]);
        // Full processing (kind 3) disables every box, so its element set is the one
        // normalizedChoice returned.
        m_elements[e - 1]->setEnabled(elementInUse(m_record, e) && c.kind != 3);
    }
    m_updating = false;
    update();
}

ProcessingChoice ProcessingKindDialog::choice() const {
    ProcessingChoice c;
    // The group is exclusive, so at most one radio is checked; with none checked, c.kind keeps its
    // default.
    for (int k = 1; k <= 3; ++k)
        if (m_kinds[k - 1]->isChecked()) c.kind = k;
    for (int e = 1; e <= protocol::kElements; ++e)
        c.selected[e - 1] = m_elements[e - 1]->isChecked();
    return c;
}

void ProcessingKindDialog::update() {
    const std::string why = choiceProblem(m_record, choice());
    setProblem(m_problem, why);
    // OK is enabled only while choiceProblem finds nothing.
    m_ok->setEnabled(why.empty());
}

// ---- Sglagivanie -----------------------------------------------------------------------------

SmoothingDialog::SmoothingDialog(const std::string& fileName, protocol::ProtocolRecord& record,
                                 QWidget* parent)
    : QDialog(parent), m_record(record), m_method(new QComboBox(this)), m_window(new QSpinBox(this)),
      m_order(new QSpinBox(this)), m_previewKind(new QComboBox(this)), m_chart(new QCustomPlot(this)),
      m_problem(problemLabel(this)) {
    setWindowTitle(QCoreApplication::translate("SmoothingDialog", "Сглаживание В/А - %1").arg(qs(fileName)));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_method->addItem(QCoreApplication::translate("SmoothingDialog", "Скользящее среднее"),
                      int(SmoothingMethod::MovingAverage));
    m_method->addItem(QCoreApplication::translate("SmoothingDialog", "Савицкого-Голея"),
                      int(SmoothingMethod::SavitzkyGolay));
    form->addRow(QCoreApplication::translate("SmoothingDialog", "Метод сглаживания:"), m_method);
    m_window->setRange(kSmoothingWindowMin, kSmoothingWindowMax);
    // Arrow steps of 2 from the default 5 give 7, 9 and so on.
    m_window->setSingleStep(2);
    m_window->setValue(5);
    m_window->setSuffix(QCoreApplication::translate("SmoothingDialog", " точек"));
    form->addRow(QCoreApplication::translate("SmoothingDialog", "Ширина окна:"), m_window);
    m_order->setRange(0, kSmoothingOrderMax);
    m_order->setValue(2);
    form->addRow(QCoreApplication::translate("SmoothingDialog", "Порядок полинома:"), m_order);
    v->addLayout(form);
    auto* kinds = new QGroupBox(QCoreApplication::translate("SmoothingDialog", "Сглаживаемые кривые"), this);
    auto* kg = new QGridLayout(kinds);
    // Curve kinds fill two rows of three, so kind 4 sits at row 1, column 0. Kinds beyond
    // curveCount are disabled, unchecked and left out of the preview combo, whose items carry the
    // kind number as data.
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        const QString name =
            QString::fromStdString(protocol::shownCurveKindName(k));
        auto* c = new QCheckBox(name, kinds);
        const bool present = k <= record.curveCount;
        c->setEnabled(present);
        c->setChecked(present);
        kg->addWidget(c, (k - 1) / 3, (k - 1) % 3);
        m_kinds[k - 1] = c;
        if (present) m_previewKind->addItem(name, k);
    }
    v->addWidget(kinds);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QCoreApplication::translate("SmoothingDialog", "Просмотр кривой:"), this));
    row->addWidget(m_previewKind, 1);
    auto* show = new QPushButton(QCoreApplication::translate("SmoothingDialog", "Просмотр"), this);
    show->setObjectName(QStringLiteral("preview"));
    row->addWidget(show);
    v->addLayout(row);
    m_chart->setMinimumSize(520, 300);
    ui::useScreenNumbers(m_chart);
    m_chart->xAxis->setLabel(QCoreApplication::translate("SmoothingDialog", "Развертка [мв]"));
    m_chart->yAxis->setLabel(QCoreApplication::translate("SmoothingDialog", "Амплитуда тока"));
    m_chart->legend->setVisible(true);
    m_chart->addGraph()->setName(QCoreApplication::translate("SmoothingDialog", "Исходная кривая"));
    m_chart->graph(0)->setPen(QPen(QColor(150, 150, 150), 1));
    m_chart->addGraph()->setName(QCoreApplication::translate("SmoothingDialog", "Сглаженная кривая"));
    m_chart->graph(1)->setPen(QPen(QColor(200, 0, 0), 2));
    v->addWidget(m_chart, 1);
    v->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QCoreApplication::translate("SmoothingDialog", "Сгладить"),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("SmoothingDialog", "Отмена"),
                       QDialogButtonBox::RejectRole);
    ui::connectGuarded(buttons, &QDialogButtonBox::accepted, this, shownIn(m_problem), [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // The polynomial-order box is active only for Savitzky-Golay; changing the method does not
    // redraw the preview.
    auto sync = [this] {
        m_order->setEnabled(m_method->currentData().toInt() == int(SmoothingMethod::SavitzkyGolay));
    };
    ui::connectGuarded(m_method, &QComboBox::currentIndexChanged, this, shownIn(m_problem), sync);
    ui::connectGuarded(show, &QPushButton::clicked, this, shownIn(m_problem), [this] { preview(); });
    ui::connectGuarded(m_previewKind, &QComboBox::currentIndexChanged, this, shownIn(m_problem),
                       [this] { preview(); });
    // Both run once so the dialog opens consistent, with the first present curve already drawn.
    sync();
    preview();
}

SmoothingOptions SmoothingDialog::options() const {
    SmoothingOptions o;
    o.method = static_cast<SmoothingMethod>(m_method->currentData().toInt());
    o.window = m_window->value();
    o.order = m_order->value();
    for (int k = 1; k <= protocol::kCurveKinds; ++k)
        o.kinds[k - 1] = m_kinds[k - 1]->isChecked() && m_kinds[k - 1]->isEnabled();
    return o;
}

void SmoothingDialog::setOptions(const SmoothingOptions& o) {
    // Index 1 is Savitzky-Golay, following the order of the addItem calls in the constructor.
    m_method->setCurrentIndex(o.method == SmoothingMethod::SavitzkyGolay ? 1 : 0);
    m_window->setValue(o.window);
    m_order->setValue(o.order);
    for (int k = 1; k <= protocol::kCurveKinds; ++k)
        m_kinds[k - 1]->setChecked(o.kinds[k - 1]);
}

QString SmoothingDialog::problemText() const {
    // Returns an empty string while no problem is shown.
    return m_problem->isHidden() ? QString() : m_problem->text();
}

bool SmoothingDialog::preview() {
    const SmoothingOptions o = options();
    // With no curve present the combo is empty, currentData is invalid and toInt gives 0, so the
    // chart is only cleared.
    const int kind = m_previewKind->currentData().toInt();
    // The curve previewed counts as chosen: the preview may show a curve that is not ticked.
    SmoothingOptions shown = o;
    if (kind >= 1) shown.kinds[kind - 1] = true;
    const std::string why = smoothingProblem(shown);
    setProblem(m_problem, why);
    // Both graphs are cleared first, so a rejected set of options leaves no smoothed curve from an
    // earlier preview.
    m_chart->graph(0)->data()->clear();
    m_chart->graph(1)->data()->clear();
    if (kind >= 1) {
        const PointSpan s = recordedPoints(m_record, kind);
        const auto smooth =
            why.empty() ? smoothedCurrents(m_record, kind, o) : m_record.curves[kind - 1].current;
        // s.first == 0 means no recorded points, and then the loop does nothing. Point numbers are
        // 1-based, so point i is smooth[i - 1]; potentials are in volts and drawn in millivolts,
        // e.g. 0.25 V at x = 250.
        for (int i = s.first; s.first != 0 && i <= s.last; ++i) {
            const double x = m_record.potential(kind, i) * 1000.0;
            m_chart->graph(0)->addData(x, m_record.current(kind, i));
            if (why.empty()) m_chart->graph(1)->addData(x, smooth[static_cast<std::size_t>(i - 1)]);
        }
        m_chart->rescaleAxes();
    }
    m_chart->replot();
    // Returns whether the options passed the check.
    return why.empty();
}

void SmoothingDialog::accept() {
    const SmoothingOptions o = options();
    // Checked again without the previewed curve forced on, so the ticks as they stand must pass.
    const std::string why = smoothingProblem(o);
    setProblem(m_problem, why);
    if (!why.empty()) {
        // On a problem the dialog stays open with the reason shown.
        QApplication::beep();
        return;
    }
    // m_record is the caller's record, so smoothing writes straight into it.
    applySmoothing(m_record, o);
    m_record.status = protocol::kStatusAccepted;
    QDialog::accept();
}

// ---- VDiap -----------------------------------------------------------------------------------

ElementRangesDialog::ElementRangesDialog(const std::string& fileName, protocol::ProtocolRecord& record,
                                         QWidget* parent)
    : QDialog(parent), m_record(record), m_problem(problemLabel(this)) {
    setWindowTitle(
        QCoreApplication::translate("ElementRangesDialog", "Диапазоны элементов - %1").arg(qs(fileName)));
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    const char* const heads[4] = {QT_TRANSLATE_NOOP("ElementRangesDialog", "Элемент"),
                                  QT_TRANSLATE_NOOP("ElementRangesDialog", "Dmin, В"),
                                  QT_TRANSLATE_NOOP("ElementRangesDialog", "Dmax, В"),
                                  QT_TRANSLATE_NOOP("ElementRangesDialog", "Репер, В")};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QCoreApplication::translate("ElementRangesDialog", heads[c]), this), 0, c);
    for (int e = 1; e <= protocol::kElements; ++e) {
        grid->addWidget(new QLabel(elementCaption(record, e), this), e, 0);
        const ElementRange g = elementRange(record, e);
        const double values[3] = {g.dmin, g.dmax, g.reference};
        for (int c = 0; c < 3; ++c) {
            // Each box takes -5 to 5 V with 3 decimals and a 5 mV step. Row e holds element e;
            // columns 1 to 3 hold Dmin, Dmax and the reference.
            auto* b = new ui::ScreenNumberBox(this);
            b->setDecimals(3);
            b->setRange(-5.0, 5.0);
            b->setSingleStep(0.005);
            b->setValue(values[c]);
            b->setEnabled(elementInUse(record, e));
            grid->addWidget(b, e, c + 1);
            m_boxes[e - 1][c] = b;
        }
    }
    v->addLayout(grid);
    // The sweep range is shown only when sweepExtent yields one.
    if (const auto s = sweepExtent(record))
        v->addWidget(new QLabel(QCoreApplication::translate("ElementRangesDialog", "Развертка: от %1 до %2 В")
                                    .arg(ui::screenFixed(s->low, 3), ui::screenFixed(s->high, 3)),
                                this));
    v->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("ElementRangesDialog", "Отмена"),
                       QDialogButtonBox::RejectRole);
    ui::connectGuarded(buttons, &QDialogButtonBox::accepted, this, shownIn(m_problem), [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
}

void ElementRangesDialog::setRange(int e, const ElementRange& g) {
    // e is 1-based, as in the grid rows.
    m_boxes[e - 1][0]->setValue(g.dmin);
    m_boxes[e - 1][1]->setValue(g.dmax);
    m_boxes[e - 1][2]->setValue(g.reference);
}

QString ElementRangesDialog::problemText() const {
    return m_problem->isHidden() ? QString() : m_problem->text();
}

void ElementRangesDialog::accept() {
    std::array<ElementRange, protocol::kElements> ranges{};
    for (int e = 1; e <= protocol::kElements; ++e)
        ranges[e - 1] = {m_boxes[e - 1][0]->value(), m_boxes[e - 1][1]->value(), m_boxes[e - 1][2]->value()};
    // applyRanges works on a copy, so a rejected set leaves m_record untouched.
    protocol::ProtocolRecord changed = m_record;
    const std::string why = applyRanges(changed, ranges);
    setProblem(m_problem, why);
    if (!why.empty()) {
        QApplication::beep();
        return;
    }
    // The record is marked accepted only when a range really changed; pressing OK on unchanged
    // values keeps its status.
    const bool differs = changed.elementRanges != m_record.elementRanges;
    m_record = changed;
    if (differs) m_record.status = protocol::kStatusAccepted;
    QDialog::accept();
}

// ---- QtProtocolDialogs ------------------------------------------------------------------------

bool QtProtocolDialogs::Vid_Obrabotki(const std::string& protocolPath, const protocol::ProtocolRecord& record,
                                      ProcessingChoice& choice) {
    ProcessingKindDialog d(protocolPath, record, m_parent);
    // On cancel, choice is left as it was and false is returned.
    if (d.exec() != QDialog::Accepted) return false;
    choice = d.choice();
    return true;
}

void QtProtocolDialogs::Sglagivanie(const std::string& fileName, protocol::ProtocolRecord& record) {
    SmoothingDialog d(fileName, record, m_parent);
    // The result of exec is not needed, because the dialog changes record only in its accept; the
    // same holds for VDiap.
    d.exec();
}

void QtProtocolDialogs::VDiap(const std::string& fileName, protocol::ProtocolRecord& record) {
    ElementRangesDialog d(fileName, record, m_parent);
    d.exec();
}

} // namespace ketra::processing
