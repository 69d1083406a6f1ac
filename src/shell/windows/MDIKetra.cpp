#include "shell/MDIKetra.h"

#include "common/CodePage.h"
#include "common/Guarded.h"
#include "document/ChildMDI.h"
#include "document/windows/DataDialogs.h"
#include "document/windows/DocumentMeasurement.h"
#include "document/windows/LoadBufer.h"
#include "document/windows/MeasurementRunBuffer.h"
#include "document/windows/MeasurementPanel.h"
#include "instrument/ZorvComm.h"
#include "methods/windows/MethodDevelopmentWindow.h"
#include "methods/windows/MethodWindows.h"
#include "methods/windows/PeriodicTableWindow.h"
#include "processing/windows/Obrabotka.h"
#include "processing/windows/ProcessingPanel.h"
#include "processing/windows/ProtocolDialogs.h"
#include "protocol/ProtocolFile.h"
#include "simulator/AnalyserSimulator.h"
#include "simulator/windows/TrainingCellDock.h"
#include "ui/ToolPanelLook.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace ketra::shell {

using document::DocumentWindow;
using document::TFrmMDIChild;

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Panels painted with the two-colour gradient of the tool area.
class GradientPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { ui::paintToolPanel(*this); }
};

} // namespace

TForm_main::TForm_main(std::filesystem::path programDir, ui::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_model(std::move(programDir), dialogs), m_mdi(new QMdiArea(this)),
      m_ownProtocolDialogs(std::make_unique<processing::QtProtocolDialogs>(this)),
      m_protocolDialogs(m_ownProtocolDialogs.get()) {
    setWindowTitle(QStringLiteral("\"Ketra-4.4\"  Анализ и измерение В/А"));
    setObjectName(QStringLiteral("TForm_main"));
    // The one instrument connection of the program; no port is opened yet.
    m_connection = std::make_unique<instrument::TZorvComm>();
    m_connection->setProgramDir(m_model.programDir());
    instrument::setInstrumentConnection(m_connection.get());
    m_kindChooser = new document::TForm_ViborVidaVA(this);
    m_cellDock = new simulator::TrainingCellDock(this);
    addDockWidget(Qt::LeftDockWidgetArea, m_cellDock);
    m_cellDock->hide();
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    buildPanels();
    buildMenus();
    m_model.session().hooks.redraw = [this](DocumentWindow& w) { redrawDocument(w); };
    m_model.session().hooks.recentChanged = [this] { refreshRecentMenu(); };
    m_model.editing().hooks.crossOff = [this] { m_buttons.value(QStringLiteral("Кросс"))->setChecked(false); };
    m_model.session().hooks.stopMeasurement = [this](DocumentWindow& w) {
        for (TFrmMDIChild* c : children())
            if (c->documentId() == w.id && c->measurement()) {
                c->leaveMeasurement();
                closePort();
            }
    };
    m_model.hooks.chooseMethod = [this](protocol::ProtocolRecord& r) {
        const auto choice = methods::ChooseMethodFromList("Все методики", m_model.programDir(), r, "Выбор",
                                                          m_model.dialogs(), this);
        return r.status == protocol::kStatusAccepted && !choice.number.empty();
    };
    m_model.hooks.enterParameters = [this](protocol::ProtocolRecord& r) {
        r.filePath.assignUtf8(m_model.programDir().string());
        r.status = protocol::kStatusNone;
        document::Vvod_PAR(r, {}, m_model.dialogs(), this);
        return r.status == protocol::kStatusAccepted;
    };
    m_model.hooks.closePort = [this] { closePort(); };
    m_model.hooks.stopRun = [this] {
        if (TFrmMDIChild* c = measuringChild()) c->measurement()->run().stopWithStopCommand();
    };
    m_model.hooks.measurementLink = [this](DocumentWindow& w, bool on) { return measurementLink(w, on); };
    connect(m_kindChooser, &document::TForm_ViborVidaVA::kindChosen, this, [this](int kind) {
        if (TFrmMDIChild* c = measuringChild()) c->measurement()->run().setCurrentKind(kind);
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TForm_main::onSubWindowActivated);
    m_model.create();
    refreshRecentMenu();
    refresh();
    QTimer::singleShot(4, this, &TForm_main::runStartStep);
}

TForm_main::~TForm_main() {
    // The sub-windows go after this object's members: they must not call back into it.
    m_mdi->disconnect(this);
    // Every sub-window still there, also one that was closed but not yet deleted, which the area no
    // longer lists.
    for (QMdiSubWindow* s : m_mdi->findChildren<QMdiSubWindow*>()) s->disconnect(this);
    for (TFrmMDIChild* c : children()) c->leaveMeasurement();
    closePort();
    instrument::setInstrumentConnection(nullptr);
}

QString TForm_main::portBoxText() const { return m_portBox->text(); }

TFrmMDIChild* TForm_main::measuringChild() const {
    for (TFrmMDIChild* c : children())
        if (c->measurement() != nullptr) return c;
    return nullptr;
}

void TForm_main::closePort() {
    instrument::InstrumentClose();
    m_cellDock->hide();
    m_portBox->setText(QStringLiteral("N/A"));
}

bool TForm_main::measurementLink(DocumentWindow& w, bool on) {
    TFrmMDIChild* child = nullptr;
    for (TFrmMDIChild* c : children())
        if (c->documentId() == w.id) child = c;
    if (child == nullptr) return false;
    if (!on) {
        child->leaveMeasurement();
        closePort();
        return true;
    }
    document::MeasurementContext ctx;
    ctx.programDir = m_model.programDir();
    ctx.dialogs = &m_model.dialogs();
    ctx.slot = &m_slot;
    ctx.panel = m_measurementPanel;
    ctx.portLabel = [this](const QString& t) { m_portBox->setText(t); };
    ctx.operations = [this](const QString& t) { m_operations->setText(t); };
    ctx.curveCount = [this](int n) {
        m_model.state().curveCounter = n;
        m_curveCount->setText(QString::number(n));
    };
    ctx.additionsTable = [this] { additionsOfMeasurement(); };
    ctx.curveStored = [this] { curveStored(); };
    ctx.beforeStart = [this](int kind, const protocol::ProtocolRecord& r) {
        if (m_cellDock->cell() != nullptr) m_cellDock->prepareForKind(kind, r);
    };
    ctx.timing = m_timing;
    ctx.command = [this](int which) { runCommand(which == 0 ? Cmd::Parameters : Cmd::Additions); };
    if (!child->enterMeasurement(ctx, m_model.session().documentRecord, w.documentPath)) return false;
    // A port that resolves to the simulator gets the training cell.
    simulator::AnalyserSimulator* sim = nullptr;
    if (auto* t = m_connection->transceiver()) sim = dynamic_cast<simulator::AnalyserSimulator*>(t->device());
    m_cellDock->setCell(sim != nullptr ? &sim->cell() : nullptr);
    m_cellDock->setVisible(sim != nullptr);
    return true;
}

void TForm_main::curveStored() {
    TFrmMDIChild* c = measuringChild();
    if (c == nullptr) return;
    DocumentWindow* w = m_model.session().find(c->documentId());
    if (w == nullptr) return;
    // The measured protocol is on disk; the shared record follows it while its window is active.
    if (activeChild() == c) {
        m_model.session().documentRecord = c->measurement()->record();
        w->shownCount = c->measurement()->record().curveCount;
        c->redraw();
    }
}

void TForm_main::additionsOfMeasurement() {
    TFrmMDIChild* c = measuringChild();
    if (c == nullptr) return;
    DocumentWindow* w = m_model.session().find(c->documentId());
    if (w == nullptr) return;
    protocol::ProtocolRecord& r = c->measurement()->record();
    r.filePath.assignUtf8(m_model.programDir().string());
    r.status = protocol::kStatusNone;
    m_model.dialogs().additionsTable(w->documentPath, r);
    if (r.status != protocol::kStatusAccepted) return;
    std::string error;
    if (!protocol::writeProtocolFile(w->documentPath, r, &error))
        m_model.dialogs().showMessage("Протокол не записан: " + w->documentPath + "\n" + error);
    if (activeChild() == c) m_model.session().documentRecord = r;
}

QToolButton* TForm_main::makeButton(QWidget* parent, const QString& caption, bool toggle) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setObjectName(caption);
    b->setCheckable(toggle);
    b->setAutoRaise(false);
    // Never narrower than its caption: a narrow main window must not cut the texts.
    b->setMinimumSize(std::max(64, b->sizeHint().width()), 30);
    m_buttons.insert(caption, b);
    const std::string purpose(purposeText(caption.toStdString()));
    if (!purpose.empty())
        connect(b, &QToolButton::pressed, this, [this, purpose] { m_operations->setText(qs(purpose)); });
    return b;
}

void TForm_main::buildPanels() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Tool panel: commands on the left, the two-page area on the right.
    m_toolPanel = new GradientPanel(central);
    auto* tools = new QHBoxLayout(m_toolPanel);
    tools->setContentsMargins(4, 4, 4, 4);
    // Close-set buttons leave room for the training cell beside the documents on a 1280-pixel screen.
    tools->setSpacing(2);
    const struct {
        const char* caption;
        Cmd cmd;
    } left[] = {{"Создать", Cmd::New}, {"Открыть", Cmd::Open}, {"Сохранить", Cmd::Save}, {"Отчет", Cmd::Report}};
    for (const auto& l : left) {
        QToolButton* b = makeButton(m_toolPanel, QString::fromUtf8(l.caption));
        const Cmd cmd = l.cmd;
        connect(b, &QToolButton::clicked, this, [this, cmd] { runCommand(cmd); });
        tools->addWidget(b);
    }
    QToolButton* help = makeButton(m_toolPanel, QStringLiteral("Справка"));
    connect(help, &QToolButton::clicked, this, [this] {
        m_model.helpButton();
        refresh();
    });
    tools->addWidget(help);
    QToolButton* measure = makeButton(m_toolPanel, QStringLiteral("Измерение"), true);
    connect(measure, &QToolButton::clicked, this, [this] { runCommand(Cmd::MeasurementMode); });
    tools->addWidget(measure);
    QToolButton* process = makeButton(m_toolPanel, QStringLiteral("Обработка"), true);
    connect(process, &QToolButton::clicked, this, [this] { runCommand(Cmd::ProcessingMode); });
    tools->addWidget(process);
    tools->addStretch();

    m_rightPages = new QStackedWidget(m_toolPanel);
    auto* page0 = new QWidget(m_rightPages);
    auto* p0 = new QHBoxLayout(page0);
    p0->setContentsMargins(0, 0, 0, 0);
    p0->setSpacing(2);
    const struct {
        const char* caption;
        Cmd cmd;
        bool toggle;
    } chartButtons[] = {{"Реперы", Cmd::Repers, true}, {"Удалить", Cmd::HideKind, false},
                        {"Показать", Cmd::ShowKind, false}, {"Масштаб", Cmd::Rescale, false}};
    for (const auto& c : chartButtons) {
        QToolButton* b = makeButton(page0, QString::fromUtf8(c.caption), c.toggle);
        const Cmd cmd = c.cmd;
        connect(b, &QToolButton::clicked, this, [this, cmd] { runCommand(cmd); });
        p0->addWidget(b);
    }
    QToolButton* cross = makeButton(page0, QStringLiteral("Кросс"), true);
    connect(cross, &QToolButton::toggled, this, [this](bool down) {
        for (TFrmMDIChild* c : children()) c->chart()->setCrossOff(!down);
    });
    p0->addWidget(cross);
    m_elementSwitch = new processing::ElementSwitch(m_rightPages);
    m_rightPages->addWidget(page0);
    m_rightPages->addWidget(m_elementSwitch);
    tools->addWidget(m_rightPages);
    v->addWidget(m_toolPanel);

    // Second line.
    auto* line2 = new GradientPanel(central);
    auto* l2 = new QHBoxLayout(line2);
    l2->setContentsMargins(6, 2, 6, 2);
    l2->addWidget(new QLabel(QStringLiteral("дополнение >>"), line2));
    l2->addWidget(new QLabel(QStringLiteral("Порт соединения:"), line2));
    m_portBox = new QLabel(QStringLiteral("N/A"), line2);
    m_portBox->setObjectName(QStringLiteral("portBox"));
    m_portBox->setFrameShape(QFrame::Panel);
    m_portBox->setMinimumWidth(50);
    l2->addWidget(m_portBox);
    l2->addWidget(new QLabel(QStringLiteral("Количество В/А:"), line2));
    m_curveCount = new QLabel(QStringLiteral("0"), line2);
    m_curveCount->setObjectName(QStringLiteral("curveCount"));
    m_curveCount->setFrameShape(QFrame::Panel);
    m_curveCount->setMinimumWidth(30);
    l2->addWidget(m_curveCount);
    l2->addWidget(new QLabel(QStringLiteral("Координатные точки >>"), line2));
    m_coordinates = new QLabel(QStringLiteral("0,0"), line2);
    m_coordinates->setObjectName(QStringLiteral("Label_Lb_mXY"));
    m_coordinates->setMinimumWidth(160);
    l2->addWidget(m_coordinates);
    m_reperName = new QLabel(line2);
    m_reperName->setObjectName(QStringLiteral("Lb_NameReper"));
    l2->addWidget(m_reperName, 1);
    v->addWidget(line2);

    // Title line.
    m_title = new QLabel(QStringLiteral("Документ:"), central);
    m_title->setObjectName(QStringLiteral("Label_Status2"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAutoFillBackground(true);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    v->addWidget(m_title);

    // Work area: documents, and the measurement and processing panels on the right.
    auto* work = new QHBoxLayout();
    work->setSpacing(0);
    work->addWidget(m_mdi, 1);
    m_measurementPanel = new document::MeasurementPanel(central);
    connect(m_measurementPanel, &document::MeasurementPanel::additionsRequested, this,
            [this] { runCommand(Cmd::Additions); });
    connect(m_measurementPanel, &document::MeasurementPanel::chooseKindRequested, this, [this] {
        m_kindChooser->show();
        m_kindChooser->raise();
    });
    connect(m_measurementPanel, &document::MeasurementPanel::purposeText, this,
            [this](const QString& t) { m_operations->setText(t); });
    // The start zones, "стоп" and "эхо" act on the window in measurement mode; refresh the menus after.
    for (auto signal : {&document::MeasurementPanel::stopRequested, &document::MeasurementPanel::echoRequested,
                        &document::MeasurementPanel::averageRequested})
        connect(m_measurementPanel, signal, this, [this] { QTimer::singleShot(0, this, &TForm_main::refresh); });
    connect(m_measurementPanel, &document::MeasurementPanel::startRequested, this,
            [this] { QTimer::singleShot(0, this, &TForm_main::refresh); });
    work->addWidget(m_measurementPanel);
    m_processingPanel = new GradientPanel(central);
    m_processingPanel->setObjectName(QStringLiteral("processingPanel"));
    m_processingPanel->setFixedWidth(150);
    auto* pp2 = new QVBoxLayout(m_processingPanel);
    pp2->setContentsMargins(0, 0, 0, 0);
    m_processingButtons = new processing::ProcessingPanel(m_processingPanel);
    pp2->addWidget(m_processingButtons);
    connect(m_processingButtons, &processing::ProcessingPanel::exitRequested, this, [this] {
        if (m_processing) m_processing->close();
    });
    connect(m_processingButtons, &processing::ProcessingPanel::helpRequested, this,
            [this] { m_model.helpCommand(kHelpProcessing); });
    work->addWidget(m_processingPanel);
    v->addLayout(work, 1);
    setCentralWidget(central);

    m_operations = new QLabel(QStringLiteral("Операции :"), this);
    m_operations->setObjectName(QStringLiteral("operations"));
    statusBar()->addWidget(m_operations, 1);
}

void TForm_main::buildMenus() {
    QMap<QString, QMenu*> menus;
    for (std::string_view top : topMenus()) {
        QMenu* m = menuBar()->addMenu(qs(top));
        menus.insert(qs(top), m);
        connect(m, &QMenu::aboutToShow, this, &TForm_main::refresh);
    }
    // Submenus are keyed by their top menu and caption, never by splitting a caption.
    QMap<QPair<QString, QString>, QMenu*> subMenus;
    auto menuFor = [&](const MenuPath& path) {
        QMenu* top = menus.value(qs(path.top));
        if (path.sub.empty()) return top;
        const QPair<QString, QString> k(qs(path.top), qs(path.sub));
        if (!subMenus.contains(k)) subMenus.insert(k, top->addMenu(qs(path.sub)));
        return subMenus.value(k);
    };
    for (const CommandInfo& c : commandTable()) {
        QMenu* m = menuFor(c.menu);
        QString caption = qs(c.caption);
        if (c.cmd == Cmd::Recent) caption = QStringLiteral("%1.файл :").arg(c.param);
        QAction* a = m->addAction(caption);
        if (!c.shortcut.empty()) a->setShortcut(QKeySequence(qs(c.shortcut)));
        a->setCheckable(c.checkable);
        const Cmd cmd = c.cmd;
        const int param = c.param;
        connect(a, &QAction::triggered, this, [this, cmd, param] { runCommand(cmd, param); });
        m_actions.insert(key(cmd, param), a);
    }
}

void TForm_main::refreshRecentMenu() {
    m_model.reloadRecent();
    for (int n = 1; n <= 10; ++n)
        if (QAction* a = action(Cmd::Recent, n)) a->setText(qs(m_model.recentCaption(n)));
}

TFrmMDIChild* TForm_main::activeChild() const {
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    return sub != nullptr ? qobject_cast<TFrmMDIChild*>(sub->widget()) : nullptr;
}

QList<TFrmMDIChild*> TForm_main::children() const {
    QList<TFrmMDIChild*> out;
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (auto* c = qobject_cast<TFrmMDIChild*>(s->widget())) out << c;
    return out;
}

QString TForm_main::coordinatesText() const { return m_coordinates->text(); }
QString TForm_main::operationsText() const { return m_operations->text(); }
QString TForm_main::toolTitleText() const { return m_title->text(); }

void TForm_main::runStartStep() {
    common::guarded(reportError(), [&] {
        addChildWindow(m_model.startStep());
    });
    refresh();
}

void TForm_main::addChildWindow(DocumentWindow* w) {
    if (w == nullptr) return;
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        auto* open = qobject_cast<TFrmMDIChild*>(s->widget());
        if (open == nullptr || open->documentId() != w->id) continue;
        // The file is open already: its window comes to the front (the model has activated it).
        if (s->isMinimized()) s->showNormal();
        m_lastActivated = s;
        m_mdi->setActiveSubWindow(s);
        return;
    }
    const int existing = static_cast<int>(m_mdi->subWindowList().size());
    auto* child = new TFrmMDIChild(m_model.session(), w->id);
    child->setProgramDir(m_model.programDir());
    // The window's pop-up menu: its data and file items, then the "Правка" menu, the same commands
    // with the same enabling as the main menu. (In measurement mode the chart has its own.)
    child->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(child, &QWidget::customContextMenuRequested, this, [this, child](const QPoint& at) {
        refresh();
        auto* menu = documentPopupMenu(child);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(child->mapToGlobal(at));
    });
    child->closeQuery = [this](int id) {
        const bool ok = m_model.closeDocument(id);
        refresh();
        return ok;
    };
    connect(child->chart(), &document::VoltammogramChart::coordinatesChanged, m_coordinates, &QLabel::setText);
    connect(child->chart(), &document::VoltammogramChart::markNameChanged, m_reperName, &QLabel::setText);
    child->chart()->setCrossOff(!m_buttons.value(QStringLiteral("Кросс"))->isChecked());
    child->chart()->setMoveRangesWithReper(m_model.moveRangesWithReper);
    if (w->bound) child->setWindowTitle(QString::fromStdString(w->caption));
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    connect(sub, &QObject::destroyed, this, [this, sub] {
        if (m_lastActivated == sub) m_lastActivated = nullptr;
        if (m_mdi->subWindowList().isEmpty()) {
            m_model.setActive(0);
            m_model.state().curveCounter = 0; // no protocol left to count
        }
        refresh();
    });
    const int offset = 5 * existing;
    const int height = this->height() - m_toolPanel->height() - statusBar()->height() - 120;
    sub->setGeometry(offset, offset, std::max(300, width() - 130), std::max(200, height));
    sub->show();
    if (w->bound) child->redraw();
    m_mdi->setActiveSubWindow(sub);
    onSubWindowActivated(sub);
}

QMenu* TForm_main::documentPopupMenu(TFrmMDIChild* child) {
    auto* menu = new QMenu(child);
    menu->setObjectName(QStringLiteral("documentPopup"));
    // The pop-up's own captions for the commands of the main menu.
    const struct {
        const char* caption;
        Cmd cmd;
    } items[] = {{"Ввод параметров", Cmd::Parameters}, {"Таблица добавок", Cmd::Additions},
                 {"Создать *.DOC", Cmd::New},          {"Загрузить *.DOC", Cmd::Open}};
    for (const auto& i : items) {
        QAction* item = menu->addAction(QString::fromUtf8(i.caption));
        QAction* main = action(i.cmd);
        item->setShortcut(main->shortcut());
        item->setEnabled(main->isEnabled());
        connect(item, &QAction::triggered, main, &QAction::trigger);
    }
    menu->addAction(action(Cmd::PrinterSetup));
    menu->addSeparator();
    for (QAction* a : menuBar()->actions())
        if (a->menu() != nullptr && a->text() == QStringLiteral("Правка")) menu->addMenu(a->menu());
    return menu;
}

void TForm_main::onSubWindowActivated(QMdiSubWindow* sub) {
    if (sub == nullptr || sub == m_lastActivated || m_closing) return;
    m_lastActivated = sub;
    if (qobject_cast<processing::TForm_Obrabotka*>(sub->widget()) != nullptr) {
        m_model.setMode(4);
        m_model.state().processingButtonDown = true;
        refresh();
        return;
    }
    auto* child = qobject_cast<TFrmMDIChild*>(sub->widget());
    if (child == nullptr) return;
    common::guarded(reportError(), [&] {
        m_processingPanel->hide();
        const bool first = !child->property("activated").toBool();
        if (m_model.activate(child->documentId())) {
            auto* chart = child->chart();
            if (first) {
                child->setProperty("activated", true);
                m_model.repersShown = false;
                for (TFrmMDIChild* c : children()) c->chart()->setReperDisplay(1);
                chart->setElementSymbols();
            }
            chart->applyMarkColours(m_model.displaySettings());
            chart->setMarksInUse();
            const DocumentWindow* w = m_model.session().find(child->documentId());
            const bool measuring = w != nullptr && w->documentPath == m_model.state().measurementDocumentPath;
            chart->applyDesign(m_model.graphDesign(), measuring);
        }
    });
    refresh();
}

void TForm_main::applyLookToAllCharts() {
    for (TFrmMDIChild* c : children()) {
        const DocumentWindow* w = m_model.session().find(c->documentId());
        const bool measuring = w != nullptr && w->documentPath == m_model.state().measurementDocumentPath;
        c->chart()->applyMarkColours(m_model.displaySettings());
        c->chart()->applyDesign(m_model.graphDesign(), measuring);
    }
}

void TForm_main::redrawDocument(DocumentWindow& w) {
    for (TFrmMDIChild* c : children())
        if (c->documentId() == w.id) c->redraw();
}

common::ErrorReport TForm_main::reportError() {
    return [this](const std::string& text) { m_model.dialogs().errorBox(text); };
}

void TForm_main::runCommand(Cmd cmd, int param) {
    common::guarded(reportError(), [&] {
        if (processingCommand(cmd, param)) {
            refresh();
            return;
        }
        documentCommand(cmd, param);
        if (cmd == Cmd::Recent) addChildWindow(m_model.openRecent(param));
    });
    refresh();
}

void TForm_main::documentCommand(Cmd cmd, int param) {
    if (TFrmMDIChild* c = measuringChild()) m_model.runUnderWay = !c->measurement()->run().idle();
    TFrmMDIChild* child = activeChild();
    auto& session = m_model.session();
    DocumentWindow* w = child != nullptr ? session.find(child->documentId()) : nullptr;
    document::VoltammogramChart* chart = child != nullptr ? child->chart() : nullptr;
    const bool fileCommand = cmd == Cmd::New || cmd == Cmd::Open || cmd == Cmd::Save || cmd == Cmd::SaveAs ||
                             cmd == Cmd::Recent || cmd == Cmd::Duplicate;
    if (fileCommand) m_buttons.value(QStringLiteral("Кросс"))->setChecked(false);
    switch (cmd) {
    case Cmd::New: addChildWindow(m_model.newProtocol()); break;
    case Cmd::Open: addChildWindow(m_model.openProtocol()); break;
    case Cmd::Duplicate: addChildWindow(m_model.duplicate()); break;
    case Cmd::Close:
        if (w != nullptr && session.closeCommand(*w)) m_mdi->activeSubWindow()->close();
        break;
    case Cmd::Save:
    case Cmd::SaveAs: {
        if (w == nullptr) break;
        if (cmd == Cmd::Save) session.save(*w);
        else session.saveAs(*w);
        if (child) child->setWindowTitle(QString::fromStdString(w->caption));
        // A NoName protocol saved under its name while measuring: the runs go on into the new file.
        if (child && child->measurement() && child->measurement()->protocolFile() != w->documentPath &&
            child->measurement()->run().idle()) {
            child->leaveMeasurement();
            measurementLink(*w, true);
        }
        break;
    }
    case Cmd::Exit:
        if (m_model.exitCommand()) close();
        break;
    case Cmd::TileY:
    case Cmd::TileX: {
        const auto subs = m_mdi->subWindowList();
        const int n = static_cast<int>(subs.size());
        for (int i = 0; i < n; ++i) {
            const QRect r = m_mdi->viewport()->rect();
            if (cmd == Cmd::TileY) subs[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() / n);
            else subs[i]->setGeometry(r.width() * i / n, 0, r.width() / n, r.height());
        }
        break;
    }
    case Cmd::Cascade: cascade(); break;
    case Cmd::ArrangeIcons: arrangeIcons(); break;
    case Cmd::CopyKind: case Cmd::Cut: case Cmd::PasteKind: case Cmd::Restore: case Cmd::CopyAll: case Cmd::PasteAll:
    case Cmd::Delete: case Cmd::DeleteAll: case Cmd::BufferLoadAll: case Cmd::BufferLoad: case Cmd::BufferDelete:
    case Cmd::BufferDeleteAll: case Cmd::CopyAllToFile: case Cmd::PasteAllFromFile:
        if (w) editCommand(*w, cmd, param);
        break;
    case Cmd::HideKind: if (w) session.hideLastKind(*w); break;
    case Cmd::ShowKind: if (w) session.showNextKind(*w); break;
    case Cmd::ToggleAllKinds: if (w) session.toggleAllKinds(*w); break;
    case Cmd::ViewUp: if (chart) chart->moveView(Qt::Vertical, -10); break;
    case Cmd::ViewDown: if (chart) chart->moveView(Qt::Vertical, 10); break;
    case Cmd::ViewLeft: if (chart) chart->moveView(Qt::Horizontal, 10); break;
    case Cmd::ViewRight: if (chart) chart->moveView(Qt::Horizontal, -10); break;
    case Cmd::View3D: if (chart) chart->set3D(!chart->is3D()); break;
    case Cmd::CrossColour:
        if (chart) {
            const QColor c = QColorDialog::getColor(chart->crossColour(), this, QStringLiteral("Цвет кросса"));
            if (c.isValid()) chart->setCrossColour(c);
        }
        break;
    case Cmd::ToolPanel:
        m_toolPanelHidden = !m_toolPanelHidden;
        m_toolPanel->setVisible(!m_toolPanelHidden);
        m_operations->setText(m_toolPanelHidden
                                  ? QStringLiteral("Операции : панель инструментов скрыта; вернуть её: "
                                                   "Ctrl+R (\"Установить инструмент\")")
                                  : QStringLiteral("Операции :"));
        break;
    case Cmd::Rescale: if (chart) chart->rescale(); break;
    case Cmd::ZoomIn: if (chart) chart->zoom(115); break;
    case Cmd::ZoomOut: if (chart) chart->zoom(85); break;
    case Cmd::ZoomInY: if (chart) chart->stepY(-1); break;
    case Cmd::ZoomOutY: if (chart) chart->stepY(1); break;
    case Cmd::ZoomInX: if (chart) chart->stepX(-1); break;
    case Cmd::ZoomOutX: if (chart) chart->stepX(1); break;
    case Cmd::AnimatedZoom:
        m_model.animatedZoom = !m_model.animatedZoom;
        for (TFrmMDIChild* c : children()) c->chart()->setAnimatedZoom(m_model.animatedZoom);
        break;
    case Cmd::Settings:
    {
        const int closings = m_model.portClosings;
        m_model.settingsCommand(m_portBox->text().toStdString(), [this] {
            // An open port is compared with the one the next run opens: the number port.dat holds now.
            const std::string shown = m_portBox->text().toStdString();
            if (portFromBox(shown) == 0) return shown;
            return "com " + std::to_string(settings::readPortNumber(m_model.programDir()).value_or(0));
        });
        if (m_model.portClosings != closings) m_portBox->setText(QStringLiteral("N/A"));
        applyLookToAllCharts();
        break;
    }
    case Cmd::Calculator: {
        for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
            const QString exe = QStandardPaths::findExecutable(QString::fromUtf8(name));
            if (!exe.isEmpty() && QProcess::startDetached(exe, {})) return;
        }
        m_model.dialogs().showMessage(
            "Калькулятор не найден в системе. Его дают пакеты gnome-calculator, kcalc, "
            "galculator, mate-calc, qalculate-gtk или x11-apps (xcalc): установите один из "
            "них, например: sudo apt-get install galculator");
        break;
    }
    case Cmd::Memory: m_model.dialogs().showMemoryInfo(); break;
    case Cmd::Editor: m_model.editorCommand(); break;
    case Cmd::Report: m_model.reportCommand(); break;
    case Cmd::MeasurementMode: {
        const bool before = m_model.state().measurementOn;
        m_model.toggleMeasurementMode();
        if (before == m_model.state().measurementOn) break;
        if (QMdiSubWindow* sub = m_mdi->activeSubWindow()) {
            if (m_model.state().measurementOn) sub->showMaximized();
            else sub->showNormal();
        }
        if (chart && w) chart->applyDesign(m_model.graphDesign(), m_model.state().measurementOn);
        // The box names a port only once one has been opened; the settings' number is not that port.
        if (!m_model.state().measurementOn) m_portBox->setText(QStringLiteral("N/A"));
        break;
    }
    case Cmd::MeasureKind:
        if (child && child->measurement()) child->measurement()->start(param);
        break;
    case Cmd::Stop:
        if (child && child->measurement()) child->measurement()->run().stopWithPortReset();
        break;
    case Cmd::ForcedCleaning:
        if (child && child->measurement()) child->measurement()->forcedCleaning();
        break;
    case Cmd::Averaging:
        if (child && child->measurement()) child->measurement()->run().averageRuns();
        break;
    case Cmd::Parameters:
    case Cmd::Additions:
    case Cmd::ParameterTable:
    case Cmd::PointTable:
    case Cmd::Comments:
    case Cmd::Method:
    case Cmd::ChooseElement:
    case Cmd::Develop:
    case Cmd::MethodList: dataCommand(cmd); break;
    case Cmd::Repers:
        m_model.repersShown = !m_model.repersShown;
        for (TFrmMDIChild* c : children()) c->chart()->setReperDisplay(m_model.repersShown ? 2 : 1);
        break;
    case Cmd::MoveRepers:
        m_model.moveRangesWithReper = !m_model.moveRangesWithReper;
        for (TFrmMDIChild* c : children()) c->chart()->setMoveRangesWithReper(m_model.moveRangesWithReper);
        break;
    case Cmd::PrinterSetup: printerSetup(); break;
    case Cmd::HelpAbout: m_model.helpCommand(ui::kHelpAbout); break;
    case Cmd::HelpGuide: m_model.helpCommand(ui::kHelpGuide); break;
    case Cmd::HelpMeasurement: m_model.helpCommand(ui::kHelpMeasurement); break;
    default: break;
    }
}

