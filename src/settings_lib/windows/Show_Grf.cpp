/*
 * Builds the settings result window: an ExamplePreview chart that reads a program directory's
 * example protocol, topped by a bar of tool buttons that pan, zoom, rescale, switch between 3D and
 * plane, and toggle between the analysis and measurement colourings of the edited GraphDesign. The
 * constructor creates every button through addButton, which also files each one by its hint so
 * tests can find it. It then wires the buttons to the chart and mirrors most of them in a context
 * menu whose keyboard shortcuts work anywhere in the window. The copy of the design kept in
 * m_design is reapplied on every mode toggle.
 */
#include "settings_lib/windows/Show_Grf.h"

#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"
#include "ui/QtGuarded.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace ketra::settings {

ExamplePreview::ExamplePreview(const std::filesystem::path& programDir, QWidget* parent)
    : ui::VoltammogramChart(parent), m_example(std::make_unique<protocol::ProtocolRecord>()) {
    setObjectName(QStringLiteral("previewChart"));
    // A missing or unreadable example leaves an empty chart; the look is still shown on it.
    common::RecordingDialogs quiet;
    protocol::ProtocolRecord read;
    protocol::readProtocolFile(examplePath(programDir), read, quiet);
    // A status of 13 counts as not read; for any other status the record is converted by
    // previewRecord, and otherwise m_example stays the default-constructed record.
    m_read = read.status != 13;
    if (m_read) *m_example = previewRecord(read);
    // The chart gets a raw pointer into m_example, which the preview owns for its whole life, so
    // the pointer stays valid while the chart can draw.
    setRecord(m_example.get());
    drawProtocol(protocol::kCurveKinds);
    // The example's element marks, as a document window shows them.
    setElementSymbols();
    setMarksInUse();
}

void ExamplePreview::showDesign(const GraphDesign& design, bool measurementView) {
    applyDesign(design, measurementView);
}

