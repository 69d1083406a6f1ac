/*
 * Builds the program's main window and ties the shell model to its Qt widgets. The constructor
 * makes the panels, then the command handlers, which take references to those panels, then the
 * menus from the shared command table, and then hands the model the hooks it calls back through.
 * Menu actions, tool-panel command buttons and pop-up items all end in runCommand. runCommand runs
 * the handler under an error report and then calls refresh, which reads the model's state into
 * each action's enabling and checks, the panels' visibility and the title. Document windows come
 * in through addChildWindow, and m_lastActivated keeps each activation from being handled twice.
 */
#include "shell/windows/MDIKetra.h"

#include "common/Guarded.h"
#include "document/windows/ChildMDI.h"
#include "document/windows/DataDialogs.h"
#include "document/windows/DocumentMeasurement.h"
#include "document/windows/MeasurementPanel.h"
#include "processing/windows/Obrabotka.h"
#include "processing/windows/ProcessingPanel.h"
#include "shell/windows/ChartViewCommands.h"
#include "shell/windows/DataCommands.h"
#include "shell/windows/EditCommands.h"
#include "shell/windows/FileCommands.h"
#include "shell/windows/MeasurementCommands.h"
#include "shell/windows/ProcessingCommands.h"
#include "shell/windows/ToolCommands.h"
#include "shell/windows/ToolPanel.h"
#include "shell/windows/WindowCommands.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ketra::shell {

using document::DocumentWindow;
using document::TFrmMDIChild;

namespace {

using ui::qs;

// A caption of the command table (shell/Commands.cpp) in the interface's language.
QString commandText(std::string_view caption) {
    // translate looks the caption up in the "Commands" context and returns the caption itself when
    // no translation is loaded.
    return QCoreApplication::translate("Commands", std::string(caption).c_str());
}

} // namespace

