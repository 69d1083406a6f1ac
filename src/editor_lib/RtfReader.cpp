// Reads RTF into a QTextDocument. The reader keeps the formats the editor itself writes (fonts,
// sizes, bold, italic, underline, colours, alignment, indents, bullets) and the text of everything
// else; destinations it does not know are skipped whole. Malformed input never stops it: what
// could be read stays, and the problems are reported once each.
#include "editor_lib/RtfCodec.h"

#include "common/CodePage.h"

#include <QColor>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>

namespace ketra::editor {
namespace {

// Deeper groups are skipped: their content cannot be sensible text, and the state stack stays small.
constexpr std::size_t kMaxDepth = 256;
// Indents and paragraph spacing are clamped to this many twips, which at 15 twips per pixel is
// 2112 pixels. Left, right and first-line indents may go down to its negation. Spacing before and
// after may only go down to zero.
constexpr int kMaxIndentTwips = 31680; // 22 inches
// Upper bound on \fs in half-points, so the largest size read is 1638 points: \fs99999 becomes
// 3276 and is set as 1638.0 points.
constexpr int kMaxHalfPoints = 3276;

// Kinds of read problem. They are collected in a std::set, so a problem met many times gives one
// message, and report lists them in the order declared here.
enum class Problem { MissingBraces, ExtraBrace, CutEscape, CutBinary, TooDeep, TrailingText };

// Byte-to-UTF-16 table for code page 1251, built once on first use. Each single byte is passed
// through common::cp1251ToUtf8 and only the first UTF-16 unit of the result is kept. A byte whose
// conversion comes back empty reads as '?'.
const std::array<char16_t, 256>& cp1251Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QString s = QString::fromStdString(common::cp1251ToUtf8(std::string(1, char(b))));
            t[std::size_t(b)] = s.isEmpty() ? u'?' : s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 are ASCII in both code pages. A Cyrillic font takes the 1251 table and any
// other font takes Windows-1252. For example, 0x93 takes entry 0x93 - 0x80 = 0x13 of kCp1252High,
// while 0xA0..0xFF stand for themselves.
char16_t decodeByte(std::uint8_t b, bool cyrillic) {
    if (b < 0x80) return b;
    if (cyrillic) return cp1251Table()[b];
    if (b < 0xA0) return kCp1252High[std::size_t(b - 0x80)];
    return b;
}

// Where the content of the current group goes: the paragraphs, the font or colour table, the
// bullet style of a \pn group, or nowhere. A group's destination is set by the control word that
// names one, and it is copied into every group nested in it.
enum class Dest { Text, FontTable, ColorTable, Pn, Skip };

// Character properties in force; neighbouring text merges into one run only while these compare
// equal. halfPoints 24 is 12 points. color and highlight are indices into the colour table, where
// 0 means none.
struct CharState {
    int font = -1; // -1: the default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
    int highlight = 0;
    int vertical = 0; // 1 superscript, 2 subscript
    bool operator==(const CharState&) const = default;
};

// Paragraph properties in twips, as RTF gives them; blockFormat turns them into pixels. A list
// style of ListStyleUndefined means the paragraph is not a list item.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    QTextListFormat::Style list = QTextListFormat::ListStyleUndefined;
};

struct Group {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    bool starred = false;
};

// A stretch of text under one character format; text() appends to the last run while the format
// stays the same.
struct Run {
    CharState chr;
    QString text;
};

// A paragraph as collected; paragraphs are turned into blocks only after the whole input has been
// read.
struct Paragraph {
    ParaState para;
    CharState mark; // the format of the paragraph mark, what an empty line is drawn with
    std::vector<Run> runs;
};

// A font table entry; charset stays -1 when the entry has no \fcharset.
struct FontEntry {
    QString name;
    int charset = -1;
};

bool isLetter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}
// Returns -1 for anything that is not a hex digit, which control reports as a cut \'xx escape.
int hexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Destinations that hold no text of the document (or only a picture of it).
bool isSkippedDestination(std::string_view w) {
    // Built once. A word found here turns the group it stands in into a skipped one, whether in
    // the body, the font table or a \pn group.
    static const std::set<std::string_view> names = {"stylesheet",
                                                     "info",
                                                     "pict",
                                                     "object",
                                                     "objdata",
                                                     "header",
                                                     "headerl",
                                                     "headerr",
                                                     "headerf",
                                                     "footer",
                                                     "footerl",
                                                     "footerr",
                                                     "footerf",
                                                     "footnote",
                                                     "annotation",
                                                     "atnid",
                                                     "atnauthor",
                                                     "pntext",
                                                     "pntxta",
                                                     "pntxtb",
                                                     "xe",
                                                     "tc",
                                                     "txe",
                                                     "rxe",
                                                     "fldinst",
                                                     "datafield",
                                                     "template",
                                                     "revtbl",
                                                     "listtable",
                                                     "listoverridetable",
                                                     "shp",
                                                     "shpinst",
                                                     "nonshppict",
                                                     "themedata",
                                                     "colorschememapping",
                                                     "latentstyles",
                                                     "datastore",
                                                     "xmlnstbl",
                                                     "rsidtbl",
                                                     "generator",
                                                     "userprops",
                                                     "docvar",
                                                     "private",
                                                     "ftnsep",
                                                     "ftnsepc",
                                                     "ftncn",
                                                     "aftnsep",
                                                     "aftnsepc",
                                                     "aftncn",
                                                     "filetbl",
                                                     "title",
                                                     "subject",
                                                     "author",
                                                     "operator",
                                                     "keywords",
                                                     "comment",
                                                     "doccomm",
                                                     "category",
                                                     "company",
                                                     "manager",
                                                     "hlinkbase",
                                                     "buptim",
                                                     "creatim",
                                                     "printim",
                                                     "revtim",
                                                     "password",
                                                     "passwordhash",
                                                     "protusertbl",
                                                     "wgrffmtfilter",
                                                     "pgdsctbl",
                                                     "fchars",
                                                     "lchars",
                                                     "bkmkstart",
                                                     "bkmkend",
                                                     "mmathPr",
                                                     "blipuid",
                                                     "macpict",
                                                     "pgptbl",
                                                     "ud"};
    return names.count(w) != 0;
}

