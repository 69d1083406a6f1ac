#include "editor_lib/TextPdf.h"

#include "common/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace ketra::editor {

bool writeTextPdf(const QTextDocument& text, const QString& title, const std::filesystem::path& out,
                  std::string* error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // print() lays out a copy of the document for the page; the text on screen is left alone.
        text.print(&pdf);
    }
    // The writer finishes the document (its cross-reference table and end mark) when painting ends.
    if (!bytes.trimmed().endsWith("%%EOF")) {
        if (error != nullptr)
            *error = QCoreApplication::translate("TextPdf", "не удается построить PDF для %1")
                         .arg(QString::fromStdString(out.string()))
                         .toStdString();
        return false;
    }
    std::string why;
    if (common::writeFileAtomic(out, std::string_view(bytes.constData(), std::size_t(bytes.size())), &why))
        return true;
    if (error != nullptr)
        *error = QCoreApplication::translate("TextPdf", "не удается записать %1: %2")
                     .arg(QString::fromStdString(out.string()), QString::fromStdString(why))
                     .toStdString();
    return false;
}

} // namespace ketra::editor
