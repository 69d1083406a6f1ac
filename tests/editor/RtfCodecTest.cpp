/*
 * Tests the RTF codec and the method text file helpers by building QTextDocuments with cursors,
 * writing them with writeRtf, reading them back with readRtf and comparing what each side holds.
 * Look and ParaLook turn character and block formats into plain values, and runs and paragraphs
 * walk a document into lists of them, so two documents can be compared with one EXPECT_EQ.
 * baseFormat gives every run explicit font properties, so a property left unset in one document
 * and written as a default in the other does not show up as a difference. The other tests feed
 * hand-written RTF, malformed RTF or plain bytes and check the text, the reported problems and a
 * second round trip. The MethodTextFile tests check how file names are built and how loading and
 * saving behave in a temporary folder.
 */
#include "editor_lib/RtfCodec.h"
#include "editor_lib/MethodTextFile.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace ketra::editor;

namespace {

// What a run looks like, from formats that set every property explicitly.
struct Look {
    // Fragment text is kept so that a mismatch report shows which run differs.
    QString text;
    QString family;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // A default QColor is invalid, so "no brush set" stays different from any real colour, black
    // included.
    QColor foreground;
    QColor background;
    int vertical = 0;
    // The defaulted comparison checks every field, so a single differing property fails the whole
    // run.
    bool operator==(const Look&) const = default;
};

// Lets GoogleTest print mismatched runs readably. Flags appear only when they are set, and colours
// are shown by their QColor names.
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << '"' << l.text.toStdString() << "\" " << l.family.toStdString() << ' ' << l.points
              << (l.bold ? " b" : "") << (l.italic ? " i" : "") << (l.underline ? " u" : "")
              << (l.strike ? " s" : "") << ' ' << l.foreground.name().toStdString() << '/'
              << l.background.name().toStdString() << " v" << l.vertical;
}

Look lookOf(const QString& text, const QTextCharFormat& f) {
    Look l;
    l.text = text;
    // Only the first family is compared. A format without the FontFamilies property gives an empty
    // string.
    l.family = f.property(QTextFormat::FontFamilies).toStringList().value(0);
    l.points = f.fontPointSize();
    // Any weight from DemiBold up counts as bold, so DemiBold and Bold both compare as bold.
    l.bold = f.fontWeight() >= QFont::DemiBold;
    l.italic = f.fontItalic();
    l.underline = f.fontUnderline();
    l.strike = f.fontStrikeOut();
    // A colour is copied only when the brush property is present, so an unset brush and an
    // explicit one compare unequal.
    if (f.hasProperty(QTextFormat::ForegroundBrush)) l.foreground = f.foreground().color();
    if (f.hasProperty(QTextFormat::BackgroundBrush)) l.background = f.background().color();
    // Stored as the enum's integer: normal, superscript or subscript.
    l.vertical = int(f.verticalAlignment());
    return l;
}

// Produces one Look per fragment, block by block. A fragment is a maximal run of one format, so a
// plain case such as "обычный" merges with its plain neighbours into one run in both documents.
std::vector<Look> runs(const QTextDocument& doc) {
    std::vector<Look> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.push_back(lookOf(it.fragment().text(), it.fragment().charFormat()));
    return out;
}

// Block summary: alignment, left and right margins, first-line indent, and the list style as an
// int, with 0 for no list.
struct ParaLook {
    int align = 0;
    double left = 0, right = 0, first = 0;
    int list = 0;
    bool operator==(const ParaLook&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ParaLook& p) {
    return os << "align " << p.align << " li " << p.left << " ri " << p.right << " fi " << p.first << " list "
              << p.list;
}

std::vector<ParaLook> paragraphs(const QTextDocument& doc) {
    std::vector<ParaLook> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const auto f = b.blockFormat();
        // Only the horizontal alignment bits are kept. An unset alignment of 0 is counted as
        // AlignLeft, so a reader that writes AlignLeft explicitly still matches a default block.
        const int align = int(f.alignment() & Qt::AlignHorizontal_Mask);
        out.push_back({align == 0 ? int(Qt::AlignLeft) : align, f.leftMargin(), f.rightMargin(),
                       f.textIndent(), b.textList() ? int(b.textList()->format().style()) : 0});
    }
    return out;
}

// Sets family, size, weight, italic, underline and strike-out explicitly. Colours and vertical
// alignment stay unset, so the cases that set them are the only runs carrying them.
QTextCharFormat baseFormat() {
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(8);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    return f;
}