// Single-pass reader for one input. run walks the bytes once, collecting the font and colour
// tables and a list of paragraphs, and only then builds the document. It holds a view of the
// bytes, so they must outlive run. Its state is never reset, so each Reader serves one call of
// run.
class Reader {
public:
    Reader(std::string_view bytes) : m_in(bytes) {}

    // The stack starts with a root group that stands outside the document. The '{' of {\rtf pushes
    // the second entry, and its '}' sets m_finished, which ends the loop even if bytes remain.
    RtfReadReport run(QTextDocument& doc) {
        m_stack.push_back(Group{});
        std::size_t i = 0;
        while (i < m_in.size() && !m_finished) {
            const auto c = std::uint8_t(m_in[i]);
            // Inside groups too deep to keep, only the braces are counted until the brace that
            // began the skipping is closed. A backslash also swallows the byte after it, so \{ and
            // \} do not count. For example, "{a{b}c}" opened at the limit takes m_overflow through
            // 1, 2, 1 and 0.
            if (m_overflow > 0) {
                if (c == '{')
                    ++m_overflow;
                else if (c == '}')
                    --m_overflow;
                else if (c == '\\')
                    ++i;
                ++i;
                continue;
            }
            switch (c) {
            case '{':
                openGroup();
                ++i;
                break;
            case '}':
                closeGroup();
                ++i;
                break;
            case '\\':
                i = control(i);
                break;
            // Raw line ends in RTF are layout of the file, not text; paragraphs end only at \par
            // and its kin.
            case '\r':
            case '\n':
                ++i;
                break;
            default:
                byte(c);
                ++i;
                break;
            }
        }
        // The input ran out before the {\rtf group closed, whether inside a kept group or a
        // skipped one.
        if (!m_finished && (m_stack.size() > 1 || m_overflow > 0)) m_problems.insert(Problem::MissingBraces);
        // Some writers end the file with a NUL or a line end; anything else after the end is lost.
        for (; m_finished && i < m_in.size(); ++i) {
            const char c = m_in[i];
            if (c != '\0' && c != '\r' && c != '\n' && c != ' ' && c != '\t') {
                m_problems.insert(Problem::TrailingText);
                break;
            }
        }
        // A last paragraph without \par is kept only if it holds text, so the \par that ends most
        // files adds no empty line after it.
        if (!m_current.runs.empty()) m_paragraphs.push_back(std::move(m_current));
        build(doc);
        return report();
    }

private:
    Group& top() { return m_stack.back(); }

