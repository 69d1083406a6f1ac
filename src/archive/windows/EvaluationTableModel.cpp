/*
 * Shows the archive's evaluations in a table model that holds at most a few pages of rows.
 * setFilter empties the table, bumps a generation counter and asks the archive thread for the
 * count and the first page together. data() asks for each missing page as the view reaches it, and
 * readPage decides how the database reaches that page. Every answer carries the generation it was
 * asked under and is dropped if the filter has changed since. m_asked maps each pending page to
 * its thread ticket so that cancel() and requestPage can stop waiting for it.
 */
#include "archive/windows/EvaluationTableModel.h"

#include "common/ShownNumber.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cstdlib>

namespace ketra::archive::windows {
namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A stored word of the archive's fixed vocabulary (verdicts, units) as the window shows it: the row
// keeps the Russian, the table shows it in the interface's language. Anything else shows as stored.
QString shownStored(const std::string& stored) {
    // QT_TRANSLATE_NOOP only marks the words for translation tools and leaves them unchanged, so
    // the comparison below is against the exact stored Russian bytes, units with their leading
    // space.
    static const char* const kWords[] = {QT_TRANSLATE_NOOP("EvaluationTableModel", "надёжно"),
                                         QT_TRANSLATE_NOOP("EvaluationTableModel", "проверьте"),
                                         QT_TRANSLATE_NOOP("EvaluationTableModel", " мг/Дм3"),
                                         QT_TRANSLATE_NOOP("EvaluationTableModel", " мг/КГ")};
    // A match shows the translation of that same word; an empty or unknown string falls through to
    // the stored text.
    for (const char* word : kWords)
        if (stored == word) return QCoreApplication::translate("EvaluationTableModel", word);
    return qs(stored);
}

} // namespace

QString columnTitle(int column) {
    switch (column) {
    case EvaluationTableModel::Measured:
        return QCoreApplication::translate("EvaluationTableModel", "Дата измерения");
    case EvaluationTableModel::Element:
        return QCoreApplication::translate("EvaluationTableModel", "Элемент");
    case EvaluationTableModel::Sample:
        return QCoreApplication::translate("EvaluationTableModel", "Проба");
    case EvaluationTableModel::Method:
        return QCoreApplication::translate("EvaluationTableModel", "Методика");
    case EvaluationTableModel::Concentration:
        return QCoreApplication::translate("EvaluationTableModel", "Концентрация");
    // The half-width heading is the same in every language and is never passed through
    // translation.
    case EvaluationTableModel::HalfWidth: return QStringLiteral("± (95 %)");
    case EvaluationTableModel::Unit:
        return QCoreApplication::translate("EvaluationTableModel", "Ед.");
    case EvaluationTableModel::Verdict:
        return QCoreApplication::translate("EvaluationTableModel", "Оценка");
    case EvaluationTableModel::Workstation:
        return QCoreApplication::translate("EvaluationTableModel", "Рабочее место");
    case EvaluationTableModel::Operator:
        return QCoreApplication::translate("EvaluationTableModel", "Оператор");
    case EvaluationTableModel::Recorded:
        return QCoreApplication::translate("EvaluationTableModel", "Записано");
    case EvaluationTableModel::Protocol:
        return QCoreApplication::translate("EvaluationTableModel", "Файл протокола");
    // Any number outside the enum, ColumnCount included, gets an empty heading.
    default: return {};
    }
}

QString numberText(std::optional<double> value, int digits) {
    // A missing value shows as an empty cell, not as zero.
    if (!value) return {};
    // The digits that mean something, never an exponent: a person reads "0,0000723", not "7,23e-05".
    return QString::fromStdString(common::screenSignificant(*value, digits));
}

