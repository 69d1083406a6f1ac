/*
 * Builds the report window on top of ReportVisit. A toolbar's actions call the visit or the
 * window's own print, PDF, requisites and settings steps; below it sit a hidden requisites panel,
 * a tab bar, and a scrolled PageView that shows the current page at the chosen zoom. Window
 * activation and a resize while visible run activated(), which resets the visit, trims the tab bar
 * to the visit's count and redraws. fillFields and takeFields keep the panel's line edits and the
 * visit's panel copy in step. The settings window is built once, and its preview redraws this
 * window.
 */
#include "report_lib/windows/ReportWindow.h"

#include "report_lib/pages/ReportExport.h"
#include "report_lib/windows/ReportSettingsWindow.h"
#include "ui/QtGuarded.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace ketra::report {
namespace {

// Width in pixels of the shadow strips to the right of the page and below it.
constexpr int kShadow = 5;

// Russian sources, translated where the panel is built.
const char* const kFieldLabels[Requisites::Count] = {
    QT_TRANSLATE_NOOP("ReportWindow", " Имя *.DOC файла   "),
    QT_TRANSLATE_NOOP("ReportWindow", "Имя пробы   "),
    QT_TRANSLATE_NOOP("ReportWindow", "Объект анализа   "),
    QT_TRANSLATE_NOOP("ReportWindow", "Телефон   "),
    QT_TRANSLATE_NOOP("ReportWindow", "Факс   "),
    QT_TRANSLATE_NOOP("ReportWindow", "Ф.И.О.  "),
    QT_TRANSLATE_NOOP("ReportWindow", "Адрес   "),
    QT_TRANSLATE_NOOP("ReportWindow", "Проверяющая организация   ")};

// The context must match the one given to QT_TRANSLATE_NOOP for the source, or the text stays
// untranslated.
QString shown(const char* source) {
    return QCoreApplication::translate("ReportWindow", source);
}

} // namespace

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void PageView::setPage(QImage page) {
    m_page = std::move(page);
    // The page sits 10 pixels in from the corner, its shadow strips beside it.
    setFixedSize(m_page.width() + 10 + kShadow + 10, m_page.height() + 10 + kShadow + 10);
    update();
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (m_page.isNull()) return;
    const QRect page(10, 10, m_page.width(), m_page.height());
    // The strips start 3 pixels in from the page's corner and sit just outside it, since
    // QRect::right() and bottom() are the last pixels inside the page.
    p.fillRect(QRect(page.right() + 1, page.top() + 3, kShadow, page.height()), Qt::darkGray);
    p.fillRect(QRect(page.left() + 3, page.bottom() + 1, page.width(), kShadow), Qt::darkGray);
    p.drawImage(page.topLeft(), m_page);
}

