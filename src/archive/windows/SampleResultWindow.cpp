/*
 * Shows the result of one sample, evaluated from the protocols chosen in the archive, and issues
 * it as a printed or PDF protocol of analysis results. The constructor builds the window and hands
 * the whole preparation to the archive thread: it reads each protocol's bytes, adds them to a new
 * results controller, evaluates and traces. showPrepared receives the outcome on the window's side
 * and fills the sample field, heading and element table from the controller's report. Printing and
 * PDF first go through refusedSaid, and each issue that succeeds is recorded once per result
 * detail by record().
 */
#include "archive/windows/SampleResultWindow.h"

#include "common/ShownNumber.h"
#include "common/Translate.h"
#include "dialogs/Dialogs.h"
#include "ui/QtGuarded.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ketra::archive::windows {
namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A parallel value as measured: its meaningful digits, decimal comma.
QString shown(double v) { return qs(common::screenSignificant(v, 4)); }

} // namespace

SampleResultWindow::SampleResultWindow(std::vector<StoredChoice> chosen, std::filesystem::path programDir,
                                       ArchiveThread& thread, dialogs::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_thread(thread), m_dialogs(dialogs) {
    // The window deletes itself when closed, which is why the thread callbacks hold a QPointer and
    // not this.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SampleResultWindow"));
    setWindowTitle(QCoreApplication::translate("SampleResultWindow", "Результат пробы"));
    auto* layout = new QVBoxLayout(this);
    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(new QLabel(QCoreApplication::translate("SampleResultWindow", "Проба:"), this));
    m_sample = new QLineEdit(this);
    m_sample->setObjectName(QStringLiteral("sample"));
    // The sample field stays disabled until a controller exists to receive edits.
    m_sample->setEnabled(false);
    sampleRow->addWidget(m_sample, 1);
    layout->addLayout(sampleRow);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_heading);
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("elements"));
    m_table->setHorizontalHeaderLabels(
        {QCoreApplication::translate("SampleResultWindow", "Элемент"),
         QCoreApplication::translate("SampleResultWindow", "Параллельные определения"),
         QCoreApplication::translate("SampleResultWindow", "Проверка"),
         QCoreApplication::translate("SampleResultWindow", "Результат")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    // The check column takes the spare width; the other columns are fitted to their contents once
    // rows are filled.
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);
    m_status = new QLabel(QCoreApplication::translate("SampleResultWindow", "Запрос к архиву…"), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_print = new QPushButton(QCoreApplication::translate("SampleResultWindow", "Печать…"), this);
    m_print->setObjectName(QStringLiteral("print"));
    m_pdf = new QPushButton(QStringLiteral("PDF…"), this);
    m_pdf->setObjectName(QStringLiteral("pdf"));
    auto* close = new QPushButton(QCoreApplication::translate("SampleResultWindow", "Закрыть"), this);
    // Print and PDF become usable only after a result has been shown.
    for (QPushButton* b : {m_print, m_pdf}) b->setEnabled(false);
    ui::connectGuarded(m_print, &QPushButton::clicked, this, m_dialogs, [this] { askPrint(); });
    ui::connectGuarded(m_pdf, &QPushButton::clicked, this, m_dialogs, [this] { askPdf(); });
    ui::connectGuarded(close, &QPushButton::clicked, this, m_dialogs, [this] { this->close(); });
    // textEdited fires on user typing only, so filling the field in showPrepared does not send the
    // name back to the controller.
    ui::connectGuarded(m_sample, &QLineEdit::textEdited, this, m_dialogs, [this](const QString& text) {
        if (m_controller) m_controller->setSample(text.trimmed().toStdString());
    });
    for (QPushButton* b : {m_print, m_pdf, close}) buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(1000, 500);

    // The printer is chosen through this replaceable function; askPrint prints only when it
    // returns true.
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    m_thread.run<Prepared>(
        [chosen = std::move(chosen), programDir = std::move(programDir)](Archive* a,
                                                                         const std::string& openError) -> Prepared {
            // out leaves the worker with either a controller or an error text, never both filled
            // on success.
            Prepared out;
            if (a == nullptr) {
                out.error = openError;
                return out;
            }
            auto controller = std::make_shared<results::SampleResultController>(programDir);
            for (const StoredChoice& c : chosen) {
                // Protocols are fetched by hash. The first one missing stops the whole
                // preparation, and its message names only the protocol's file name, with the
                // archive's error added when there is one.
                auto bytes = a->protocolBytes(c.protocolHash);
                if (!bytes) {
                    const QString file =
                        QString::fromStdString(std::filesystem::path(c.protocolPath).filename().string());
                    out.error = (a->lastError().empty()
                                     ? QCoreApplication::translate("SampleResultWindow",
                                                                   "В архиве нет данных измерения %1")
                                           .arg(file)
                                     : QCoreApplication::translate("SampleResultWindow",
                                                                   "В архиве нет данных измерения %1: %2")
                                           .arg(file, QString::fromStdString(a->lastError())))
                                    .toStdString();
                    return out;
                }
                // A protocol the controller refuses leaves its reason in out.error and returns
                // without a controller.
                if (!controller->addStored(c.protocolPath, c.protocolHash, std::move(*bytes), &out.error)) return out;
            }
            // Evaluation has to succeed before tracing; if either fails, no controller is handed
            // over and the window shows the error.
            if (!controller->evaluate(&out.error) || !controller->trace(*a, &out.error)) return out;
            out.controller = std::move(controller);
            return out;
        },
        [self = QPointer<SampleResultWindow>(this)](Prepared prepared) {
            if (self) self->showPrepared(std::move(prepared));
        });
}

void SampleResultWindow::showPrepared(Prepared prepared) {
    // Loaded is set on failure as well, since the answer has come either way.
    m_loaded = true;
    if (!prepared.controller) {
        m_status->setText(QCoreApplication::translate("SampleResultWindow", "Результат пробы не получен: %1")
                              .arg(qs(prepared.error)));
        emit resultLoaded(false);
        return;
    }
    m_controller = std::move(prepared.controller);
    const report::SampleReport& rep = m_controller->report();
    m_sample->setText(qs(rep.sample));
    m_sample->setEnabled(true);
    QStringList heading;
    // Heading lines: method number and name, a note when the method has no accuracy norms or no
    // stored results, then one line per archive entry.
    heading << QCoreApplication::translate("SampleResultWindow", "Методика: №%1").arg(qs(rep.methodNumber)) +
                   (rep.methodName.empty() ? QString() : QStringLiteral(" ") + qs(rep.methodName));
    if (rep.norms.empty())
        heading << QCoreApplication::translate("SampleResultWindow",
                                               "Показатели точности методики не заданы");
    if (rep.elements.empty()) heading << qs(common::trText("SampleReport", report::kNoStoredResults.data()));
    for (const std::string& a : rep.archiveEntries) heading << qs(a);
    m_heading->setText(heading.join(QLatin1Char('\n')));

    m_table->setRowCount(static_cast<int>(rep.elements.size()));
    for (int i = 0; i < static_cast<int>(rep.elements.size()); ++i) {
        const report::ElementReport& e = rep.elements[static_cast<std::size_t>(i)];
        const methods::ElementResult& r = e.result;
        QStringList values;
        for (std::size_t k = 0; k < r.values.size(); ++k)
            values << shown(r.values[k]) + QStringLiteral(" (") + qs(e.sources[k]) + QStringLiteral(")");
        if (r.values.size() >= 2) values << QStringLiteral("X̄ = ") + shown(r.mean);
        QStringList check;
        for (const std::string& why : e.refusals)
            check << QCoreApplication::translate("SampleResultWindow", "Не принято: %1").arg(qs(report::shownRefusal(why)));
        // A refused element shows only its refusals, never its check text.
        if (!e.refused() && !r.checkText.empty()) check << qs(r.checkShown());
        const QString cells[] = {qs(r.element), values.join(QStringLiteral("; ")), check.join(QLatin1Char('\n')),
                                 qs(report::shownResultLine(rep, e))};
        // The table takes ownership of each item.
        for (int c = 0; c < 4; ++c) m_table->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(1);
    m_table->resizeColumnToContents(3);
    m_table->resizeRowsToContents();

    // The status says whether the protocol can be issued. The buttons are enabled even on a
    // refusal, because every action stops at refusedSaid with the reason.
    const std::string refusal = m_controller->refusal();
    m_status->setText(
        refusal.empty()
            ? QCoreApplication::translate(
                  "SampleResultWindow", "Протокол результатов анализа можно выпустить: «Печать…» или «PDF…»")
            : qs(refusal));
    for (QPushButton* b : {m_print, m_pdf}) b->setEnabled(true);
    emit resultLoaded(true);
}

QString SampleResultWindow::status() const { return m_status->text(); }

int SampleResultWindow::elements() const { return m_table->rowCount(); }

QString SampleResultWindow::cell(int row, int column) const {
    const QTableWidgetItem* item = m_table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

bool SampleResultWindow::refusedSaid() {
    // True means stop: silently when there is no result yet, or after an error box listing the
    // refusal and each refused line. False means the result may be issued.
    if (!m_controller) return true;
    const std::string refusal = m_controller->refusal();
    if (refusal.empty()) return false;
    std::string text = refusal;
    for (const std::string& line : m_controller->refusedLines()) text += "\n" + line;
    m_dialogs.errorBox(text);
    return true;
}

bool SampleResultWindow::savePdf(const std::filesystem::path& out) {
    if (refusedSaid()) return false;
    std::string error;
    if (!m_controller->writePdf(out, &error)) {
        m_dialogs.errorBox(error);
        return false;
    }
    m_status->setText(
        QCoreApplication::translate("SampleResultWindow", "Протокол результатов анализа записан: %1")
            .arg(qs(out.string())));
    // The status shows the written path first; the archive note is appended to it when record()
    // gets its answer.
    record();
    return true;
}

bool SampleResultWindow::print(QPrinter& printer) {
    if (refusedSaid()) return false;
    std::string error;
    if (!m_controller->print(printer, &error)) {
        m_dialogs.errorBox(error);
        return false;
    }
    m_status->setText(QCoreApplication::translate("SampleResultWindow",
                                                  "Протокол результатов анализа отправлен на печать"));
    record();
    return true;
}

void SampleResultWindow::askPdf() {
    if (refusedSaid()) return;
    const auto out = m_dialogs.chooseSaveFile(
        {QCoreApplication::translate("SampleResultWindow", "Сохранить протокол результатов анализа в PDF")
             .toStdString(),
         {},
         "PDF (*.pdf)|*.pdf",
         "pdf"});
    if (out) savePdf(*out);
}

void SampleResultWindow::askPrint() {
    if (refusedSaid()) return;
    // The printer starts as high-resolution A4 portrait before the chooser may change it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    if (choosePrinter && choosePrinter(printer)) print(printer);
}

void SampleResultWindow::record() {
    const std::string detail = m_controller->recordDetail();
    // Printing and then writing a PDF of the same result records it once. A changed detail, such
    // as an edited sample name, records again.
    if (detail == m_recordedDetail) return;
    const Recording recording = m_controller->issuedRecording("ketra");
    using Answer = std::pair<bool, std::string>;
    m_thread.run<Answer>(
        [recording](Archive* a, const std::string& openError) -> Answer {
            if (a == nullptr) return {false, openError};
            const RecordOutcome outcome = a->record(recording);
            // A recording already in the archive counts as success, just like a new one.
            if (outcome != RecordOutcome::Stored && outcome != RecordOutcome::AlreadyThere)
                return {false, a->lastError()};
            const auto entry = a->entryOfRecording(recording.eventId);
            // The anchor of the archive entry is shown when the entry can be found, and is empty
            // otherwise.
            return {true, entry ? anchorText(entry->seq, entry->hash) : std::string()};
        },
        [self = QPointer<SampleResultWindow>(this), detail](Answer answer) {
            if (!self) return;
            if (!answer.first) {
                self->m_dialogs.errorBox(QCoreApplication::translate("SampleResultWindow",
                                                                     "Результат пробы не записан в архив: %1")
                                             .arg(qs(answer.second))
                                             .toStdString());
                emit self->recorded(false);
                return;
            }
            // The detail is remembered only on success, so a failed recording is tried again at
            // the next issue.
            self->m_recordedDetail = detail;
            self->m_status->setText(
                self->m_status->text() +
                (answer.second.empty()
                     ? QCoreApplication::translate("SampleResultWindow", "\nРезультат записан в архив")
                     : QCoreApplication::translate("SampleResultWindow", "\nРезультат записан в архив: %1")
                           .arg(qs(answer.second))));
            emit self->recorded(true);
        });
}

} // namespace ketra::archive::windows