// Builds the string up to the first NUL, so inputs with embedded NULs use the length-taking
// constructor instead.
std::string bytes(const char* s) {
    return std::string(s);
}

} // namespace

// Each case gets its own block laid out as "до <case> после". Every run's look must come back
// equal, and the written file must be pure 7-bit.
TEST(RtfCodec, CharacterFormatsSurviveWritingAndReading) {
    const std::vector<std::pair<const char*, std::function<void(QTextCharFormat&)>>> cases = {
        {"обычный", [](QTextCharFormat&) {}},
        {"жирный", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }},
        {"курсив", [](QTextCharFormat& f) { f.setFontItalic(true); }},
        {"подчёркнутый", [](QTextCharFormat& f) { f.setFontUnderline(true); }},
        {"зачёркнутый", [](QTextCharFormat& f) { f.setFontStrikeOut(true); }},
        {"Times 14,5",
         [](QTextCharFormat& f) {
             f.setFontFamilies({QStringLiteral("Times New Roman")});
             f.setFontPointSize(14.5);
         }},
        {"красный", [](QTextCharFormat& f) { f.setForeground(QColor(200, 0, 0)); }},
        {"на жёлтом", [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); }},
        {"всё сразу",
         [](QTextCharFormat& f) {
             f.setFontFamilies({QStringLiteral("Courier New")});
             f.setFontPointSize(20);
             f.setFontWeight(QFont::Bold);
             f.setFontItalic(true);
             f.setFontUnderline(true);
             f.setForeground(QColor(0, 0, 255));
         }},
        {"x2", [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }},
        {"H2O", [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }},
        {"{скобки} и \\", [](QTextCharFormat&) {}},
    };
    QTextDocument original;
    QTextCursor cursor(&original);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QTextCharFormat f = baseFormat();
        // Each case's lambda changes only the properties it is about, on top of the explicit base.
        cases[i].second(f);
        // Each case between two plain runs, so that a format leaking into its neighbours shows.
        cursor.insertText(QStringLiteral("до "), baseFormat());
        cursor.insertText(QString::fromUtf8(cases[i].first), f);
        cursor.insertText(QStringLiteral(" после"), baseFormat());
        // No block is added after the last case, so the document does not end in an empty
        // paragraph.
        if (i + 1 < cases.size()) cursor.insertBlock();
    }
    const std::string rtf = writeRtf(original);
    QTextDocument read;
    const auto report = readRtf(rtf, read);
    EXPECT_TRUE(report.ok());
    // The RTF is printed on failure, so the written control words can be checked against the
    // differing run.
    EXPECT_EQ(runs(read), runs(original)) << rtf;
    EXPECT_EQ(read.toPlainText(), original.toPlainText());
    // The file is 7-bit text.
    for (char c : rtf)
        ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << rtf;
}

// Round-trips alignment, margins, indents and lists block by block. It also checks that two
// adjacent bullet paragraphs come back as one list and that a trailing empty block survives.
TEST(RtfCodec, ParagraphFormatsSurviveWritingAndReading) {
    struct Case {
        Qt::Alignment align;
        double left, right, first;
        QTextListFormat::Style list;
    };
    const std::vector<Case> cases = {
        {Qt::AlignLeft, 0, 0, 0, QTextListFormat::ListStyleUndefined},
        {Qt::AlignHCenter, 0, 0, 0, QTextListFormat::ListStyleUndefined},
        {Qt::AlignRight, 0, 0, 0, QTextListFormat::ListStyleUndefined},
        {Qt::AlignJustify, 0, 0, 0, QTextListFormat::ListStyleUndefined},
        // Indents as the ruler sets them: first line, the others relative to it, the right one.
        {Qt::AlignLeft, 40, 20, -24, QTextListFormat::ListStyleUndefined},
        {Qt::AlignLeft, 12, 0, 30, QTextListFormat::ListStyleUndefined},
        {Qt::AlignLeft, 0, 0, 0, QTextListFormat::ListDisc},
        {Qt::AlignLeft, 0, 0, 0, QTextListFormat::ListDisc},
        {Qt::AlignLeft, 0, 0, 0, QTextListFormat::ListStyleUndefined},
        {Qt::AlignLeft, 0, 0, 0, QTextListFormat::ListDecimal},
        {Qt::AlignLeft, 0, 0, 0, QTextListFormat::ListStyleUndefined},
    };
    QTextDocument original;
    QTextCursor cursor(&original);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each new block starts from an empty block format, so margins and lists do not carry over
        // from the previous case.
        if (i > 0) cursor.insertBlock(QTextBlockFormat());
        QTextBlockFormat bf;
        bf.setAlignment(cases[i].align);
        bf.setLeftMargin(cases[i].left);
        bf.setRightMargin(cases[i].right);
        bf.setTextIndent(cases[i].first);
        cursor.setBlockFormat(bf);
        // A case joins the previous block's list when the style matches and starts a new list
        // otherwise. Cases 6 and 7 (both ListDisc) share one list, while case 9 (ListDecimal)
        // follows a plain paragraph and gets a new one.
        if (cases[i].list != QTextListFormat::ListStyleUndefined) {
            QTextBlock previous = cursor.block().previous();
            if (previous.isValid() && previous.textList() &&
                previous.textList()->format().style() == cases[i].list)
                previous.textList()->add(cursor.block());
            else
                cursor.createList(cases[i].list);
        }
        cursor.insertText(QStringLiteral("Абзац %1").arg(i), baseFormat());
    }
    // An empty last line is kept too.
    cursor.insertBlock(QTextBlockFormat());

    const std::string rtf = writeRtf(original);
    QTextDocument read;
    EXPECT_TRUE(readRtf(rtf, read).ok());
    EXPECT_EQ(paragraphs(read), paragraphs(original)) << rtf;
    EXPECT_EQ(read.toPlainText(), original.toPlainText());
    // The two bullet lines form one list.
    EXPECT_EQ(read.findBlockByNumber(6).textList(), read.findBlockByNumber(7).textList());
}

