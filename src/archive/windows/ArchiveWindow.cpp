/*
 * Builds the archive browsing window: a filter bar, a table backed by EvaluationTableModel, action
 * buttons and a status row, all sharing one ArchiveThread for every archive query. On Find, the
 * filter fields are read into an EvaluationFilter and handed to the model. Each action reads a
 * model row by index and either runs a job on the thread (stored data, audit anchor, export,
 * choice lists) or opens a child window given the same thread. Answers come back through callbacks
 * holding a QPointer, so a closed window ignores them. The status line is rebuilt from the model's
 * error, its total and the export note whenever busy state, total or failure changes.
 */
#include "archive/windows/ArchiveWindow.h"

#include "archive/charts/ArchiveCharts.h"
#include "archive/windows/ArchiveExport.h"
#include "archive/windows/StoredProtocol.h"
#include "dialogs/Dialogs.h"
#include "ui/QtGuarded.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ketra::archive::windows {
namespace {

// The size is passed explicitly, so the whole std::string is read as UTF-8.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "01.10.2026" (or "2026-10-01") as the archive's filter takes it; "" for nothing typed; nullopt
// when it does not read.
std::optional<std::string> filterDate(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return std::string();
    // "01.10.2026" reads with the first pattern and becomes "2026-10-01". "2026-10-01" fails it,
    // reads with the second and comes back unchanged. "31.02.2026" fails both and gives nullopt.
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

QComboBox* choiceBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Editable with NoInsert: typed text becomes the filter without joining the list. The empty
    // first item stands for no restriction.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(QString());
    box->setMinimumContentsLength(8);
    return box;
}

} // namespace