    void openGroup() {
        m_ucSkip = 0;
        if (m_stack.size() >= kMaxDepth) {
            m_problems.insert(Problem::TooDeep);
            m_overflow = 1;
            return;
        }
        Group g = top();
        g.starred = false;
        m_stack.push_back(g);
    }

    // A '}' with only the root left has no group to close, so it is reported and ignored. Closing
    // the font table stores a last entry whose ';' was missing.
    void closeGroup() {
        m_ucSkip = 0;
        if (m_stack.size() <= 1) {
            m_problems.insert(Problem::ExtraBrace);
            return;
        }
        const Dest closing = top().dest;
        if (closing == Dest::FontTable) finishFont();
        m_stack.pop_back();
        // A bullet definition is a group of its own, yet it describes the paragraph around it.
        if (closing == Dest::Pn && top().dest != Dest::Pn &&
            m_pnStyle != QTextListFormat::ListStyleUndefined) {
            // The style moves to the enclosing group, so the \par that follows gives it to the
            // paragraph. It only moves when the outermost \pn group closes, not a group nested
            // inside one.
            top().para.list = m_pnStyle;
            m_pnStyle = QTextListFormat::ListStyleUndefined;
        }
        // Back at the root: the {\rtf group has closed and the document ends here.
        if (m_stack.size() == 1) m_finished = true;
    }

    // Parses the control word or symbol at `i`; returns the index after it.
    std::size_t control(std::size_t i) {
        const std::size_t n = m_in.size();
        // A backslash as the last byte has nothing to escape, so reading stops.
        if (i + 1 >= n) {
            m_problems.insert(Problem::CutEscape);
            return n;
        }
        const auto d = std::uint8_t(m_in[i + 1]);
        if (d == '\'') {
            // \'xx needs two hex digits. Without them, only the backslash and quote are used up,
            // so "\'4g" reads "4g" as text and reports a cut escape.
            const int hi = i + 2 < n ? hexValue(std::uint8_t(m_in[i + 2])) : -1;
            const int lo = i + 3 < n ? hexValue(std::uint8_t(m_in[i + 3])) : -1;
            if (hi < 0 || lo < 0) {
                m_problems.insert(Problem::CutEscape);
                return i + 2;
            }
            escapedByte(std::uint8_t(hi * 16 + lo));
            return i + 4;
        }
        // A control symbol is the backslash and one non-letter byte, nothing more.
        if (!isLetter(d)) {
            symbol(d);
            return i + 2;
        }
        // The word is kept to its first 32 letters. Longer words are still consumed in full and
        // match no known word.
        std::size_t j = i + 1;
        std::string word;
        while (j < n && isLetter(std::uint8_t(m_in[j]))) {
            if (word.size() < 32) word.push_back(m_in[j]);
            ++j;
        }
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        // A minus belongs to the parameter only when a digit follows it; otherwise it is read as
        // text.
        if (j < n && m_in[j] == '-' && j + 1 < n && isDigit(std::uint8_t(m_in[j + 1]))) {
            negative = true;
            ++j;
        }
        while (j < n && isDigit(std::uint8_t(m_in[j]))) {
            hasParam = true;
            // Once the value reaches 1e11 it stops growing, so it cannot overflow; it is then
            // clamped into int range. For example, \li-99999999999999 gives -2147483647 and then
            // the indent clamp gives -31680.
            if (value < 100000000000LL) value = value * 10 + (m_in[j] - '0');
            ++j;
        }
        // One space after a control word is its delimiter and belongs to it; a second space is
        // text.
        if (j < n && m_in[j] == ' ') ++j;
        if (negative) value = -value;
        const int param = int(std::clamp<long long>(value, -2147483647LL, 2147483647LL));
        if (word == "bin") {
            // Binary data is skipped as counted bytes, whatever they look like.
            const std::size_t want = hasParam && param > 0 ? std::size_t(param) : 0;
            if (want > n - j) {
                m_problems.insert(Problem::CutBinary);
                return n;
            }
            return j + want;
        }
        controlWord(word, hasParam, param);
        return j;
    }

    // One more character of the document, unless it is the fallback of a \uN just read.
    bool consumedByUnicodeFallback() {
        if (m_ucSkip <= 0) return false;
        --m_ucSkip;
        return true;
    }