TAForm_Show_Grf::TAForm_Show_Grf(const std::filesystem::path& programDir, const GraphDesign& design,
                                 dialogs::Dialogs& dialogs, QWidget* parent, const DisplaySettings* display)
    : FramedDialog(QCoreApplication::translate("TAForm_Show_Grf", "Результат настройки"),
                   QCoreApplication::translate("TAForm_Show_Grf", "Результат настройки графики"), parent),
      m_chart(new ExamplePreview(programDir, this)), m_design(design), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TAForm_Show_Grf"));
    // The bar layout is added before the chart so the toolbar sits above it, and the stretch
    // factor of 1 gives all spare height to the chart.
    auto* bar = new QHBoxLayout;
    body()->addLayout(bar);
    body()->addWidget(m_chart, 1);

    // The hint strings passed here also serve as the keys for button(hint); each one is distinct,
    // so every button can be looked up.
    auto* exitB = addButton(
        QCoreApplication::translate("TAForm_Show_Grf", "Выход"),
        QCoreApplication::translate("TAForm_Show_Grf", "Выход из программы"),
        QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Закрыть окно просмотра графиков"));
    auto* help = addButton(QCoreApplication::translate("TAForm_Show_Grf", "Справка"),
                           QCoreApplication::translate("TAForm_Show_Grf", "Справочник Ketra"),
                           QCoreApplication::translate("TAForm_Show_Grf", "Справочник Ketra"));
    auto* left = addButton(
        QStringLiteral("◀"), QCoreApplication::translate("TAForm_Show_Grf", "График переместить влево"),
        QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Переместить график влево"));
    auto* right = addButton(
        QStringLiteral("▶"), QCoreApplication::translate("TAForm_Show_Grf", "График переместить вправо"),
        QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Переместить график вправо"));
    auto* up = addButton(
        QStringLiteral("▲"), QCoreApplication::translate("TAForm_Show_Grf", "График переместить вверх"),
        QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Переместить график вверх"));
    auto* down = addButton(
        QStringLiteral("▼"), QCoreApplication::translate("TAForm_Show_Grf", "График переместить вниз"),
        QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Переместить график вниз"));
    auto* zin =
        addButton(QStringLiteral("+"), QCoreApplication::translate("TAForm_Show_Grf", "График увеличить"),
                  QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Увеличить масштаб графика"));
    auto* zout =
        addButton(QStringLiteral("−"), QCoreApplication::translate("TAForm_Show_Grf", "График уменьшить"),
                  QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Уменьшить масштаб графика"));
    auto* one = addButton(QStringLiteral("1:1"),
                          QCoreApplication::translate("TAForm_Show_Grf", "Восстановить масштаб 1:1"),
                          QCoreApplication::translate("TAForm_Show_Grf",
                                                      "Назначение : Восстановить исходный масштаб графика "));
    auto* view3d = addButton(
        QStringLiteral("3D"), QCoreApplication::translate("TAForm_Show_Grf", "Показать в объёме\\плоскости"),
        QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Установить\\Снять линии кросса"), true);
    auto* mode = addButton(
        QCoreApplication::translate("TAForm_Show_Grf", "Изм"),
        QCoreApplication::translate("TAForm_Show_Grf", "Показать режим Анализ\\Измерение"),
        QCoreApplication::translate("TAForm_Show_Grf", "Назначение : Установить\\Снять линии кросса"), true);
    // Maximise and minimise have an empty status, so addButton registers no status text for them.
    auto* maxi =
        addButton(QStringLiteral("□"),
                  QCoreApplication::translate("TAForm_Show_Grf", "Развернуть\\Восстановить"), QString());
    auto* mini =
        addButton(QStringLiteral("_"), QCoreApplication::translate("TAForm_Show_Grf", "Свернуть"), QString());
    // The list order is the left-to-right order of the bar.
    for (QToolButton* b : {exitB, help, left, right, up, down, zin, zout, one, view3d, mode, maxi, mini})
        bar->addWidget(b);
    bar->addStretch(1);

    connect(exitB, &QToolButton::clicked, this, &QDialog::accept);
    connect(titleStrip()->closeBox(), &QToolButton::clicked, this, &QDialog::accept);
    // programDir is captured by value, so the lambda keeps its own path after the constructor's
    // reference argument is gone; dialogs is captured by reference and must outlive the window.
    ui::connectGuarded(help, &QToolButton::clicked, this, m_dialogs,
                       [this, &dialogs, programDir] { dialogs.showHelp(programDir, 22); });
    // The pan steps are ±10, with left and down passing +10 and right and up passing −10 on their
    // axes.
    ui::connectGuarded(left, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Horizontal, 10); });
    ui::connectGuarded(right, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Horizontal, -10); });
    ui::connectGuarded(up, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Vertical, -10); });
    ui::connectGuarded(down, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Vertical, 10); });
    // Zoom in passes 115 and zoom out passes 85; the 1:1 button calls rescale to return to the
    // chart's own scale.
    ui::connectGuarded(zin, &QToolButton::clicked, this, m_dialogs, [this] { m_chart->zoom(115); });
    ui::connectGuarded(zout, &QToolButton::clicked, this, m_dialogs, [this] { m_chart->zoom(85); });
    ui::connectGuarded(one, &QToolButton::clicked, this, m_dialogs, [this] { m_chart->rescale(); });
    ui::connectGuarded(view3d, &QToolButton::toggled, this, m_dialogs,
                       [this](bool on) { m_chart->set3D(on); });
    // Each toggle reapplies the whole stored design with the new view flag, so the colours always
    // come from m_design and never from edits made elsewhere.
    ui::connectGuarded(mode, &QToolButton::toggled, this, m_dialogs,
                       [this](bool measurement) { m_chart->showDesign(m_design, measurement); });
    ui::connectGuarded(maxi, &QToolButton::clicked, this, m_dialogs,
                       [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(mini, &QToolButton::clicked, this, &QWidget::showMinimized);

    // The context menu repeats the toolbar with the keys.
    auto* menu = new QMenu(this);
    // Each action is added both to the menu and to the dialog itself, so with WindowShortcut its
    // key fires anywhere in the window, not only while the menu is open. Triggering clicks the
    // button, so a checkable button such as 3D is toggled and its toggled handler runs.
    auto item = [&](const QString& text, QKeySequence key, QToolButton* b) {
        QAction* a = menu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, b, &QToolButton::click);
    };
    item(QCoreApplication::translate("TAForm_Show_Grf", "Переместить график влево"), Qt::Key_Left, left);
    item(QCoreApplication::translate("TAForm_Show_Grf", "Переместить график вправо"), Qt::Key_Right, right);
    item(QCoreApplication::translate("TAForm_Show_Grf", "Переместить график вверх"), Qt::Key_Up, up);
    item(QCoreApplication::translate("TAForm_Show_Grf", "Переместить график вниз"), Qt::Key_Down, down);
    item(QCoreApplication::translate("TAForm_Show_Grf", "Увеличить масштаб графика"), Qt::Key_PageUp, zin);
    item(QCoreApplication::translate("TAForm_Show_Grf", "Уменьшить масштаб графика"), Qt::Key_PageDown, zout);
    item(QCoreApplication::translate("TAForm_Show_Grf", "Вид отображения ->  в плоскости"), Qt::Key_Return,
         view3d);
    item(QCoreApplication::translate("TAForm_Show_Grf", "Восстановить масштаб 1:1"), Qt::Key_Home, one);
    // The menu is bound to the inner plot widget and shown at the clicked point, mapped to screen
    // coordinates.
    QWidget* plot = m_chart->plot();
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::connectGuarded(plot, &QWidget::customContextMenuRequested, this, m_dialogs,
                       [plot, menu](const QPoint& p) { menu->popup(plot->mapToGlobal(p)); });

    // With a null display the chart keeps its own element mark colours.
    if (display != nullptr) m_chart->applyMarkColours(*display);
    // Opened in the measurement view's colours.
    mode->setChecked(true);
    m_chart->showDesign(m_design, true);
    // The 3D button is set to the chart's current state; toggled is emitted only when the check
    // state changes, so an unchecked button over a flat chart calls nothing.
    view3d->setChecked(m_chart->is3D());
    resize(760, 520);
}

QToolButton* TAForm_Show_Grf::addButton(const QString& text, const QString& hint, const QString& status,
                                        bool toggle) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(toggle);
    b->setMinimumSize(32, 28);
    // An empty status skips setStatusText entirely.
    if (!status.isEmpty()) setStatusText(b, status);
    // The map is keyed by hint; a second button with the same hint would replace the first, and an
    // unknown hint makes button(hint) return null.
    m_buttons.insert(hint, b);
    return b;
}

} // namespace ketra::settings