// The order is required: registerHandlers needs the widgets made by buildPanels, and buildMenus
// must follow both.
TForm_main::TForm_main(std::filesystem::path programDir, dialogs::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_model(std::move(programDir), dialogs), m_mdi(new QMdiArea(this)) {
    setWindowTitle(QCoreApplication::translate("TForm_main", "\"Ketra-4.4\"  Анализ и измерение В/А"));
    setObjectName(QStringLiteral("TForm_main"));
    m_kindChooser = new document::TForm_ViborVidaVA(dialogs, this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    buildPanels();
    registerHandlers();
    buildMenus();
    m_model.session().hooks.redraw = [this](DocumentWindow& w) { redrawDocument(w); };
    m_model.session().hooks.recentChanged = [this] { refreshRecentMenu(); };
    m_model.editing().hooks.crossOff = [this] { setCrossOn(false); };
    // These hooks dereference m_measurement, so they can only be installed after registerHandlers
    // has created it.
    m_model.session().hooks.stopMeasurement = [this](DocumentWindow& w) { m_measurement->stopMeasurement(w); };
    m_model.hooks.closePort = [this] { m_measurement->closePort(); };
    m_model.hooks.stopRun = [this] { m_measurement->stopRun(); };
    m_model.hooks.measurementLink = [this](DocumentWindow& w, bool on) { return m_measurement->link(w, on); };
    // Activation runs through a guarded connection, so an exception there ends in an error box.
    ui::connectGuarded(m_mdi, &QMdiArea::subWindowActivated, this, reportError(),
                       [this](QMdiSubWindow* sub) { onSubWindowActivated(sub); });
    // The model is created only after its hooks and the activation connection are in place.
    m_model.create();
    refreshRecentMenu();
    refresh();
    // The start step runs from the event loop 4 ms later, after the constructor has returned.
    QTimer::singleShot(4, this, &TForm_main::runStartStep);
}

TForm_main::~TForm_main() {
    // The sub-windows go after this object's members: they must not call back into it.
    m_mdi->disconnect(this);
    // Every sub-window still there, also one that was closed but not yet deleted, which the area no
    // longer lists.
    for (QMdiSubWindow* s : m_mdi->findChildren<QMdiSubWindow*>()) s->disconnect(this);
    // The measurement handler is shut down here, before the members and the Qt children are
    // destroyed.
    m_measurement->shutDown();
}

// Registers the eight handlers with m_handlers in this order; runCommand then passes each command
// to m_handlers.
void TForm_main::registerHandlers() {
    m_measurement = std::make_unique<MeasurementCommands>(*this);
    // ProcessingCommands and WindowCommands take widgets made in buildPanels.
    m_processing = std::make_unique<ProcessingCommands>(*this, *m_processingButtons, *m_elementSwitch);
    m_windows = std::make_unique<WindowCommands>(*this, *m_toolPanel);
    m_files = std::make_unique<FileCommands>(*this);
    m_chartView = std::make_unique<ChartViewCommands>(*this);
    m_data = std::make_unique<DataCommands>(*this);
    m_editing = std::make_unique<EditCommands>(*this);
    m_tools = std::make_unique<ToolCommands>(*this);
    for (CommandHandler* h : std::initializer_list<CommandHandler*>{
             m_measurement.get(), m_processing.get(), m_windows.get(), m_files.get(), m_chartView.get(), m_data.get(),
             m_editing.get(), m_tools.get()})
        m_handlers.add(*h);
}

// Thin accessors that forward to the widget or handler owning each value.
QString TForm_main::portBoxText() const { return m_infoLine->portBox()->text(); }
void TForm_main::setPortBoxText(const QString& text) { m_infoLine->portBox()->setText(text); }
void TForm_main::setOperationsText(const QString& text) { m_operations->setText(text); }
void TForm_main::setCrossOn(bool on) { m_toolPanel->crossButton()->setChecked(on); }
QToolButton* TForm_main::toolButton(const QString& caption) const { return m_toolPanel->button(caption); }
simulator::TrainingCellDock* TForm_main::trainingCell() const { return m_measurement->trainingCell(); }
instrument::TZorvComm& TForm_main::analyserConnection() const { return m_measurement->connection(); }
processing::TForm_Obrabotka* TForm_main::processingWindow() const { return m_processing->window(); }
void TForm_main::setProtocolDialogs(processing::ProtocolDialogs& d) { m_processing->setProtocolDialogs(d); }
void TForm_main::setMeasurementTiming(const instrument::MeasurementTiming& t) { m_measurement->setTiming(t); }

void TForm_main::showCurveCount(int n) {
    // The count also goes into the model, because refresh rewrites the label from the model's
    // state.
    m_model.setCurveCount(n);
    m_infoLine->curveCount()->setText(QString::number(n));
}

// Returns the first document window, in sub-window order, that has a measurement object, or null
// when none has one.
TFrmMDIChild* TForm_main::measuringChild() const {
    for (TFrmMDIChild* c : children())
        if (c->measurement() != nullptr) return c;
    return nullptr;
}

void TForm_main::processingWindowClosed() {
    // Clearing m_lastActivated lets the next activation pass the duplicate check in
    // onSubWindowActivated, even when it is for the same sub-window.
    m_lastActivated = nullptr;
    // The document window that becomes active next sets its own mode. One that is active already
    // (processing was ended from it) becomes active for no one: it sets its mode now, or a
    // measuring document would be left in the plain mode, its measurement panel hidden.
    m_model.processingEnded();
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    // Only a document window is re-activated; any other active sub-window is left alone.
    if (active != nullptr && qobject_cast<TFrmMDIChild*>(active->widget()) != nullptr) onSubWindowActivated(active);
    refresh();
}

void TForm_main::buildPanels() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Tool panel: commands on the left, the two-page area on the right; the information line.
    m_toolPanel = new ToolPanel(central, {[this](Cmd cmd) { runCommand(cmd); },
                                          [this] {
                                              common::guarded(reportError(), [this] {
                                                  m_model.helpButton();
                                                  refresh();
                                              });
                                          },
                                          [this](const QString& t) { m_operations->setText(t); }});
    // Toggling the cross button switches the cross on every open chart. setCrossOn only sets the
    // button, and this signal does the rest.
    ui::connectGuarded(m_toolPanel->crossButton(), &QToolButton::toggled, this, reportError(), [this](bool down) {
        for (TFrmMDIChild* c : children()) c->chart()->setCrossOff(!down);
    });
    m_elementSwitch = m_toolPanel->elementSwitch();
    v->addWidget(m_toolPanel);
    m_infoLine = new InfoLine(central);
    v->addWidget(m_infoLine);

    // Title line.
    m_title = new QLabel(QCoreApplication::translate("TForm_main", "Документ:"), central);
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
    // The document area takes all spare width; the measurement panel keeps its own width and the
    // processing panel is fixed at 150.
    work->addWidget(m_mdi, 1);
    m_measurementPanel = new document::MeasurementPanel(central);
    work->addWidget(m_measurementPanel);
    m_processingPanel = new GradientPanel(central);
    m_processingPanel->setObjectName(QStringLiteral("processingPanel"));
    m_processingPanel->setFixedWidth(150);
    auto* pp2 = new QVBoxLayout(m_processingPanel);
    pp2->setContentsMargins(0, 0, 0, 0);
    m_processingButtons = new processing::ProcessingPanel(m_processingPanel);
    pp2->addWidget(m_processingButtons);
    work->addWidget(m_processingPanel);
    // The work row takes all spare height below the tool panel, the information line and the
    // title.
    v->addLayout(work, 1);
    setCentralWidget(central);

    m_operations = new QLabel(QCoreApplication::translate("TForm_main", "Операции :"), this);
    m_operations->setObjectName(QStringLiteral("operations"));
    statusBar()->addWidget(m_operations, 1);
}

void TForm_main::buildMenus() {
    QMap<QString, QMenu*> menus;
    for (std::string_view top : topMenus()) {
        QMenu* m = menuBar()->addMenu(commandText(top));
        menus.insert(qs(top), m);
        // Each top menu refreshes the state just before it opens, so its items show the current
        // enabling.
        ui::connectGuarded(m, &QMenu::aboutToShow, this, reportError(), [this] { refresh(); });
    }
    // Submenus are keyed by their top menu and caption, never by splitting a caption.
    QMap<QPair<QString, QString>, QMenu*> subMenus;
    // Submenus are created on first use under their top menu, in command-table order. An empty sub
    // path means the top menu itself.
    auto menuFor = [&](const MenuPath& path) {
        QMenu* top = menus.value(qs(path.top));
        if (path.sub.empty()) return top;
        const QPair<QString, QString> k(qs(path.top), qs(path.sub));
        if (!subMenus.contains(k)) subMenus.insert(k, top->addMenu(commandText(path.sub)));
        return subMenus.value(k);
    };
    for (const CommandInfo& c : commandTable()) {
        QMenu* m = menuFor(c.menu);
        QString caption = commandText(c.caption);
        // A recent-file item starts with a numbered placeholder caption taken from its param;
        // refreshRecentMenu then replaces it with the model's caption.
        if (c.cmd == Cmd::Recent)
            caption = QCoreApplication::translate("TForm_main", "%1.файл :").arg(c.param);
        QAction* a = m->addAction(caption);
        if (!c.shortcut.empty()) a->setShortcut(QKeySequence(qs(c.shortcut)));
        a->setCheckable(c.checkable);
        const Cmd cmd = c.cmd;
        const int param = c.param;
        // cmd and param are copied into the lambda, so each action runs its own table entry.
        connect(a, &QAction::triggered, this, [this, cmd, param] { runCommand(cmd, param); });
        // Actions are found later by key(cmd, param); entries that share a command, such as the
        // recent files, differ by param.
        m_actions.insert(key(cmd, param), a);
    }
}

void TForm_main::refreshRecentMenu() {
    m_model.reloadRecent();
    // Recent entries 1 to 10; a number with no action is skipped.
    for (int n = 1; n <= 10; ++n)
        if (QAction* a = action(Cmd::Recent, n)) a->setText(qs(m_model.recentCaption(n)));
}

TFrmMDIChild* TForm_main::activeChild() const {
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    // Null when no sub-window is active or the active one holds something other than a document,
    // such as the processing window.
    return sub != nullptr ? qobject_cast<TFrmMDIChild*>(sub->widget()) : nullptr;
}

QList<TFrmMDIChild*> TForm_main::children() const {
    QList<TFrmMDIChild*> out;
    // Only document windows, in the area's sub-window order; other sub-windows are skipped.
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (auto* c = qobject_cast<TFrmMDIChild*>(s->widget())) out << c;
    return out;
}

QString TForm_main::coordinatesText() const { return m_infoLine->coordinates()->text(); }
QString TForm_main::operationsText() const { return m_operations->text(); }
QString TForm_main::toolTitleText() const { return m_title->text(); }

void TForm_main::runStartStep() {
    common::guarded(reportError(), [&] {
        // The model's start step is added like any other document; a null result adds nothing.
        addChildWindow(m_model.startStep());
    });
    refresh();
}

void TForm_main::addChildWindow(DocumentWindow* w) {
    // A null document adds nothing.
    if (w == nullptr) return;
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        auto* open = qobject_cast<TFrmMDIChild*>(s->widget());
        if (open == nullptr || open->documentId() != w->id) continue;
        // The file is open already: its window comes to the front (the model has activated it).
        if (s->isMinimized()) s->showNormal();
        // Setting m_lastActivated before activating makes onSubWindowActivated ignore this
        // activation, so the mode and the chart look are not applied again.
        m_lastActivated = s;
        m_mdi->setActiveSubWindow(s);
        return;
    }
    // Counted before the new window is added, so the n-th window opens offset by 5·n pixels: with
    // two already open, the third starts at (10, 10).
    const int existing = static_cast<int>(m_mdi->subWindowList().size());
    auto* child = new TFrmMDIChild(m_model.session(), w->id);
    child->setProgramDir(m_model.programDir());
    // The window's pop-up menu: its data and file items, then the "Правка" menu, the same commands
    // with the same enabling as the main menu. (In measurement mode the chart has its own.)
    child->setContextMenuPolicy(Qt::CustomContextMenu);
    // refresh runs before the pop-up is built, because its items copy the main actions' current
    // enabling.
    ui::connectGuarded(child, &QWidget::customContextMenuRequested, this, reportError(), [this, child](const QPoint& at) {
        refresh();
        auto* menu = documentPopupMenu(child);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(child->mapToGlobal(at));
    });
    // The child asks this callback before it closes. The model decides, and refresh runs whatever
    // the answer is.
    child->closeQuery = [this](int id) {
        const bool ok = m_model.closeDocument(id);
        refresh();
        return ok;
    };
    connect(child->chart(), &ui::VoltammogramChart::coordinatesChanged, m_infoLine->coordinates(), &QLabel::setText);
    connect(child->chart(), &ui::VoltammogramChart::markNameChanged, m_infoLine->reperName(), &QLabel::setText);
    // A new chart takes the current cross, reper-range and zoom settings. The cross toggle reaches
    // only the charts open at the time.
    child->chart()->setCrossOff(!m_toolPanel->crossButton()->isChecked());
    child->chart()->setMoveRangesWithReper(m_model.moveRangesWithReper());
    child->chart()->setAnimatedZoom(m_model.animatedZoom());
    if (w->bound) child->setWindowTitle(QString::fromStdString(w->caption));
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    yieldMenuKeys(sub);
    // When a sub-window is destroyed, m_lastActivated is cleared if it pointed there. When no
    // sub-window is left, the model's active id is set to 0.
    ui::connectGuarded(sub, &QObject::destroyed, this, reportError(), [this, sub] {
        if (m_lastActivated == sub) m_lastActivated = nullptr;
        if (m_mdi->subWindowList().isEmpty()) {
            m_model.setActive(0);
            m_model.setCurveCount(0); // no protocol left to count
        }
        refresh();
    });
    const int offset = 5 * existing;
    // The height is the main window's less the tool panel, the status bar and 120, never below
    // 200; the width is the window's less 130, never below 300. For example, an 800-pixel window
    // with a 150-pixel panel and a 20-pixel bar gives 510.
    const int height = this->height() - m_toolPanel->height() - statusBar()->height() - 120;
    sub->setGeometry(offset, offset, std::max(300, width() - 130), std::max(200, height));
    sub->show();
    if (w->bound) child->redraw();
    m_mdi->setActiveSubWindow(sub);
    // Qt emits activation only on a change, so onSubWindowActivated is also called directly; its
    // m_lastActivated check stops it running twice.
    onSubWindowActivated(sub);
}

