/*
 * Turns a method number into the path of its text file and reads or writes that file for the
 * editor. Reading detects RTF from the bytes and fills the document with either the RTF reader or
 * the plain-text reader, passing on any RTF reading problems. Writing always stores the document
 * as RTF, whichever form was read.
 */
#include "editor_lib/MethodTextFile.h"

#include "common/AtomicFile.h"
#include "editor_lib/RtfCodec.h"
#include "methods/MethodRecord.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <cerrno>
#include <cstring>

namespace ketra::editor {

std::filesystem::path methodTextFilePath(const std::filesystem::path& programDir, std::string_view number) {
    // Empty numbers and numbers longer than five characters give an empty path: "123456" yields
    // {}.
    if (number.empty() || number.size() > 5) return {};
    // The number becomes part of a file name: a separator in it would name another folder.
    if (number.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return {};
    return methods::methodTextPath(programDir, number);
}

TextFileLoad loadTextFile(const std::filesystem::path& path, QTextDocument& doc) {
    TextFileLoad result;
    // errno is cleared before the read and copied right after a failure, so the message carries
    // only an error set during the read; with errno 0 the message has no reason appended.
    errno = 0;
    const auto bytes = common::readFileBytes(path);
    if (!bytes) {
        const int e = errno;
        result.error = QCoreApplication::translate("MethodTextFile", "Не удалось прочитать файл %1")
                           .arg(QString::fromStdString(path.string()));
        if (e != 0) result.error += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(e));
        return result;
    }
    result.read = true;
    if (looksLikeRtf(*bytes)) {
        result.rtf = true;
        result.problems = readRtf(*bytes, doc).problems;
    } else {
        readPlainText(*bytes, doc);
    }
    return result;
}

bool saveTextFile(const std::filesystem::path& path, const QTextDocument& doc, QString* error) {
    std::string why;
    // The error text is filled only when a pointer is given.
    if (common::writeFileAtomic(path, writeRtf(doc), &why)) return true;
    if (error != nullptr)
        *error = QCoreApplication::translate("MethodTextFile", "Не удалось записать файл %1: %2")
                     .arg(QString::fromStdString(path.string()), QString::fromStdString(why));
    return false;
}

} // namespace ketra::editor
