#pragma once
// Rich Text Format on QTextDocument: the files the method text editor writes and the common RTF of
// other word processors. Units: a document's margins and indents are pixels at 96 dots per inch,
// so one pixel is 15 twips and 3/4 of a point, as the editor's ruler measures them.
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

namespace ketra::editor {

inline constexpr int kTwipsPerPixel = 15;

struct RtfReadReport {
    // Something could not be read (unbalanced braces, a cut escape, a missing end); what could
    // be read is in the document all the same. Russian, for the user.
    std::vector<QString> problems;
    bool ok() const { return problems.empty(); }
};

// True when the bytes start as an RTF document does ("{\rtf", blanks before it allowed).
bool looksLikeRtf(std::string_view bytes);

// Replaces the document's content with the RTF `bytes`. Never throws on malformed input.
RtfReadReport readRtf(std::string_view bytes, QTextDocument& doc);

// The document as RTF: 7-bit text, Cyrillic through \'xx (code page 1251), everything else
// through \uN, CR LF line ends.
std::string writeRtf(const QTextDocument& doc);

// Plain Windows-1251 text: one line end at the very end closes the last line and makes no line of
// its own, so the one-empty-line file of a new method gives an empty document.
void readPlainText(std::string_view cp1251, QTextDocument& doc);

} // namespace ketra::editor