// Removes from the sub-window's system menu every shortcut that one of the main menu's actions
// also uses, so the main commands keep their keys. An action is rewritten only when it loses a
// key.
void TForm_main::yieldMenuKeys(QMdiSubWindow* sub) const {
    QMenu* own = sub->systemMenu();
    if (own == nullptr) return;
    for (QAction* a : own->actions()) {
        QList<QKeySequence> kept;
        for (const QKeySequence& k : a->shortcuts()) {
            bool taken = false;
            for (const QAction* mine : std::as_const(m_actions))
                if (mine->shortcuts().contains(k)) taken = true;
            if (!taken) kept << k;
        }
        if (kept.size() != a->shortcuts().size()) a->setShortcuts(kept);
    }
}

QMenu* TForm_main::documentPopupMenu(TFrmMDIChild* child) {
    auto* menu = new QMenu(child);
    menu->setObjectName(QStringLiteral("documentPopup"));
    // The pop-up's own captions for the commands of the main menu.
    const struct {
        const char* caption;
        Cmd cmd;
    } items[] = {{QT_TRANSLATE_NOOP("TForm_main", "Ввод параметров"), Cmd::Parameters},
                 {QT_TRANSLATE_NOOP("TForm_main", "Таблица добавок"), Cmd::Additions},
                 {QT_TRANSLATE_NOOP("TForm_main", "Создать *.DOC"), Cmd::New},
                 {QT_TRANSLATE_NOOP("TForm_main", "Загрузить *.DOC"), Cmd::Open}};
    // The four items copy their main action's shortcut and enabling as they are when the menu is
    // built, and trigger that action. The printer set-up action and the editing menu are the main
    // objects themselves.
    for (const auto& i : items) {
        QAction* item = menu->addAction(QCoreApplication::translate("TForm_main", i.caption));
        QAction* main = action(i.cmd);
        item->setShortcut(main->shortcut());
        item->setEnabled(main->isEnabled());
        connect(item, &QAction::triggered, main, &QAction::trigger);
    }
    menu->addAction(action(Cmd::PrinterSetup));
    menu->addSeparator();
    // The menu that holds the editing commands ("Правка").
    if (auto* edit = qobject_cast<QMenu*>(action(Cmd::Cut)->parent())) menu->addMenu(edit);
    return menu;
}

