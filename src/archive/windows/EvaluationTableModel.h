#pragma once
// The archive's evaluations as a table that never holds more than a few pages: the number of rows
// comes from the archive's count, the rows themselves a page at a time as the view shows them, each
// page asked on the archive's thread. Sorting asks the archive for its order; nothing is sorted here.
#include "archive/ArchiveTypes.h"
#include "archive/windows/ArchiveThread.h"

#include <QAbstractTableModel>

#include <map>
#include <set>
#include <vector>

namespace ketra::archive::windows {

class EvaluationTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Measured, Element, Sample, Method, Concentration, HalfWidth, Unit, Verdict, Workstation, Operator,
        Recorded, Protocol, ColumnCount
    };
    static constexpr int kPageSize = 200;
    static constexpr std::size_t kKeptPages = 40;
    // A page asked further than this from the one asked now is no longer waited for.
    static constexpr int kAskedReach = 2;

    explicit EvaluationTableModel(ArchiveThread& thread, QObject* parent = nullptr);

    // Shows the rows of this filter (its offset and limit are the model's own): the table empties,
    // the count is asked, then the first page.
    void setFilter(const EvaluationFilter& filter);
    const EvaluationFilter& filter() const { return m_filter; }
    // Asks everything again with the same filter.
    void refresh() { setFilter(m_filter); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Columns the archive can order by; the others keep the order as it is.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    static bool sortable(int column);

    // The row when its page is here, nullptr while it is being fetched.
    const EvaluationRow* rowAt(int row) const;
    // All rows that match (-1 until the count has come).
    std::int64_t total() const { return m_total; }
    // The last failure of a query ("" when none).
    const QString& error() const { return m_error; }
    // Pages held now (the view's and those around it).
    std::size_t pagesHeld() const { return m_pages.size(); }
    // Stops waiting for what was asked: the table keeps what it has.
    void cancel();

signals:
    void totalChanged(qint64 total);
    void pageArrived(int page);
    void failed(const QString& error);

private:
    void requestPage(int page) const;
    void dropFarPages(int around);
    void fail(const std::string& error);

    ArchiveThread& m_thread;
    EvaluationFilter m_filter;
    std::int64_t m_total = -1;
    QString m_error;
    std::uint64_t m_generation = 0;
    std::uint64_t m_countTicket = 0;
    std::map<int, std::vector<EvaluationRow>> m_pages;
    mutable std::map<int, std::uint64_t> m_asked; // page -> ticket
};

// What the table holds beside a page: the key of the last row of the page before it and of the first
// row of the page after it, when those pages are there.
struct PageNeighbours {
    std::optional<RowKey> before;
    std::optional<RowKey> after;
};

// The rows of page `page` (kPageSize rows each) of the filter, as the table asks them; `total` is
// the filter's count when known (-1 when not yet). The database never steps over the rows before the
// page when it can be helped: a page next to one held is sought from that page's key through the
// order's index, and a page nearer the end than the start is read from the end in the reverse order.
std::optional<std::vector<EvaluationRow>> readPage(Archive& archive, const EvaluationFilter& filter, std::int64_t page,
                                                   std::int64_t total, const PageNeighbours& neighbours = {});

// Column headings as the table and the exports show them.
QString columnTitle(int column);
// A value with a decimal comma, at most `digits` significant digits; "" for none.
QString numberText(std::optional<double> value, int digits = 5);
// "13.12.2026 17:02" from the archive's "2026-12-13T17:02:48" (local) or "…Z" (UTC, shown local).
QString timeText(const std::string& isoTime);

} // namespace ketra::archive::windows