void TForm_main::printerSetup() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        m_model.dialogs().errorBox("Программа не нашла ни одного установленного на вашем компьютере принтера!");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Настройка принтера"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted || printer.printerName().isEmpty()) return;
    // The printing system takes its default destination from PRINTER: every printer the program
    // makes from now on, the report window's included, starts on the chosen one.
    qputenv("PRINTER", printer.printerName().toLocal8Bit());
    m_operations->setText(QStringLiteral("Операции : принтер программы - ") + printer.printerName());
}

void TForm_main::editCommand(DocumentWindow& w, Cmd cmd, int param) {
    document::CurveEditing& e = m_model.editing();
    TFrmMDIChild* child = activeChild();
    document::DocumentMeasurement* measuring = child != nullptr ? child->measurement() : nullptr;
    // A run under way writes the protocol itself: its curves are not edited meanwhile.
    if (measuring && !measuring->run().idle()) return;
    std::optional<document::MeasurementRunBuffer> buffer;
    if (measuring) buffer.emplace(measuring->run());
    // Outside measurement mode the runs are drawn on the window's own chart.
    document::RunBuffer* runs = buffer ? static_cast<document::RunBuffer*>(&*buffer) : nullptr;
    if (runs == nullptr && child != nullptr) runs = &child->viewRuns();
    e.setRunBuffer(runs);
    // The controller never keeps the buffer past this command, also when the command throws.
    struct Release {
        document::CurveEditing& e;
        ~Release() { e.setRunBuffer(nullptr); }
    } release{e};
    e.hooks.loadBuffer = [this](int& kind) { return document::LoadBufer(m_model.programDir(), kind, m_model.dialogs(), this); };
    switch (cmd) {
    case Cmd::CopyKind: e.copyKind(w, param); break;
    case Cmd::Cut: e.cut(w); break;
    case Cmd::PasteKind: e.pasteKind(w, param); break;
    case Cmd::Restore: e.restore(w); break;
    case Cmd::CopyAll: e.copyAll(w); break;
    case Cmd::PasteAll: e.pasteAll(w); break;
    case Cmd::Delete: e.deleteLast(w); break;
    case Cmd::DeleteAll: e.deleteAll(w); break;
    case Cmd::BufferLoadAll: e.loadAllRuns(w); break;
    case Cmd::BufferLoad: e.loadOneMoreRun(w); break;
    case Cmd::BufferDelete: e.removeLastRun(w); break;
    case Cmd::BufferDeleteAll: e.removeAllRuns(w); break;
    case Cmd::CopyAllToFile: e.writeToFile(w); break;
    case Cmd::PasteAllFromFile: e.readFromFile(w); break;
    default: break;
    }
    // The measurement stores its next curve into its own copy of the protocol: it takes the edit over.
    if (measuring) measuring->takeOver(m_model.session().documentRecord, false);
}