QString timeText(const std::string& isoTime) {
    if (isoTime.empty()) return {};
    const QString text = qs(isoTime);
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A string that does not parse as ISO time is shown exactly as stored, not blanked.
    if (!t.isValid()) return text;
    // Only UTC times are converted; times without a zone are taken as already local.
    if (t.timeSpec() == Qt::UTC) t = t.toLocalTime();
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

std::optional<std::vector<EvaluationRow>> readPage(Archive& archive, const EvaluationFilter& filter, std::int64_t page,
                                                   std::int64_t total, const PageNeighbours& neighbours) {
    constexpr std::int64_t size = EvaluationTableModel::kPageSize;
    const std::int64_t start = page * size;
    const std::int64_t end = total >= 0 ? std::min(total, start + size) : start + size;
    // A page at or past the count gives an empty list, not a failure. With total 700, page 3
    // covers rows 600 to 699 (end 700), and page 4 gets start 800 and end 700, so it is empty.
    if (page < 0 || end <= start) return std::vector<EvaluationRow>{};
    EvaluationFilter asked = filter;
    // Any seek key from the caller's filter is cleared, so only a neighbour's key below can set
    // one.
    asked.after.reset();
    asked.offset = 0;
    asked.limit = end - start;
    // The order turned round is exactly the reverse on both engines: ties are ordered by id, and a
    // missing value comes first one way and last the other.
    const auto reversed = [&]() -> std::optional<std::vector<EvaluationRow>> {
        asked.descending = !filter.descending;
        auto rows = archive.query(asked);
        if (rows) std::reverse(rows->begin(), rows->end());
        return rows;
    };
    // The page after a held page is sought from that page's last key in the same order, and no
    // rows are skipped by offset.
    if (neighbours.before) {
        asked.after = neighbours.before;
        return archive.query(asked);
    }
    if (neighbours.after) {
        // A page with one after it is whole.
        asked.after = neighbours.after;
        asked.limit = size;
        // Reading backward from the first key of the next page gives the size rows just before it,
        // and reversing them restores the shown order.
        return reversed();
    }
    // With total 700, page 2 has start 400 and end 600, and 100 < 400 holds. It reads 200 rows at
    // offset 100 in the reverse order, which are rows 400 to 599 once turned back. Page 0 gives
    // 500 < 0, which is false, so it reads forward from offset 0.
    if (total >= 0 && total - end < start) {
        asked.offset = total - end;
        return reversed();
    }
    // Without a count (total -1) the page is always read forward by offset.
    asked.offset = start;
    return archive.query(asked);
}

EvaluationTableModel::EvaluationTableModel(ArchiveThread& thread, QObject* parent)
    : QAbstractTableModel(parent), m_thread(thread) {}

void EvaluationTableModel::setFilter(const EvaluationFilter& filter) {
    // Pending asks are cancelled before the reset so that no answer meant for the old filter fills
    // the new table.
    cancel();
    beginResetModel();
    m_filter = filter;
    // The model pages with its own offset and limit, so the caller's values are dropped.
    m_filter.offset = 0;
    m_filter.limit = 0;
    m_total = -1;
    m_error.clear();
    m_pages.clear();
    // Answers already on their way carry the old generation and are ignored on arrival.
    ++m_generation;
    endResetModel();
    const std::uint64_t generation = m_generation;
    const EvaluationFilter asked = m_filter;
    m_countTicket = m_thread.run<std::pair<std::optional<std::int64_t>, std::string>>(
        [asked](Archive* a, const std::string& openError) -> std::pair<std::optional<std::int64_t>, std::string> {
            if (a == nullptr) return {std::nullopt, openError};
            const auto n = a->count(asked);
            return {n, n ? std::string() : a->lastError()};
        },
        [this, generation](std::pair<std::optional<std::int64_t>, std::string> answer) {
            m_countTicket = 0;
            // m_countTicket is cleared even for a stale answer; only the current generation
            // updates the rows.
            if (generation != m_generation) return;
            if (!answer.first) {
                fail(answer.second);
                return;
            }
            const std::int64_t n = *answer.first;
            // rowCount is an int, so a larger count is shown as INT_MAX rows while m_total keeps
            // the full number.
            const int shown = static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
            if (shown > 0) beginInsertRows({}, 0, shown - 1);
            // m_total changes between beginInsertRows and endInsertRows, so rowCount already
            // returns the new number when the view is told of the insert.
            m_total = n;
            if (shown > 0) endInsertRows();
            emit totalChanged(n);
            // This does nothing when page 0 is already held or still pending from the ask below.
            if (shown > 0) requestPage(0);
        });
    // The first page goes with the count: the table fills without waiting for the second answer.
    requestPage(0);
}

void EvaluationTableModel::fail(const std::string& error) {
    // An empty error from the archive is replaced by a general message, so failed() never carries
    // an empty string.
    m_error = error.empty()
                  ? QCoreApplication::translate("EvaluationTableModel", "запрос к архиву не выполнен")
                  : qs(error);
    emit failed(m_error);
}

void EvaluationTableModel::cancel() {
    // Ticket 0 means no count is pending.
    if (m_countTicket != 0) m_thread.cancel(m_countTicket);
    m_countTicket = 0;
    for (const auto& [page, ticket] : m_asked) m_thread.cancel(ticket);
    m_asked.clear();
}

int EvaluationTableModel::rowCount(const QModelIndex& parent) const {
    // Before the count arrives (-1), or when it is 0, the table has no rows.
    if (parent.isValid() || m_total <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(m_total, std::numeric_limits<int>::max()));
}

int EvaluationTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const EvaluationRow* EvaluationTableModel::rowAt(int row) const {
    if (row < 0) return nullptr;
    // Row 450 is in page 2 (450 / 200) at index 50. A page that came back shorter than the index
    // asks for gives nullptr, just as a missing page does.
    const auto it = m_pages.find(row / kPageSize);
    if (it == m_pages.end()) return nullptr;
    const std::size_t i = static_cast<std::size_t>(row % kPageSize);
    return i < it->second.size() ? &it->second[i] : nullptr;
}

QVariant EvaluationTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const EvaluationRow* r = rowAt(index.row());
    if (r == nullptr) {
        if (role == Qt::DisplayRole) {
            // Painting a row that is not here starts its page's fetch. The first column shows an
            // ellipsis until pageArrived and dataChanged redraw it.
            requestPage(index.row() / kPageSize);
            return index.column() == 0 ? QVariant(QStringLiteral("…")) : QVariant();
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == Concentration || index.column() == HalfWidth)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role == Qt::ToolTipRole && index.column() == Verdict && !r->reasons.empty()) {
        QStringList reasons;
        for (const auto& reason : r->reasons)
            reasons << qs(common::screenNumbersInText(reason));
        return reasons.join(QLatin1Char('\n'));
    }
    if (role == Qt::ToolTipRole && index.column() == Protocol) return qs(r->protocolHash);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Measured:
        // Rows without a full timestamp show the stored date and time joined as they are.
        return r->measuredAt.empty() ? qs(r->measurementDate + " " + r->measurementTime) : timeText(r->measuredAt);
    case Element: return qs(r->element);
    case Sample: return qs(r->sampleName);
    case Method: return qs(r->methodNumber);
    // The sample concentration takes precedence; the corrected one is shown only when the sample
    // value is absent.
    case Concentration: return numberText(r->sampleConcentration ? r->sampleConcentration : r->correctedConcentration);
    case HalfWidth: return numberText(r->halfWidth95, 3);
    case Unit:
        return shownStored(r->unit);
    case Verdict:
        return shownStored(r->verdict) +
               (r->clipped ? QCoreApplication::translate("EvaluationTableModel", " (срезан)") : QString());
    case Workstation: return qs(r->workstation);
    case Operator: return qs(r->operatorName);
    case Recorded: return timeText(r->recordedAt);
    case Protocol: return qs(r->protocolPath);
    default: return {};
    }
}

