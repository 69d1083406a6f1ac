/*
 * Shows trend, control and repeatability charts of archive results, and the audit trail of a
 * protocol, in self-deleting dialogs. Each window asks the archive through ArchiveThread::run with
 * two lambdas. The first is handed the archive, or nullptr with the open error, and returns the
 * answer. The second takes that answer back to the window through a QPointer, since the window may
 * already be closed and deleted by then. Chart answers are turned into chart data by the charts
 * functions, and ChartView paints the resulting drawing. That same drawing is what PDF, PNG and
 * print output use.
 */
#include "archive/windows/ChartWindow.h"

#include "ui/QtGuarded.h"

#include "archive/charts/ArchiveCharts.h"
#include "archive/windows/EvaluationTableModel.h"
#include "common/ShownNumber.h"
#include "dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ketra::archive::windows {
namespace {

// Converts by the string's byte length rather than up to a terminating zero, so the whole
// std::string is read as UTF-8.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(550, 350);
    // Qt skips erasing the background before painting; paintEvent must therefore cover the whole
    // rectangle itself, which the fillRect below does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Replacing the drawing only schedules a repaint; the new content appears on the next paintEvent.
void ChartView::setDrawing(charts::ChartDrawing drawing) {
    m_drawing = std::move(drawing);
    update();
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Until the first answer arrives, or after a failed one, only the plain background is shown.
    if (!m_drawing) return;
    // One uniform scale fits the fixed chart page into the widget without distortion. For a
    // 1000×500 widget and a 1000×700 page, s = min(1.0, 0.714) = 0.714. The page is drawn 714×500
    // and shifted (1000−714)/2 = 143 px right.
    const double s = std::min(width() / double(charts::kChartPageWidth), height() / double(charts::kChartPageHeight));
    p.translate((width() - s * charts::kChartPageWidth) / 2, (height() - s * charts::kChartPageHeight) / 2);
    p.scale(s, s);
    // The scale lives in the painter's transform, so the drawing always works in page units, the
    // same ones the PDF, PNG and print output use.
    m_drawing(p, QRectF(0, 0, charts::kChartPageWidth, charts::kChartPageHeight));
}

ChartWindow::ChartWindow(Kind kind, TrendRequest request, ArchiveThread& thread, dialogs::Dialogs& dialogs,
                         QWidget* parent)
    : QDialog(parent), m_kind(kind), m_request(std::move(request)), m_thread(thread), m_dialogs(dialogs) {
    // The dialog deletes itself on close, so callers must not delete it. This is also why every
    // archive reply checks its QPointer first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title());
    auto* layout = new QVBoxLayout(this);
    // Only control charts get the reference period fields. For other kinds m_referenceFrom and
    // m_referenceTo stay null, and reload reads them only for Kind::Control.
    if (m_kind == Kind::Control) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QCoreApplication::translate("ChartWindow", "Опорный период с"), this));
        m_referenceFrom = new QLineEdit(this);
        m_referenceFrom->setObjectName(QStringLiteral("referenceFrom"));
        m_referenceFrom->setPlaceholderText(QCoreApplication::translate("ChartWindow", "дд.мм.гггг"));
        row->addWidget(m_referenceFrom);
        row->addWidget(new QLabel(QCoreApplication::translate("ChartWindow", "по"), this));
        m_referenceTo = new QLineEdit(this);
        m_referenceTo->setObjectName(QStringLiteral("referenceTo"));
        m_referenceTo->setPlaceholderText(QCoreApplication::translate("ChartWindow", "дд.мм.гггг"));
        row->addWidget(m_referenceTo);
        auto* apply = new QPushButton(QCoreApplication::translate("ChartWindow", "Пересчитать"), this);
        apply->setObjectName(QStringLiteral("recompute"));
        // "Пересчитать" reruns the whole archive query with whatever dates the fields hold at that
        // moment.
        ui::connectGuarded(apply, &QPushButton::clicked, this, m_dialogs, [this] { reload(); });
        row->addWidget(apply);
        // This constructor does not apply the empty-field rule itself. reload passes invalid
        // QDateTime values for blank fields, and the chart building decides the period from them.
        row->addWidget(
            new QLabel(QCoreApplication::translate("ChartWindow", "(пусто: первые 20 результатов)"), this));
        row->addStretch();
        layout->addLayout(row);
    }
    // The buttons must come before reload, because reload writes m_status at once and its reply
    // draws into m_view; both are created in buildButtons.
    buildButtons(layout);
    reload();
}

