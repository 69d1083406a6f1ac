/*
 * Lays out the three report pages from a protocol record and the report request, drawing through a
 * PageCanvas, and keeps the requisites text file. draw() rereads the protocol on every call. It
 * applies the element override or the requested element, keeps a copy in m_asRead, whitens the
 * page and dispatches to drawReport1, drawReport2 or drawReport3. Each report combines shared
 * pieces, such as the title, general information, legend and comments, with its own graphs and
 * result blocks. drawCurveGraph rewrites the potentials of m_record in place, while result
 * problems and verdicts are taken from m_asRead. The scale factors and the element title are
 * members that keep their last value when a new one cannot be computed.
 */
#include "report_lib/pages/ReportDocument.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"
#include "common/Translate.h"
#include "common/Version.h"
#include "processing/ResultQuality.h"
#include "processing/StandardAdditions.h"
#include "protocol/ResultFreshness.h"
#include "report_lib/ReportText.h"

#include <algorithm>
#include <cmath>

namespace ketra::report {
namespace {

using common::trText;
using protocol::ProtocolRecord;

constexpr int W = kPageWidth;
// Fill for the circles of the additions on the concentration graph.
constexpr Colour kWindowBackground = rgbColour(240, 240, 240);
// The program line names this program and its version, from the build, in the interface's language
// of the moment the page is drawn.
std::string programText() {
    return fillText(trText("ReportDocument", "Программа \"%1\"  "), {common::kProgramTitle});
}
std::string programLine() {
    return programText() + trText("ReportDocument", "файл : ");
}
constexpr const char* kLegendNames[6] = {KETRA_TRANSLATE_NOOP("ReportDocument", "\"Фон\""),
                                         KETRA_TRANSLATE_NOOP("ReportDocument", "\"Проба\""),
                                         KETRA_TRANSLATE_NOOP("ReportDocument", "\"Доб.№1\""),
                                         KETRA_TRANSLATE_NOOP("ReportDocument", "\"Доб.№2\""),
                                         KETRA_TRANSLATE_NOOP("ReportDocument", "\"Доб.№3\""),
                                         KETRA_TRANSLATE_NOOP("ReportDocument", "\"Доб.№4\"")};

// Page coordinates from computed values: far-off or undefined values stay within int range.
int toInt(double v) {
    // NaN becomes 0 and values beyond ±1e7 are clamped before the cast, because casting an
    // out-of-range double to int is undefined behaviour.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e7, 1.0e7));
}
int trunc(double v) {
    return toInt(std::trunc(v));
}
// Nearest integer, halves to the even neighbour.
int rnd(double v) {
    // For example, 2.5 gives 2 and 3.5 gives 4 under the default rounding mode.
    return toInt(std::nearbyint(std::clamp(v, -1.0e7, 1.0e7)));
}

int clampX(int x, int left, int right) {
    // A value past an edge is placed one unit inside that edge, not on it. With left 100 and right
    // 582, 600 becomes 581 and 50 becomes 101. Values exactly on an edge are kept.
    if (x > right) return right - 1;
    if (x < left) return left + 1;
    return x;
}
int clampY(int y, int top, int bottom) {
    if (y > bottom) return bottom - 1;
    if (y < top) return top + 1;
    return y;
}

bool isMinus(const ProtocolRecord& r) {
    // The sweep direction text must match "[-]" exactly to count as a falling sweep.
    return r.sweepDirection.view() == "[-]";
}

std::string utf8(std::string_view cp1251) {
    return common::cp1251ToUtf8(cp1251);
}

struct ParameterRow {
    const char* label;
    const char* unit;
};

// The labels and units are the Russian sources, translated where they are drawn.
constexpr ParameterRow kParameterRows[15] = {
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 1. Потенциал накопления ........................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", "вольт ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 2. Время накопления ............................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", " сек  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 3. Амплитуда переменного напряжения ............."),
     KETRA_TRANSLATE_NOOP("ReportDocument", "  мв  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 4. Скорость развертки ..........................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", "мв\\сек")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 5. Амплитуда развертки .........................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", "вольт ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 6. Диапазон тока ................................"),
     KETRA_TRANSLATE_NOOP("ReportDocument", " ма   ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 7. Потенциал электрохимической очистки .........."),
     KETRA_TRANSLATE_NOOP("ReportDocument", "вольт ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 8. Обьем пробы в ячейке полярографа ............."),
     KETRA_TRANSLATE_NOOP("ReportDocument", " см3  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", " 9. Направление развертки ........................"),
     KETRA_TRANSLATE_NOOP("ReportDocument", " +/-  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", "10. Концентрация добавки стандартного раствора...."),
     KETRA_TRANSLATE_NOOP("ReportDocument", "мг/Дм3")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", "11. Обьем раствора добавки №1 ...................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", " см3  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", "12. Обьем раствора добавки №2 ...................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", " см3  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", "13. Обьем раствора добавки №3 ...................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", " см3  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", "14. Обьем раствора добавки №4 ...................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", " см3  ")},
    {KETRA_TRANSLATE_NOOP("ReportDocument", "15. Вид пробы ...................................."),
     KETRA_TRANSLATE_NOOP("ReportDocument", "  -   ")},
};

std::string parameterValue(const ProtocolRecord& r, int row, int e) {
    // Rows follow kParameterRows, numbered 1 to 15. Rows 10 to 14 depend on the element e, and any
    // row number outside 1 to 14 shows the sample kind.
    switch (row) {
    case 1:
        return fixedNoBlanks(r.accumulationPotential, 6, 3);
    case 2:
        return fixedNoBlanks(r.accumulationTime, 6, 3);
    case 3:
        return fixedNoBlanks(r.acAmplitude, 6, 3);
    case 4:
        return fixedNoBlanks(r.sweepRate, 6, 3);
    case 5:
        return fixedNoBlanks(r.sweepAmplitude, 6, 3);
    case 6:
        return fixedNoBlanks(r.currentRange, 6, 3);
    case 7:
        return fixedNoBlanks(r.cleaningPotential, 6, 3);
    case 8:
        return fixedNoBlanks(r.cellSampleVolume, 6, 3);
    case 9:
        return utf8(r.sweepDirection.view());
    case 10:
        return fixedNoBlanks(r.additionConcentration(e), 6, 3);
    case 11:
    case 12:
    case 13:
    case 14:
        // Rows 11 to 14 map to additions 1 to 4.
        return fixedNoBlanks(r.additionVolume(e, row - 10), 6, 3);
    default:
        return utf8(r.sampleKind.view());
    }
}

// The processing's factor; 0 when the initial amount is 0 (nothing to scale).
double sampleFactor(const ProtocolRecord& r) {
    double f = 0.0;
    processing::sampleFactor(r, f);
    return f;
}
double cellConcentration(const ProtocolRecord& r, int e) {
    // Processing mode 2 takes the results by area; every other mode takes them by height. e is
    // 1-based.
    return r.effectiveProcessingMode() == 2 ? r.concByArea[e - 1] : r.concByHeight[e - 1];
}
std::string problemOf(const ProtocolRecord& r, int e) {
    // Callers treat an empty text as "no problem": they print the result in bold or as a number
    // only in that case.
    return processing::storedResultProblem(r, e, cellConcentration(r, e));
}
// The words of the narrow table cell for the processing's problems, marked for translation; the
// cell shows a word of these translated, any other as it is.
constexpr const char* kShortProblems[] = {KETRA_TRANSLATE_NOOP("ReportDocument", "устарел"),
                                          KETRA_TRANSLATE_NOOP("ReportDocument", "пик обрезан"),
                                          KETRA_TRANSLATE_NOOP("ReportDocument", "невозможен")};
std::string shownShortProblem(const std::string& word) {
    // The match is against the untranslated source word, so only an exact source text gets
    // translated.
    for (const char* known : kShortProblems)
        if (word == known) return trText("ReportDocument", known);
    return word;
}
// The problem in one word for a narrow table cell: "устарел", "пик обрезан", "невозможен".
std::string shortProblem(const std::string& problem) {
    const std::string_view prefix = "результат ";
    std::string_view s = problem;
    if (s.starts_with(prefix)) s.remove_prefix(prefix.size());
    // For the not-valid message, the word follows the colon, so everything up to the colon and the
    // blank after it is dropped. For any other message with a colon, only the part before the
    // colon is kept. For example, "результат X: detail" becomes "X".
    if (s.starts_with(processing::kResultNotValid.substr(prefix.size())) && s.find(':') != std::string_view::npos)
        s.remove_prefix(s.find(':') + 2);
    else if (s.find(':') != std::string_view::npos)
        s = s.substr(0, s.find(':'));
    return std::string(s);
}
double storedError(const ProtocolRecord& r, int e) {
    return r.effectiveProcessingMode() == 2 ? r.errorByArea[e - 1] : r.errorByHeight[e - 1];
}
double signal(const ProtocolRecord& r, int e, int kind) {
    return r.effectiveProcessingMode() == 2 ? r.peakArea(e, kind) : r.peakHeight(e, kind);
}

struct CurveRange {
    double min = 10000;
    // Starting at 10000 and 0 means the first qualifying value replaces each bound.
    double max = 0;
};

template <class Values> CurveRange rangeOf(const Values& values) {
    CurveRange c;
    for (double v : values) {
        // Only values above 0.00001 can lower the minimum, while any value can raise the maximum.
        // When no value qualifies, the minimum stays 10000.
        if (v > 0.00001 && v < c.min) c.min = v;
        if (v > c.max) c.max = v;
    }
    if (c.min < 0.00001) c.min = 0.00001;
    return c;
}

} // namespace

std::string noBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Only ASCII spaces are removed; tabs and other blanks stay.
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

std::string fixedNoBlanks(double v, int width, int decimals) {
    // Removes any blanks formatFixed put in, so the number can be placed and centred by its own
    // width.
    return noBlanks(common::formatFixed(v, width, decimals));
}

int measuredCurves(const ProtocolRecord& r) {
    // The curve count is capped at the number of curve kinds, so loops over kinds stay inside the
    // curve arrays.
    return std::min<int>(r.curveCount, protocol::kCurveKinds);
}

std::string cutRequisite(std::string_view utf8Text) {
    const QString s = QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
    // The cut counts QString units, not bytes, so Cyrillic text keeps kRequisiteLength letters
    // instead of about half that many. The result is converted back to UTF-8.
    return s.left(static_cast<qsizetype>(kRequisiteLength)).toStdString();
}

std::filesystem::path keptRequisitesPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Base\\Rekvizit.txt");
}