void TForm_main::cascade() {
    // Each window one title bar further down and right, all of the same usable size.
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (!s->isMinimized() && !s->isHidden()) subs << s;
    const QRect area = m_mdi->viewport()->rect();
    const int step = 26;
    const int n = static_cast<int>(subs.size());
    const int w = std::max(kMinChildWidth, area.width() - step * (n - 1));
    const int h = std::max(kMinChildHeight, area.height() - step * (n - 1));
    for (int i = 0; i < n; ++i) {
        if (subs[i]->isMaximized()) subs[i]->showNormal();
        subs[i]->setGeometry(step * i, step * i, w, h);
        subs[i]->raise();
    }
    if (!subs.isEmpty()) m_mdi->setActiveSubWindow(subs.back());
}

void TForm_main::arrangeIcons() {
    // Only minimised windows move: in rows along the bottom of the work area.
    const QRect area = m_mdi->viewport()->rect();
    int x = 0, row = 0;
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        if (!s->isMinimized()) continue;
        const QSize sz = s->size();
        if (x > 0 && x + sz.width() > area.width()) {
            x = 0;
            ++row;
        }
        s->move(x, area.bottom() + 1 - (row + 1) * sz.height());
        x += sz.width();
    }
}

void TForm_main::dataCommand(Cmd cmd) {
    auto& session = m_model.session();
    TFrmMDIChild* child = activeChild();
    DocumentWindow* w = child != nullptr ? session.find(child->documentId()) : nullptr;
    const std::filesystem::path& dir = m_model.programDir();
    if (cmd == Cmd::MethodList) {
        protocol::ProtocolRecord copy = w != nullptr ? session.documentRecord : m_model.mainRecord();
        methods::ChooseMethodFromList("Все методики", dir, copy, w != nullptr ? "Все" : "Мендел", m_model.dialogs(),
                                      this);
        return;
    }
    if (cmd == Cmd::ChooseElement) {
        // Here the table only looks elements and methods up: nothing comes back into a protocol.
        protocol::ProtocolRecord copy = w != nullptr ? session.documentRecord : m_model.mainRecord();
        methods::ChooseElementAndMethod(false, copy, dir, m_model.dialogs(), this);
        return;
    }
    if (cmd == Cmd::Develop) {
        // The protocol's main element and its method are the base.
        const protocol::ProtocolRecord& from = w != nullptr ? session.documentRecord : m_model.mainRecord();
        std::string symbol, base;
        for (char c : from.elementSymbol(1).utf8())
            if (c != ' ') symbol.push_back(c);
        for (char c : from.methodNumber.utf8())
            if (c != ' ') base.push_back(c);
        int saved = 0;
        methods::DevelopMethod(symbol, base, dir, saved, m_model.dialogs(), this);
        return;
    }
    if (w == nullptr || !w->bound) return;
    protocol::ProtocolRecord& r = session.documentRecord;
    const std::string fileName = document::fileNameOf(w->documentPath);
    // The receivers take the program directory from the record.
    r.filePath.assignUtf8(dir.string());
    document::DocumentMeasurement* measuring = child->measurement();
    switch (cmd) {
    case Cmd::Parameters:
        r.status = protocol::kStatusNone;
        document::Vvod_PAR(r, fileName, m_model.dialogs(), this);
        if (r.status != protocol::kStatusAccepted) return;
        session.saveAfterChange(*w);
        if (QMdiSubWindow* sub = m_mdi->activeSubWindow()) sub->resize(sub->width() + 3, sub->height());
        if (measuring) measuring->takeOver(session.documentRecord, m_model.state().mode == 3);
        child->redraw();
        break;
    case Cmd::Additions:
        if (measuring && !measuring->run().idle()) return;
        r.status = protocol::kStatusNone;
        m_model.dialogs().additionsTable(w->documentPath, r);
        if (r.status != protocol::kStatusAccepted) return;
        session.writeDocument(*w);
        if (measuring) measuring->takeOver(r, false);
        break;
    case Cmd::ParameterTable: m_model.dialogs().parameterTable(fileName, r); break;
    case Cmd::PointTable: m_model.dialogs().pointTable(fileName, r); break;
    case Cmd::Comments:
        if (measuring && !measuring->run().idle()) return;
        r.status = protocol::kStatusNone;
        m_model.dialogs().comments(r, fileName);
        if (r.status != protocol::kStatusAccepted) return;
        session.writeDocument(*w);
        if (measuring) measuring->takeOver(r, false);
        break;
    case Cmd::Method: {
        std::string number;
        for (char c : r.methodNumber.utf8())
            if (c != ' ') number.push_back(c);
        methods::ShowMethod(fileName, number, dir, m_model.dialogs(), this);
        break;
    }
    default: break;
    }
}