ArchiveWindow::ArchiveWindow(std::string url, dialogs::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_thread(std::make_unique<ArchiveThread>(std::move(url))), m_dialogs(dialogs) {
    setWindowTitle(QCoreApplication::translate("ArchiveWindow", "Архив результатов"));
    setObjectName(QStringLiteral("ArchiveWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    buildFilterBar(grid);
    layout->addLayout(grid);

    m_model = new EvaluationTableModel(*m_thread, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("evaluations"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows: the parallel determinations of a sample are chosen together.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // A fixed height is not measured from each row's contents.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setSectionsClickable(true);
    // The sort mark starts on the Recorded column, ascending.
    m_table->horizontalHeader()->setSortIndicator(EvaluationTableModel::Recorded, Qt::AscendingOrder);
    // Column widths from the rows on screen only: measuring more would fetch pages nobody looks at.
    m_table->horizontalHeader()->setResizeContentsPrecision(0);
    ui::connectGuarded(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, m_dialogs,
                       [this](int column, Qt::SortOrder order) {
        // Only columns the archive can order by re-query. m_sortColumn remembers the last accepted
        // one, for the branch below.
        if (EvaluationTableModel::sortable(column)) {
            m_sortColumn = column;
            m_model->sort(column, order);
            return;
        }
        // A column the archive cannot order by: the mark goes back to the order shown.
        QHeaderView* header = m_table->horizontalHeader();
        // Without the blocker, resetting the indicator would re-enter this handler.
        const QSignalBlocker block(header);
        header->setSortIndicator(m_sortColumn, m_model->filter().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    ui::connectGuarded(m_table, &QTableView::doubleClicked, this, m_dialogs,
                       [this](const QModelIndex& index) { openStoredData(index.row()); });
    ui::connectGuarded(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, m_dialogs,
                       [this](const QModelIndex& index) { showAnchor(index.isValid() ? index.row() : -1); });
    layout->addWidget(m_table, 1);

    auto* actions = new QHBoxLayout;
    // Captions are marked with QT_TRANSLATE_NOOP for extraction only; the loop below translates
    // them at run time.
    const struct {
        const char* caption;
        const char* name;
        std::function<void()> run;
    } buttons[] = {
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Данные измерения"), "openStored",
         [this] { openStoredData(currentRow()); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Файл протокола"), "openFile",
         [this] { openProtocolFile(currentRow()); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Тренд"), "trend", [this] { showTrend(currentRow()); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Контрольная карта"), "control",
         [this] { showControlChart(currentRow()); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Повторяемость"), "repeatability",
         [this] { showRepeatability(currentRow()); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Журнал изменений"), "audit",
         [this] { showAudit(currentRow()); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Результат пробы…"), "sampleResult",
         [this] { showSampleResult(selectedRows()); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Экспорт CSV…"), "exportCsv",
         [this] { askExport(ExportFormat::Csv); }},
        {QT_TRANSLATE_NOOP("ArchiveWindow", "Экспорт XLSX…"), "exportXlsx",
         [this] { askExport(ExportFormat::Xlsx); }},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QCoreApplication::translate("ArchiveWindow", b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        ui::connectGuarded(button, &QPushButton::clicked, this, m_dialogs, b.run);
        actions->addWidget(button);
    }
    actions->addWidget(new QLabel(QCoreApplication::translate("ArchiveWindow", "тренд по"), this));
    m_trendBy = new QComboBox(this);
    m_trendBy->setObjectName(QStringLiteral("trendBy"));
    // Index 0 is by sample, 1 by method; trendRequest reads index 1 as method.
    m_trendBy->addItems({QCoreApplication::translate("ArchiveWindow", "пробе"),
                         QCoreApplication::translate("ArchiveWindow", "методике")});
    actions->addWidget(m_trendBy);
    actions->addStretch();
    layout->addLayout(actions);

    auto* statusRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    statusRow->addWidget(m_status, 1);
    // Where the chosen result stands in the audit trail, for a paper record; empty while unknown.
    m_anchor = new QLabel(this);
    m_anchor->setObjectName(QStringLiteral("anchor"));
    m_anchor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusRow->addWidget(m_anchor);
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0); // a busy mark, not a measure
    m_busy->setMaximumWidth(160);
    m_busy->setVisible(false);
    statusRow->addWidget(m_busy);
    m_cancel = new QPushButton(QCoreApplication::translate("ArchiveWindow", "Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setEnabled(false);
    ui::connectGuarded(m_cancel, &QPushButton::clicked, this, m_dialogs, [this] {
        // The stop flag ends a running export between batches. cancelAll drops every pending
        // answer on the shared thread, including those of chart or audit windows opened from here.
        if (m_exportStop) m_exportStop->store(true);
        m_model->cancel();
        m_thread->cancelAll();
        updateStatus();
    });
    statusRow->addWidget(m_cancel);
    layout->addLayout(statusRow);

    ui::connectGuarded(m_thread.get(), &ArchiveThread::busyChanged, this, m_dialogs, [this](bool busy) {
        // The busy mark and Cancel follow the thread's busy state, whoever posted the work.
        m_busy->setVisible(busy);
        m_cancel->setEnabled(busy);
        updateStatus();
    });
    ui::connectGuarded(m_model, &EvaluationTableModel::totalChanged, this, m_dialogs, [this] { updateStatus(); });
    // The columns take the width of the first page's texts once, when the first search shows it.
    ui::connectGuarded(m_model, &EvaluationTableModel::pageArrived, this, m_dialogs, [this](int page) {
        // Sizes only once, on page 0 with rows; later pages and searches keep the widths.
        if (page != 0 || m_columnsSized || m_model->rowCount() == 0) return;
        m_columnsSized = true;
        m_table->resizeColumnsToContents();
    });
    ui::connectGuarded(m_model, &EvaluationTableModel::failed, this, m_dialogs, [this] { updateStatus(); });
    resize(1200, 700);
    // Both queries go to the same thread in order, so the choice lists are fetched before the
    // first search.
    loadChoices();
    applyFilter();
}

ArchiveWindow::~ArchiveWindow() {
    // Nothing the thread says while it stops reaches this half-destroyed window.
    QObject::disconnect(m_thread.get(), nullptr, this, nullptr);
    // The chart and audit windows wait on the same thread: they close first.
    for (QDialog* d : findChildren<QDialog*>()) delete d;
    // The model, built on *m_thread, goes while the thread still exists.
    delete m_model;
    m_model = nullptr;
    // The thread's destructor cancels what is left and joins, waiting for a running job to end.
    m_thread.reset();
}

void ArchiveWindow::buildFilterBar(QGridLayout* grid) {
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    m_element = choiceBox(this, "element");
    m_method = choiceBox(this, "method");
    m_workstation = choiceBox(this, "workstation");
    m_dateFrom = new QLineEdit(this);
    m_dateFrom->setObjectName(QStringLiteral("dateFrom"));
    m_dateTo = new QLineEdit(this);
    m_dateTo->setObjectName(QStringLiteral("dateTo"));
    for (QLineEdit* e : {m_dateFrom, m_dateTo})
        e->setPlaceholderText(QCoreApplication::translate("ArchiveWindow", "дд.мм.гггг"));
    m_dateField = new QComboBox(this);
    m_dateField->setObjectName(QStringLiteral("dateField"));
    // Index 0 filters by measurement date, 1 by recording date (see filterFromFields).
    m_dateField->addItems({QCoreApplication::translate("ArchiveWindow", "измерения"),
                           QCoreApplication::translate("ArchiveWindow", "записи")});
    m_sample = new QLineEdit(this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setPlaceholderText(QCoreApplication::translate("ArchiveWindow", "часть имени"));
    m_verdict = new QComboBox(this);
    m_verdict->setObjectName(QStringLiteral("verdict"));
    // The order must match the verdicts array in filterFromFields.
    m_verdict->addItems({QCoreApplication::translate("ArchiveWindow", "все"),
                         QCoreApplication::translate("ArchiveWindow", "надёжно"),
                         QCoreApplication::translate("ArchiveWindow", "проверьте"),
                         QCoreApplication::translate("ArchiveWindow", "без оценки")});
    auto* find = new QPushButton(QCoreApplication::translate("ArchiveWindow", "Найти"), this);
    find->setObjectName(QStringLiteral("find"));
    find->setDefault(true);
    ui::connectGuarded(find, &QPushButton::clicked, this, m_dialogs, [this] { applyFilter(); });
    // Enter in the date and sample fields searches. The combo boxes rely on the default Find
    // button instead.
    for (QLineEdit* e : {m_dateFrom, m_dateTo, m_sample})
        ui::connectGuarded(e, &QLineEdit::returnPressed, this, m_dialogs, [this] { applyFilter(); });

    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "Элемент")), 0, 0);
    grid->addWidget(m_element, 0, 1);
    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "Дата")), 0, 2);
    grid->addWidget(m_dateField, 0, 3);
    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "с")), 0, 4);
    grid->addWidget(m_dateFrom, 0, 5);
    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "по")), 0, 6);
    grid->addWidget(m_dateTo, 0, 7);
    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "Проба")), 1, 0);
    grid->addWidget(m_sample, 1, 1);
    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "Методика")), 1, 2);
    grid->addWidget(m_method, 1, 3);
    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "Оценка")), 1, 4);
    grid->addWidget(m_verdict, 1, 5);
    grid->addWidget(label(QCoreApplication::translate("ArchiveWindow", "Рабочее место")), 1, 6);
    grid->addWidget(m_workstation, 1, 7);
    // Find spans both rows in column 8; column 9 takes the spare width.
    grid->addWidget(find, 0, 8, 2, 1);
    grid->setColumnStretch(9, 1);
}