void TForm_main::onSubWindowActivated(QMdiSubWindow* sub) {
    // Each sub-window is handled once per activation. A null sub-window, the one already handled,
    // and any activation while the window is closing are ignored.
    if (sub == nullptr || sub == m_lastActivated || m_closing) return;
    m_lastActivated = sub;
    // The processing window sets mode 4 and holds its button down; none of the document steps run.
    if (qobject_cast<processing::TForm_Obrabotka*>(sub->widget()) != nullptr) {
        m_model.setMode(4);
        m_model.holdProcessingButton(true);
        refresh();
        return;
    }
    auto* child = qobject_cast<TFrmMDIChild*>(sub->widget());
    if (child == nullptr) return;
    common::guarded(reportError(), [&] {
        m_processingPanel->hide();
        // The "activated" property marks a chart's first activation. Only then are the model's
        // repers hidden, every chart's reper display set to 1, and this chart's element symbols
        // set.
        const bool first = !child->property("activated").toBool();
        // The chart look is applied only when the model accepts the activation.
        if (m_model.activate(child->documentId())) {
            auto* chart = child->chart();
            if (first) {
                child->setProperty("activated", true);
                m_model.hideRepers();
                for (TFrmMDIChild* c : children()) c->chart()->setReperDisplay(1);
                chart->setElementSymbols();
            }
            chart->applyMarkColours(m_model.displaySettings());
            chart->setMarksInUse();
            const DocumentWindow* w = m_model.session().find(child->documentId());
            // A document counts as measuring when its path equals the model's measurement document
            // path, and applyDesign receives that flag.
            const bool measuring = w != nullptr && w->documentPath == m_model.state().measurementDocumentPath;
            chart->applyDesign(m_model.graphDesign(), measuring);
        }
    });
    refresh();
}

