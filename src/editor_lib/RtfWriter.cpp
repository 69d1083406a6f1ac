// Writes a QTextDocument as RTF. Every run carries its whole character format after \plain, so a
// reader that loses track of one run cannot spoil the next.
#include "editor_lib/RtfCodec.h"

#include "common/CodePage.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace ketra::editor {
namespace {

const std::unordered_map<char16_t, unsigned char>& cp1251Codes() {
    static const std::unordered_map<char16_t, unsigned char> codes = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (int b = 0x80; b < 0x100; ++b) {
            const QString s = QString::fromStdString(common::cp1251ToUtf8(std::string(1, char(b))));
            if (s.size() == 1) m.emplace(s.at(0).unicode(), static_cast<unsigned char>(b));
        }
        return m;
    }();
    return codes;
}

// The resolved character attributes a run is written with; format compares them with the last set
// written to leave out repeats.
struct Attributes {
    QString family;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor foreground;
    QColor background;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    bool operator==(const Attributes&) const = default;
};

// Each property the format sets overrides the document's default font, and the rest come from that
// font. Size comes from points, or from pixels at 3/4 point each: a 16-pixel size is 12 points,
// written as \fs24, and never below \fs1. Bold means DemiBold or heavier. Colours stay invalid,
// and so are not written, unless the format holds a brush other than NoBrush.
Attributes attributesOf(const QTextCharFormat& f, const QFont& base) {
    Attributes a;
    a.family = base.family();
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty() && !families.front().isEmpty()) a.family = families.front();
    } else if (f.hasProperty(QTextFormat::FontFamily) &&
               !f.stringProperty(QTextFormat::FontFamily).isEmpty()) {
        a.family = f.stringProperty(QTextFormat::FontFamily);
    }
    double points = base.pointSizeF() > 0 ? base.pointSizeF() : base.pixelSize() * 0.75;
    if (f.hasProperty(QTextFormat::FontPointSize))
        points = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    a.halfPoints = std::max(1, int(std::lround(points * 2)));
    a.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold();
    a.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : base.italic();
    a.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                      ? f.fontUnderline()
                      : base.underline();
    a.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : base.strikeOut();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        a.foreground = f.foreground().color();
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        a.background = f.background().color();
    a.vertical = f.verticalAlignment();
    return a;
}

class Writer {
public:
    // Keeps a reference to the document for the writer's lifetime, and its default font as the
    // base of every attribute set.
    explicit Writer(const QTextDocument& doc) : m_doc(doc), m_base(doc.defaultFont()) {}