QVariant EvaluationTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headings are one-based positions in the current order, not archive ids.
    if (orientation == Qt::Vertical) return section + 1;
    return columnTitle(section);
}

bool EvaluationTableModel::sortable(int column) {
    switch (column) {
    case Measured: case Element: case Sample: case Method: case Concentration: case Workstation: case Recorded:
        return true;
    default: return false;
    }
}

void EvaluationTableModel::sort(int column, Qt::SortOrder order) {
    if (!sortable(column)) return;
    EvaluationFilter f = m_filter;
    switch (column) {
    case Measured: f.sort = SortField::MeasuredAt; break;
    case Element: f.sort = SortField::Element; break;
    case Sample: f.sort = SortField::SampleName; break;
    case Method: f.sort = SortField::Method; break;
    case Concentration: f.sort = SortField::Concentration; break;
    case Workstation: f.sort = SortField::Workstation; break;
    // Only Recorded reaches the default, because sortable() has already rejected every other
    // column.
    default: f.sort = SortField::RecordedAt; break;
    }
    f.descending = order == Qt::DescendingOrder;
    // Once the count has arrived, clicking the same order again does not reload. Before it
    // arrives, the click resets with the new order.
    if (f.sort == m_filter.sort && f.descending == m_filter.descending && m_total >= 0) return;
    setFilter(f);
}