Requisites readKeptRequisites(const std::filesystem::path& programDir) {
    Requisites r;
    auto reader = common::TextReader::open(keptRequisitesPath(programDir));
    // A file that cannot be opened gives empty requisites.
    if (!reader) return r;
    // Fields are filled in index order, one per line. A short file leaves the remaining fields
    // empty, and extra lines are ignored.
    for (int i = Requisites::Sample; i < Requisites::Count && !reader->atEnd(); ++i)
        r.fields[std::size_t(i)] = cutRequisite(common::cp1251ToUtf8(reader->readLine()));
    return r;
}

bool keepRequisites(const std::filesystem::path& programDir, const Requisites& requisites, std::string* error) {
    common::TextWriter w;
    for (int i = Requisites::Sample; i < Requisites::Count; ++i) {
        std::string line = common::utf8ToCp1251(requisites.fields[std::size_t(i)]);
        // Line breaks inside a field are removed, so each field stays on its own line and reads
        // back into the same slot.
        std::erase(line, '\r');
        std::erase(line, '\n');
        w.line(line);
    }
    const auto path = keptRequisitesPath(programDir);
    // Creates the Base folder if needed before the atomic write.
    common::ensureParentDir(path);
    return common::writeFileAtomic(path, w.take(), error);
}

ReportDocument::ReportDocument(std::filesystem::path programDir, ReportRequest request)
    : m_programDir(std::move(programDir)), m_request(std::move(request)),
      m_requisites(readKeptRequisites(m_programDir)) {}

ReadOutcome ReportDocument::readFresh() {
    // Clearing first means that fields the read does not set cannot keep values from an earlier
    // protocol.
    m_record.clear();
    return reread();
}

ReadOutcome ReportDocument::reread() {
    m_readProblem.clear();
    const ReadOutcome outcome = readReportProtocol(m_request.protocolFile(), m_record, &m_readProblem);
    // An element override wins over the request's element. With neither, the protocol's own
    // current element stays.
    if (m_elementOverride)
        m_record.currentElement = static_cast<std::uint8_t>(*m_elementOverride);
    else if (m_request.element >= 1 && m_request.element <= protocol::kElements)
        m_record.currentElement = static_cast<std::uint8_t>(m_request.element);
    // The copy is taken before any drawing, because drawCurveGraph later rewrites the potentials
    // of m_record.
    m_asRead = m_record;
    return outcome;
}

int ReportDocument::flagSum() const {
    int sum = 0;
    // With flags of 0 and 1 this is the number of selected elements; for example, the default
    // flags give 1.
    for (std::uint8_t f : m_request.flags)
        sum += f;
    return sum;
}

int ReportDocument::element() const {
    const int e = m_record.currentElement;
    // Falls back to 1 when the stored current element is out of range, so indexing by e - 1 stays
    // valid.
    return e >= 1 && e <= protocol::kElements ? e : 1;
}

RFont ReportDocument::textFont(int size, bool bold) const {
    RFont f;
    f.size = size;
    f.bold = bold ? 1 : 0;
    return f;
}

std::string ReportDocument::elementTitle(int e) const {
    // The symbol keeps its blanks, while the label loses all of them.
    return utf8(m_record.elementSymbol(e).view()) + "-" + noBlanks(utf8(m_record.elementLabel(e).view()));
}

void ReportDocument::separator(PageCanvas& c, int y) {
    c.line(50, y, 580, y, m_settings.separatorColour, m_settings.separatorWidth);
}