TEST(RtfCodec, CyrillicThroughHexAndUnicodeEscapes) {
    QTextDocument doc;
    const auto report =
        readRtf(bytes("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
                      "\\f0\\fs20 \\'cc\\'e5\\'f2\\'ee\\'e4\\'e8\\'ea\\'e0 "
                      "\\u1055?\\u1088\\'f0\\u1086?\\uc2\\u1073??\\u1072\\'e0\\'e0 "
                      "\\uc0\\u181 \\u-10179\\u-8704 \\emdash\\'b9 1\\par}"),
                doc);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Методика Проба µ😀—№ 1"));

    // Written back: Cyrillic and the other characters of the code page as \'xx, the rest as \uN.
    const std::string rtf = writeRtf(doc);
    EXPECT_NE(rtf.find("\\'cc\\'e5\\'f2"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u-10179?\\u-8704?"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\'b9"), std::string::npos) << rtf;
    QTextDocument again;
    // The report of this second read is not checked, only that the text survives.
    readRtf(rtf, again);
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
}

TEST(RtfCodec, LatinFontsReadTheirOwnCodePage) {
    // \fcharset0 is the Western code page even in a Cyrillic document.
    QTextDocument doc;
    readRtf(bytes("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}"
                  "\\f0 caf\\'e9 \\'80 \\f1\\'e0\\'e1}"),
            doc);
    // Bytes after \f0 are decoded with the Western page and bytes after \f1 with the Cyrillic one,
    // although the document declares \ansicpg1251.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("café € аб"));
}