void EvaluationTableModel::requestPage(int page) const {
    if (page < 0 || m_pages.count(page) != 0 || m_asked.count(page) != 0) return;
    // Once the count is known, a page that starts past the last row is never asked for.
    if (m_total >= 0 && static_cast<std::int64_t>(page) * kPageSize >= m_total) return;
    // Pages asked for rows the view has passed (a scroll bar dragged down a million rows asks on its
    // way) are no longer waited for: the page shown now is not queued behind them.
    for (auto it = m_asked.begin(); it != m_asked.end();) {
        // When page 10 is asked, pending pages 8, 9, 11 and 12 are kept, and 7 and 13 are
        // cancelled.
        if (std::abs(it->first - page) > kAskedReach) {
            m_thread.cancel(it->second);
            it = m_asked.erase(it);
        } else {
            ++it;
        }
    }
    const EvaluationFilter asked = m_filter;
    const std::int64_t total = m_total;
    PageNeighbours neighbours;
    if (const auto before = m_pages.find(page - 1); before != m_pages.end() && !before->second.empty())
        neighbours.before = rowKey(before->second.back(), m_filter.sort);
    if (const auto after = m_pages.find(page + 1); after != m_pages.end() && !after->second.empty())
        neighbours.after = rowKey(after->second.front(), m_filter.sort);
    const std::uint64_t generation = m_generation;
    // requestPage is const because data() calls it; the fetch changes only the held pages and
    // pending asks.
    auto* self = const_cast<EvaluationTableModel*>(this); // fetching changes what is held, not what is shown
    m_asked[page] = m_thread.run<std::pair<std::optional<std::vector<EvaluationRow>>, std::string>>(
        [asked, page, total, neighbours](Archive* a, const std::string& openError)
            -> std::pair<std::optional<std::vector<EvaluationRow>>, std::string> {
            if (a == nullptr) return {std::nullopt, openError};
            auto rows = readPage(*a, asked, page, total, neighbours);
            std::string error = rows ? std::string() : a->lastError();
            return {std::move(rows), std::move(error)};
        },
        [self, page, generation](std::pair<std::optional<std::vector<EvaluationRow>>, std::string> answer) {
            // Answers from before the last setFilter are discarded without touching m_asked, which
            // setFilter has already cleared through cancel().
            if (generation != self->m_generation) return;
            self->m_asked.erase(page);
            if (!answer.first) {
                self->fail(answer.second);
                return;
            }
            // Pages are dropped before the new one is stored, so at most kKeptPages are held
            // afterwards.
            self->dropFarPages(page);
            self->m_pages[page] = std::move(*answer.first);
            const int first = page * kPageSize;
            // With total 700, page 3 repaints rows 600 to 699; a page past rowCount repaints
            // nothing.
            const int last = std::min(self->rowCount(), first + kPageSize) - 1;
            if (last >= first) emit self->dataChanged(self->index(first, 0), self->index(last, ColumnCount - 1));
            emit self->pageArrived(page);
        });
}

void EvaluationTableModel::dropFarPages(int around) {
    // With pages 0 to 39 held and a new page 40, page 0 (39 away, against 0) is erased. When both
    // ends are equally far, the first page is erased.
    while (m_pages.size() >= kKeptPages) {
        const int first = m_pages.begin()->first;
        const int last = m_pages.rbegin()->first;
        if (std::abs(first - around) >= std::abs(last - around))
            m_pages.erase(m_pages.begin());
        else
            m_pages.erase(std::prev(m_pages.end()));
    }
}

} // namespace ketra::archive::windows