ReportWindow::ReportWindow(ReportDocument& doc, dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_visit(doc, dialogs), m_dialogs(dialogs) {
    setWindowTitle(QCoreApplication::translate("ReportWindow", "Отчеты по протоколу измерений"));
    setSizeGripEnabled(true);
    resize(760, 820);
    m_visit.setOpener([](const std::filesystem::path& path) {
        // Uses the desktop's default handler for the file; Qt returns false when none could open
        // it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    });

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The texts are marked sources, shown translated; the object name stays the Russian caption.
    auto add = [&](const char* caption, const char* hint, const char* status, auto slot) {
        QAction* a = bar->addAction(shown(caption));
        // updatePanelButtons finds "Ввод", "Удалить" and "Отмена" through action() by this
        // untranslated name, so a caption here must match those lookups.
        a->setObjectName(QString::fromUtf8(caption));
        if (hint != nullptr) a->setToolTip(shown(hint));
        if (status != nullptr) a->setStatusTip(shown(status));
        ui::connectGuarded(a, &QAction::triggered, this, m_dialogs, slot);
        return a;
    };
    add(QT_TRANSLATE_NOOP("ReportWindow", "Выход"), QT_TRANSLATE_NOOP("ReportWindow", "Выход из окон отчета"),
        QT_TRANSLATE_NOOP("ReportWindow", "Выход из \"Отчета по протоколу измерений\""), [this] { close(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "Печать"), QT_TRANSLATE_NOOP("ReportWindow", "Печать отчетов"),
        QT_TRANSLATE_NOOP("ReportWindow", "Печать отчета"), [this] { print(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "PDF"), QT_TRANSLATE_NOOP("ReportWindow", "Сохранить отчеты в PDF"),
        QT_TRANSLATE_NOOP("ReportWindow", "Сохранить все отчеты в файл PDF"), [this] { savePdf(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "Реквизиты"),
        QT_TRANSLATE_NOOP("ReportWindow", "Вызов окон ввода реквизитов"),
        QT_TRANSLATE_NOOP("ReportWindow", "Вызов окон ввода реквизитов"), [this] { toggleRequisites(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "Ввод"),
        QT_TRANSLATE_NOOP("ReportWindow", "Ввести реквизиты в отчеты"),
        QT_TRANSLATE_NOOP("ReportWindow", "Ввести реквизиты в отчеты"), [this] { enterRequisites(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "Удалить"), QT_TRANSLATE_NOOP("ReportWindow", "Удалить реквизиты"),
        QT_TRANSLATE_NOOP("ReportWindow", "Удалить реквизиты"), [this] { deleteRequisites(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "Отмена"),
        QT_TRANSLATE_NOOP("ReportWindow", "Восстановить прежние реквизиты"),
        QT_TRANSLATE_NOOP("ReportWindow", "Восстановить прежние реквизиты"), [this] { undoRequisites(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "Настройка"),
        QT_TRANSLATE_NOOP("ReportWindow", "Вызов настройек отчета"),
        QT_TRANSLATE_NOOP("ReportWindow", "Вызов настройек отчета"), [this] { showSettings(); });
    // The page goes to a picture file that the system's picture program opens for viewing and editing.
    add(QT_TRANSLATE_NOOP("ReportWindow", "Редактор"),
        QT_TRANSLATE_NOOP("ReportWindow",
                          "Сохранить страницу отчета рисунком PNG и открыть его в программе для рисунков"),
        QT_TRANSLATE_NOOP(
            "ReportWindow",
            "Страница отчета записывается рисунком PNG в папку Base_Pr\\Base\\Bmp и открывается программой, "
            "которая в системе открывает рисунки"),
        [this] { m_visit.exportPicture(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "В Excel"), nullptr, nullptr,
        [this] { m_visit.exportSpreadsheet(); });
    add(QT_TRANSLATE_NOOP("ReportWindow", "Справка"), QT_TRANSLATE_NOOP("ReportWindow", "Вызов справочника"),
        QT_TRANSLATE_NOOP("ReportWindow", "Вызов справочника"),
        [this] { m_dialogs.showHelp(m_visit.document().programDir(), dialogs::kHelpReport); });
    bar->addSeparator();
    bar->addWidget(new QLabel(QCoreApplication::translate("ReportWindow", " Масштаб: ")));
    m_zoomBox = new QComboBox;
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    // Index 2 is 100 %. It is selected before the handler is connected, so no redraw runs here.
    m_zoomBox->setCurrentIndex(2);
    ui::connectGuarded(m_zoomBox, &QComboBox::currentIndexChanged, this, m_dialogs,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    bar->addWidget(m_zoomBox);
    layout->addWidget(bar);
    // Wide enough for every button: one pushed into the toolbar's overflow menu is as good as
    // missing (the picture export "Редактор" sat there).
    const QMargins margins = layout->contentsMargins();
    resize(std::max(width(), bar->sizeHint().width() + margins.left() + margins.right()), height());

    m_panel = new QGroupBox(QCoreApplication::translate("ReportWindow", "Ввод рекизитов в отчеты"), this);
    auto* form = new QFormLayout(m_panel);
    for (int i = 0; i < Requisites::Count; ++i) {
        auto* edit = new QLineEdit;
        edit->setMaxLength(static_cast<int>(kRequisiteLength));
        m_fields[static_cast<std::size_t>(i)] = edit;
        form->addRow(shown(kFieldLabels[i]), edit);
    }
    // Hidden until "Реквизиты"; updatePanelButtons keeps the panel's actions disabled while it is
    // hidden.
    m_panel->hide();
    layout->addWidget(m_panel);

    m_tabs = new QTabBar(this);
    // All three tabs are added; activated() removes the surplus once the visit has dropped its
    // third tab.
    for (int report = 1; report <= 3; ++report)
        m_tabs->addTab(QCoreApplication::translate("ReportWindow", "Отчет №%1").arg(report));
    ui::connectGuarded(m_tabs, &QTabBar::currentChanged, this, m_dialogs, [this](int index) {
        // Qt gives -1 when the bar has no current tab; the visit counts tabs from 1, hence index +
        // 1.
        if (index < 0) return;
        m_visit.selectTab(index + 1);
        // A newly selected page starts at its top-left corner.
        m_scroll->horizontalScrollBar()->setValue(0);
        m_scroll->verticalScrollBar()->setValue(0);
        redraw();
    });
    layout->addWidget(m_tabs);

    m_scroll = new QScrollArea(this);
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    m_scroll->horizontalScrollBar()->setSingleStep(10);
    m_scroll->verticalScrollBar()->setSingleStep(10);
    layout->addWidget(m_scroll, 1);

    m_status = new QStatusBar(this);
    layout->addWidget(m_status);

    // The settings window edits the document's own settings record, and its preview redraws, so a
    // change shows on the page at once.
    m_settingsWindow = new ReportSettingsWindow(doc.settings(), doc.programDir(), dialogs, this);
    m_settingsWindow->setPreview([this] { redraw(); });
    updatePanelButtons();
    // The first reset and drawing run here, before the window is shown.
    activated();
}

ReportWindow::~ReportWindow() = default;

QAction* ReportWindow::action(const QString& caption) const {
    return findChild<QAction*>(caption);
}

void ReportWindow::setZoom(double zoom) {
    // A zero or negative factor falls back to 1.0.
    m_zoom = zoom > 0 ? zoom : 1.0;
    redraw();
}

void ReportWindow::activated() {
    // A look confirmed with "Ok" stays for the visit: the reset of each activation would otherwise
    // undo it the moment the settings window closes.
    const ReportSettings kept = m_visit.document().settings();
    m_visit.activate();
    if (m_keepSettings) m_visit.document().settings() = kept;
    // The tab bar only shrinks. Removing the last tab can move the current index, and its handler
    // then selects the new tab and redraws.
    while (m_tabs->count() > m_visit.tabCount())
        m_tabs->removeTab(m_tabs->count() - 1);
    redraw();
}

void ReportWindow::redraw() {
    m_view->setPage(m_visit.currentPage(m_zoom));
}

void ReportWindow::print() {
    // With no printer installed, neither the page setup dialog nor the print dialog is shown.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        m_dialogs.errorBox(shownText(kNoPrinterText));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPageSetupDialog setup(&printer, this);
    if (setup.exec() != QDialog::Accepted) return;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Copies are made by repeating printOnce with the printer set to one copy, each as its own
    // job; e.g. 3 copies requested gives three jobs, each with the status text shown while it
    // runs.
    const int copies = printer.copyCount() > 0 ? printer.copyCount() : 1;
    printer.setCopyCount(1);
    for (int i = 0; i < copies; ++i) {
        m_status->showMessage(QString::fromStdString(m_visit.printStatusText()));
        printOnce(printer);
        m_status->clearMessage();
    }
    // The dialogs may leave another window in front, so the report window is brought back.
    raise();
    activateWindow();
}

void ReportWindow::printOnce(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_dialogs.errorBox(
            QCoreApplication::translate("ReportWindow", "Не удается начать печать").toStdString());
        return;
    }
    // The scale factors come from the paintable area in printer pixels; each is at least 1, so a
    // small area never gives a zero scale.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int fx = std::max(1, printerFactor(area.width(), kPageWidth));
    const int fy = std::max(1, printerFactor(area.height(), kPageHeight));
    PageCanvas canvas(painter, fx, fy, m_visit.document().settings().printLineFactor);
    // Only the current tab is printed, while savePdf writes every tab.
    m_visit.document().draw(m_visit.currentTab(), canvas);
    painter.end();
}

void ReportWindow::savePdf() {
    dialogs::FileChoice choice;
    choice.title = QCoreApplication::translate("ReportWindow", "Сохранить отчеты в PDF").toStdString();
    choice.start = m_visit.document().programDir() / "Base_Pr" / "Base";
    choice.filter = QCoreApplication::translate("ReportWindow", "файлы PDF (*.pdf)|*.pdf").toStdString();
    choice.defaultSuffix = "pdf";
    const auto file = m_dialogs.chooseSaveFile(choice);
    if (!file) return;
    std::vector<PageSpec> pages;
    // One PageSpec per tab still in the visit, numbered from 1, so after the third tab is dropped
    // only two are listed.
    for (int tab = 1; tab <= m_visit.tabCount(); ++tab)
        pages.emplace_back(tab);
    std::string error;
    if (!writePdf(m_visit.document(), pages, *file, &error)) m_dialogs.errorBox(error);
    redraw();
}

void ReportWindow::fillFields() {
    // Fills the edits from the visit's panel copy; takeFields goes the other way and must run
    // before the visit stores the fields.
    for (int i = 0; i < Requisites::Count; ++i)
        m_fields[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(m_visit.panelFields().fields[static_cast<std::size_t>(i)]));
}

void ReportWindow::takeFields() {
    for (int i = 0; i < Requisites::Count; ++i)
        m_visit.panelFields().fields[static_cast<std::size_t>(i)] =
            m_fields[static_cast<std::size_t>(i)]->text().toStdString();
}

void ReportWindow::updatePanelButtons() {
    // These actions are enabled only while the panel is shown. action() returns nullptr for an
    // unknown name, so these captions must match the object names set in add.
    for (const char* caption : {"Ввод", "Удалить", "Отмена"})
        action(QString::fromUtf8(caption))->setEnabled(m_visit.panelShown());
}

void ReportWindow::toggleRequisites() {
    // On opening, showPanel reloads the stored requisites and fillFields shows them, so edits left
    // when the panel was last closed are replaced.
    m_visit.showPanel(!m_visit.panelShown());
    if (m_visit.panelShown()) fillFields();
    m_panel->setVisible(m_visit.panelShown());
    updatePanelButtons();
}

void ReportWindow::enterRequisites() {
    // The edits go into the visit first, because ReportVisit::enterRequisites stores its panel
    // copy, not the line edits.
    takeFields();
    m_visit.enterRequisites();
    m_panel->hide();
    updatePanelButtons();
    redraw();
}

void ReportWindow::deleteRequisites() {
    // The visit's fields become single blanks and the edits are refilled from them; nothing is
    // stored until "Ввод".
    m_visit.deleteRequisites();
    fillFields();
}

void ReportWindow::undoRequisites() {
    m_visit.undoRequisites();
    fillFields();
}

void ReportWindow::showSettings() {
    // The editor is opened before refresh fills the controls, and only then does the dialog run
    // modally.
    m_settingsWindow->editor().open();
    m_settingsWindow->refresh();
    const int result = m_settingsWindow->exec();
    // Acceptance keeps the confirmed look through later activations (see activated); any other
    // result lets the next activation restore the defaults.
    m_keepSettings = result == QDialog::Accepted;
    redraw();
}

bool ReportWindow::event(QEvent* e) {
    // Status tips from the toolbar actions go to the window's own status bar, and the event ends
    // here.
    if (e->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (e->type() == QEvent::WindowActivate) {
        // The base handler runs first, then the reset and redraw of activated().
        const bool handled = QDialog::event(e);
        activated();
        return handled;
    }
    return QDialog::event(e);
}

void ReportWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // m_tabs is null until the constructor has built it. Before the window is visible, the
    // constructor's own activated() call covers the reset.
    if (m_tabs != nullptr && isVisible()) activated();
}

} // namespace ketra::report