    // Reads one control word for the current group; fresh records whether \* came right before it,
    // and skipped groups ignore every word. In the body, \pard and \plain restore paragraph or
    // character defaults; \pard also clears the list style, so each list item needs its own \pn.
    // Indents and spacing are clamped to kMaxIndentTwips. \par, \sect and \row end a paragraph.
    // \cell becomes a tab, so a table row reads as one tab-separated line. \line breaks the line
    // inside the paragraph.
    void controlWord(const std::string& w, bool hasParam, int param) {
        if (consumedByUnicodeFallback()) return;
        Group& g = top();
        const bool fresh = g.starred;
        g.starred = false;
        if (g.dest == Dest::Skip) return;
        const bool on = !hasParam || param != 0;

        if (g.dest == Dest::FontTable) {
            // \f opens a new font entry, first storing the previous one if it had no ';'. Any
            // other starred word or listed destination turns its group into a skipped one, such as
            // a {\*\panose ...} group, so its text does not enter the font name.
            if (w == "f") {
                finishFont();
                m_fontNumber = param;
                m_fontCharset = -1;
                m_fontName.clear();
                m_fontOpen = true;
            } else if (w == "fcharset") {
                m_fontCharset = param;
            } else if (fresh || isSkippedDestination(w)) {
                g.dest = Dest::Skip;
            }
            return;
        }
        if (g.dest == Dest::ColorTable) {
            // Channels are clamped to 0..255, and any other word in the table is ignored. Setting
            // any of the three marks the entry as set, so the ';' that ends it gives that colour.
            // An entry with none, like the leading ";" of most tables, gives an invalid QColor.
            const int v = std::clamp(param, 0, 255);
            if (w == "red")
                m_red = v;
            else if (w == "green")
                m_green = v;
            else if (w == "blue")
                m_blue = v;
            else
                return;
            m_colorSet = true;
            return;
        }
        if (g.dest == Dest::Pn) {
            // The last style word in the group wins: the writer's "\pnlvlbody\pndec" reads as
            // decimal and "\pnlvlblt" as a disc. \pnlvlcont clears the style.
            if (w == "pnlvlblt")
                m_pnStyle = QTextListFormat::ListDisc;
            else if (w == "pnlvlbody" || w == "pnlvl" || w == "pndec")
                m_pnStyle = QTextListFormat::ListDecimal;
            else if (w == "pnlcltr")
                m_pnStyle = QTextListFormat::ListLowerAlpha;
            else if (w == "pnucltr")
                m_pnStyle = QTextListFormat::ListUpperAlpha;
            else if (w == "pnlcrm")
                m_pnStyle = QTextListFormat::ListLowerRoman;
            else if (w == "pnucrm")
                m_pnStyle = QTextListFormat::ListUpperRoman;
            else if (w == "pnlvlcont")
                m_pnStyle = QTextListFormat::ListStyleUndefined;
            else if (isSkippedDestination(w))
                g.dest = Dest::Skip;
            return;
        }

        // Destinations.
        if (w == "fonttbl") {
            // These set the destination of the group the word stands in, so the table fills from
            // the rest of that group and ends at its '}'.
            g.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            g.dest = Dest::ColorTable;
            return;
        }
        if (w == "pn") {
            g.dest = Dest::Pn;
            // A \pn group starts with no style of its own; a style that closeGroup did not move
            // out is dropped here.
            m_pnStyle = QTextListFormat::ListStyleUndefined;
            return;
        }
        // An unknown destination marked \* is skipped whole (so is \ud: the text of \upr is read
        // from its first group).
        if (isSkippedDestination(w) || fresh) {
            // Known destinations were matched above, so any word right after \* that is not one of
            // them skips its group, even a formatting word.
            g.dest = Dest::Skip;
            return;
        }

        // Document.
        if (w == "ansicpg")
            m_cyrillicDefault = param == 1251;
        else if (w == "deff")
            m_defaultFont = param;
        // Characters.
        else if (w == "plain")
            g.chr = CharState{};
        else if (w == "f")
            g.chr.font = param;
        else if (w == "fs") {
            // A missing or zero \fs keeps the current size.
            if (hasParam && param > 0) g.chr.halfPoints = std::min(param, kMaxHalfPoints);
        } else if (w == "b")
            g.chr.bold = on;
        else if (w == "i")
            g.chr.italic = on;
        else if (w == "ulnone")
            g.chr.underline = false;
        else if (w.rfind("ul", 0) == 0 && w != "ulc")
            g.chr.underline = on;
        else if (w == "strike" || w == "striked")
            g.chr.strike = on;
        else if (w == "cf")
            g.chr.color = std::max(param, 0);
        else if (w == "highlight" || w == "cb")
            g.chr.highlight = std::max(param, 0);
        else if (w == "super")
            g.chr.vertical = 1;
        else if (w == "sub")
            g.chr.vertical = 2;
        else if (w == "nosupersub")
            g.chr.vertical = 0;
        else if (w == "uc")
            g.uc = std::clamp(param, 0, 16);
        else if (w == "u") {
            // Outside 16 bits it names no character; its fallback is skipped all the same.
            if (param >= -32768 && param <= 65535) text(char16_t(param < 0 ? param + 65536 : param));
            m_ucSkip = g.uc;
        }
        // Paragraphs.
        else if (w == "pard")
            g.para = ParaState{};
        else if (w == "ql")
            g.para.align = Qt::AlignLeft;
        else if (w == "qc")
            g.para.align = Qt::AlignHCenter;
        else if (w == "qr")
            g.para.align = Qt::AlignRight;
        else if (w == "qj" || w == "qd")
            g.para.align = Qt::AlignJustify;
        else if (w == "li" || w == "lin")
            g.para.left = std::clamp(param, -kMaxIndentTwips, kMaxIndentTwips);
        else if (w == "ri" || w == "rin")
            g.para.right = std::clamp(param, -kMaxIndentTwips, kMaxIndentTwips);
        else if (w == "fi")
            g.para.first = std::clamp(param, -kMaxIndentTwips, kMaxIndentTwips);
        else if (w == "sb")
            g.para.before = std::clamp(param, 0, kMaxIndentTwips);
        else if (w == "sa")
            g.para.after = std::clamp(param, 0, kMaxIndentTwips);
        else if (w == "par" || w == "sect" || w == "row")
            endParagraph();
        // Special characters.
        else if (w == "line")
            text(QChar::LineSeparator);
        else if (w == "tab" || w == "cell" || w == "nestcell")
            text(u'\t');
        else if (w == "emdash")
            text(u'\x2014');
        else if (w == "endash")
            text(u'\x2013');
        else if (w == "bullet")
            text(u'\x2022');
        else if (w == "lquote")
            text(u'\x2018');
        else if (w == "rquote")
            text(u'\x2019');
        else if (w == "ldblquote")
            text(u'\x201C');
        else if (w == "rdblquote")
            text(u'\x201D');
        else if (w == "emspace")
            text(u'\x2003');
        else if (w == "enspace")
            text(u'\x2002');
        else if (w == "qmspace")
            text(u'\x2005');
    }