void ReportDocument::draw(int report, PageCanvas& c) {
    // Rereading on every draw shows edits made on disk at the next repaint and undoes the
    // potentials a previous curve graph rewrote.
    reread();
    // A white box over the whole page comes first, so every report starts on white on any target.
    c.box(0, 0, kPageWidth, kPageHeight, kWhite, kWhite, 1);
    switch (report) {
    case 1:
        drawReport1(c);
        break;
    case 2:
        drawReport2(c);
        break;
    // Any report number other than 1 or 2 draws report 3.
    default:
        drawReport3(c);
        break;
    }
}

void ReportDocument::drawTitle(PageCanvas& c, int report) {
    const std::string title = trText("ReportDocument", "Протокол измерений");
    const RFont titleFont = textFont(20, true);
    c.text(150, 15, title, titleFont);
    // The report's number at its place, moved right by what a translated title is wider than the
    // Russian one, so that the two never overlap.
    const double wider = c.textWidth(title, titleFont) - c.textWidth("Протокол измерений", titleFont);
    // For example, if the translated title is 40 units wider than the Russian one, the number
    // moves from x 450 to 490. A narrower title leaves it at 450.
    const int numberX = 450 + std::max(0, trunc(wider));
    c.text(numberX, 25, fillText(trText("ReportDocument", "( Отчет №%1 )"), {std::to_string(report)}),
           textFont(8));
}

void ReportDocument::drawElementTitle(PageCanvas& c, int x, int y) {
    const int e = m_record.currentElement;
    // An out-of-range current element keeps the title from the previous draw instead of computing
    // a new one.
    if (e >= 1 && e <= protocol::kElements) m_elementTitle = elementTitle(e);
    c.text(x, y, m_elementTitle, textFont(10, true));
}

void ReportDocument::drawGeneralInfo(PageCanvas& c) {
    const RFont f = textFont(9);
    const std::string timeLabel = trText("ReportDocument", "2.Время измерения: ");
    const double w = c.textWidth(timeLabel, f);
    struct Line {
        const char* number;
        std::string label;
        std::string value;
    };
    const Line lines[] = {
        {"1.", trText("ReportDocument", "Дата измерения: "), utf8(m_record.measurementDate.view())},
        {"2.", "", utf8(m_record.measurementTime.view())},
        {"3.", trText("ReportDocument", "Имя пробы: "), m_requisites.fields[Requisites::Sample]},
        {"4.", trText("ReportDocument", "Обьект анализа: "), m_requisites.fields[Requisites::Object]},
        {"5.", trText("ReportDocument", "Телефон: "), m_requisites.fields[Requisites::Phone]},
        {"6.", trText("ReportDocument", "Факс: "), m_requisites.fields[Requisites::Fax]},
        {"7.", trText("ReportDocument", "И.О.Ф: "), m_requisites.fields[Requisites::Person]},
        {"8.", trText("ReportDocument", "Адрес: "), m_requisites.fields[Requisites::Address]},
    };
    for (int i = 0; i < 8; ++i) {
        // Rows are 11 units apart starting at y 95, so the eighth row lands at 172.
        const int y = 95 + 11 * i;
        if (i == 1) {
            // Row 2 is drawn whole from x 50 with its number inside timeLabel, so it gets no
            // separate number and no shift.
            c.text(50, y, timeLabel + lines[i].value, f);
            continue;
        }
        c.text(50, y, lines[i].number, f);
        // Each label is shifted so that it ends where the time label ends: it starts w minus its
        // own width after x 50.
        const int x = 50 + trunc(w - c.textWidth(lines[i].label, f));
        c.text(x, y, lines[i].label + lines[i].value, f);
    }
}

void ReportDocument::drawLegend(PageCanvas& c, int count, int captionY, int rowY, int boxBottom,
                                bool twoRows) {
    const RFont f = textFont(8);
    c.text(50, captionY, trText("ReportDocument", "Окраска кривых:"), f);
    const int mode = m_settings.colouringMode();
    for (int k = 0; k < count; ++k) {
        // Mode 0, the default, draws lines in their colours as 1 to 3 do: its boxes show them too.
        if (mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 6)
            m_legendColour = m_settings.curveColour[k];
        else if (mode == 4 || mode == 5)
            m_legendColour = m_settings.fillColour[k];
        int x = 50 + 90 * k;
        int y = rowY;
        int bottom = boxBottom;
        // In the two-row layout, kinds 4 to 6 move to a second row 20 units lower. For k = 3 that
        // gives x = 270 - 220 = 50, directly under the first box, then 140 and 230.
        if (twoRows && k >= 3) {
            x = 90 * k - 220;
            y = rowY + 20;
            bottom = boxBottom + 20;
        }
        c.text(x + 30, y, trText("ReportDocument", kLegendNames[k]), f);
        c.box(x, y, x + 27, bottom, m_legendColour, kBlack, 1);
    }
}

void ReportDocument::drawParameterTable(PageCanvas& c, int top) {
    const std::string title = trText("ReportDocument", "2.  Параметры измерения кривых");
    c.text(150, top, title, m_settings.titleFont);
    // The table starts below the measured title height plus a gap, so a larger title font pushes
    // it down.
    const int h = trunc(c.textHeight(title, m_settings.titleFont));
    separator(c, top + h + 2);
    const int d = top + h + 20;
    const RFont f8 = textFont(8);
    const std::string units = trText("ReportDocument", "Единицы");
    const std::string ofMeasure = trText("ReportDocument", "измерения");
    const int t = trunc(c.textHeight(units, f8));
    const int u = trunc(c.textHeight(ofMeasure, f8));
    // Header height is the two header words' heights, so rows start at b whatever the font.
    // Fifteen rows of 12 units end 180 below b, and the frame closes at 187.
    const int b = d + t + u;
    for (int y : {d, b, b + 187})
        c.line(50, y, 580, y, kBlack, 1);
    for (int x : {50, 415, 490, 580})
        c.line(x, d, x, b + 187, kBlack, 1);
    c.text(55, d + 5, trText("ReportDocument", "   Наименование параметра измерения"), f8);
    c.text(500, d + 5, trText("ReportDocument", "Значения"), f8);
    c.text(422, d, units, f8);
    // The second header word is placed halfway down the header.
    c.text(422, d + (t + u) / 2, ofMeasure, f8);
    const int e = element();
    for (int i = 1; i <= 15; ++i) {
        const int y = b + 12 * (i - 1);
        c.text(60, y, trText("ReportDocument", kParameterRows[i - 1].label), f8);
        c.text(432, y, trText("ReportDocument", kParameterRows[i - 1].unit), f8);
        c.text(500, y, parameterValue(m_record, i, e), textFont(9));
    }
}