// A repeatability window has no reference period and no TrendRequest; title and reload use
// m_repeatabilityRequest instead.
ChartWindow::ChartWindow(charts::RepeatabilityRequest request, ArchiveThread& thread, dialogs::Dialogs& dialogs,
                         QWidget* parent)
    : QDialog(parent), m_kind(Kind::Repeatability), m_thread(thread), m_dialogs(dialogs),
      m_repeatabilityRequest(std::move(request)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title());
    buildButtons(new QVBoxLayout(this));
    reload();
}

void ChartWindow::buildButtons(QVBoxLayout* layout) {
    m_view = new ChartView(this);
    layout->addWidget(m_view, 1);
    auto* buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    buttons->addWidget(m_status, 1);
    auto* print = new QPushButton(QCoreApplication::translate("ChartWindow", "Печать…"), this);
    auto* pdf = new QPushButton(QStringLiteral("PDF…"), this);
    auto* png = new QPushButton(QStringLiteral("PNG…"), this);
    auto* close = new QPushButton(QCoreApplication::translate("ChartWindow", "Закрыть"), this);
    ui::connectGuarded(print, &QPushButton::clicked, this, m_dialogs, [this] { askPrint(); });
    ui::connectGuarded(pdf, &QPushButton::clicked, this, m_dialogs, [this] { askPdf(); });
    ui::connectGuarded(png, &QPushButton::clicked, this, m_dialogs, [this] { askPng(); });
    ui::connectGuarded(close, &QPushButton::clicked, this, m_dialogs, [this] { this->close(); });
    for (QPushButton* b : {print, pdf, png, close}) buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(1000, 700);
}

// The heading's element comes from whichever request belongs to this window's kind.
QString ChartWindow::title() const {
    if (m_kind == Kind::Repeatability)
        return QCoreApplication::translate("ChartWindow", "Контроль повторяемости: %1")
            .arg(qs(m_repeatabilityRequest.element));
    return (m_kind == Kind::Trend ? QCoreApplication::translate("ChartWindow", "Тренд: %1")
                                  : QCoreApplication::translate("ChartWindow", "Контрольная карта: %1"))
        .arg(qs(m_request.element));
}

// Asks for every audit entry of the sample-result kind, not only this element's.
// makeRepeatabilityChart then picks from them using the request.
void ChartWindow::reloadRepeatability() {
    using Answer = std::pair<std::optional<std::vector<AuditEntry>>, std::string>;
    m_thread.run<Answer>(
        [](Archive* a, const std::string& openError) -> Answer {
            // nullptr means the archive could not be opened, and openError carries the reason to
            // the status line.
            if (a == nullptr) return {std::nullopt, openError};
            auto entries = a->auditOfKind(kAuditSampleResult);
            // lastError is read right after the failed query, inside the same lambda, so it
            // describes this query.
            std::string error = entries ? std::string() : a->lastError();
            return {std::move(entries), std::move(error)};
        },
        [self = QPointer<ChartWindow>(this)](Answer answer) {
            if (!self) return;
            if (!answer.first) {
                self->m_status->setText(
                    QCoreApplication::translate("ChartWindow", "Запрос к архиву не выполнен: %1")
                        .arg(qs(answer.second)));
                return;
            }
            // The chart data is kept in the window, and the drawing handed to the view is made
            // from it.
            self->m_repeatability = charts::makeRepeatabilityChart(self->m_repeatabilityRequest, *answer.first);
            self->m_view->setDrawing(charts::repeatabilityDrawing(self->m_repeatability));
            std::size_t marked = 0;
            // Counts the points with any nonzero mark. With marks {0, 2, 0, 1}, for example, two
            // pairs are reported as outside the limits.
            for (unsigned m : self->m_repeatability.marks) marked += m != 0 ? 1 : 0;
            self->m_status->setText(QCoreApplication::translate(
                                        "ChartWindow", "Пар параллельных определений: %1, за пределами: %2")
                                        .arg(self->m_repeatability.points.size())
                                        .arg(marked));
            // m_loaded and chartLoaded are set only on success. A failed query shows its error and
            // emits nothing.
            self->m_loaded = true;
            emit self->chartLoaded();
        });
}