void TForm_main::refresh() {
    const auto& st = m_model.state();
    // With no document "Установить инструмент" is disabled: a hidden tool panel comes back then.
    if (st.mode == 1 && m_toolPanelHidden) {
        m_toolPanelHidden = false;
        m_toolPanel->setVisible(true);
    }
    if (TFrmMDIChild* c = measuringChild()) m_model.runUnderWay = !c->measurement()->run().idle();
    else m_model.runUnderWay = false;
    for (const CommandInfo& c : commandTable()) {
        QAction* a = action(c.cmd, c.param);
        if (a == nullptr) continue;
        a->setEnabled(m_model.enabled(c.cmd));
        if (c.checkable) a->setChecked(m_model.checked(c.cmd));
    }
    if (QAction* a = action(Cmd::HideKind)) a->setEnabled(st.mode != 1 && st.removeShownEnabled);
    if (QAction* a = action(Cmd::ShowKind)) a->setEnabled(st.mode != 1 && st.addShownEnabled);
    for (const char* b : {"Измерение", "Обработка", "Сохранить", "Отчет"})
        m_buttons.value(QString::fromUtf8(b))->setEnabled(m_model.toolButtonEnabled(b));
    m_buttons.value(QStringLiteral("Измерение"))->setChecked(st.measurementButtonDown);
    m_buttons.value(QStringLiteral("Обработка"))->setChecked(st.processingButtonDown);
    m_buttons.value(QStringLiteral("Реперы"))->setChecked(m_model.repersShown);
    for (const char* b : {"Реперы", "Удалить", "Показать", "Масштаб", "Кросс"})
        m_buttons.value(QString::fromUtf8(b))->setEnabled(m_model.chartButtonsEnabled());
    m_buttons.value(QStringLiteral("Удалить"))->setEnabled(m_model.chartButtonsEnabled() && st.removeShownEnabled);
    m_buttons.value(QStringLiteral("Показать"))->setEnabled(m_model.chartButtonsEnabled() && st.addShownEnabled);
    m_rightPages->setCurrentIndex(st.mode == 4 ? 1 : 0);
    if (const processing::ProcessingSession* ps = m_processing ? m_processing->session() : nullptr) {
        for (int k = 1; k <= 6; ++k) action(Cmd::SetPeak, k)->setChecked(ps->currentKind() == k);
        action(Cmd::ByHeight)->setChecked(ps->signalMode() == processing::kSignalHeight);
        action(Cmd::ByArea)->setChecked(ps->signalMode() == processing::kSignalArea);
        action(Cmd::ZeroBackground)->setChecked(ps->backgroundZeroed());
        action(Cmd::MarkersHS)->setChecked(m_processing->valueMarks());
    }
    m_measurementPanel->setVisible(st.mode == 3);
    m_processingPanel->setVisible(st.mode == 4);
    m_title->setText(st.mode == 1 && m_mdi->subWindowList().isEmpty() ? QStringLiteral("Документ:")
                                                                     : QString::fromStdString(st.toolTitle));
    m_curveCount->setText(children().isEmpty() ? QString() : QString::number(st.curveCounter));
    if (!m_model.operationText.empty()) {
        m_operations->setText(QString::fromStdString(m_model.operationText));
        m_model.operationText.clear();
    }
}