void ReportDocument::drawShortParameterTable(PageCanvas& c) {
    c.text(250, 663, trText("ReportDocument", "3. Параметры измеренных кривых"), m_settings.titleFont);
    for (int y : {685, 712, 840})
        c.line(50, y, 580, y, kBlack, 1);
    for (int x : {50, 580})
        c.line(x, 685, x, 840, kBlack, 1);
    for (int x : {415, 490})
        c.line(x, 685, x, 841, kBlack, 1);
    c.text(55, 690, trText("ReportDocument", "   Наименование параметра измерения"), textFont(10));
    c.text(500, 690, trText("ReportDocument", "Значения"), textFont(10));
    c.text(422, 685, trText("ReportDocument", "Единицы"), textFont(8));
    c.text(422, 695, trText("ReportDocument", "измерения"), textFont(8));
    for (int i = 1; i <= 10; ++i) {
        // Ten rows 12 units apart, from y 714 to 822.
        const int y = 702 + 12 * i;
        // The last row shows parameter 15, the sample kind, under a label renumbered 10. Rows 1 to
        // 9 are the first nine parameters.
        const bool kindRow = i == 10;
        c.text(60, y,
               kindRow ? trText("ReportDocument", "10. Вид пробы ....................................")
                       : trText("ReportDocument", kParameterRows[i - 1].label),
               textFont(8));
        // The unit of the kind row is written literally, not translated.
        c.text(432, y, kindRow ? std::string("  -   ") : trText("ReportDocument", kParameterRows[i - 1].unit),
               textFont(8));
        c.text(500, y, parameterValue(m_record, kindRow ? 15 : i, element()), textFont(9));
    }
}

void ReportDocument::drawComments(PageCanvas& c, const std::string& title, int titleX, int titleY) {
    c.text(titleX, titleY, title, m_settings.titleFont);
    for (int j = 1; j <= protocol::kCommentLines; ++j)
        c.text(10, 865 + 10 * j, utf8(m_record.commentLines[j - 1].view()), textFont(8));
    c.text(50, 1085,
           fillText(trText("ReportDocument", "Проверяющая организация: %1"),
                    {m_requisites.fields[Requisites::Checker]}),
           textFont(8));
}

void ReportDocument::drawCurve(PageCanvas& c, int kind, const std::vector<QPoint>& points,
                               const std::vector<bool>& drawn, Area a, bool rightToLeft) {
    // A curve starts at the bottom corner on the side where its sweep begins: the right corner for
    // a falling sweep.
    const QPoint start(rightToLeft ? a.right : a.left, a.bottom);
    const int mode = m_settings.colouringMode();
    const int k = kind - 1;
    // Modes 4 and 5 fill each curve as a polygon, mode 6 hatches it, and every other mode draws a
    // line.
    if (mode == 4 || mode == 5) {
        // Vertices: the start corner, points 2 to 499, a corner on the bottom edge.
        std::vector<QPoint> poly;
        poly.reserve(500);
        poly.push_back(start);
        int prevX = points.empty() ? start.x() : points[0].x();
        for (std::size_t i = 1; i < std::min<std::size_t>(points.size(), 499); ++i) {
            QPoint p = points[i];
            // From the 150th point on, a point sitting on the start edge (where a zero potential
            // lands) takes the previous x, so the fill does not jump back to that edge.
            if (i >= 150 && p.x() == (rightToLeft ? a.right : a.left)) p.setX(prevX);
            prevX = p.x();
            poly.push_back(p);
        }
        int lastX = a.left;
        if (!rightToLeft) {
            const int x499 = points.size() >= 499 ? poly.back().x() : start.x();
            // For a rising sweep, the closing corner depends on the x of point 499, or the start x
            // when there are fewer points. Take a.left 100 and a.right 582, where the threshold is
            // 291 - 50 = 241. An end x of 400 closes at 500. An end x of 200 closes at 582. A
            // falling sweep always closes at a.left.
            lastX = x499 <= a.right / 2 - 50 ? a.right : x499 + a.left;
            if (lastX > a.right) lastX = a.right - 1;
        }
        poly.emplace_back(lastX, a.bottom);
        c.polygon(poly, m_settings.fillColour[k], kBlack, 1);
    } else if (mode == 6) {
        std::vector<QPoint> poly;
        poly.reserve(points.size() + 2);
        poly.push_back(start);
        for (const QPoint& p : points)
            poly.push_back(p);
        poly.emplace_back(points.empty() ? start.x() : points.back().x(), a.bottom);
        // Odd kinds hatch forward and even kinds backward, so neighbouring curves differ.
        c.polygon(poly, kWhite, kBlack, 1, kind % 2 == 1 ? Hatch::Forward : Hatch::Backward);
    } else {
        std::vector<QPoint> line;
        line.reserve(points.size() + 1);
        line.push_back(start);
        for (std::size_t i = 0; i < points.size(); ++i)
            if (drawn[i]) line.push_back(points[i]);
        c.polyline(line, m_settings.curveColour[k], m_settings.curveWidth[k]);
    }
}

