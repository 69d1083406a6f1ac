/*
 * Converts ReportSettings to and from the 59-line settings text and restores its defaults. cfrText
 * writes the values in a fixed order: six groups of curve width, colour, style and fill (24
 * lines); axis and grid (3 each); separator (2); the five option bytes; three fonts of 7 lines
 * each; and the print line factor. parseCfr reads the lines back in that same order through
 * CfrReader, one value per line. Line styles are 0-based in memory and 1-based in the file.
 * Parsing stops at the first line that is not a number, keeping the fields read so far and leaving
 * later ones as they were.
 */
#include "report_lib/ReportSettings.h"

#include "common/Translate.h"
#include "report_lib/ReportText.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <optional>

namespace ketra::report {
namespace {

// Only the size differs from a default RFont, so the face and colour come from RFont's own
// initialisers.
RFont defaultFont(int size) {
    RFont f;
    f.size = size;
    return f;
}

// Each font takes seven lines: size, face (converted to Windows-1251), colour, then True or False
// for bold, italic, underline and strikeout.
void writeFont(common::TextWriter& w, const RFont& f) {
    w.integer(f.size);
    w.line(common::utf8ToCp1251(f.face));
    w.integer(f.colour);
    for (std::uint8_t flag : {f.bold, f.italic, f.underline, f.strikeout})
        w.line(flag == 1 ? "True" : "False");
}

// Line-by-line reading; a number line is the whole line with blanks around it.
class CfrReader {
public:
    explicit CfrReader(std::string_view text) : m_text(text) {}
    // Returns the next line without its LF or a trailing CR and counts it, so lineNumber() names
    // the line just read. Past the end of the text it returns empty lines without advancing, and
    // number() turns those into failures.
    std::string line() {
        ++m_line;
        std::size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != '\n')
            ++end;
        std::string_view l = m_text.substr(m_pos, end - m_pos);
        m_pos = end < m_text.size() ? end + 1 : end;
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        return std::string(l);
    }
    std::optional<std::int32_t> number() {
        std::string l = line();
        // A line that is empty or holds only blanks gives no value. Otherwise the trimmed text
        // goes to parseInt.
        const auto first = l.find_first_not_of(" \t");
        if (first == std::string::npos) return std::nullopt;
        const auto last = l.find_last_not_of(" \t");
        return common::parseInt(std::string_view(l).substr(first, last - first + 1));
    }
    int lineNumber() const { return m_line; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 0;
};

} // namespace

void restoreDefaults(ReportSettings& s) {
    s.curveWidth.fill(0);
    s.curveStyle.fill(0);
    s.axisWidth = 1;
    s.axisColour = kBlack;
    s.axisStyle = 0;
    s.gridWidth = 1;
    s.gridColour = kBlack;
    s.gridStyle = 0;
    s.labelFont = defaultFont(8);
    s.numbersFont = defaultFont(8);
    s.separatorWidth = 1;
    s.separatorColour = kBlack;
    s.titleFont = defaultFont(9);
    // Clearing the options puts the colouring mode back to 0, which draws lines.
    s.options.fill(0);
    s.printLineFactor = 1;
}

std::string cfrText(const ReportSettings& s) {
    common::TextWriter w;
    for (int k = 0; k < 6; ++k) {
        w.integer(s.curveWidth[k]);
        w.integer(s.curveColour[k]);
        // Styles are held as 0 to 6 in memory and written as 1 to 7.
        w.integer(s.curveStyle[k] + 1);
        w.integer(s.fillColour[k]);
    }
    w.integer(s.axisWidth);
    w.integer(s.axisColour);
    w.integer(s.axisStyle + 1);
    w.integer(s.gridWidth);
    w.integer(s.gridColour);
    w.integer(s.gridStyle + 1);
    w.integer(s.separatorWidth);
    w.integer(s.separatorColour);
    for (std::uint8_t b : s.options)
        w.integer(b);
    writeFont(w, s.labelFont);
    writeFont(w, s.numbersFont);
    writeFont(w, s.titleFont);
    w.integer(s.printLineFactor);
    return w.take();
}

bool parseCfr(std::string_view text, ReportSettings& s, std::string* error) {
    CfrReader in(text);
    bool ok = true;
    auto fail = [&] {
        // Only the first failure writes the message, so `error` names the line that stopped the
        // reading.
        if (ok && error != nullptr)
            *error = fillText(common::trText("ReportSettings", "строка %1 не число"),
                              {std::to_string(in.lineNumber())});
        ok = false;
    };
    // Once ok is false every later call does nothing, so reading stops at the first bad line with
    // no extra branching. The value is cast to the field's type: a byte field given 300 keeps 44.
    auto number = [&](auto& field) {
        if (!ok) return;
        const auto v = in.number();
        if (!v) return fail();
        field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
    };
    auto style = [&](std::uint8_t& field) {
        if (!ok) return;
        const auto v = in.number();
        if (!v) return fail();
        // A number outside 1 to 7 is consumed and leaves the style as it was. It does not count as
        // a failure.
        if (*v >= 1 && *v <= 7) field = static_cast<std::uint8_t>(*v - 1);
    };
    auto font = [&](RFont& f) {
        number(f.size);
        if (!ok) return;
        // The face line is taken as it is, even when it is empty.
        f.face = common::cp1251ToUtf8(in.line());
        number(f.colour);
        // Only the exact text True sets a flag. Anything else, including the empty lines read past
        // the end, clears it.
        for (std::uint8_t* flag : {&f.bold, &f.italic, &f.underline, &f.strikeout}) {
            if (!ok) return;
            *flag = in.line() == "True" ? 1 : 0;
        }
    };
    for (int k = 0; k < 6; ++k) {
        number(s.curveWidth[k]);
        number(s.curveColour[k]);
        style(s.curveStyle[k]);
        number(s.fillColour[k]);
    }
    number(s.axisWidth);
    number(s.axisColour);
    style(s.axisStyle);
    number(s.gridWidth);
    number(s.gridColour);
    style(s.gridStyle);
    number(s.separatorWidth);
    number(s.separatorColour);
    for (std::uint8_t& b : s.options)
        number(b);
    font(s.labelFont);
    font(s.numbersFont);
    font(s.titleFont);
    number(s.printLineFactor);
    return ok;
}

bool writeCfrFile(const std::filesystem::path& path, const ReportSettings& s, std::string* error) {
    return common::writeFileAtomic(path, cfrText(s), error);
}

bool readCfrFile(const std::filesystem::path& path, ReportSettings& s, std::string* error) {
    const auto bytes = common::readFileBytes(path);
    // The record is left untouched when the file cannot be read.
    if (!bytes) {
        if (error != nullptr) *error = common::trText("ReportSettings", "файл не открывается");
        return false;
    }
    return parseCfr(*bytes, s, error);
}

} // namespace ketra::report
