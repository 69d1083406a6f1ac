#pragma once
// A trend, a control chart or the control of repeatability of the archive in a window: drawn by ChartPainter as on paper, printed
// and written to PDF or PNG from the same drawing. The control chart's reference period is chosen
// here (the first twenty results until another period is given).
#include "archive/charts/ChartPainter.h"
#include "archive/charts/Repeatability.h"
#include "archive/windows/ArchiveThread.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace ketra::dialogs {
class Dialogs;
}

namespace ketra::archive::windows {

// Paints one chart drawing, scaled to the widget as the page is scaled to paper.
class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);
    void setDrawing(charts::ChartDrawing drawing);
    const charts::ChartDrawing& drawing() const { return m_drawing; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    charts::ChartDrawing m_drawing;
};

class ChartWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Trend, Control, Repeatability };
    ChartWindow(Kind kind, TrendRequest request, ArchiveThread& thread, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    // The control of repeatability of an element of a method (the pairs of the sample results issued).
    ChartWindow(charts::RepeatabilityRequest request, ArchiveThread& thread, dialogs::Dialogs& dialogs,
                QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    const TrendRequest& request() const { return m_request; }
    // Asks the archive again (with the reference period as typed).
    void reload();
    bool loaded() const { return m_loaded; }
    const charts::TrendChart& trend() const { return m_trend; }
    const charts::ControlChart& control() const { return m_control; }
    const charts::RepeatabilityChart& repeatability() const { return m_repeatability; }
    charts::ChartDrawing drawing() const { return m_view->drawing(); }

    // Writes what is shown; false after saying why.
    bool savePdf(const std::filesystem::path& out);
    bool savePng(const std::filesystem::path& out);
    bool print(QPrinter& printer);

signals:
    void chartLoaded();

private:
    void showPoints(std::pair<std::optional<std::vector<TrendPoint>>, std::string> answer, const QDateTime& from,
              const QDateTime& to);
    void askPdf();
    void askPng();
    void askPrint();
    QString title() const;
    // The chart view, the status and the buttons under what `layout` holds.
    void buildButtons(QVBoxLayout* layout);
    void reloadRepeatability();

    Kind m_kind;
    TrendRequest m_request;
    ArchiveThread& m_thread;
    dialogs::Dialogs& m_dialogs;
    ChartView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_referenceFrom = nullptr;
    QLineEdit* m_referenceTo = nullptr;
    bool m_loaded = false;
    charts::TrendChart m_trend;
    charts::ControlChart m_control;
    charts::RepeatabilityRequest m_repeatabilityRequest;
    charts::RepeatabilityChart m_repeatability;
};

// The audit trail of one protocol in its order.
class AuditWindow : public QDialog {
    Q_OBJECT
public:
    AuditWindow(AuditFilter filter, ArchiveThread& thread, QWidget* parent = nullptr);
    int entries() const;
    // The text of a cell (row in the trail's order, column as shown).
    QString cell(int row, int column) const;
    QTableWidget* table() const { return m_table; }

signals:
    void entriesLoaded();

private:
    void showEntries(std::pair<std::optional<std::vector<AuditEntry>>, std::string> answer);
    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
};

// "результаты записаны", "кривая изменена" ...: an audit kind as the window names it.
QString auditKindText(const std::string& kind);

} // namespace ketra::archive::windows
