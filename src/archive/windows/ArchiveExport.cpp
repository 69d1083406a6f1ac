/*
 * Exports the archive's evaluation rows chosen by a filter to a CSV or an XLSX file. eachRow pages
 * through the archive in batches and hands each row to a callback. fields() turns a row into 27
 * values in the order of exportHeadings(), and each exporter writes those values in its own
 * format. Both exporters write into a ScratchFile beside the target and move it over the target
 * only after reading and writing have both succeeded, so a stopped or failed export does not
 * replace the target. Errors and row counts travel back in ExportResult.
 */
#include "archive/windows/ArchiveExport.h"

#include "archive/ArchiveRows.h"
#include "common/AtomicFile.h"

#include <QCoreApplication>
#include <QDateTime>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <variant>

namespace ketra::archive::windows {
namespace {

// One field of a row: text or a number (or nothing).
using Field = std::variant<std::monostate, std::string, double>;

// The order of these values must stay that of exportHeadings(). A missing number becomes an empty
// field, not 0.
std::vector<Field> fields(const EvaluationRow& r) {
    auto number = [](std::optional<double> v) -> Field {
        if (v) return *v;
        return std::monostate{};
    };
    std::string reasons;
    // Several reasons share one field, joined by "; ", which in CSV makes the field quoted.
    for (const auto& reason : r.reasons) reasons += (reasons.empty() ? "" : "; ") + reason;
    // signalMode 2 is written as area and any other value as height; the clipped flag is written
    // as yes or no.
    return {static_cast<double>(r.id), r.measurementDate, r.measurementTime, r.element, static_cast<double>(r.slot),
            r.sampleName, r.sampleKind, r.sampleComment, r.methodNumber,
            std::string(r.signalMode == 2 ? "площадь" : "высота"), r.cellConcentration,
            number(r.sampleConcentration), number(r.pi), number(r.correctedConcentration), number(r.halfWidth95),
            number(r.rSquared), r.unit, r.verdict, reasons, std::string(r.clipped ? "да" : "нет"),
            r.operatorName, r.workstation, r.recordedAt, r.programVersion, r.source, r.protocolPath,
            r.protocolHash};
}

// Reads the filter's rows batch by batch in its order, telling `progress` after each; false with the
// archive's error when a query fails. Each batch after the first is sought from the last row read
// through the order's index (the concentration order, where a value may be missing, steps over the
// rows before it); the first batch is small, so that the first progress comes at once.
bool eachRow(Archive& archive, EvaluationFilter filter, const std::atomic<bool>* stop, ExportResult& result,
             const ExportProgress& progress, std::int64_t total,
             const std::function<bool(const EvaluationRow&)>& take) {
    // Paging state left in the caller's filter is cleared, so the export always starts at the
    // first row of the order.
    filter.offset = 0;
    filter.after.reset();
    filter.limit = kExportFirstBatch;
    for (;;) {
        // The stop flag is read once per batch, before each query, so a stop takes effect after
        // the batch already handed on.
        if (stop != nullptr && stop->load()) {
            result.error = QCoreApplication::translate("ArchiveExport", "экспорт прерван").toStdString();
            return false;
        }
        const auto rows = archive.query(filter);
        if (!rows) {
            result.error = QCoreApplication::translate("ArchiveExport", "запрос к архиву не выполнен: %1")
                               .arg(QString::fromStdString(archive.lastError()))
                               .toStdString();
            return false;
        }
        // A false from `take` ends the export at once, without a progress report for this batch.
        // The callback sets result.error itself, as exportCsv's does.
        for (const auto& r : *rows)
            if (!take(r)) return false;
        result.rows += static_cast<std::int64_t>(rows->size());
        if (progress) progress(result.rows, total);
        // A batch shorter than the limit is the last one. When the row count is an exact multiple
        // of the batch size, the export ends with one empty query.
        if (static_cast<std::int64_t>(rows->size()) < filter.limit) return true;
        // When the last row yields a key for the sort order, the next batch starts after it with
        // offset 0; otherwise paging falls back to skipping by offset.
        if (auto key = rowKey(rows->back(), filter.sort)) {
            filter.after = std::move(key);
            filter.offset = 0;
        } else {
            filter.offset += filter.limit;
        }
        filter.limit = kExportBatch;
    }
}

std::string csvField(const Field& f) {
    if (const double* d = std::get_if<double>(&f)) {
        // Numbers keep 10 significant digits and use a decimal comma, which suits the ';'
        // separator: 0.125 becomes "0,125" and 1e-12 stays "1e-12".
        std::string s = QString::number(*d, 'g', 10).toStdString();
        for (char& c : s)
            if (c == '.') c = ',';
        return s;
    }
    if (const std::string* text = std::get_if<std::string>(&f)) {
        // Text passes through csvSafeText first. It is quoted only when it holds ';', '"', CR or
        // LF, with each '"' doubled, so a"b;c becomes "a""b;c".
        const std::string safe = csvSafeText(*text);
        const std::string* s = &safe;
        if (s->find_first_of(";\"\r\n") == std::string::npos) return *s;
        std::string q = "\"";
        for (char c : *s) {
            if (c == '"') q += '"';
            q += c;
        }
        return q + "\"";
    }
    // An empty variant writes an empty field.
    return {};
}

} // namespace

// The exported files keep their Russian headings and values whatever the interface's language: they
// are data, read back by other programs. Only the errors said to the person are translated.
QStringList exportHeadings() {
    return {QStringLiteral("Номер записи"), QStringLiteral("Дата измерения"), QStringLiteral("Время измерения"),
            QStringLiteral("Элемент"), QStringLiteral("Позиция"), QStringLiteral("Проба"),
            QStringLiteral("Вид пробы"), QStringLiteral("Комментарий"), QStringLiteral("Методика"),
            QStringLiteral("Сигнал"), QStringLiteral("Концентрация в ячейке"),
            QStringLiteral("Концентрация в пробе"), QStringLiteral("Пи, %"),
            QStringLiteral("С учётом разбавления"), QStringLiteral("± (95 %)"), QStringLiteral("R²"),
            QStringLiteral("Ед."), QStringLiteral("Оценка"), QStringLiteral("Причины"), QStringLiteral("Срезан"),
            QStringLiteral("Оператор"), QStringLiteral("Рабочее место"), QStringLiteral("Записано (UTC)"),
            QStringLiteral("Версия программы"), QStringLiteral("Источник"), QStringLiteral("Файл протокола"),
            QStringLiteral("SHA-256 протокола")};
}

ExportResult exportCsv(Archive& archive, const EvaluationFilter& filter, const std::filesystem::path& out,
                       const std::atomic<bool>* stop, const ExportProgress& progress, std::int64_t total) {
    ExportResult result;
    // Written as it is read into a scratch file beside `out`, which then takes its place.
    common::ScratchFile scratch(out);
    if (!scratch.ok()) {
        result.error = scratch.error();
        return result;
    }
    const auto cannotWrite = [&](int err) {
        result.error = QCoreApplication::translate("ArchiveExport", "не удается записать %1: %2")
                           .arg(QString::fromStdString(out.string()), QString::fromLocal8Bit(std::strerror(err)))
                           .toStdString();
        return false;
    };
    // Binary mode keeps the "\r\n" line ends exactly as written.
    std::FILE* file = std::fopen(scratch.path().c_str(), "wb");
    if (file == nullptr) {
        cannotWrite(errno);
        return result;
    }
    std::string text = "\xEF\xBB\xBF";
    // The text gathered is handed to the file a piece at a time.
    const auto flush = [&](std::size_t above) {
        // Nothing is written until the buffer exceeds `above` bytes. Rows pass 1 << 20, so writes
        // come in chunks just over 1 MiB, and flush(0) at the end writes whatever is left.
        if (text.size() <= above) return true;
        // A short write reports errno through cannotWrite, which sets result.error and returns
        // false.
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return cannotWrite(errno);
        text.clear();
        return true;
    };
    {
        bool first = true;
        for (const QString& h : exportHeadings()) {
            if (!first) text += ';';
            first = false;
            text += h.toStdString();
        }
        text += "\r\n";
    }
    // Each row appends its fields separated by ';' and ends with CRLF. A failed flush returns
    // false and stops eachRow.
    bool read = eachRow(archive, filter, stop, result, progress, total, [&](const EvaluationRow& r) {
        bool first = true;
        for (const Field& f : fields(r)) {
            if (!first) text += ';';
            first = false;
            text += csvField(f);
        }
        text += "\r\n";
        return flush(1 << 20);
    });
    if (read) read = flush(0);
    // fflush pushes out the C library's buffer so a write error can be reported before closing.
    if (read && std::fflush(file) != 0) read = cannotWrite(errno);
    // fclose runs once the file is open, whatever happened before. Its failure is reported only
    // when nothing failed earlier, so the first error is the one kept.
    if (std::fclose(file) != 0 && read) read = cannotWrite(errno);
    if (!read) return result;
    // Only a fully written file replaces `out`; an error from moveOverTarget goes into
    // result.error.
    if (!scratch.moveOverTarget(&result.error)) return result;
    result.ok = true;
    return result;
}

ExportResult exportXlsx(Archive& archive, const EvaluationFilter& filter, const std::filesystem::path& out,
                        const std::atomic<bool>* stop, const ExportProgress& progress, std::int64_t total) {
    ExportResult result;
    // Built in a scratch file beside `out`, then moved over it. The rows go to the workbook's own
    // temporary file as they come (its constant-memory mode: rows written in order), not into memory.
    common::ScratchFile scratch(out);
    if (!scratch.ok()) {
        result.error = scratch.error();
        return result;
    }
    lxw_workbook_options options{};
    // Constant-memory mode needs rows written in increasing order, which the single pass through
    // eachRow gives.
    options.constant_memory = LXW_TRUE;
    const std::string scratchFolder = scratch.path().parent_path().string();
    // tmpdir points into scratchFolder, which lives until the function returns, past
    // workbook_close. The workbook's temporary file therefore goes into the target's folder.
    options.tmpdir = const_cast<char*>(scratchFolder.c_str());
    lxw_workbook* book = workbook_new_opt(scratch.path().c_str(), &options);
    if (book == nullptr) {
        result.error = QCoreApplication::translate("ArchiveExport", "не удается создать %1")
                           .arg(QString::fromStdString(out.string()))
                           .toStdString();
        return result;
    }
    // The first error of any call; the workbook is closed (and its memory freed) whatever happened.
    lxw_error failed = LXW_NO_ERROR;
    // Only the first failure is kept; later calls still run, and the workbook is closed in any
    // case.
    const auto check = [&](lxw_error e) {
        if (failed == LXW_NO_ERROR) failed = e;
    };
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Архив");
    lxw_format* head = workbook_add_format(book);
    bool read = false;
    if (sheet == nullptr || head == nullptr) {
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    } else {
        format_set_bold(head);
        format_set_text_wrap(head);
        const QStringList headings = exportHeadings();
        for (int c = 0; c < headings.size(); ++c) {
            // Row 0 holds the headings in the bold, wrapping format, and each column is set 14
            // wide.
            check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headings[c].toUtf8().constData(), head));
            check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 14, nullptr));
        }
        // Freezing below row 0 keeps the headings visible while scrolling.
        worksheet_freeze_panes(sheet, 1, 0);
        // Data starts at row 1, below the headings, and goes up by one for each archive row.
        lxw_row_t row = 1;
        read = eachRow(archive, filter, stop, result, progress, total, [&](const EvaluationRow& r) {
            lxw_col_t col = 0;
            for (const Field& f : fields(r)) {
                // Numbers are written as numbers. Empty strings and missing values are not written
                // at all, which leaves the cell blank.
                if (const double* d = std::get_if<double>(&f))
                    check(worksheet_write_number(sheet, row, col, *d, nullptr));
                else if (const std::string* s = std::get_if<std::string>(&f); s != nullptr && !s->empty())
                    check(worksheet_write_string(sheet, row, col, s->c_str(), nullptr));
                ++col;
            }
            ++row;
            // This callback never stops the export; write errors are only gathered in `failed` and
            // reported after closing.
            return true;
        });
    }
    // Closing writes the workbook out and frees it, whether or not reading succeeded.
    const lxw_error closed = workbook_close(book);
    // When reading stopped or failed and no write failed, result.error already holds eachRow's
    // message. The result is returned without moving the scratch file over the target.
    if (!read && failed == LXW_NO_ERROR) return result;
    check(closed);
    // A write or close failure is described by lxw_strerror, and that message replaces any error
    // eachRow set.
    if (failed != LXW_NO_ERROR) {
        result.error = QCoreApplication::translate("ArchiveExport", "не удается записать %1: %2")
                           .arg(QString::fromStdString(out.string()), QString::fromUtf8(lxw_strerror(failed)))
                           .toStdString();
        return result;
    }
    if (!scratch.moveOverTarget(&result.error)) return result;
    result.ok = true;
    return result;
}

ExportResult exportRows(Archive& archive, ExportFormat format, const EvaluationFilter& filter,
                        const std::filesystem::path& out, const std::atomic<bool>* stop,
                        const ExportProgress& progress, std::int64_t total) {
    // Any format other than Csv goes to the XLSX exporter.
    return format == ExportFormat::Csv ? exportCsv(archive, filter, out, stop, progress, total)
                                       : exportXlsx(archive, filter, out, stop, progress, total);
}

} // namespace ketra::archive::windows