// Applies the same look as activation does, to every open document chart at once.
void TForm_main::applyLookToAllCharts() {
    for (TFrmMDIChild* c : children()) {
        const DocumentWindow* w = m_model.session().find(c->documentId());
        const bool measuring = w != nullptr && w->documentPath == m_model.state().measurementDocumentPath;
        c->chart()->applyMarkColours(m_model.displaySettings());
        c->chart()->applyDesign(m_model.graphDesign(), measuring);
    }
}

void TForm_main::redrawDocument(DocumentWindow& w) {
    // Every document window showing that document id is redrawn.
    for (TFrmMDIChild* c : children())
        if (c->documentId() == w.id) c->redraw();
}

common::ErrorReport TForm_main::reportError() {
    // The report handed to the guarded calls and connections, which shows the text in an error
    // box.
    return [this](const std::string& text) { m_model.dialogs().errorBox(text); };
}

void TForm_main::runCommand(Cmd cmd, int param) {
    common::guarded(reportError(), [&] {
        // Before the handler runs, the model learns whether the measuring document's run is under
        // way. refresh follows the guarded call.
        if (TFrmMDIChild* c = measuringChild()) m_model.setRunUnderWay(!c->measurement()->run().idle());
        m_handlers.run(cmd, param);
    });
    refresh();
}