void ReportDocument::drawCurveGraph(PageCanvas& c, Area a) {
    ProtocolRecord& r = m_record;
    const int n = measuredCurves(r);
    const bool minus = isMinus(r);
    const double e0 = r.accumulationPotential;
    const double amp = r.sweepAmplitude;

    double yMin = 10000;
    double yMax = 0;
    // The y range covers every measured curve. Currents at or below 0.00001 never lower the
    // minimum.
    for (int kind = 1; kind <= n; ++kind) {
        const CurveRange cr = rangeOf(r.curves[kind - 1].current);
        yMin = std::min(yMin, cr.min);
        yMax = std::max(yMax, cr.max);
    }

    const double dx = (a.right - a.left) / 5.0;
    const double dy = (a.bottom - a.top) / 5.0;
    // Four inner lines each way split the area into five by five cells.
    for (int i = 1; i <= 4; ++i) {
        const int x = a.left + trunc(i * dx);
        const int y = a.top + trunc(i * dy);
        c.line(x, a.top, x, a.bottom, m_settings.gridColour, m_settings.gridWidth);
        c.line(a.left, y, a.right, y, m_settings.gridColour, m_settings.gridWidth);
    }
    for (int i = 0; i <= 5; ++i) {
        // Current labels are cut to six characters.
        const std::string label = fixedNoBlanks(yMin + i * (yMax - yMin) / 5, 12, 6).substr(0, 6);
        c.text(a.left - 45, i == 0 ? a.bottom - 10 : a.bottom - trunc(i * dy) - 7, label,
               m_settings.numbersFont);
    }

    // A zero amplitude or a flat current range keeps the previous scale instead of dividing by
    // zero.
    if (amp != 0) m_curveScale.kx = (a.right - a.left) / amp;
    if (yMax - yMin != 0) m_curveScale.ky = (a.bottom - a.top) / (yMax - yMin);

    // The potentials are laid out evenly on the step of the curve with the fewest valid points.
    int m = -1;
    for (int kind = 1; kind <= n; ++kind) {
        int valid = 0;
        for (int p = 1; p <= protocol::kPoints; ++p)
            if (r.potential(kind, p) != 0 && r.current(kind, p) != 0) ++valid;
        // m is the smallest count of valid points over the curves. For example, curves with 480
        // and 470 valid points and an amplitude of 0.94 give a step of 0.94 / 470 = 0.002.
        m = m < 0 ? valid : std::min(m, valid);
    }
    // With no valid points the step is 0, and every potential becomes 0.
    double step = m > 0 ? amp / m : 0.0;
    if (minus) step = -step;
    for (int kind = 1; kind <= n; ++kind) {
        int number = 0;
        for (int p = 1; p <= protocol::kPoints; ++p) {
            // Valid points get potentials 1·step, 2·step and so on, counted from the start edge;
            // invalid points get 0. This rewrites m_record itself.
            if (r.potential(kind, p) != 0 && r.current(kind, p) != 0)
                r.potential(kind, p) = ++number * step;
            else
                r.potential(kind, p) = 0;
        }
    }

    // Kinds are drawn last to first, so kind 1, the background curve, ends up on top.
    for (int kind = n; kind >= 1; --kind) {
        std::vector<QPoint> points;
        std::vector<bool> drawn;
        points.reserve(protocol::kPoints);
        drawn.reserve(protocol::kPoints);
        int prevX = minus ? a.right : a.left;
        for (int p = 1; p <= protocol::kPoints; ++p) {
            const double pot = r.potential(kind, p);
            const double cur = r.current(kind, p);
            // The offset runs from the start edge. For a falling sweep the step is negative, so x
            // moves left from a.right.
            int x = rnd(pot * m_curveScale.kx) + (minus ? a.right : a.left);
            int y = a.bottom - rnd((cur - yMin) * m_curveScale.ky);
            x = clampX(x, a.left, a.right);
            y = clampY(y, a.top, a.bottom);
            // On a rising sweep, from point 151 on x never moves left, so late stray points cannot
            // fold the curve back.
            if (!minus && p >= 151 && x < prevX) x = prevX;
            prevX = x;
            points.emplace_back(x, y);
            // A point is joined only when it has a potential and a positive current.
            drawn.push_back(pot != 0 && cur > 0);
        }
        drawCurve(c, kind, points, drawn, a, minus);
    }

    // Whitens the strip under the area where the potential labels are written.
    c.box(a.left + 1, a.bottom + 1, a.right - 1, a.bottom + 17, kWhite, kWhite, 1);
    for (int i = 0; i <= 5; ++i) {
        // Labels step from e0 by fifths of the amplitude, downward for a falling sweep. For
        // example, e0 = -1.0 and amp = 1.0 on a rising sweep give -1.000, -0.800, up to 0.000.
        const std::string label = fixedNoBlanks(minus ? e0 - i * amp / 5 : e0 + i * amp / 5, 6, 3);
        if (!minus) {
            if (i == 5)
                c.text(a.left + trunc(5 * dx) - 25, a.bottom + 2, label, m_settings.numbersFont);
            else
                c.text(a.left + trunc(i * dx) - 10, a.bottom + 3, label, m_settings.numbersFont);
        } else if (i == 0) {
            // Falling-sweep labels use the fixed 8-point font rather than the numbers font.
            c.text(a.right - 25, a.bottom + 3, label, textFont(8));
        } else {
            c.text(a.right - trunc(i * dx) - 10, a.bottom + 2, label, textFont(8));
        }
    }
    c.text(a.left, a.bottom + 20, trText("ReportDocument", "По оси Х - значения Up развертки в вольтах"),
           m_settings.labelFont);
    c.text(a.left, a.bottom + 30,
           trText("ReportDocument", "По оси Y - значения I(h) высоты тока в относительных ед."),
           m_settings.labelFont);
}

void ReportDocument::drawReport1(PageCanvas& c) {
    // The file field is set from the record on every draw, replacing what the requisites file
    // held.
    m_requisites.fields[Requisites::File] = protocolFileName(m_record);
    c.text(50, 3, programLine() + m_requisites.fields[Requisites::File], textFont(8));
    drawTitle(c, 1);
    separator(c, 55);
    c.text(150, 60, trText("ReportDocument", "Анализ наличия в пробе элемента : "), textFont(9));
    separator(c, 80);
    drawElementTitle(c, 410, 60);
    c.text(50, 80, trText("ReportDocument", "Общие сведения :"), textFont(10));
    drawGeneralInfo(c);
    c.text(150, 195, trText("ReportDocument", "1.  Графики вольтамперометрических кривых"),
           m_settings.titleFont);
    separator(c, 215);
    c.box(50, 250, W - 60, 550, kWhite, kBlack, 1);
    // The outer frame is black, while the inner graph box uses the axis pen from the settings.
    c.box(100, 260, W - 75, 530, kWhite, m_settings.axisColour, m_settings.axisWidth);
    drawLegend(c, measuredCurves(m_record), 215, 230, 246, false);
    drawParameterTable(c, 590);
    drawComments(c, trText("ReportDocument", "3.  Комментарии к измерениям "), 150, 850);
    separator(c, 870);
    separator(c, 1085);
    // After this call, m_record holds the evenly spaced potentials instead of the ones read.
    drawCurveGraph(c, {100, 260, W - 75, 530});
}

// ---- report 2 ----

void ReportDocument::drawPeakGraph(PageCanvas& c) {
    const ProtocolRecord& r = m_record;
    const Area a{100, 280, W - 355, 530};
    const int n = measuredCurves(r);
    const int e = element();
    const bool minus = isMinus(r);
    const double dlo = r.rangeMin(e);
    const double dhi = r.rangeMax(e);

    struct Window {
        std::vector<double> values;
        std::vector<double> potentials;
    };
    std::vector<Window> windows(static_cast<std::size_t>(n));
    for (int kind = 1; kind <= n; ++kind) {
        int i1 = 0;
        int i2 = 0;
        // Finds the first point at or past each range bound along the sweep. Among the first ten
        // points, a zero potential is read as the accumulation potential.
        for (int p = 1; p <= protocol::kPoints && (i1 == 0 || i2 == 0); ++p) {
            double pot = r.potential(kind, p);
            if (pot == 0 && p < 11) pot = r.accumulationPotential;
            if (minus) {
                if (i1 == 0 && pot <= dlo) i1 = p;
                if (i2 == 0 && pot <= dhi) i2 = p;
            } else {
                if (i1 == 0 && pot >= dlo) i1 = p;
                if (i2 == 0 && pot >= dhi) i2 = p;
            }
        }
        // On a falling sweep the upper bound is reached first, so the window runs from i2 to i1.
        int from = minus ? i2 : i1;
        int to = minus ? i1 : i2;
        Window& w = windows[kind - 1];
        // A curve that never reaches a bound, or whose window is inverted, stays empty and draws
        // nothing.
        if (from == 0 || to == 0 || to < from) continue;
        // At most 500 points are kept; for example, a window from 120 to 700 is cut to 120 to 619.
        to = std::min(to, from + 499);
        for (int p = from; p <= to; ++p) {
            // Currents pass through float, so the window holds single-precision values.
            w.values.push_back(static_cast<float>(r.current(kind, p)));
            w.potentials.push_back(r.potential(kind, p));
        }
    }

    double yMin = 10000;
    double yMax = 0;
    for (const Window& w : windows) {
        const CurveRange cr = rangeOf(w.values);
        yMin = std::min(yMin, cr.min);
        yMax = std::max(yMax, cr.max);
    }
    const double dx = (a.right - a.left) / 3.0;
    const double dy = (a.bottom - a.top) / 5.0;
    for (int i = 1; i <= 2; ++i) {
        const int x = a.left + trunc(i * dx);
        c.line(x, a.top, x, a.bottom, m_settings.gridColour, m_settings.gridWidth);
    }
    for (int i = 1; i <= 4; ++i) {
        const int y = a.top + trunc(i * dy);
        c.line(a.left, y, a.right, y, m_settings.gridColour, m_settings.gridWidth);
    }
    for (int i = 0; i <= 5; ++i) {
        const std::string label = fixedNoBlanks(yMin + i * (yMax - yMin) / 5, 12, 1).substr(0, 6);
        c.text(a.left - 45, i == 0 ? a.bottom - 10 : a.bottom - trunc(i * dy) - 7, label,
               m_settings.numbersFont);
    }
    const std::size_t lastLength = n > 0 ? windows[n - 1].values.size() : 0;
    // The x scale comes from the last kind's window length alone, spread over three grid columns.
    // For example, 300 points give dx / 100 units per point.
    if (lastLength != 0) m_peakScale.kx = dx / (static_cast<double>(lastLength) / 3);
    // ky maps one fifth of the current range onto one grid row, and a flat range keeps the
    // previous scale.
    if ((yMax - yMin) / 5 != 0) m_peakScale.ky = dy / ((yMax - yMin) / 5);

    for (int kind = n; kind >= 1; --kind) {
        const Window& w = windows[kind - 1];
        std::vector<QPoint> points;
        std::vector<bool> drawn;
        for (std::size_t k = 1; k <= w.values.size(); ++k) {
            // Points are spaced by index, not by potential, beginning one step in from the start
            // edge.
            const int step = rnd(static_cast<double>(k) * m_peakScale.kx);
            int x = minus ? a.right - step : a.left + step;
            int y = a.bottom - rnd((w.values[k - 1] - yMin) * m_peakScale.ky);
            points.emplace_back(clampX(x, a.left, a.right), clampY(y, a.top, a.bottom));
            drawn.push_back(w.potentials[k - 1] != 0 && w.values[k - 1] > 0);
        }
        drawCurve(c, kind, points, drawn, a, minus);
    }

    for (int i = 0; i <= 3; ++i) {
        // Labels are the range bounds in thirds, always counted from dlo at the left.
        const std::string label = fixedNoBlanks(dlo + i * std::fabs(dhi - dlo) / 3, 6, 2);
        const int x = i == 3 ? a.left + trunc(3 * dx) - 25 : a.left + trunc(i * dx) - 15;
        c.text(x, a.bottom + 3, label, m_settings.numbersFont);
    }
    c.text(50, a.bottom + 20, trText("ReportDocument", "По оси Х - зн. Up развертки в вольтах"),
           m_settings.labelFont);
    c.text(50, a.bottom + 30, trText("ReportDocument", "По оси Y - зн. I(h) высоты тока в от.ед."),
           m_settings.labelFont);
}