void ArchiveWindow::loadChoices() {
    using Answer = std::array<std::vector<std::string>, 3>;
    m_thread->run<Answer>(
        [](Archive* a, const std::string&) {
            Answer out;
            // An archive that does not open gives empty lists, so each box keeps only its blank
            // item.
            if (a == nullptr) return out;
            const SortField fields[] = {SortField::Element, SortField::Method, SortField::Workstation};
            for (int i = 0; i < 3; ++i)
                if (auto values = a->distinctValues(fields[i])) out[static_cast<std::size_t>(i)] = std::move(*values);
            return out;
        },
        [self = QPointer<ArchiveWindow>(this)](Answer answer) {
            if (!self) return;
            QComboBox* boxes[] = {self->m_element, self->m_method, self->m_workstation};
            for (int i = 0; i < 3; ++i)
                for (const auto& v : answer[static_cast<std::size_t>(i)])
                    if (boxes[i]->findText(qs(v)) < 0) boxes[i]->addItem(qs(v));
        });
}

std::optional<EvaluationFilter> ArchiveWindow::filterFromFields() {
    // Starts from the model's current filter, so sorting and any other field not on the bar carry
    // over.
    EvaluationFilter f = m_model->filter();
    f.element = m_element->currentText().trimmed().toStdString();
    const auto from = filterDate(m_dateFrom->text());
    const auto to = filterDate(m_dateTo->text());
    // One unreadable date stops the search: the message replaces the status and the model keeps
    // its old filter.
    if (!from || !to) {
        m_status->setText(QCoreApplication::translate("ArchiveWindow", "Дата не читается: нужна дд.мм.гггг"));
        return std::nullopt;
    }
    f.dateFrom = *from;
    f.dateTo = *to;
    f.dateField = m_dateField->currentIndex() == 1 ? DateField::Recorded : DateField::Measured;
    f.sampleName = m_sample->text().trimmed().toStdString();
    // The sample name matches any part of the stored name.
    f.sampleNameContains = true;
    f.method = m_method->currentText().trimmed().toStdString();
    const VerdictFilter verdicts[] = {VerdictFilter::Any, VerdictFilter::Reliable, VerdictFilter::Check,
                                      VerdictFilter::None};
    // Clamped so -1 (no current item) maps to Any.
    f.verdict = verdicts[std::clamp(m_verdict->currentIndex(), 0, 3)];
    f.workstation = m_workstation->currentText().trimmed().toStdString();
    return f;
}