TEST(RtfCodec, AnotherWordProcessorsFileOpensWithItsText) {
    const std::string rtf =
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1251\\uc1\\adeff0\\deff0\\stshfdbch0\\deflang1049\\deflangfe1049"
        "{\\fonttbl{\\f0\\froman\\fcharset204\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
        "{\\f1\\fswiss\\fcharset204\\fprq2{\\*\\panose 020b0604020202020204}Arial{\\*\\falt Helvetica};}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
        "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\f0\\fs24 \\snext0 Normal;}{\\*\\cs10 \\additive Default;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}}}"
        "{\\info{\\title \\'cc\\'e5\\'f2\\'ee\\'e4\\'e8\\'ea\\'e0}{\\author Someone}{\\creatim\\yr2024\\mo3}}"
        "{\\*\\xmlnstbl {\\xmlns1 http://schemas.example/office}}\\paperw11906\\paperh16838"
        "{\\*\\generator Another Writer 1.0;}{\\*\\themedata 504b0304140006000800}\r\n"
        "\\sectd \\pard\\plain \\qc \\f1\\fs28\\b\\cf2 \\'c7\\'e0\\'e3\\'ee\\'eb\\'ee\\'e2\\'ee\\'ea\\par\r\n"
        "\\pard\\plain \\ql\\fi-360\\li720 {\\listtext\\pard\\plain \\f1 \\'b7\\tab}\\ls1 "
        "\\f0\\fs24 \\'d6\\'e8\\'ed\\'ea {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt \\ul "
        "\\'f1\\'f1\\'fb\\'eb\\'ea\\'e0}}\\par\r\n"
        "{\\pict\\wmetafile8\\picw100\\pich100 0100090000\\bin4 {}\\}}"
        "{\\*\\shppict{\\pict\\pngblip 89504e47}}{\\nonshppict{\\pict\\wmetafile8 0100}}\r\n"
        "\\trowd\\cellx3000\\cellx6000 \\intbl A\\cell B\\cell\\row\r\n"
        "{\\upr{\\'ea\\'ee\\'ed\\'e5\\'f6}{\\*\\ud{\\u1082\\'ea\\u1086\\'ee\\u1085\\'ed\\u1077\\'e5\\u1094\\'"
        "f6}}}"
        "\\par}\r\n";
    QTextDocument doc;
    const auto report = readRtf(rtf, doc);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Заголовок\n·\tЦинк ссылка\nA\tB\t\nконец"));
    const QTextBlock title = doc.begin();
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat f = title.begin().fragment().charFormat();
    EXPECT_EQ(f.property(QTextFormat::FontFamilies).toStringList().value(0), QStringLiteral("Arial"));
    // \fs counts half-points, so \fs28 gives 14 points.
    EXPECT_EQ(f.fontPointSize(), 14);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
    const QTextBlockFormat second = title.next().blockFormat();
    // Twips are turned into the document's units at 15 twips each: \li720 gives 48 and \fi-360
    // gives -24.
    EXPECT_EQ(second.leftMargin(), 48);
    EXPECT_EQ(second.textIndent(), -24);
}