void ReportDocument::drawConcentrationGraph(PageCanvas& c) {
    const ProtocolRecord& r = m_record;
    const int e = element();
    const int n = measuredCurves(r);
    const std::string symbol = utf8(r.elementSymbol(e).view());
    const int gl = W - 330;
    const int gt = 270;
    const int gr = W - 60;
    const int gb = 415;

    c.text(W - 310, 230, fillText(trText("ReportDocument", "График концентрации элемента %1"), {symbol}),
           textFont(9));
    c.text(W - 330, 255, fillText(trText("ReportDocument", "%1 в ячейке"), {symbol}), textFont(8));
    c.text(W - 150, 255, fillText(trText("ReportDocument", "%1 в добавках"), {symbol}), textFont(8));
    c.box(gl, gt, gr, gb, kWhite, m_settings.axisColour, m_settings.axisWidth);
    c.box(W - 330, 440, W - 60, 550, kWhite, kBlack, 1);

    // The graph has six columns and three rows. The +1 includes both edges, so with a page width
    // of 657 the width is 271.
    const double gx = (gr - gl + 1) / 6.0;
    const double gy = (gb - gt + 1) / 3.0;
    for (int i = 0; i <= 5; ++i) {
        const int x = gl + trunc(i * gx);
        // The middle line is the zero of concentration. It stands 7 units above the box and is
        // topped by an arrowhead.
        c.line(x, i == 3 ? gt - 7 : gt, x, gb, m_settings.gridColour, m_settings.gridWidth);
        if (i == 3) {
            c.line(x - 3, gt - 2, x, gt - 5, m_settings.gridColour, m_settings.gridWidth);
            c.line(x, gt - 5, x + 3, gt - 2, m_settings.gridColour, m_settings.gridWidth);
        }
    }
    for (int i = 0; i <= 2; ++i) {
        const int y = gt + trunc(i * gy);
        c.line(gl, y, gr, y, m_settings.gridColour, m_settings.gridWidth);
    }

    const int x0 = gl + trunc(3 * gx);
    const double cCell = cellConcentration(r, e);
    const double cAdd = r.addedConcentration[e - 1];
    const double s = cCell + cAdd;
    const double fitted = r.fittedSignal[e - 1];
    // Half the width holds s, the cell concentration plus the added one, so the axis spans -s to
    // +s around x0; for example, s = 0.5 gives kx = 271. ky fits 1.5 times the fitted signal into
    // the height. A zero value keeps the previous scale.
    if (s != 0) m_concScale.kx = (gr - gl + 1) / (2 * s);
    if (fitted != 0) m_concScale.ky = (gb - gt + 1) / (1.5 * fitted);
    const double kx = m_concScale.kx;
    const double ky = m_concScale.ky;

    // xC is the cell concentration to the left of zero, and xA the added concentration to the
    // right of it at the net signal height. The two lines are the fitted line and its drop to the
    // axis.
    const int xC = x0 - trunc(kx * cCell);
    const int xA = x0 + trunc(kx * cAdd);
    const int yA = gb - trunc(ky * r.netSignal[e - 1]);
    c.line(xC, gb, xA, yA, kBlack, m_settings.gridWidth);
    c.line(xA, yA, xA, gb, kBlack, m_settings.gridWidth);

    // Concentration labels at ±s/3 and ±s.
    for (int i : {1, 3}) {
        const std::string label = fixedNoBlanks(i * s / 3, 7, 4);
        const int right = x0 + trunc(i * gx) - (i == 1 ? 20 : 30);
        const int left = x0 - trunc(i * gx) - (i == 1 ? 20 : 5);
        c.text(right, gb + 1, label, m_settings.numbersFont);
        c.text(left, gb + 1, label, m_settings.numbersFont);
    }
    const double s0 = signal(r, e, 1);
    const double sLast = n > 0 ? signal(r, e, n) : 0.0;
    // Signal labels are thirds of 1.5 times the rise from the first curve to the last.
    for (int i = 1; i <= 3; ++i)
        c.text(gr + 2, gb - 6 - trunc(i * gy), fixedNoBlanks(i * (sLast - s0) * 1.5 / 3, 8, 1),
               m_settings.numbersFont);
    c.text(x0 - 3, gb + 1, "0", m_settings.numbersFont);
    c.text(gr + 2, gb - 10, "0", m_settings.numbersFont);

    c.polygon({{xC, gb - 1}, {xA, yA - 1}, {xA, gb - 1}}, rgbColour(204, 204, 204), kBlack, 1);
    // yZ is the fitted line's height at x0, found by similar triangles, or one unit above yA when
    // xA equals xC. The dark triangle is the part of the fit left of zero.
    const int yZ = xA != xC ? trunc(static_cast<double>(x0 - xC) / (xA - xC) * (yA - gb) + gb) - 1 : yA - 1;
    c.polygon({{xC, gb - 1}, {x0, yZ}, {x0, gb - 1}}, rgbColour(103, 103, 103), kBlack, 1);

    // One circle per addition: kinds 2 to n, placed at their concentration increase and their
    // signal above the first curve.
    for (int k = 0; k <= n - 2; ++k) {
        const int px = x0 + trunc(kx * r.deltaConcentration(e, k + 2));
        const int py = gb - trunc((signal(r, e, k + 2) - s0) * ky);
        c.ellipse(px - 3, py - 3, px + 3, py + 3, kWindowBackground, kBlack, 1);
    }
}