void ChartWindow::reload() {
    if (m_kind == Kind::Repeatability) {
        m_status->setText(QCoreApplication::translate("ChartWindow", "Запрос к архиву…"));
        reloadRepeatability();
        return;
    }
    m_status->setText(QCoreApplication::translate("ChartWindow", "Запрос к архиву…"));
    // Both bounds stay invalid for a trend, and for a control chart whose fields are blank.
    QDateTime from;
    QDateTime to;
    if (m_kind == Kind::Control) {
        const std::string fromText = m_referenceFrom->text().trimmed().toStdString();
        const std::string toText = m_referenceTo->text().trimmed().toStdString();
        from = charts::parseChartDate(fromText);
        to = charts::parseChartDate(toText, true);
        // A blank field is allowed; only text that does not parse stops here. In that case no
        // query is sent and the chart already shown stays as it is.
        if ((!fromText.empty() && !from.isValid()) || (!toText.empty() && !to.isValid())) {
            m_status->setText(QCoreApplication::translate(
                "ChartWindow", "Дата опорного периода не читается: нужна дд.мм.гггг"));
            return;
        }
    }
    using Answer = std::pair<std::optional<std::vector<TrendPoint>>, std::string>;
    // The worker gets its own copy of the request, so it never reads the window's members while
    // the window may be closing.
    const TrendRequest request = m_request;
    m_thread.run<Answer>(
        [request](Archive* a, const std::string& openError) -> Answer {
            if (a == nullptr) return {std::nullopt, openError};
            auto points = a->trend(request);
            std::string error = points ? std::string() : a->lastError();
            return {std::move(points), std::move(error)};
        },
        [self = QPointer<ChartWindow>(this), from, to](Answer answer) {
            if (self) self->showPoints(std::move(answer), from, to);
        });
}

void ChartWindow::showPoints(std::pair<std::optional<std::vector<TrendPoint>>, std::string> answer, const QDateTime& from,
                       const QDateTime& to) {
    {
        {
            // On failure the previous chart and m_loaded are left unchanged.
            if (!answer.first) {
                m_status->setText(
                    QCoreApplication::translate("ChartWindow", "Запрос к архиву не выполнен: %1")
                        .arg(qs(answer.second)));
                return;
            }
            if (m_kind == Kind::Trend) {
                m_trend = charts::makeTrendChart(m_request, *answer.first);
                m_view->setDrawing(charts::trendDrawing(m_trend));
                m_status->setText(
                    QCoreApplication::translate("ChartWindow", "Результатов: %1").arg(m_trend.points.size()));
            } else {
                m_control = charts::makeControlChart(m_request, *answer.first, from, to);
                m_view->setDrawing(charts::controlDrawing(m_control));
                std::size_t marked = 0;
                for (unsigned m : m_control.marks) marked += m != 0 ? 1 : 0;
                // Without control limits, the reason from the chart building replaces the counts
                // of results and violations.
                m_status->setText(
                    m_control.limits
                        ? QCoreApplication::translate("ChartWindow", "Результатов: %1, с нарушениями: %2")
                              .arg(m_control.points.size())
                              .arg(marked)
                        : QCoreApplication::translate("ChartWindow", "Границ нет: %1")
                              .arg(m_control.limitsProblem));
            }
            m_loaded = true;
            emit chartLoaded();
        }
    }
}

