#pragma once
// "Архив результатов": the evaluations of the results archive in a table that stays quick with a
// hundred thousand rows (a page at a time, each asked off the window's thread, with a busy mark and
// a cancel button), its filters, the export of the filtered rows to CSV and XLSX, and from the
// chosen row: its stored raw data as a read-only document, the protocol file itself after its
// checksum is compared, a trend, a control chart and the protocol's audit trail; from the rows of a
// sample's parallel determinations, the sample's result. Everything is read through the archive's
// queries.
#include "archive/windows/ArchiveExport.h"
#include "archive/windows/ArchiveThread.h"
#include "archive/windows/ChartWindow.h"
#include "archive/windows/EvaluationTableModel.h"
#include "archive/windows/SampleResultWindow.h"

#include <QWidget>

#include <filesystem>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ketra::dialogs {
class Dialogs;
}

namespace ketra::archive::windows {

class ArchiveWindow : public QWidget {
    Q_OBJECT
public:
    ArchiveWindow(std::string url, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    ~ArchiveWindow() override;

    // Opens a protocol file as a document (the main window sets it; a test records the paths).
    std::function<void(const std::filesystem::path&)> openDocument;
    // The program directory: the method library (accuracy norms) and the laboratory's requisites of
    // the sample results.
    std::filesystem::path programDir = ".";

    EvaluationTableModel& model() { return *m_model; }
    QTableView& table() { return *m_table; }
    ArchiveThread& thread() { return *m_thread; }
    // The filter as the fields say (dates "дд.мм.гггг"); nullopt after saying what does not read.
    std::optional<EvaluationFilter> filterFromFields();
    // Runs the filter of the fields ("Найти").
    void applyFilter();
    bool busy() const;

    using ExportFormat = windows::ExportFormat;
    // Writes the filtered rows on the archive's thread; `done` with the result when finished.
    void exportRows(ExportFormat format, const std::filesystem::path& out,
                    std::function<void(const ExportResult&)> done = {});

    // What the buttons do with the current row (-1: none chosen).
    int currentRow() const;
    void openStoredData(int row);
    void openProtocolFile(int row);
    ChartWindow* showTrend(int row);
    ChartWindow* showControlChart(int row);
    // The control of repeatability of the row's element and method.
    ChartWindow* showRepeatability(int row);
    AuditWindow* showAudit(int row);
    // The rows chosen in the table, in their order.
    std::vector<int> selectedRows() const;
    // "Результат пробы…": the result of the sample whose parallel determinations are the protocols
    // of these rows (each protocol image once); nullptr after saying that fewer than two were chosen.
    SampleResultWindow* showSampleResult(const std::vector<int>& rows);

signals:
    // A stored copy or the file was handed to openDocument.
    void documentOpened(const QString& path);
    void exportFinished(bool ok);
    // Rows written so far by the running export, of `total` (-1 when the count is not known).
    void exportProgress(qint64 done, qint64 total);

private:
    void buildFilterBar(QGridLayout* grid);
    void loadChoices();
    void updateStatus();
    // Shows the audit entry of the result in `row` ("Архив: запись № 1234 · 5f3a9c…").
    void showAnchor(int row);
    void askExport(ExportFormat format);
    std::optional<TrendRequest> trendRequest(int row);

    std::unique_ptr<ArchiveThread> m_thread;
    dialogs::Dialogs& m_dialogs;
    EvaluationTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QComboBox* m_element = nullptr;
    QLineEdit* m_dateFrom = nullptr;
    QLineEdit* m_dateTo = nullptr;
    QComboBox* m_dateField = nullptr;
    QLineEdit* m_sample = nullptr;
    QComboBox* m_method = nullptr;
    QComboBox* m_verdict = nullptr;
    QComboBox* m_workstation = nullptr;
    QComboBox* m_trendBy = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_anchor = nullptr;
    std::uint64_t m_anchorTicket = 0;
    QProgressBar* m_busy = nullptr;
    QPushButton* m_cancel = nullptr;
    std::shared_ptr<std::atomic<bool>> m_exportStop;
    // What the last export wrote, shown beside the count until the next search or export.
    QString m_exportNote;
    bool m_columnsSized = false;
    int m_sortColumn = EvaluationTableModel::Recorded;
};

} // namespace ketra::archive::windows