// Each malformed input must keep the readable text, report problems exactly when expected, and
// still survive a clean round trip.
TEST(RtfCodec, MalformedInputKeepsWhatCanBeReadAndSaysSo) {
    struct Case {
        const char* name;
        std::string input;
        QString text; // what the document must hold
        bool problem; // whether a problem must be reported
    };
    const std::vector<Case> cases = {
        {"missing braces", "{\\rtf1 {\\b Zn \\par}{\\i ab", QStringLiteral("Zn \nab"), true},
        {"extra brace first", "}{\\rtf1 abc}", QStringLiteral("abc"), true},
        {"text after the end", "{\\rtf1 abc}} junk", QStringLiteral("abc"), true},
        {"NUL after the end", std::string("{\\rtf1 abc}\r\n\0", 14), QStringLiteral("abc"), false},
        {"cut hex escape", "{\\rtf1 ab\\'c", QStringLiteral("abc"), true},
        {"bad hex escape", "{\\rtf1 a\\'zzb}", QStringLiteral("azzb"), true},
        {"backslash at the end", "{\\rtf1 ab\\", QStringLiteral("ab"), true},
        {"binary longer than the file", "{\\rtf1 ab{\\pict\\bin999999 xyz}}", QStringLiteral("ab"), true},
        {"negative binary length", "{\\rtf1 ab\\bin-5 cd}", QStringLiteral("abcd"), false},
        {"unicode without fallback", "{\\rtf1 \\u1055", QStringLiteral("П"), true},
        {"huge numbers", "{\\rtf1\\fs99999999999999\\li-99999999999 \\u99999999999 a\\cf999 b\\f77 c}",
         QStringLiteral("bc"), false},
        {"deep nesting", "{\\rtf1 a" + std::string(5000, '{') + "x" + std::string(5000, '}') + "b}",
         QStringLiteral("ab"), true},
        {"unknown starred group not closed", "{\\rtf1 a{\\*\\zzz b", QStringLiteral("a"), true},
        {"empty", "", QString(), false},
        {"header only", "{\\rtf1", QString(), true},
        {"colour table without semicolons", "{\\rtf1{\\colortbl\\red300\\green-1}\\cf1 a}",
         QStringLiteral("a"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        // SCOPED_TRACE above tags every failure in this loop with the case name.
        const auto report = readRtf(c.input, doc);
        EXPECT_EQ(doc.toPlainText(), c.text);
        // The problem flag must match exactly: an unexpected report fails as much as a missing
        // one.
        EXPECT_EQ(!report.ok(), c.problem);
        // Every reported problem must carry a message.
        for (const auto& p : report.problems)
            EXPECT_FALSE(p.isEmpty());
        // Whatever was read can be written and read again.
        QTextDocument again;
        // Whatever was salvaged must itself write to RTF that reads back with no problems.
        EXPECT_TRUE(readRtf(writeRtf(doc), again).ok());
        EXPECT_EQ(again.toPlainText(), doc.toPlainText());
    }
}

TEST(RtfCodec, PlainTextFilesOpenAsText) {
    // A leading UTF-8 byte order mark and whitespace before "{\rtf" are accepted. "{rtf" without
    // the backslash and non-RTF bytes are not.
    EXPECT_TRUE(looksLikeRtf("{\\rtf1}"));
    EXPECT_TRUE(looksLikeRtf("\xEF\xBB\xBF\r\n {\\rtf1}"));
    EXPECT_FALSE(looksLikeRtf("{rtf"));
    EXPECT_FALSE(looksLikeRtf("\xcc\xe5\xf2"));

    // CRLF, a lone LF and a lone CR all become paragraph breaks, and one final line ending adds no
    // empty paragraph: "a\nb\rc\r\n\r\n" reads as "a\nb\nc\n".
    const std::vector<std::pair<std::string, QString>> cases = {
        {"\r\n", QString()}, // a new method's text
        {"", QString()},
        {"\xcc\xe5\xf2\xee\xe4\xe8\xea\xe0\r\n\xd6\xe8\xed\xea\r\n", QStringLiteral("Методика\nЦинк")},
        {"a\r\n\r\nb", QStringLiteral("a\n\nb")},
        {"a\nb\rc\r\n\r\n", QStringLiteral("a\nb\nc\n")},
    };
    for (const auto& [input, text] : cases) {
        QTextDocument doc;
        // Earlier text is set first, to show that reading replaces it and leaves no undo step
        // behind.
        doc.setPlainText(QStringLiteral("прежний текст"));
        readPlainText(input, doc);
        EXPECT_EQ(doc.toPlainText(), text);
        EXPECT_FALSE(doc.isUndoAvailable());
    }
}

// The number is zero-padded to five digits under a Metodiki folder. An empty number, one longer
// than five characters, or one holding a path separator gives an empty path.
TEST(MethodTextFile, PathsFollowTheMethodNumber) {
    const std::filesystem::path dir = "/base";
    EXPECT_EQ(methodTextFilePath(dir, "12").filename(), "Met00012.txt");
    EXPECT_EQ(methodTextFilePath(dir, "12345").filename(), "Met12345.txt");
    EXPECT_EQ(methodTextFilePath(dir, "1").parent_path().filename(), "Metodiki");
    EXPECT_TRUE(methodTextFilePath(dir, "").empty());
    EXPECT_TRUE(methodTextFilePath(dir, "123456").empty());
    EXPECT_TRUE(methodTextFilePath(dir, "../1").empty());
    EXPECT_TRUE(methodTextFilePath(dir, "1\\2").empty());
}

TEST(MethodTextFile, SavedTextIsRtfAndReadsBack) {
    char templ[] = "/tmp/ketra-editor-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and returns null on failure.
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::filesystem::path dir = templ;
    const auto file = dir / "Met00001.txt";
    {
        std::ofstream out(file, std::ios::binary);
        // A file holding only CRLF counts as a new method's text: it is read as plain text and
        // leaves the document empty.
        out << "\r\n";
    }
    QTextDocument doc;
    auto load = loadTextFile(file, doc);
    EXPECT_TRUE(load.read);
    EXPECT_FALSE(load.rtf);
    EXPECT_TRUE(doc.isEmpty());

    QTextCursor cursor(&doc);
    QTextCharFormat bold = baseFormat();
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Цинк"), bold);
    // Saving writes RTF, so the reload below must report rtf, no problems and the bold run.
    ASSERT_TRUE(saveTextFile(file, doc));

    QTextDocument read;
    load = loadTextFile(file, read);
    EXPECT_TRUE(load.read && load.rtf && load.problems.empty());
    EXPECT_EQ(read.toPlainText(), QStringLiteral("Цинк"));
    EXPECT_EQ(read.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

    // A file that cannot be read leaves the document alone; one that cannot be written keeps the old.
    load = loadTextFile(dir / "missing.txt", read);
    EXPECT_FALSE(load.read);
    EXPECT_FALSE(load.error.isEmpty());
    EXPECT_EQ(read.toPlainText(), QStringLiteral("Цинк"));
    QString error;
    // The optional error argument receives a non-empty message when the file cannot be written.
    EXPECT_FALSE(saveTextFile(dir / "no-such-folder" / "x.txt", doc, &error));
    EXPECT_FALSE(error.isEmpty());
    // The temporary folder is removed only if no ASSERT above has ended the test first.
    std::filesystem::remove_all(dir);
}