bool ChartWindow::savePdf(const std::filesystem::path& out) {
    std::string error;
    // With no drawing yet, nothing is written and the user is told the chart is not built.
    // Otherwise a failed write shows the writer's own error text.
    if (!m_view->drawing() || !charts::writeChartPdf(m_view->drawing(), title(), out, &error)) {
        m_dialogs.errorBox(
            error.empty() ? QCoreApplication::translate("ChartWindow", "график ещё не построен").toStdString()
                          : error);
        return false;
    }
    return true;
}

bool ChartWindow::savePng(const std::filesystem::path& out) {
    std::string error;
    if (!m_view->drawing() || !charts::writeChartPng(m_view->drawing(), out, &error)) {
        m_dialogs.errorBox(
            error.empty() ? QCoreApplication::translate("ChartWindow", "график ещё не построен").toStdString()
                          : error);
        return false;
    }
    return true;
}

bool ChartWindow::print(QPrinter& printer) {
    // The orientation is set again here because print can also be called directly with a printer
    // that did not come through askPrint.
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!m_view->drawing() || !charts::renderChartPage(m_view->drawing(), printer)) {
        m_dialogs.errorBox(
            QCoreApplication::translate("ChartWindow", "не удается напечатать график").toStdString());
        return false;
    }
    return true;
}

void ChartWindow::askPdf() {
    const auto out = m_dialogs.chooseSaveFile(
        {QCoreApplication::translate("ChartWindow", "Сохранить график в PDF").toStdString(),
         {},
         "PDF (*.pdf)|*.pdf",
         "pdf"});
    // A cancelled file choice writes nothing. The bool from savePdf is not needed here, because
    // any error has already been shown.
    if (out) savePdf(*out);
}

void ChartWindow::askPng() {
    const auto out = m_dialogs.chooseSaveFile(
        {QCoreApplication::translate("ChartWindow", "Сохранить график рисунком").toStdString(),
         {},
         "PNG (*.png)|*.png",
         "png"});
    if (out) savePng(*out);
}

void ChartWindow::askPrint() {
    // HighResolution renders at the printer's own resolution; renderChartPage draws the page onto
    // it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // Only an accepted print dialog leads to printing.
    if (dialog.exec() == QDialog::Accepted) print(printer);
}

// Maps the known audit kinds to readable text; any other kind is shown as its raw code.
QString auditKindText(const std::string& kind) {
    const struct {
        const char* kind;
        const char* text;
    } names[] = {{kAuditResultsStored, QT_TRANSLATE_NOOP("ChartWindow", "результаты записаны")},
                 {kAuditResultsChanged, QT_TRANSLATE_NOOP("ChartWindow", "результаты изменены")},
                 {kAuditCurveStored, QT_TRANSLATE_NOOP("ChartWindow", "кривая измерена")},
                 {kAuditCurveEdited, QT_TRANSLATE_NOOP("ChartWindow", "кривая изменена")},
                 {kAuditCurveDeleted, QT_TRANSLATE_NOOP("ChartWindow", "кривая удалена")},
                 {kAuditSavedAs, QT_TRANSLATE_NOOP("ChartWindow", "сохранён под другим именем")},
                 {kAuditMethodApplied, QT_TRANSLATE_NOOP("ChartWindow", "применена методика")},
                 {kAuditProtocolIndexed, QT_TRANSLATE_NOOP("ChartWindow", "внесён в архив")},
                 {kAuditSampleResult, QT_TRANSLATE_NOOP("ChartWindow", "выдан результат пробы")}};
    for (const auto& n : names)
        if (kind == n.kind) return QCoreApplication::translate("ChartWindow", n.text);
    return qs(kind);
}

namespace {
// Upper limit for the protocol path column. showEntries narrows the column to it but never widens
// it.
constexpr int kPathColumnWidth = 260;
} // namespace