void ReportDocument::drawResults(PageCanvas& c) {
    const ProtocolRecord& r = m_record;
    const int e = element();
    c.text(W - 320, 452, fillText(trText("ReportDocument", "Концентрация (%1) в пробе:"), {m_elementTitle}),
           textFont(10));
    const std::string kind = utf8(r.sampleKind.view());
    std::string unit;
    // The unit follows the first letter of the sample kind: Ж gives mg/dm³ and С gives mg/kg. Any
    // other kind prints no concentration line.
    if (kind.starts_with("Ж"))
        unit = trText("ReportDocument", " мг/Дм3");
    else if (kind.starts_with("С"))
        unit = trText("ReportDocument", " мг/КГ");
    const auto fitted = [&](const std::string& text, int size, double width) {
        RFont f = textFont(size);
        // Steps the size down from the given one while the text is wider than the room, stopping
        // at 5.
        while (size > 5 && c.textWidth(text, f) > width)
            f = textFont(--size);
        return f;
    };
    // A stored result that is out of date or cannot be is not printed as a result: not bold, with the
    // reason beside it, as the processing window shows it.
    const std::string problem = problemOf(m_asRead, e);
    if (!unit.empty()) {
        // The cell concentration multiplied by the sample factor, with the unit after it.
        const std::string co = "Co:= " + fixedNoBlanks(cellConcentration(r, e) * sampleFactor(r), 7, 6) + unit;
        if (problem.empty()) {
            c.text(W - 280, 472, co, textFont(12, true));
        } else {
            const std::string line = co + " (" + problem + ")";
            // The line with its reason gets W - 70 - (W - 320) = 250 units of room.
            c.text(W - 320, 472, line, fitted(line, 10, W - 70 - (W - 320)));
        }
    }
    // The dilution-corrected value with its confidence interval and the verdict, under the graphs:
    // the value in the free corner right of the axis notes and under the result box, the verdict
    // with its reasons across the page (smaller type when a line is too long for its place).
    const auto quality = processing::qualitySummaryLines(processing::assessStoredResult(m_asRead, e), unit, 2);
    // A single quality line runs across the page at y 574. With two lines, the first goes to the
    // corner at x 260 and the second runs across.
    if (quality.size() == 1) {
        c.text(50, 574, quality.front(), fitted(quality.front(), 8, 534));
    } else {
        c.text(260, 557, quality[0], fitted(quality[0], 8, 584 - 260));
        c.text(50, 574, quality[1], fitted(quality[1], 8, 534));
    }
    c.text(W - 265, 497, trText("ReportDocument", "Погрешность измерения :"), textFont(9));
    // With fewer than four curves no error value is printed, only the note.
    if (r.curveCount < 4) {
        c.text(W - 265, 515, trText("ReportDocument", "Недостаточно пиков"), textFont(9, true));
        return;
    }
    c.text(W - 240, 515,
           fillText(trText("ReportDocument", "Пи:=%1 %"), {fixedNoBlanks(storedError(r, e), 6, 3)}),
           textFont(10, problem.empty()));
    c.text(W - 265, 531,
           r.effectiveProcessingMode() == 2 ? trText("ReportDocument", "Расчет по площади пика")
                                            : trText("ReportDocument", "Расчет по высоте пика"),
           textFont(9));
}

void ReportDocument::drawReport2(PageCanvas& c) {
    drawTitle(c, 2);
    c.text(50, 3, programLine() + m_requisites.fields[Requisites::File], textFont(8));
    c.text(50, 80, trText("ReportDocument", "Общие сведения :"), textFont(10));
    c.text(150, 60, trText("ReportDocument", "Анализ наличия в пробе элемента : "), textFont(9));
    drawElementTitle(c, 410, 60);
    drawGeneralInfo(c);
    for (int y : {80, 55, 215, 870, 1085})
        separator(c, y);
    c.text(150, 195, trText("ReportDocument", "1.  Графики пиков В/А и концентрации элемента"),
           m_settings.titleFont);
    c.box(50, 270, W - 340, 550, kWhite, kBlack, 1);
    c.box(100, 280, W - 355, 530, kWhite, m_settings.axisColour, m_settings.axisWidth);
    drawLegend(c, measuredCurves(m_record), 215, 230, 246, true);
    drawPeakGraph(c);
    drawConcentrationGraph(c);
    drawResults(c);
    drawParameterTable(c, 590);
    drawComments(c, trText("ReportDocument", "3.  Комментарии к измерениям "), 150, 850);
    // The paper anchor of the result: the entry the archive holds for these bytes, as the caller found it.
    if (!m_request.archiveAnchor.empty()) c.text(50, 1100, m_request.archiveAnchor, textFont(8));
}

// ---- report 3 ----