    // \* marks the group for the next control word. Escaped backslash and braces go through
    // character, which does its own fallback check and also lets them into font names. Every other
    // symbol first counts as fallback, then acts only in the document text.
    void symbol(std::uint8_t s) {
        if (s == '*') {
            top().starred = true;
            return;
        }
        switch (s) {
        case '\\':
        case '{':
        case '}':
            character(s);
            return;
        default:
            break;
        }
        if (consumedByUnicodeFallback()) return;
        if (top().dest != Dest::Text) return;
        switch (s) {
        case '~':
            text(u'\x00A0');
            break;
        case '_':
            text(u'-');
            break;
        case '\t':
            text(u'\t');
            break;
        case '\r':
        case '\n':
            // A backslash before a raw line end is read as \par.
            endParagraph();
            break;
        default:
            break; // \- optional hyphen, \: index entry, \| formula
        }
    }

    void byte(std::uint8_t c) {
        if (c == '\t') {
            if (!consumedByUnicodeFallback() && top().dest == Dest::Text) text(u'\t');
            return;
        }
        if (c < 0x20) return;
        character(c);
    }

    // A character given as \'xx counts like any other.
    void escapedByte(std::uint8_t c) { character(c); }

    // Adds one byte, raw or from \'xx, to the current destination and clears a pending \*. In the
    // text it is decoded by the charset of the current font. In the font table it extends the name
    // until ';' stores the entry. In the colour table only ';' counts, closing an entry, and an
    // escaped \'3b does the same. Bullet and skipped groups drop it.
    void character(std::uint8_t c) {
        if (consumedByUnicodeFallback()) return;
        Group& g = top();
        g.starred = false;
        switch (g.dest) {
        case Dest::Text:
            text(decodeByte(c, cyrillicFont(g.chr.font)));
            break;
        case Dest::FontTable:
            if (c == ';')
                finishFont();
            else {
                m_fontOpen = true;
                // A font name is decoded as Cyrillic when its own charset is 204 or the document's
                // code page is 1251.
                m_fontName.append(QChar(decodeByte(c, m_fontCharset == 204 || m_cyrillicDefault)));
            }
            break;
        case Dest::ColorTable:
            if (c == ';') {
                m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            break;
        default:
            break;
        }
    }

    // Font -1 stands for the \deff font. Charset 204 is Cyrillic. A font missing from the table,
    // one without \fcharset, or one with charset 1 follows \ansicpg. Any other charset, such as 0,
    // is not Cyrillic, even in a 1251 document.
    bool cyrillicFont(int font) const {
        const auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
        if (it == m_fonts.end() || it->second.charset < 0 || it->second.charset == 1)
            return m_cyrillicDefault;
        return it->second.charset == 204;
    }

    // Stores the entry under the last \f number, so an entry with the same number replaces an
    // earlier one. It does nothing unless a \f or a name character has opened an entry since the
    // last one was stored.
    void finishFont() {
        if (!m_fontOpen) return;
        m_fonts[m_fontNumber] = FontEntry{m_fontName.trimmed(), m_fontCharset};
        m_fontName.clear();
        m_fontOpen = false;
    }

    // Characters outside the document text are dropped. A new run starts whenever the character
    // state differs from the last run's, so "\b a\b0 b" gives two runs.
    void text(QChar c) {
        if (top().dest != Dest::Text) return;
        auto& runs = m_current.runs;
        if (runs.empty() || !(runs.back().chr == top().chr)) runs.push_back(Run{top().chr, {}});
        runs.back().text.append(c);
        // A last paragraph that no \par ends keeps the properties its text was written under.
        m_current.para = top().para;
        m_current.mark = top().chr;
    }

    // Even an empty paragraph is stored, so "\par\par" gives an empty line, and its mark keeps the
    // format that line is drawn with.
    void endParagraph() {
        if (top().dest != Dest::Text) return;
        m_current.para = top().para;
        m_current.mark = top().chr;
        m_paragraphs.push_back(std::move(m_current));
        m_current = Paragraph{};
    }

    // The family is set only when the table has a non-empty name for the font. Size is half-points
    // over two, so \fs21 gives 10.5 points. Index 0, or an entry that is out of range or invalid,
    // leaves the colour unset. Weight is always set, Normal when not bold.
    QTextCharFormat charFormat(const CharState& s) const {
        QTextCharFormat f;
        const auto font = m_fonts.find(s.font < 0 ? m_defaultFont : s.font);
        if (font != m_fonts.end() && !font->second.name.isEmpty())
            f.setFontFamilies(QStringList{font->second.name});
        f.setFontPointSize(s.halfPoints / 2.0);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        if (s.color > 0 && std::size_t(s.color) < m_colors.size() && m_colors[std::size_t(s.color)].isValid())
            f.setForeground(m_colors[std::size_t(s.color)]);
        if (s.highlight > 0 && std::size_t(s.highlight) < m_colors.size() &&
            m_colors[std::size_t(s.highlight)].isValid())
            f.setBackground(m_colors[std::size_t(s.highlight)]);
        if (s.vertical == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (s.vertical == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaState& p) {
        QTextBlockFormat f;
        f.setAlignment(p.align);
        f.setLeftMargin(double(p.left) / kTwipsPerPixel);
        f.setRightMargin(double(p.right) / kTwipsPerPixel);
        f.setTextIndent(double(p.first) / kTwipsPerPixel);
        f.setTopMargin(double(p.before) / kTwipsPerPixel);
        f.setBottomMargin(double(p.after) / kTwipsPerPixel);
        return f;
    }

    // Undo is turned off during the rebuild and then restored as it was, so loading adds no undo
    // steps. The first paragraph takes the block clear() leaves, and each later one inserts a
    // block with its format and mark. With no paragraphs the document is left empty.
    void build(QTextDocument& doc) const {
        const bool undo = doc.isUndoRedoEnabled();
        doc.setUndoRedoEnabled(false);
        doc.clear();
        QTextCursor cursor(&doc);
        QTextList* list = nullptr;
        bool previousInList = false;
        for (std::size_t k = 0; k < m_paragraphs.size(); ++k) {
            const Paragraph& p = m_paragraphs[k];
            const QTextCharFormat mark = charFormat(p.mark);
            if (k == 0) {
                cursor.setBlockFormat(blockFormat(p.para));
                cursor.setBlockCharFormat(mark);
            } else {
                cursor.insertBlock(blockFormat(p.para), mark);
            }
            for (const Run& r : p.runs)
                cursor.insertText(r.text, charFormat(r.chr));
            const bool inList = p.para.list != QTextListFormat::ListStyleUndefined;
            // Consecutive list paragraphs of the same style join one QTextList. A change of style,
            // or a paragraph outside lists in between, starts a new list.
            if (inList) {
                if (previousInList && list != nullptr && list->format().style() == p.para.list) {
                    list->add(cursor.block());
                } else {
                    QTextListFormat lf;
                    lf.setStyle(p.para.list);
                    list = cursor.createList(lf);
                }
            }
            previousInList = inList;
        }
        doc.setUndoRedoEnabled(undo);
    }

    // One message per recorded problem, in the order Problem declares them, translated under the
    // context "RtfReader".
    RtfReadReport report() const {
        RtfReadReport r;
        for (Problem p : m_problems) {
            switch (p) {
            case Problem::MissingBraces:
                r.problems.push_back(QCoreApplication::translate(
                    "RtfReader", "Файл обрывается: не хватает закрывающих скобок"));
                break;
            case Problem::ExtraBrace:
                r.problems.push_back(QCoreApplication::translate("RtfReader", "Лишняя закрывающая скобка"));
                break;
            case Problem::CutEscape:
                r.problems.push_back(
                    QCoreApplication::translate("RtfReader", "Оборванная управляющая последовательность"));
                break;
            case Problem::CutBinary:
                r.problems.push_back(
                    QCoreApplication::translate("RtfReader", "Файл обрывается внутри двоичных данных"));
                break;
            case Problem::TooDeep:
                r.problems.push_back(QCoreApplication::translate(
                    "RtfReader", "Слишком глубокая вложенность групп: часть текста пропущена"));
                break;
            case Problem::TrailingText:
                r.problems.push_back(
                    QCoreApplication::translate("RtfReader", "Текст после конца документа пропущен"));
                break;
            }
        }
        return r;
    }

    // A view of the caller's bytes; the Reader does not own them.
    std::string_view m_in;
    std::vector<Group> m_stack;
    // Depth of skipped groups still open; 0 while reading normally.
    std::size_t m_overflow = 0;
    bool m_finished = false;
    int m_ucSkip = 0;
    bool m_cyrillicDefault = false;
    // The \deff number, used for character state font -1.
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    // The font table entry being read: its number, charset and name so far. m_fontOpen says
    // whether it holds anything to store.
    int m_fontNumber = 0;
    int m_fontCharset = -1;
    QString m_fontName;
    bool m_fontOpen = false;
    // One entry per ';' of the colour table, including the invalid leading one; CharState indices
    // point into this.
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    // Style read in the \pn group now open, moved to the paragraph when that group closes.
    QTextListFormat::Style m_pnStyle = QTextListFormat::ListStyleUndefined;
    // The paragraph being collected; text and endParagraph fill it.
    Paragraph m_current;
    std::vector<Paragraph> m_paragraphs;
    std::set<Problem> m_problems;
};

} // namespace

// A UTF-8 byte order mark, then blanks and line ends, may come first: "\xEF\xBB\xBF\r\n{\rtf1"
// passes, "{\rt" does not.
bool looksLikeRtf(std::string_view bytes) {
    std::size_t i = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.substr(i, 5) == "{\\rtf";
}

// The byte order mark is dropped before parsing. The document is replaced even when problems are
// reported.
RtfReadReport readRtf(std::string_view bytes, QTextDocument& doc) {
    std::size_t start = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    return Reader(bytes.substr(start)).run(doc);
}

// Windows and old Mac line ends become '\n' before the last one is dropped: "a\r\n\r\n" becomes
// "a\n\n" and then "a\n", two blocks, "a" and an empty one. NUL characters are removed after that,
// and undo is off while the text is set, as in build.
void readPlainText(std::string_view cp1251, QTextDocument& doc) {
    QString text = QString::fromStdString(common::cp1251ToUtf8(cp1251));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n')) text.chop(1);
    text.remove(QChar(u'\0'));
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.setPlainText(text);
    doc.setUndoRedoEnabled(undo);
}

} // namespace ketra::editor