void TForm_main::refresh() {
    const auto& st = m_model.state();
    // With no document "Установить инструмент" is disabled: a hidden tool panel comes back then.
    if (st.mode == 1) m_windows->restoreToolPanel();
    if (TFrmMDIChild* c = measuringChild()) m_model.setRunUnderWay(!c->measurement()->run().idle());
    else m_model.setRunUnderWay(false);
    for (const CommandInfo& c : commandTable()) {
        QAction* a = action(c.cmd, c.param);
        if (a == nullptr) continue;
        a->setEnabled(m_model.enabled(c.cmd));
        if (c.checkable) a->setChecked(m_model.checked(c.cmd));
    }
    // After the table, the hide-kind and show-kind items are overridden: both are off in mode 1,
    // and in any other mode they follow the state's flags.
    if (QAction* a = action(Cmd::HideKind)) a->setEnabled(st.mode != 1 && st.removeShownEnabled);
    if (QAction* a = action(Cmd::ShowKind)) a->setEnabled(st.mode != 1 && st.addShownEnabled);
    m_toolPanel->render(m_model);
    m_processing->showChecks();
    // Mode 3 shows only the measurement panel and mode 4 only the processing panel; any other mode
    // hides both.
    m_measurementPanel->setVisible(st.mode == 3);
    m_processingPanel->setVisible(st.mode == 4);
    // The plain caption appears only in mode 1 with no sub-window open; otherwise the model's tool
    // title is shown.
    m_title->setText(st.mode == 1 && m_mdi->subWindowList().isEmpty()
                         ? QCoreApplication::translate("TForm_main", "Документ:")
                         : QString::fromStdString(st.toolTitle));
    // The curve count is blank while no document window is open.
    m_infoLine->curveCount()->setText(children().isEmpty() ? QString() : QString::number(st.curveCounter));
    // An operation text is taken from the model and shown; an empty one leaves the label
    // unchanged.
    if (const std::string text = m_model.takeOperationText(); !text.empty())
        m_operations->setText(QString::fromStdString(text));
}

void TForm_main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    update(); // the gradient panels follow the width
}

void TForm_main::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    common::guarded(reportError(), [&] {
        allowed = m_model.closeQuery();
    });
    if (allowed) {
        // m_closing is set only once the close is accepted. From then on, onSubWindowActivated
        // ignores the activations that the closing windows cause.
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace ketra::shell
