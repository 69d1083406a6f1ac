#pragma once
// The rows of a filter written to a CSV file or an .xlsx workbook, every field of each evaluation,
// read from the archive a few thousand rows at a time. Each file is made whole first and then
// written atomically: a failed export leaves an earlier file as it was.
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

enum class ExportFormat { Csv, Xlsx };

// Rows written so far, and of how many (-1 while unknown).
using ExportProgress = std::function<void(std::int64_t done, std::int64_t total)>;

QStringList exportHeadings();

// `stop`, when given and set, ends the export without writing (error "экспорт прерван").
ExportResult exportCsv(Archive& archive, const EvaluationFilter& filter, const std::filesystem::path& out,
                       const std::atomic<bool>* stop = nullptr);
ExportResult exportXlsx(Archive& archive, const EvaluationFilter& filter, const std::filesystem::path& out,
                        const std::atomic<bool>* stop = nullptr);

// The export of `format`, telling `progress` (when given) as it goes.
ExportResult exportRows(Archive& archive, ExportFormat format, const EvaluationFilter& filter,
                        const std::filesystem::path& out, const std::atomic<bool>* stop = nullptr,
                        const ExportProgress& progress = {});

} // namespace ketra::archive::windows
