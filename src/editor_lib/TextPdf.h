#pragma once
// The method text as a PDF file ("Экспорт в PDF...").
#include <QString>

#include <filesystem>
#include <string>

class QTextDocument;

namespace ketra::editor {

// Lays the text out on A4 pages as a PDF and replaces `out` with it atomically, only once the whole
// document was built (its end mark written) and the file written, flushed and renamed; otherwise
// false, `error` (UTF-8) says why, and any earlier file stays as it was.
bool writeTextPdf(const QTextDocument& text, const QString& title, const std::filesystem::path& out,
                  std::string* error = nullptr);

} // namespace ketra::editor