bool TForm_main::processingCommand(Cmd cmd, int param) {
    processing::TForm_Obrabotka* p = m_processing;
    switch (cmd) {
    case Cmd::ProcessingMode: startProcessing(); return true;
    case Cmd::SetPeak: if (p) p->SpdBtn_KindClick(param); return true;
    case Cmd::Manual: if (p) p->SpdBtn_FixClick(); return true;
    case Cmd::AutoOne: if (p) p->BitBtn_avto_OWNClick(); return true;
    case Cmd::AutoAll: if (p) p->BitBtn_avto_ALLClick(); return true;
    case Cmd::ByHeight: if (p) p->SpdBtn_poHClick(); return true;
    case Cmd::ByArea: if (p) p->SpdBtn_poSClick(); return true;
    case Cmd::ZeroBackground:
        if (p && p->session()) p->setBackgroundZeroing(!p->session()->backgroundZeroed());
        return true;
    case Cmd::MarkersHS: if (p) p->SpBtn_MarksClick(!p->valueMarks()); return true;
    case Cmd::WindowSize: if (p) p->SpdBtn_BigWinClick(); return true;
    case Cmd::RestorePeak: if (p) p->SpdBtn_UndoClick(); return true;
    default: break;
    }
    // With the processing window active, the view and file commands act on it.
    const bool processingActive = p != nullptr && m_mdi->activeSubWindow() != nullptr &&
                                  m_mdi->activeSubWindow()->widget() == p;
    if (processingActive) {
        switch (cmd) {
        case Cmd::Smoothing: p->SpdBtn_SGLClick(); return true;
        case Cmd::Report:
            m_model.reportCommand(p->processingPath(), p->session() ? p->session()->currentElement() : 0);
            return true;
        case Cmd::Save:
        case Cmd::SaveAs: p->Btn_WriteDOCClick(); return true;
        case Cmd::ViewUp: p->moveChart(Qt::Vertical, -10); return true;
        case Cmd::ViewDown: p->moveChart(Qt::Vertical, 10); return true;
        case Cmd::ViewLeft: p->moveChart(Qt::Horizontal, 10); return true;
        case Cmd::ViewRight: p->moveChart(Qt::Horizontal, -10); return true;
        case Cmd::ZoomIn: p->zoom(115); return true;
        case Cmd::ZoomOut: p->zoom(85); return true;
        case Cmd::Additions:
        case Cmd::Comments: processingProtocolDialog(*p, cmd); return true;
        default: return false;
        }
    }
    if (cmd != Cmd::Smoothing && cmd != Cmd::Ranges) return false;
    TFrmMDIChild* child = activeChild();
    auto& session = m_model.session();
    DocumentWindow* w = child != nullptr ? session.find(child->documentId()) : nullptr;
    if (w == nullptr || !w->bound) return true;
    protocol::ProtocolRecord copy = session.documentRecord;
    copy.status = protocol::kStatusNone;
    const std::string fileName = document::fileNameOf(w->documentPath);
    if (cmd == Cmd::Smoothing) {
        m_protocolDialogs->Sglagivanie(fileName, copy);
        if (copy.status != protocol::kStatusAccepted || m_model.dialogs().ask(12, w->documentPath) != 1) return true;
    } else {
        m_protocolDialogs->VDiap(fileName, copy);
        if (copy.status != protocol::kStatusAccepted) return true;
    }
    session.documentRecord = copy;
    session.saveAfterChange(*w);
    child->redraw();
    child->chart()->placeMarks();
    if (cmd == Cmd::Ranges) m_mdi->activeSubWindow()->showMaximized();
    return true;
}