// The query runs once, at construction; the window has no way to reload.
AuditWindow::AuditWindow(AuditFilter filter, ArchiveThread& thread, QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(
        QCoreApplication::translate("AuditWindow", "Журнал изменений: %1").arg(qs(filter.protocolPath)));
    auto* layout = new QVBoxLayout(this);
    // Eight columns; the code below relies on their positions: 3 details, 6 protocol path, 7
    // checksum.
    m_table = new QTableWidget(0, 8, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QCoreApplication::translate("AuditWindow", "Записано"),
         QCoreApplication::translate("AuditWindow", "Событие"),
         QCoreApplication::translate("AuditWindow", "Подробности"),
         QCoreApplication::translate("AuditWindow", "Оператор"),
         QCoreApplication::translate("AuditWindow", "Рабочее место"),
         QCoreApplication::translate("AuditWindow", "Файл протокола"),
         QCoreApplication::translate("AuditWindow", "Контрольная сумма записи")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_table->verticalHeader()->hide(); // the first column numbers the entries
    // A long path loses its middle, not its file name; the whole text is in every cell's tool tip.
    m_table->setTextElideMode(Qt::ElideMiddle);
    // The details wrap into whatever width the window gives them: the rows follow it (a protocol's
    // trail is a few hundred entries at most).
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_table, 1);
    m_status = new QLabel(QCoreApplication::translate("AuditWindow", "Запрос к архиву…"), this);
    layout->addWidget(m_status);
    resize(1200, 500);
    using Answer = std::pair<std::optional<std::vector<AuditEntry>>, std::string>;
    thread.run<Answer>(
        [filter](Archive* a, const std::string& openError) -> Answer {
            if (a == nullptr) return {std::nullopt, openError};
            auto entries = a->audit(filter);
            std::string error = entries ? std::string() : a->lastError();
            return {std::move(entries), std::move(error)};
        },
        [self = QPointer<AuditWindow>(this)](Answer answer) {
            if (self) self->showEntries(std::move(answer));
        });
}

void AuditWindow::showEntries(std::pair<std::optional<std::vector<AuditEntry>>, std::string> answer) {
    {
        {
            if (!answer.first) {
                m_status->setText(
                    QCoreApplication::translate("ChartWindow", "Запрос к архиву не выполнен: %1")
                        .arg(qs(answer.second)));
                // Unlike the chart windows, a failure still emits entriesLoaded, so anything
                // waiting sees an end either way.
                emit entriesLoaded();
                return;
            }
            const auto& entries = *answer.first;
            // Rows are sized once before filling, so setItem always targets an existing row.
            m_table->setRowCount(static_cast<int>(entries.size()));
            for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
                const AuditEntry& e = entries[static_cast<std::size_t>(i)];
                // Only the first 16 characters of the hash are shown; substr returns the whole
                // string if it is shorter.
                const QString cells[] = {QString::number(e.seq), timeText(e.recordedAt), auditKindText(e.kind),
                                         qs(common::screenNumbersInText(e.detail)), qs(e.operatorName), qs(e.workstation), qs(e.protocolPath),
                                         qs(e.hash.substr(0, 16))};
                for (int c = 0; c < 8; ++c) {
                    auto* item = new QTableWidgetItem(cells[c]);
                    // The checksum column's tool tip holds the full hash, and every other tool tip
                    // repeats its cell.
                    item->setToolTip(c == 7 ? qs(e.hash) : cells[c]);
                    m_table->setItem(i, c, item);
                }
            }
            // Every column but the details as wide as its heading and texts; the details take the rest.
            for (int c = 0; c < 8; ++c)
                if (c != 3) m_table->resizeColumnToContents(c);
            // The protocol's path gives way to the details.
            m_table->setColumnWidth(6, std::min(m_table->columnWidth(6), kPathColumnWidth));
            m_status->setText(QCoreApplication::translate("AuditWindow", "Записей: %1").arg(entries.size()));
            emit entriesLoaded();
        }
    }
}

// Stays 0 before the answer arrives and after a failed query.
int AuditWindow::entries() const { return m_table->rowCount(); }

QString AuditWindow::cell(int row, int column) const {
    const QTableWidgetItem* item = m_table->item(row, column);
    // A missing item, such as a cell asked for before loading, reads as an empty string.
    return item != nullptr ? item->text() : QString();
}

} // namespace ketra::archive::windows
