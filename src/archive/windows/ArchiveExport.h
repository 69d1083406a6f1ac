#pragma once
// The rows of a filter written to a CSV file or an .xlsx workbook, every field of each evaluation,
// read from the archive a few thousand rows at a time and written as they come (a million rows are
// never held at once). Each file is made whole in a scratch file beside it, which then takes its
// place: a failed or stopped export leaves an earlier file as it was.
//
// CSV: UTF-8 with a byte-order mark, ";" between fields, numbers with a decimal comma, fields with
// ";", quotes or line breaks quoted: a spreadsheet set up for Russian opens it as it is.
#include "archive/Archive.h"

#include <QStringList>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

namespace ketra::archive::windows {

struct ExportResult {
    bool ok = false;
    std::int64_t rows = 0;
    std::string error; // UTF-8
};

inline constexpr std::int64_t kExportBatch = 5000;
// The first batch: a page's worth, so that the first progress comes at once.
inline constexpr std::int64_t kExportFirstBatch = 200;

enum class ExportFormat { Csv, Xlsx };

// Rows written so far, and of how many (-1 while unknown).
using ExportProgress = std::function<void(std::int64_t done, std::int64_t total)>;

QStringList exportHeadings();

// `stop`, when given and set, ends the export without writing (error "экспорт прерван"). `progress`,
// when given, is told the rows written after each batch, with `total` (the filter's count when the
// caller knows it, else -1).
ExportResult exportCsv(Archive& archive, const EvaluationFilter& filter, const std::filesystem::path& out,
                       const std::atomic<bool>* stop = nullptr, const ExportProgress& progress = {},
                       std::int64_t total = -1);
ExportResult exportXlsx(Archive& archive, const EvaluationFilter& filter, const std::filesystem::path& out,
                        const std::atomic<bool>* stop = nullptr, const ExportProgress& progress = {},
                        std::int64_t total = -1);
// The export of `format`.
ExportResult exportRows(Archive& archive, ExportFormat format, const EvaluationFilter& filter,
                        const std::filesystem::path& out, const std::atomic<bool>* stop = nullptr,
                        const ExportProgress& progress = {}, std::int64_t total = -1);

} // namespace ketra::archive::windows
