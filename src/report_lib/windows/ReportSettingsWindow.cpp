/*
 * A dialog that edits the report's ReportSettings through m_editor, with the graphs page and the
 * general page built from the table kFrames plus the curve frames. Every widget registers a
 * refresher that copies its value from the editor. refresh() runs them all with m_refreshing set,
 * so the signals those programmatic changes fire do not write back. A user edit writes through a
 * setter and calls changed(), which enables the line or fill group and runs m_preview when one is
 * set. The colour and font dialogs are reached only through the chooseColour and chooseFont
 * members.
 */
#include "report_lib/windows/ReportSettingsWindow.h"

#include "report_lib/pages/PageCanvas.h"
#include "ui/QtGuarded.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace ketra::report {
namespace {

// Russian sources; the window shows them translated (shown(), kinds()).
constexpr const char* kKinds[] = {QT_TRANSLATE_NOOP("ReportSettingsWindow", "Фон"),
                                  QT_TRANSLATE_NOOP("ReportSettingsWindow", "Проба"),
                                  QT_TRANSLATE_NOOP("ReportSettingsWindow", "Добавка №1"),
                                  QT_TRANSLATE_NOOP("ReportSettingsWindow", "Добавка №2"),
                                  QT_TRANSLATE_NOOP("ReportSettingsWindow", "Добавка №3"),
                                  QT_TRANSLATE_NOOP("ReportSettingsWindow", "Добавка №4")};

// A null source gives an empty string, so frames without a hint or sample show no text.
QString shown(const char* source) {
    return source == nullptr ? QString() : QCoreApplication::translate("ReportSettingsWindow", source);
}

// Six kinds: combo index i stands for editor kind i + 1.
QStringList kinds() {
    QStringList out;
    for (const char* k : kKinds)
        out << shown(k);
    return out;
}

Colour fromQColor(const QColor& c) {
    return rgbColour(c.red(), c.green(), c.blue());
}

// A size of 0 or less becomes 1 point. A style flag is on only when its field is exactly 1.
QFont toQFont(const RFont& f) {
    QFont q(QString::fromStdString(f.face));
    q.setPointSize(f.size > 0 ? f.size : 1);
    q.setBold(f.bold == 1);
    q.setItalic(f.italic == 1);
    q.setUnderline(f.underline == 1);
    q.setStrikeOut(f.strikeout == 1);
    return q;
}

// A font with no point size (pointSize() ≤ 0) is stored as 8. QFont has no colour, so the caller's
// colour is kept.
RFont fromQFont(const QFont& q, Colour colour) {
    RFont f;
    f.face = q.family().toStdString();
    f.size = q.pointSize() > 0 ? q.pointSize() : 8;
    f.bold = q.bold() ? 1 : 0;
    f.italic = q.italic() ? 1 : 0;
    f.underline = q.underline() ? 1 : 0;
    f.strikeout = q.strikeOut() ? 1 : 0;
    f.colour = colour;
    return f;
}

void paintSwatch(QPushButton* b, Colour c) {
    // The colour goes in as "#rrggbb" through QColor::name().
    b->setStyleSheet(QStringLiteral("background-color: %1; min-width: 40px;").arg(toQColor(c).name()));
}

} // namespace