processing::TForm_Obrabotka* TForm_main::processingWindow() const { return m_processing; }

void TForm_main::processingProtocolDialog(processing::TForm_Obrabotka& p, Cmd cmd) {
    processing::ProcessingSession* ps = p.session();
    if (ps == nullptr) return;
    // The additions table and the comments work on the protocol being processed, as the document
    // window's commands do on its own: accepted changes are written to the processing file.
    protocol::ProtocolRecord copy = ps->record();
    copy.filePath.assignUtf8(m_model.programDir().string());
    copy.status = protocol::kStatusNone;
    const std::string& path = p.processingPath();
    if (cmd == Cmd::Additions) m_model.dialogs().additionsTable(path, copy);
    else m_model.dialogs().comments(copy, document::fileNameOf(path));
    if (copy.status != protocol::kStatusAccepted) return;
    std::string error;
    if (!protocol::writeProtocolFile(path, copy, &error)) {
        m_model.dialogs().showMessage("Протокол не записан: " + path + "\n" + error);
        return;
    }
    ps->record() = copy;
    // New volumes or concentrations change the element's results: it is loaded again from the
    // protocol and processed anew.
    if (cmd == Cmd::Additions) p.selectElement(ps->currentElement());
}

void TForm_main::startProcessing() {
    auto& st = m_model.state();
    if (m_processing) {
        // The check mark is cleared: processing of the document in processing ends. Another
        // document cannot start processing while one is processed.
        TFrmMDIChild* child = activeChild();
        const DocumentWindow* w = child != nullptr ? m_model.session().find(child->documentId()) : nullptr;
        if (w != nullptr && w->documentPath != st.processingDocumentPath) {
            m_model.dialogs().message(34, "  ");
            st.processingButtonDown = true;
            return;
        }
        m_processing->close();
        return;
    }
    TFrmMDIChild* child = activeChild();
    DocumentWindow* w = child != nullptr ? m_model.session().find(child->documentId()) : nullptr;
    if (w == nullptr || !w->bound || m_model.runUnderWay) {
        st.processingButtonDown = false;
        return;
    }
    processing::ProcessingChoice choice;
    if (!m_protocolDialogs->Vid_Obrabotki(w->documentPath, m_model.session().documentRecord, choice)) {
        st.processingButtonDown = false;
        return;
    }
    st.processingDocumentPath = w->documentPath;
    for (int e = 0; e < 5; ++e) m_model.elementSelection[e] = choice.selected[e] ? 1 : 0;
    st.processingWindowOpen = true;
    st.processingButtonDown = true;
    auto* window = new processing::TForm_Obrabotka(m_model.programDir(), w->documentPath, choice, m_model.dialogs(),
                                                   *m_protocolDialogs);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_processing = window;
    connect(window, &processing::TForm_Obrabotka::closed, this, &TForm_main::processingClosed);
    connect(window, &processing::TForm_Obrabotka::stateChanged, this, &TForm_main::refresh);
    m_processingButtons->attach(window);
    m_elementSwitch->attach(window);
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    onSubWindowActivated(sub);
}

void TForm_main::processingClosed() {
    // The window is closing itself; its frame goes with it.
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (s->widget() == m_processing) s->deleteLater();
    m_processingButtons->attach(nullptr);
    m_elementSwitch->attach(nullptr);
    m_processing = nullptr;
    m_lastActivated = nullptr;
    // Processing has ended; the document window that becomes active next sets its own mode.
    m_model.processingEnded();
    refresh();
}

void TForm_main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    paintPanels();
}

void TForm_main::paintPanels() { update(); }

void TForm_main::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    common::guarded(reportError(), [&] {
        allowed = m_model.closeQuery();
    });
    if (allowed) {
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace ketra::shell
