#pragma once
// "Отчеты по протоколу измерений": toolbar, requisites panel, the report tabs and the page picture.
// It renders ReportVisit and forwards its buttons; the pages are drawn by ReportDocument, on screen
// as on paper.
#include "dialogs/Dialogs.h"
#include "report_lib/windows/ReportVisit.h"

#include <QDialog>
#include <QImage>

#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QStatusBar;
class QTabBar;

namespace ketra::report {

class ReportSettingsWindow;

// The page picture with its shadow strips.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent = nullptr);
    void setPage(QImage page);
    const QImage& page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_page;
};

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportWindow(ReportDocument& doc, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    ~ReportWindow() override;

    ReportVisit& visit() { return m_visit; }
    QAction* action(const QString& caption) const;
    QTabBar* tabs() const { return m_tabs; }
    PageView* pageView() const { return m_view; }
    QGroupBox* requisitesPanel() const { return m_panel; }
    QLineEdit* requisiteField(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    QStatusBar* statusBar() const { return m_status; }
    ReportSettingsWindow* settingsWindow() const { return m_settingsWindow; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // What a window activation or resize does: the visit's rules, then the current report drawn.
    void activated();
    void redraw();

    void print();
    // Prints the current report once onto `printer` as one printer document.
    void printOnce(QPrinter& printer);
    void savePdf();
    void toggleRequisites();
    void enterRequisites();
    void deleteRequisites();
    void undoRequisites();
    void showSettings();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fillFields();
    void takeFields();
    void updatePanelButtons();

    ReportVisit m_visit;
    dialogs::Dialogs& m_dialogs;
    QTabBar* m_tabs = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QGroupBox* m_panel = nullptr;
    std::array<QLineEdit*, Requisites::Count> m_fields{};
    QStatusBar* m_status = nullptr;
    QComboBox* m_zoomBox = nullptr;
    ReportSettingsWindow* m_settingsWindow = nullptr;
    double m_zoom = 1.0;
    bool m_keepSettings = false;
};

} // namespace ketra::report