ReportSettingsWindow::ReportSettingsWindow(ReportSettings& settings, std::filesystem::path programDir,
                                           dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_editor(settings), m_programDir(std::move(programDir)), m_dialogs(dialogs) {
    setWindowTitle(
        QCoreApplication::translate("ReportSettingsWindow", "Настройка визуальных компонент отчета"));
    // A cancelled colour dialog gives an invalid QColor, returned as no value, so the caller
    // leaves the setting untouched.
    chooseColour = [this](Colour c) -> std::optional<Colour> {
        const QColor q = QColorDialog::getColor(toQColor(c), this);
        if (!q.isValid()) return std::nullopt;
        return fromQColor(q);
    };
    chooseFont = [this](const RFont& f) -> std::optional<RFont> {
        bool ok = false;
        const QFont q = QFontDialog::getFont(&ok, toQFont(f), this);
        if (!ok) return std::nullopt;
        return fromQFont(q, f.colour);
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    auto* pages = new QTabWidget(this);
    layout->addWidget(pages);
    pages->addTab(buildPage(kGraphsPage),
                  QCoreApplication::translate("ReportSettingsWindow", "Настройка графиков:"));
    pages->addTab(buildPage(kGeneralPage),
                  QCoreApplication::translate("ReportSettingsWindow", "Общие настройки:"));
    m_status = new QStatusBar(this);
    layout->addWidget(m_status);
    // open() comes before refresh() so the refreshers read the opened settings. refresh() needs
    // m_fillBox and both groups, which exist only once the graphs page is built.
    m_editor.open();
    refresh();
}

QToolBar* ReportSettingsWindow::buildToolBar() {
    // Captureless lambdas convert to plain function pointers, which lets the table be static. Help
    // has no hint, so it gets no tooltip or status tip.
    static const struct {
        const char* caption;
        const char* hint;
        void (*run)(ReportSettingsWindow&);
    } actions[] = {
        {QT_TRANSLATE_NOOP("ReportSettingsWindow", "Ok"),
         QT_TRANSLATE_NOOP("ReportSettingsWindow", "Выход из настройки отчета сохраняя изменения"),
         [](ReportSettingsWindow& w) { w.accept(); }},
        {QT_TRANSLATE_NOOP("ReportSettingsWindow", "Отмена"),
         QT_TRANSLATE_NOOP("ReportSettingsWindow", "Выход из настройки отчета не сохраняя изменения"),
         [](ReportSettingsWindow& w) { w.cancel(); }},
        {QT_TRANSLATE_NOOP("ReportSettingsWindow", "Запись"),
         QT_TRANSLATE_NOOP("ReportSettingsWindow", "Запись настроек в файл"),
         [](ReportSettingsWindow& w) { w.saveToFile(); }},
        {QT_TRANSLATE_NOOP("ReportSettingsWindow", "Загрузка"),
         QT_TRANSLATE_NOOP("ReportSettingsWindow", "Загрузка настроек из файла"),
         [](ReportSettingsWindow& w) { w.loadFromFile(); }},
        {QT_TRANSLATE_NOOP("ReportSettingsWindow", "Восстановление"),
         QT_TRANSLATE_NOOP("ReportSettingsWindow", "Восстановление первоначальных настроек"),
         [](ReportSettingsWindow& w) { w.restoreDefaults(); }},
        {QT_TRANSLATE_NOOP("ReportSettingsWindow", "Справка"), nullptr,
         [](ReportSettingsWindow& w) { w.m_dialogs.showHelp(w.m_programDir, dialogs::kHelpReport); }},
    };
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto& action : actions) {
        // Shown translated; the object name stays the Russian caption.
        QAction* a = bar->addAction(shown(action.caption));
        a->setObjectName(QString::fromUtf8(action.caption));
        if (action.hint != nullptr) {
            a->setToolTip(shown(action.hint));
            a->setStatusTip(shown(action.hint));
        }
        ui::connectGuarded(a, &QAction::triggered, this, m_dialogs, [this, run = action.run] { run(*this); });
    }
    return bar;
}

namespace {

// The frames of the two pages below the curve frames of the graphs page, top to bottom.
struct SettingsFrame {
    // One table drives both pages: Lines frames use width and colour, Font frames use fontHint,
    // sample and font, and PrintFactor uses none of the member pointers.
    enum Kind { Lines, Font, PrintFactor } kind;
    int page;
    const char* title;
    // Lines: width (1..100) and colour.
    const char* widthHint = nullptr;
    const char* colourHint = nullptr;
    // Pointers to members of ReportSettings; buildPage reads and writes them through
    // m_editor.settings().*width and the like.
    std::int32_t ReportSettings::*width = nullptr;
    Colour ReportSettings::*colour = nullptr;
    // Font: the button and a sample text in the font.
    const char* fontHint = nullptr;
    const char* sample = nullptr;
    RFont ReportSettings::*font = nullptr;
};

constexpr int kGraphs = 0;
constexpr int kGeneral = 1;
// Within a page, frames appear in table order, below the curve frames on the graphs page.
const SettingsFrame kFrames[] = {
    {SettingsFrame::Lines, kGraphs, QT_TRANSLATE_NOOP("ReportSettingsWindow", "Оси"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение толщины осей графика"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение цвета осей графика"), &ReportSettings::axisWidth,
     &ReportSettings::axisColour},
    {SettingsFrame::Lines, kGraphs, QT_TRANSLATE_NOOP("ReportSettingsWindow", "Масштабная сетка"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение толщины осей графика"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение цвета осей графика"), &ReportSettings::gridWidth,
     &ReportSettings::gridColour},
    {SettingsFrame::Font, kGraphs, QT_TRANSLATE_NOOP("ReportSettingsWindow", "Подписи под графиками"),
     nullptr, nullptr, nullptr, nullptr,
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение фонта подписей под графиками"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "По оси X - ..."), &ReportSettings::labelFont},
    {SettingsFrame::Font, kGraphs, QT_TRANSLATE_NOOP("ReportSettingsWindow", "Цифры на осях"), nullptr,
     nullptr, nullptr, nullptr,
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение фонта цифр на осях графиков"), "12345.67890",
     &ReportSettings::numbersFont},
    {SettingsFrame::Lines, kGeneral,
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Разделительные линии отделов"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение толщины линий разделяющих разделы отчета"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение цвета линий разделяющих разделы отчета"),
     &ReportSettings::separatorWidth, &ReportSettings::separatorColour},
    {SettingsFrame::Font, kGeneral, QT_TRANSLATE_NOOP("ReportSettingsWindow", "Название  разделов отчета"),
     nullptr, nullptr, nullptr, nullptr,
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "Изменение фонта названий разделов отчета"),
     QT_TRANSLATE_NOOP("ReportSettingsWindow", "1. Графики ..."), &ReportSettings::titleFont},
    {SettingsFrame::PrintFactor, kGeneral, QT_TRANSLATE_NOOP("ReportSettingsWindow", "Настройки для печати")},
};

} // namespace

// The graphs page starts with the curve frames, the general page ends with a stretch, and in
// between come the page's frames from kFrames.
QWidget* ReportSettingsWindow::buildPage(int page) {
    auto* widget = new QWidget;
    auto* v = new QVBoxLayout(widget);
    if (page == kGraphsPage) buildCurveFrames(v);
    for (const SettingsFrame& frame : kFrames) {
        if (frame.page != page) continue;
        auto* box = new QGroupBox(shown(frame.title));
        switch (frame.kind) {
        case SettingsFrame::Lines: {
            auto* f = new QFormLayout(box);
            const auto width = frame.width;
            const auto colour = frame.colour;
            f->addRow(QCoreApplication::translate("ReportSettingsWindow", "Толщина:"),
                      widthBox(
                          100, shown(frame.widthHint), [this, width] { return m_editor.settings().*width; },
                          [this, width](int w) { m_editor.settings().*width = w; }));
            f->addRow(QCoreApplication::translate("ReportSettingsWindow", "Цвет:"),
                      swatch(
                          shown(frame.colourHint), [this, colour] { return m_editor.settings().*colour; },
                          [this, colour](Colour c) { m_editor.settings().*colour = c; }));
            break;
        }
        case SettingsFrame::Font: {
            auto* h = new QHBoxLayout(box);
            auto* sample = new QLabel(shown(frame.sample));
            h->addWidget(fontButton(shown(frame.fontHint), sample, frame.font));
            h->addWidget(sample, 1);
            break;
        }
        case SettingsFrame::PrintFactor: {
            auto* f = new QFormLayout(box);
            QSpinBox* factor = widthBox(
                100, QString(), [this] { return static_cast<int>(m_editor.settings().printLineFactor); },
                [this](int v) { m_editor.settings().printLineFactor = static_cast<std::uint8_t>(v); });
            factor->setObjectName(QStringLiteral("printFactor"));
            f->addRow(QCoreApplication::translate("ReportSettingsWindow", "Толщина всех линий при печати"),
                      factor);
            break;
        }
        }
        v->addWidget(box);
    }
    if (page == kGeneralPage) v->addStretch(1);
    return widget;
}

void ReportSettingsWindow::buildCurveFrames(QVBoxLayout* to) {
    // The line of the chosen curve kind (while the curves are not filled).
    m_lineGroup = new QGroupBox(QCoreApplication::translate("ReportSettingsWindow", "Линии графиков"));
    auto* lines = new QFormLayout(m_lineGroup);
    auto* lineKind = new QComboBox;
    lineKind->addItems(kinds());
    lineKind->setObjectName(QStringLiteral("lineKind"));
    lines->addRow(QCoreApplication::translate("ReportSettingsWindow", "Кривая:"), lineKind);
    // Curve width and colour are indexed by the editor's 1-based kind, hence lineKind() − 1.
    // Widths here go up to 30, not 100.
    QSpinBox* width = widthBox(
        30, QCoreApplication::translate("ReportSettingsWindow", "Изменение толщины линии графика"),
        [this] { return m_editor.settings().curveWidth[m_editor.lineKind() - 1]; },
        [this](int w) { m_editor.setLineWidth(w); });
    width->setObjectName(QStringLiteral("lineWidth"));
    lines->addRow(QCoreApplication::translate("ReportSettingsWindow", "Толщина:"), width);
    lines->addRow(QCoreApplication::translate("ReportSettingsWindow", "Вид:"),
                  swatch(
                      QCoreApplication::translate("ReportSettingsWindow", "Изменение цвета линии графика"),
                      [this] { return m_editor.settings().curveColour[m_editor.lineKind() - 1]; },
                      [this](Colour c) { m_editor.setLineColour(c); }));
    // A new kind triggers refresh() so the width and swatch show that kind's values. The combo's
    // own refresher then sets the index it already has, and QComboBox emits no signal for an
    // unchanged index.
    ui::connectGuarded(lineKind, &QComboBox::currentIndexChanged, this, m_dialogs, [this](int i) {
        m_editor.setLineKind(i + 1);
        refresh();
    });
    m_refreshers.push_back([this, lineKind] { lineKind->setCurrentIndex(m_editor.lineKind() - 1); });
    to->addWidget(m_lineGroup);

    // The fill of the chosen curve kind, and whether the curves are filled.
    m_fillGroup = new QGroupBox(QCoreApplication::translate("ReportSettingsWindow", "Закраска графиков"));
    auto* fill = new QFormLayout(m_fillGroup);
    auto* fillKind = new QComboBox;
    fillKind->addItems(kinds());
    fill->addRow(QCoreApplication::translate("ReportSettingsWindow", "Кривая:"), fillKind);
    fill->addRow(QCoreApplication::translate("ReportSettingsWindow", "Цвет:"),
                 swatch(
                     QCoreApplication::translate("ReportSettingsWindow", "Изменение цвета закраски графика"),
                     [this] { return m_editor.settings().fillColour[m_editor.fillKind() - 1]; },
                     [this](Colour c) { m_editor.setFillColour(c); }));
    ui::connectGuarded(fillKind, &QComboBox::currentIndexChanged, this, m_dialogs, [this](int i) {
        m_editor.setFillKind(i + 1);
        refresh();
    });
    m_refreshers.push_back([this, fillKind] { fillKind->setCurrentIndex(m_editor.fillKind() - 1); });
    to->addWidget(m_fillGroup);
    m_fillBox = new QCheckBox(QCoreApplication::translate("ReportSettingsWindow", "Вкл./Откл."));
    m_fillBox->setToolTip(
        QCoreApplication::translate("ReportSettingsWindow", "Включить/Выключить закраску графиков"));
    m_fillBox->setStatusTip(m_fillBox->toolTip());
    m_fillBox->setObjectName(QStringLiteral("fillBox"));
    // refresh() calls setChecked, so the guard keeps that call from counting as an edit.
    ui::connectGuarded(m_fillBox, &QCheckBox::toggled, this, m_dialogs, [this](bool on) {
        if (m_refreshing) return;
        m_editor.setFillEnabled(on);
        changed();
    });
    to->addWidget(m_fillBox);
}

// Range 1..max. During refresh() setValue still fires valueChanged, but the handler returns at
// once.
QSpinBox* ReportSettingsWindow::widthBox(int max, const QString& hint, std::function<int()> get,
                                         std::function<void(int)> set) {
    auto* box = new QSpinBox;
    box->setRange(1, max);
    box->setToolTip(hint);
    box->setStatusTip(hint);
    ui::connectGuarded(box, &QSpinBox::valueChanged, this, m_dialogs, [this, set](int v) {
        if (m_refreshing) return;
        set(v);
        changed();
    });
    m_refreshers.push_back([box, get] { box->setValue(get()); });
    return box;
}

QPushButton* ReportSettingsWindow::swatch(const QString& hint, std::function<Colour()> get,
                                          std::function<void(Colour)> set) {
    auto* b = new QPushButton;
    b->setToolTip(hint);
    b->setStatusTip(hint);
    // A cancelled choice changes nothing. Otherwise only this button is repainted rather than
    // running a full refresh.
    ui::connectGuarded(b, &QPushButton::clicked, this, m_dialogs, [this, get, set, b] {
        const auto c = chooseColour(get());
        if (!c) return;
        set(*c);
        paintSwatch(b, *c);
        changed();
    });
    m_refreshers.push_back([b, get] { paintSwatch(b, get()); });
    return b;
}

QPushButton* ReportSettingsWindow::fontButton(const QString& hint, QLabel* sample,
                                              RFont ReportSettings::*font) {
    auto* b = new QPushButton(QCoreApplication::translate("ReportSettingsWindow", "Шрифт"));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    // The font goes straight into the settings, and refresh() redraws the sample label in the new
    // font and its colour.
    ui::connectGuarded(b, &QPushButton::clicked, this, m_dialogs, [this, font] {
        const auto f = chooseFont(m_editor.settings().*font);
        if (!f) return;
        m_editor.settings().*font = *f;
        refresh();
        changed();
    });
    // The sample's colour is set through the WindowText palette role, as a QFont carries none.
    m_refreshers.push_back([this, sample, font] {
        const RFont& f = m_editor.settings().*font;
        sample->setFont(toQFont(f));
        QPalette p = sample->palette();
        p.setColor(QPalette::WindowText, toQColor(f.colour));
        sample->setPalette(p);
    });
    return b;
}

void ReportSettingsWindow::refresh() {
    // The flag covers every refresher and the fill box. The groups are enabled from the fill
    // state, as changed() also does.
    m_refreshing = true;
    for (auto& r : m_refreshers)
        r();
    m_fillBox->setChecked(m_editor.fillEnabled());
    m_lineGroup->setEnabled(!m_editor.fillEnabled());
    m_fillGroup->setEnabled(m_editor.fillEnabled());
    m_refreshing = false;
}

void ReportSettingsWindow::changed() {
    m_lineGroup->setEnabled(!m_editor.fillEnabled());
    m_fillGroup->setEnabled(m_editor.fillEnabled());
    // m_preview may be unset, in which case edits only update the window.
    if (m_preview) m_preview();
}

void ReportSettingsWindow::saveToFile() {
    dialogs::FileChoice choice;
    choice.title =
        QCoreApplication::translate("ReportSettingsWindow", "Запись настроек в файл").toStdString();
    // Starts in <program>/base_pr/base with "*.cfr" files. The filter's '|'-separated pairs
    // alternate description and pattern.
    choice.start = m_programDir / "base_pr" / "base";
    choice.filter = QCoreApplication::translate("ReportSettingsWindow",
                                                "файлы настроек (*.cfr)|*.cfr|все файлы (*.*)|*.*")
                        .toStdString();
    choice.defaultSuffix = "cfr";
    const auto file = m_dialogs.chooseSaveFile(choice);
    if (!file) return;
    if (const auto error = m_editor.save(*file)) m_dialogs.errorBox(*error);
}

void ReportSettingsWindow::loadFromFile() {
    dialogs::FileChoice choice;
    choice.title =
        QCoreApplication::translate("ReportSettingsWindow", "Загрузка настроек из файла").toStdString();
    choice.start = m_programDir / "base_pr" / "base";
    choice.filter = QCoreApplication::translate("ReportSettingsWindow",
                                                "файлы настроек (*.cfr)|*.cfr|все файлы (*.*)|*.*")
                        .toStdString();
    const auto file = m_dialogs.chooseOpenFile(choice);
    if (!file) return;
    // refresh() and the preview run before the error box, whatever load returned.
    const auto error = m_editor.load(*file);
    refresh();
    changed();
    if (error) m_dialogs.errorBox(*error);
}

void ReportSettingsWindow::restoreDefaults() {
    m_editor.restore();
    refresh();
    changed();
}

void ReportSettingsWindow::cancel() {
    // Restores through m_editor, refreshes and previews the restored state, then closes with
    // reject(). Ok closes with accept() without touching m_editor.
    m_editor.restore();
    refresh();
    changed();
    reject();
}

bool ReportSettingsWindow::event(QEvent* e) {
    // Status tips from the toolbar and widgets go to the dialog's own status bar. Returning true
    // stops the event here.
    if (e->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}

} // namespace ketra::report