void ReportDocument::drawResultsTable(PageCanvas& c) {
    const ProtocolRecord& r = m_record;
    const int top = 196;
    const std::string title = trText("ReportDocument", "1.Таблица результатов");
    const double h = c.textHeight(title, m_settings.titleFont);
    const int q = h < 22 ? top + 21 : top + 2;
    c.text(50 + trunc(534 / 2.0 - c.textWidth(title, m_settings.titleFont) / 2), top, title,
           m_settings.titleFont);
    for (int y : {q, q + 33, q + 53, q + 73, 362})
        c.line(50, y, 584, y, kBlack, 1);
    // The label column runs from 50 to 214, then five element columns of 74 units each to 584.
    for (int x : {50, 584, 214, 288, 362, 436, 510})
        c.line(x, q, x, 362, kBlack, 1);

    const RFont f10 = textFont(10);
    const RFont f8 = textFont(8);
    const std::string parameters = trText("ReportDocument", "Параметры");
    c.text(50 + trunc(82 - c.textWidth(parameters, f10) / 2),
           trunc(q + 16.5 - c.textHeight(parameters, f10) / 2), parameters, f10);
    // The raw Windows-1251 kind is compared with the converted literal, so only exactly that text
    // counts as liquid.
    const bool liquid = r.sampleKind.view() == common::utf8ToCp1251("Жидкая");
    const std::string labels[7] = {
        liquid ? trText("ReportDocument", "Концентрация мГ/Дм3")
               : trText("ReportDocument", "Концентрация мГ/КГ"),
        trText("ReportDocument", "Погрешность  %"),
        trText("ReportDocument", "Конц. стандарта мГ/Дм3"),
        trText("ReportDocument", "Обьем добавка 1 см3"),
        trText("ReportDocument", "Обьем добавка 2 см3"),
        trText("ReportDocument", "Обьем добавка 3 см3"),
        trText("ReportDocument", "Обьем добавка 4 см3"),
    };
    auto rowY = [&](int row, const std::string& text, const RFont& f) {
        // Rows 1 and 2 are centred on q + 43 and q + 63; rows 3 to 7 are placed 13 units apart
        // from q + 75.
        if (row <= 2) return trunc(q + 43 - c.textHeight(text, f) / 2 + 20 * (row - 1));
        return q + 75 + 13 * (row - 3);
    };
    for (int row = 1; row <= 7; ++row) {
        const RFont& f = row <= 2 ? f10 : f8;
        const int y = row <= 2 ? trunc(q + 43 - c.textHeight(labels[row - 1], f) / 2) + 20 * (row - 1)
                               : q + 75 + 13 * (row - 3);
        c.text(55, y, labels[row - 1], f);
    }

    int column = 0;
    for (int e = 1; e <= protocol::kElements; ++e) {
        // Only selected elements get a column, packed from the left in element order, so
        // unselected ones leave no gap.
        if (!selected(e)) continue;
        const int dx = 74 * column;
        // The main element, then the accompanying ones.
        const std::string head = e == 1
                                     ? trText("ReportDocument", "ОЭ = ")
                                     : fillText(trText("ReportDocument", "СЭ%1 = "), {std::to_string(e - 1)});
        c.text(224 + dx, 219, head + utf8(r.elementSymbol(e).view()), f8);
        c.text(224 + dx, 231, noBlanks(utf8(r.elementLabel(e).view())), f8);
        std::string values[7];
        // A result that is none (out of date, clipped, impossible) shows the word, not a number.
        const std::string problem = problemOf(m_asRead, e);
        values[0] = problem.empty() ? fixedNoBlanks(cellConcentration(r, e) * sampleFactor(r), 7, 5)
                                    : shownShortProblem(shortProblem(problem));
        // The error shows --- when there are three or fewer curves or the result has a problem.
        values[1] = r.curveCount <= 3 || !problem.empty() ? "---" : fixedNoBlanks(storedError(r, e), 7, 5);
        values[2] = fixedNoBlanks(r.additionConcentration(e), 7, 3);
        for (int j = 1; j <= 4; ++j)
            values[2 + j] = fixedNoBlanks(r.additionVolume(e, j), 7, 3);
        // A value wider than 70 units is redrawn in smaller type, down to size 5.
        for (int row = 1; row <= 7; ++row) {
            RFont f = row <= 2 ? f10 : f8;
            // The column is 74 points wide.
            for (int size = 9; c.textWidth(values[row - 1], f) > 70 && size > 5; --size)
                f = textFont(size);
            // Centred on 251 + dx, the middle of the column between 214 and 288.
            const int x = trunc(251 - c.textWidth(values[row - 1], f) / 2 + dx);
            c.text(x, rowY(row, values[row - 1], f), values[row - 1], f);
        }
        ++column;
    }
    // Columns left after the selected elements get Нет and a dash in each row. For example, with
    // two selected elements, columns 2 to 4 get dashes.
    for (int i = column; i <= 4; ++i) {
        c.text(234 + 74 * i, 225, trText("ReportDocument", "Нет"), f8);
        for (int row = 1; row <= 7; ++row) {
            const int y = row <= 2 ? q + 43 + 20 * (row - 1) : q + 75 + 13 * (row - 3) + 7;
            c.line(246 + 74 * i, y, 256 + 74 * i, y, kBlack, 1);
        }
    }
    // Under the table, each element's verdict as report 2 gives it, with the reasons.
    const ResultNotes notes = resultNotes(m_asRead);
    std::string verdicts;
    for (int e = 1; e <= protocol::kElements; ++e) {
        // Only selected elements that have a verdict contribute, joined by semicolons.
        if (!selected(e) || notes[std::size_t(e - 1)].verdict.empty()) continue;
        const ResultNote& n = notes[std::size_t(e - 1)];
        verdicts += (verdicts.empty() ? "" : "; ") + noBlanks(utf8(r.elementSymbol(e).view())) + " — " + n.verdict;
    }
    if (!verdicts.empty()) {
        const std::string line = fillText(trText("ReportDocument", "Оценка: %1"), {verdicts});
        RFont f = textFont(8);
        // The line shrinks from size 7 down to 5 until it fits 534 units.
        for (int size = 7; c.textWidth(line, f) > 534 && size > 5; --size)
            f = textFont(size);
        c.text(50, 364, line, f);
    }
}

void ReportDocument::drawReport3(PageCanvas& c) {
    const ProtocolRecord& r = m_record;
    m_requisites.fields[Requisites::File] = protocolFileName(r);
    c.text(50, 0, programText() + fillText(trText("ReportDocument", "файл БАЗЫ: %1"), {protocolFileName(r)}),
           textFont(8));
    c.text(50, 80, trText("ReportDocument", "Общие сведения :"), textFont(10));
    c.text(137, 55, trText("ReportDocument", "Анализ наличия в пробе элементов : "), textFont(9));
    std::string lines[2];
    int count = 0;
    for (int e = 1; e <= protocol::kElements; ++e) {
        if (!selected(e)) continue;
        lines[count < 3 ? 0 : 1] += elementTitle(e) + " ";
        ++count;
    }
    c.text(410, 55, lines[0], textFont(10, true));
    c.text(410, 68, lines[1], textFont(10, true));
    drawGeneralInfo(c);
    drawTitle(c, 3);
    drawResultsTable(c);
    c.text(215, 385, trText("ReportDocument", "2. Графики вольтамперометрических кривых"),
           m_settings.titleFont);
    c.box(50, 430, W - 75, 630, kWhite, kBlack, 1);
    c.box(100, 440, W - 85, 610, kWhite, m_settings.axisColour, m_settings.axisWidth);
    drawLegend(c, measuredCurves(r), 390, 410, 424, false);
    drawCurveGraph(c, {100, 440, W - 85, 610});
    drawShortParameterTable(c);
    drawComments(c, trText("ReportDocument", "4. Комментарии к измерениям"), 250, 860);
}

ResultNotes resultNotes(const ProtocolRecord& r) {
    ResultNotes notes;
    for (int e = 1; e <= protocol::kElements; ++e) {
        // Elements without stored results keep an empty note.
        if (!protocol::hasStoredResults(r, e)) continue;
        ResultNote& n = notes[std::size_t(e - 1)];
        n.problem = problemOf(r, e);
        const processing::ResultQuality q = processing::assessStoredResult(r, e);
        // For example, a problem P and a verdict V that does not contain P give "P; V". If the
        // verdict is Reliable, they give P alone.
        n.verdict = q.verdictText();
        // The problem goes first unless the verdict says it already; a result that is none is never
        // called "надёжно".
        if (!n.problem.empty() && n.verdict.find(n.problem) == std::string::npos)
            n.verdict = q.verdict == processing::Verdict::Reliable ? n.problem : n.problem + "; " + n.verdict;
    }
    return notes;
}

} // namespace ketra::report