    std::string run() {
        std::string body;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
            paragraph(block, body);
        std::string out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\r\n{\\fonttbl";
        if (m_fonts.isEmpty()) fontIndex(m_base.family());
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset204 ";
            appendText(m_fonts[i], out);
            out += ";}";
        }
        out += "}\r\n";
        if (!m_colors.isEmpty()) {
            out += "{\\colortbl ;";
            for (const QColor& c : m_colors)
                out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
                       std::to_string(c.blue()) + ";";
            out += "}\r\n";
        }
        out += "\\viewkind4\\uc1\r\n";
        out += body;
        out += "}\r\n";
        return out;
    }

private:
    // Fonts are numbered by order of first use, each family once. Characters that would end or
    // break a table entry are removed, and a name left empty falls back to the default family.
    int fontIndex(QString family) {
        // A font table entry ends at ";" and cannot hold groups; readers trim its name.
        family.remove(u';').remove(u'{').remove(u'}').remove(u'\\');
        family = family.trimmed();
        if (family.isEmpty()) family = m_base.family();
        int i = int(m_fonts.indexOf(family));
        if (i < 0) {
            m_fonts.push_back(family);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }

    // Alpha is dropped, so colours with equal RGB values share one entry. The index is one more
    // than the list position because run writes an empty first entry, so the first colour used is
    // \cf1.
    int colorIndex(const QColor& c) {
        const QColor rgb = QColor(c.red(), c.green(), c.blue());
        int i = int(m_colors.indexOf(rgb));
        if (i < 0) {
            m_colors.push_back(rgb);
            i = int(m_colors.size()) - 1;
        }
        return i + 1; // entry 0 is the automatic colour
    }

    // Every paragraph starts from \pard and writes its alignment and all three indents, so nothing
    // carries over from the one before; spacing is written only when non-zero. Centre is tested
    // before justify and right. m_written is cleared so the first run of each paragraph states its
    // format in full.
    void paragraph(const QTextBlock& block, std::string& out) {
        const QTextBlockFormat bf = block.blockFormat();
        out += "\\pard";
        const Qt::Alignment h = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignHCenter)
            out += "\\qc";
        else if (h & Qt::AlignJustify)
            out += "\\qj";
        else if (h & Qt::AlignRight)
            out += "\\qr";
        else
            out += "\\ql";
        out += "\\li" + twips(bf.leftMargin()) + "\\ri" + twips(bf.rightMargin()) + "\\fi" +
               twips(bf.textIndent());
        if (bf.topMargin() != 0) out += "\\sb" + twips(bf.topMargin());
        if (bf.bottomMargin() != 0) out += "\\sa" + twips(bf.bottomMargin());
        if (const QTextList* list = block.textList()) bullet(list->format().style(), out);
        m_written.reset();

        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            std::string text;
            appendText(fragment.text(), text);
            // A fragment that yields no RTF text, such as one holding only an embedded object,
            // writes no format either.
            if (text.empty()) continue;
            format(fragment.charFormat(), out);
            out += text;
            any = true;
        }
        // An empty line keeps the size it is drawn with.
        if (!any) format(block.charFormat(), out);
        // Every block ends with \par, the last one included. The reader keeps a trailing paragraph
        // only if it has text, so n blocks read back as n paragraphs.
        out += "\\par\r\n";
    }

    // The \pntext group gives the label as plain text for readers without list support; the reader
    // in this program skips it. The starred \pn group carries the style. Disc, circle, square and
    // any other style are all written as a bullet, so they all read back as a disc.
    static void bullet(QTextListFormat::Style style, std::string& out) {
        switch (style) {
        case QTextListFormat::ListDecimal:
            out += "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta .}}";
            break;
        case QTextListFormat::ListLowerAlpha:
            out += "{\\pntext a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1\\pnindent0{\\pntxta )}}";
            break;
        case QTextListFormat::ListUpperAlpha:
            out += "{\\pntext A)\\tab}{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart1\\pnindent0{\\pntxta )}}";
            break;
        case QTextListFormat::ListLowerRoman:
            out += "{\\pntext i.\\tab}{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart1\\pnindent0{\\pntxta .}}";
            break;
        case QTextListFormat::ListUpperRoman:
            out += "{\\pntext I.\\tab}{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1\\pnindent0{\\pntxta .}}";
            break;
        default:
            out += "{\\pntext \\bullet\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb \\bullet}}";
            break;
        }
    }

    // Nothing is written when the attributes equal the last ones written in this paragraph.
    // Otherwise \plain clears everything and each property is written anew, so turning bold off
    // needs no \b0. The closing space ends the last control word, so a following letter is not
    // read as part of it.
    void format(const QTextCharFormat& f, std::string& out) {
        const Attributes a = attributesOf(f, m_base);
        if (m_written && *m_written == a) return;
        m_written = a;
        out += "\\plain\\f" + std::to_string(fontIndex(a.family)) + "\\fs" + std::to_string(a.halfPoints);
        if (a.bold) out += "\\b";
        if (a.italic) out += "\\i";
        if (a.underline) out += "\\ul";
        if (a.strike) out += "\\strike";
        if (a.foreground.isValid()) out += "\\cf" + std::to_string(colorIndex(a.foreground));
        if (a.background.isValid()) out += "\\highlight" + std::to_string(colorIndex(a.background));
        if (a.vertical == QTextCharFormat::AlignSuperScript) out += "\\super";
        if (a.vertical == QTextCharFormat::AlignSubScript) out += "\\sub";
        out += ' ';
    }

    // Pixels to twips, rounded to the nearest: 48 pixels give "720" and 0.5 pixels give "8".
    static std::string twips(double pixels) { return std::to_string(std::lround(pixels * kTwipsPerPixel)); }

    static void appendText(const QString& text, std::string& out) {
        static const char* hex = "0123456789abcdef";
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                out += '\\';
                out += char(c);
            } else if (c == u'\t') {
                out += "\\tab ";
            } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\n') {
                out += "\\line ";
            } else if (c == 0x00A0) {
                out += "\\~";
            } else if (c < 0x20 || c == QChar::ObjectReplacementCharacter || c == 0xFFFF) {
                // Control characters and embedded objects have no text to keep.
            } else if (c < 0x80) {
                out += char(c);
            } else if (const auto it = cp1251Codes().find(c); it != cp1251Codes().end()) {
                out += "\\'";
                out += hex[it->second >> 4];
                out += hex[it->second & 15];
            } else {
                out += "\\u" + std::to_string(int(std::int16_t(c))) + "?";
            }
        }
    }

    const QTextDocument& m_doc;
    QFont m_base;
    QStringList m_fonts;
    QList<QColor> m_colors;
    std::optional<Attributes> m_written;
};

} // namespace

std::string writeRtf(const QTextDocument& doc) {
    return Writer(doc).run();
}

} // namespace ketra::editor
