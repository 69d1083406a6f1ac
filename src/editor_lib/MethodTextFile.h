#pragma once
// The files the method text editor opens and saves: Rich Text Format or plain Windows-1251 text on
// reading, always Rich Text Format on writing, replaced atomically.
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

namespace ketra::editor {

// The text file of method `number` (1 to 5 characters, padded to five digits) under the program
// directory; empty for any other length, and for a number that could lead out of the folder.
std::filesystem::path methodTextFilePath(const std::filesystem::path& programDir, std::string_view number);

struct TextFileLoad {
    bool read = false;             // false: the file could not be read and the document is unchanged
    QString error;                 // why it could not be read
    bool rtf = false;              // read as Rich Text Format (else as plain text)
    std::vector<QString> problems; // RTF read only in part
};

TextFileLoad loadTextFile(const std::filesystem::path& path, QTextDocument& doc);

// Writes the document as RTF; on failure the previous file stays and `error` says why.
bool saveTextFile(const std::filesystem::path& path, const QTextDocument& doc, QString* error = nullptr);

} // namespace ketra::editor
