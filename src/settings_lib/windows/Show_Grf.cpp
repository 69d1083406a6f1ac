#include "settings_lib/windows/Show_Grf.h"

#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"
#include "ui/QtGuarded.h"

#include <qcustomplot.h>

#include <QAction>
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
    m_read = read.status != 13;
    if (m_read) *m_example = previewRecord(read);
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
    : FramedDialog(QStringLiteral("Результат настройки"), QStringLiteral("Результат настройки графики"),
                   parent),
      m_chart(new ExamplePreview(programDir, this)), m_design(design), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TAForm_Show_Grf"));
    auto* bar = new QHBoxLayout;
    body()->addLayout(bar);
    body()->addWidget(m_chart, 1);

    auto* exitB = addButton(QStringLiteral("Выход"), QStringLiteral("Выход из программы"),
                            QStringLiteral("Назначение : Закрыть окно просмотра графиков"));
    auto* help = addButton(QStringLiteral("Справка"), QStringLiteral("Справочник Ketra"),
                           QStringLiteral("Справочник Ketra"));
    auto* left = addButton(QStringLiteral("◀"), QStringLiteral("График переместить влево"),
                           QStringLiteral("Назначение : Переместить график влево"));
    auto* right = addButton(QStringLiteral("▶"), QStringLiteral("График переместить вправо"),
                            QStringLiteral("Назначение : Переместить график вправо"));
    auto* up = addButton(QStringLiteral("▲"), QStringLiteral("График переместить вверх"),
                         QStringLiteral("Назначение : Переместить график вверх"));
    auto* down = addButton(QStringLiteral("▼"), QStringLiteral("График переместить вниз"),
                           QStringLiteral("Назначение : Переместить график вниз"));
    auto* zin = addButton(QStringLiteral("+"), QStringLiteral("График увеличить"),
                          QStringLiteral("Назначение : Увеличить масштаб графика"));
    auto* zout = addButton(QStringLiteral("−"), QStringLiteral("График уменьшить"),
                           QStringLiteral("Назначение : Уменьшить масштаб графика"));
    auto* one = addButton(QStringLiteral("1:1"), QStringLiteral("Восстановить масштаб 1:1"),
                          QStringLiteral("Назначение : Восстановить исходный масштаб графика "));
    auto* view3d = addButton(QStringLiteral("3D"), QStringLiteral("Показать в объёме\\плоскости"),
                             QStringLiteral("Назначение : Установить\\Снять линии кросса"), true);
    auto* mode = addButton(QStringLiteral("Изм"), QStringLiteral("Показать режим Анализ\\Измерение"),
                           QStringLiteral("Назначение : Установить\\Снять линии кросса"), true);
    auto* maxi = addButton(QStringLiteral("□"), QStringLiteral("Развернуть\\Восстановить"), QString());
    auto* mini = addButton(QStringLiteral("_"), QStringLiteral("Свернуть"), QString());
    for (QToolButton* b : {exitB, help, left, right, up, down, zin, zout, one, view3d, mode, maxi, mini})
        bar->addWidget(b);
    bar->addStretch(1);

    connect(exitB, &QToolButton::clicked, this, &QDialog::accept);
    connect(titleStrip()->closeBox(), &QToolButton::clicked, this, &QDialog::accept);
    ui::connectGuarded(help, &QToolButton::clicked, this, m_dialogs,
                       [this, &dialogs, programDir] { dialogs.showHelp(programDir, 22); });
    ui::connectGuarded(left, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Horizontal, 10); });
    ui::connectGuarded(right, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Horizontal, -10); });
    ui::connectGuarded(up, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Vertical, -10); });
    ui::connectGuarded(down, &QToolButton::clicked, this, m_dialogs,
                       [this] { m_chart->moveView(Qt::Vertical, 10); });
    ui::connectGuarded(zin, &QToolButton::clicked, this, m_dialogs, [this] { m_chart->zoom(115); });
    ui::connectGuarded(zout, &QToolButton::clicked, this, m_dialogs, [this] { m_chart->zoom(85); });
    ui::connectGuarded(one, &QToolButton::clicked, this, m_dialogs, [this] { m_chart->rescale(); });
    ui::connectGuarded(view3d, &QToolButton::toggled, this, m_dialogs,
                       [this](bool on) { m_chart->set3D(on); });
    ui::connectGuarded(mode, &QToolButton::toggled, this, m_dialogs,
                       [this](bool measurement) { m_chart->showDesign(m_design, measurement); });
    ui::connectGuarded(maxi, &QToolButton::clicked, this, m_dialogs,
                       [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(mini, &QToolButton::clicked, this, &QWidget::showMinimized);

    // The context menu repeats the toolbar with the keys.
    auto* menu = new QMenu(this);
    auto item = [&](const QString& text, QKeySequence key, QToolButton* b) {
        QAction* a = menu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, b, &QToolButton::click);
    };
    item(QStringLiteral("Переместить график влево"), Qt::Key_Left, left);
    item(QStringLiteral("Переместить график вправо"), Qt::Key_Right, right);
    item(QStringLiteral("Переместить график вверх"), Qt::Key_Up, up);
    item(QStringLiteral("Переместить график вниз"), Qt::Key_Down, down);
    item(QStringLiteral("Увеличить масштаб графика"), Qt::Key_PageUp, zin);
    item(QStringLiteral("Уменьшить масштаб графика"), Qt::Key_PageDown, zout);
    item(QStringLiteral("Вид отображения ->  в плоскости"), Qt::Key_Return, view3d);
    item(QStringLiteral("Восстановить масштаб 1:1"), Qt::Key_Home, one);
    QWidget* plot = m_chart->plot();
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::connectGuarded(plot, &QWidget::customContextMenuRequested, this, m_dialogs,
                       [plot, menu](const QPoint& p) { menu->popup(plot->mapToGlobal(p)); });

    if (display != nullptr) m_chart->applyMarkColours(*display);
    // Opened in the measurement view's colours.
    mode->setChecked(true);
    m_chart->showDesign(m_design, true);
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
    if (!status.isEmpty()) setStatusText(b, status);
    m_buttons.insert(hint, b);
    return b;
}

} // namespace ketra::settings