void ArchiveWindow::applyFilter() {
    if (const auto f = filterFromFields()) {
        // A new search drops the last export's note from the status.
        m_exportNote.clear();
        m_model->setFilter(*f);
        updateStatus();
    }
}

bool ArchiveWindow::busy() const { return m_thread->busy(); }

void ArchiveWindow::updateStatus() {
    // An error outranks the count. A total below 0 means no count yet: "querying" while busy,
    // otherwise "cancelled".
    if (!m_model->error().isEmpty()) {
        m_status->setText(QCoreApplication::translate("ArchiveWindow", "Запрос к архиву не выполнен: ") +
                          m_model->error());
        return;
    }
    if (m_model->total() < 0) {
        m_status->setText(m_thread->busy() ? QCoreApplication::translate("ArchiveWindow", "Запрос к архиву…")
                                           : QCoreApplication::translate("ArchiveWindow", "Запрос отменён"));
        return;
    }
    QString text = QCoreApplication::translate("ArchiveWindow", "Найдено: %1").arg(m_model->total());
    // For example, "Найдено: 1234 · " followed by the export note.
    if (!m_exportNote.isEmpty()) text += QStringLiteral(" · ") + m_exportNote;
    m_status->setText(text);
}

void ArchiveWindow::showAnchor(int row) {
    // Cleared at once, so the previous row's anchor never shows against a new row.
    m_anchor->clear();
    const EvaluationRow* r = m_model->rowAt(row);
    if (r == nullptr) return;
    // Only one anchor query is live; a superseded answer is dropped.
    if (m_anchorTicket != 0) m_thread->cancel(m_anchorTicket);
    const std::string eventId = r->eventId;
    // An archive out of reach or a recording without an entry shows nothing, never a guess.
    m_anchorTicket = m_thread->run<std::string>(
        [eventId](Archive* a, const std::string&) -> std::string {
            if (a == nullptr) return {};
            const auto entry = a->entryOfRecording(eventId);
            return entry ? anchorText(entry->seq, entry->hash) : std::string();
        },
        [self = QPointer<ArchiveWindow>(this), eventId](std::string text) {
            if (!self) return;
            self->m_anchorTicket = 0;
            // The current row may have changed while the query ran. The text is set only if the
            // row still holds the same event.
            const EvaluationRow* now = self->m_model->rowAt(self->currentRow());
            if (now != nullptr && now->eventId == eventId) self->m_anchor->setText(qs(text));
        });
}

int ArchiveWindow::currentRow() const {
    const QModelIndex i = m_table->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ArchiveWindow::exportRows(ExportFormat format, const std::filesystem::path& out,
                               std::function<void(const ExportResult&)> done) {
    // Copied, so later filter changes do not alter a running export.
    EvaluationFilter filter = m_model->filter();
    // One flag is shared by the job, the progress callback and Cancel; setting it stops the export
    // and silences further progress.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_exportStop = stop;
    m_exportNote.clear();
    m_status->setText(QCoreApplication::translate("ArchiveWindow", "Экспорт…"));
    // Each batch written is told on the window's thread (through the archive thread's object, which
    // outlives every job); the window may be gone by then.
    ArchiveThread* thread = m_thread.get();
    const ExportProgress progress = [thread, self = QPointer<ArchiveWindow>(this), stop](std::int64_t done,
                                                                                        std::int64_t total) {
        // The archive thread calls this callback. The queued call runs the update on the window's
        // thread.
        QMetaObject::invokeMethod(
            thread,
            [self, stop, done, total] {
                if (!self || stop->load()) return;
                self->m_status->setText(
                    total > 0 ? QCoreApplication::translate("ArchiveWindow", "Экспорт: %1 из %2 строк")
                                    .arg(done)
                                    .arg(total)
                              : QCoreApplication::translate("ArchiveWindow", "Экспорт: %1 строк").arg(done));
                emit self->exportProgress(done, total);
            },
            Qt::QueuedConnection);
    };
    // The model's total may be -1 while unknown; the progress text then shows only the rows
    // written.
    const std::int64_t total = m_model->total();
    m_thread->run<ExportResult>(
        [filter, out, format, stop, progress, total](Archive* a, const std::string& openError) {
            // A failed open becomes the export's error, with 0 rows.
            if (a == nullptr) return ExportResult{false, 0, openError};
            return windows::exportRows(*a, format, filter, out, stop.get(), progress, total);
        },
        [self = QPointer<ArchiveWindow>(this), done = std::move(done), out](ExportResult result) {
            if (!self) return;
            if (result.ok) {
                // Kept beside the count: the end of the work that follows shows the count again.
                self->m_exportNote = QCoreApplication::translate("ArchiveWindow", "Записано строк: %1 в %2")
                                         .arg(result.rows)
                                         .arg(qs(out.string()));
                self->m_status->setText(self->m_exportNote);
            } else
                self->m_dialogs.errorBox(result.error);
            // done may be empty; askExport passes none.
            if (done) done(result);
            emit self->exportFinished(result.ok);
        });
}

void ArchiveWindow::askExport(ExportFormat format) {
    const bool csv = format == ExportFormat::Csv;
    const auto out = m_dialogs.chooseSaveFile(
        {csv ? QCoreApplication::translate("ArchiveWindow", "Экспорт результатов в CSV").toStdString()
             : QCoreApplication::translate("ArchiveWindow", "Экспорт результатов в XLSX").toStdString(),
         {},
         csv ? std::string("CSV (*.csv)|*.csv")
             : QCoreApplication::translate("ArchiveWindow", "Книга Excel (*.xlsx)|*.xlsx").toStdString(),
         csv ? "csv" : "xlsx"});
    // A cancelled save dialog gives nullopt, and nothing is exported.
    if (out) exportRows(format, *out);
}

void ArchiveWindow::openStoredData(int row) {
    const EvaluationRow* r = m_model->rowAt(row);
    if (r == nullptr) return;
    using Answer = std::pair<std::optional<std::vector<std::uint8_t>>, std::string>;
    // Hash and path are copied from the row, so neither the job nor the callback reads the model
    // row later.
    const std::string hash = r->protocolHash;
    const std::filesystem::path path = r->protocolPath;
    m_thread->run<Answer>(
        [hash](Archive* a, const std::string& openError) -> Answer {
            if (a == nullptr) return {std::nullopt, openError};
            auto bytes = a->protocolBytes(hash);
            // The error is taken only when no bytes came back.
            std::string error = bytes ? std::string() : a->lastError();
            return {std::move(bytes), std::move(error)};
        },
        [self = QPointer<ArchiveWindow>(this), hash, path](Answer answer) {
            if (!self) return;
            if (!answer.first) {
                self->m_dialogs.errorBox(
                    answer.second.empty()
                        ? QCoreApplication::translate("ArchiveWindow",
                                                      "В архиве нет данных измерения этого результата")
                              .toStdString()
                        : QCoreApplication::translate("ArchiveWindow",
                                                      "В архиве нет данных измерения этого результата: %1")
                              .arg(qs(answer.second))
                              .toStdString());
                return;
            }
            std::string error;
            // The bytes are written to a copy in storedCopyFolder, and that copy is what opens. A
            // failed write shows its error and opens nothing.
            const auto copy = writeStoredCopy(storedCopyFolder(), path, hash, *answer.first, &error);
            if (!copy) {
                self->m_dialogs.errorBox(error);
                return;
            }
            // openDocument is optional; documentOpened is emitted either way.
            if (self->openDocument) self->openDocument(*copy);
            emit self->documentOpened(qs(copy->string()));
        });
}

void ArchiveWindow::openProtocolFile(int row) {
    const EvaluationRow* r = m_model->rowAt(row);
    if (r == nullptr) return;
    const std::filesystem::path path = r->protocolPath;
    // Missing falls back to the stored data from the archive. Changed warns, then still opens the
    // file on disk. Same opens it silently.
    switch (protocolFileState(path, r->protocolHash)) {
    case FileState::Missing:
        m_dialogs.showMessage(
            QCoreApplication::translate(
                "ArchiveWindow", "Файла %1 нет или он не читается; открываются данные измерения из архива")
                .arg(qs(path.string()))
                .toStdString());
        openStoredData(row);
        return;
    case FileState::Changed:
        m_dialogs.showMessage(
            QCoreApplication::translate("ArchiveWindow",
                                        "Файл %1 изменён после записи этого результата в архив: его "
                                        "данные могут отличаться от тех, по которым получен результат")
                .arg(qs(path.string()))
                .toStdString());
        break;
    case FileState::Same: break;
    }
    if (openDocument) openDocument(path);
    emit documentOpened(qs(path.string()));
}

std::optional<TrendRequest> ArchiveWindow::trendRequest(int row) {
    const EvaluationRow* r = m_model->rowAt(row);
    if (r == nullptr) {
        m_dialogs.showMessage(
            QCoreApplication::translate(
                "ArchiveWindow",
                "Выберите в таблице результат: его элемент и проба (или методика) зададут график")
                .toStdString());
        return std::nullopt;
    }
    TrendRequest request;
    request.element = r->element;
    // Index 1 traces the method; otherwise the sample.
    if (m_trendBy->currentIndex() == 1)
        request.method = r->methodNumber;
    else
        request.sampleName = r->sampleName;
    // Range and workstation come from the filter last applied, not from fields typed since.
    const EvaluationFilter& f = m_model->filter();
    request.dateFrom = f.dateFrom;
    request.dateTo = f.dateTo;
    request.dateField = f.dateField;
    request.workstation = f.workstation;
    return request;
}

ChartWindow* ArchiveWindow::showTrend(int row) {
    const auto request = trendRequest(row);
    if (!request) return nullptr;
    // The chart is parented to this window, so it goes with it, but shown as a window of its own.
    auto* w = new ChartWindow(ChartWindow::Kind::Trend, *request, *m_thread, m_dialogs, this);
    w->setWindowFlag(Qt::Window);
    w->show();
    return w;
}

ChartWindow* ArchiveWindow::showControlChart(int row) {
    const auto request = trendRequest(row);
    if (!request) return nullptr;
    auto* w = new ChartWindow(ChartWindow::Kind::Control, *request, *m_thread, m_dialogs, this);
    w->setWindowFlag(Qt::Window);
    w->show();
    return w;
}

ChartWindow* ArchiveWindow::showRepeatability(int row) {
    const EvaluationRow* r = m_model->rowAt(row);
    if (r == nullptr) {
        m_dialogs.showMessage(
            QCoreApplication::translate(
                "ArchiveWindow",
                "Выберите в таблице результат: его элемент и методика зададут контроль повторяемости")
                .toStdString());
        return nullptr;
    }
    charts::RepeatabilityRequest request;
    request.element = r->element;
    request.method = r->methodNumber;
    const EvaluationFilter& f = m_model->filter();
    // The period of the filter, when it is one of recording, is that of the results issued.
    if (f.dateField == DateField::Recorded) {
        request.dateFrom = f.dateFrom;
        request.dateTo = f.dateTo;
    }
    auto* w = new ChartWindow(std::move(request), *m_thread, m_dialogs, this);
    w->setWindowFlag(Qt::Window);
    w->show();
    return w;
}

AuditWindow* ArchiveWindow::showAudit(int row) {
    const EvaluationRow* r = m_model->rowAt(row);
    if (r == nullptr) {
        m_dialogs.showMessage(
            QCoreApplication::translate("ArchiveWindow",
                                        "Выберите в таблице результат: будет показан журнал его протокола")
                .toStdString());
        return nullptr;
    }
    AuditFilter filter;
    filter.protocolPath = r->protocolPath;
    // Only this row's protocol hash is shown in the journal.
    filter.protocolHashes = {r->protocolHash};
    auto* w = new AuditWindow(filter, *m_thread, this);
    w->setWindowFlag(Qt::Window);
    w->show();
    return w;
}

std::vector<int> ArchiveWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : m_table->selectionModel()->selectedRows()) rows.push_back(i.row());
    // Sorted, so rows come in table order whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

SampleResultWindow* ArchiveWindow::showSampleResult(const std::vector<int>& rows) {
    std::vector<StoredChoice> chosen;
    for (const int row : rows) {
        const EvaluationRow* r = m_model->rowAt(row);
        if (r == nullptr) continue;
        // The rows of one protocol (one per element) are one determination.
        const bool known = std::any_of(chosen.begin(), chosen.end(),
                                       [&](const StoredChoice& c) { return c.protocolHash == r->protocolHash; });
        // For example, three element rows of one protocol plus one row of another give two
        // choices.
        if (!known) chosen.push_back({r->protocolPath, r->protocolHash});
    }
    // Fewer than two distinct protocols (say, every selected row from one protocol) only shows the
    // hint.
    if (chosen.size() < 2) {
        m_dialogs.showMessage(QCoreApplication::translate(
                                  "ArchiveWindow", "Выберите в таблице строки параллельных определений одной "
                                                   "пробы: не менее двух протоколов")
                                  .toStdString());
        return nullptr;
    }
    auto* w = new SampleResultWindow(std::move(chosen), programDir, *m_thread, m_dialogs, this);
    w->setWindowFlag(Qt::Window);
    w->show();
    return w;
}

} // namespace ketra::archive::windows
