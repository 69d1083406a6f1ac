#include "protocol/ProtocolFile.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"
#include "common/Translate.h"

#include <vector>

namespace ketra::protocol {
namespace {

constexpr std::string_view kMagic = "DOCPL2";

std::uint8_t effectiveMode(std::uint8_t mode) {
    return mode == 2 ? 2 : 1;
}

// A text value is one line of the file: a CR or LF inside it would shift every later line and the
// file would read back as a different protocol. Such bytes are written as blanks.
std::string oneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

std::uint8_t lowByte(std::int32_t v) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFF);
}

// One walk over the lines of the file drives both directions, so the reader and the writer cannot
// disagree on the layout. The writer walks a const record, the reader a scratch copy.
class LineWriter {
public:
    explicit LineWriter(common::TextWriter& w) : m_w(w) {}
    bool magic() {
        m_w.line(kMagic);
        return true;
    }
    void blank() { m_w.line(); }
    template <std::size_t N> void text(const ShortString<N>& s) { m_w.line(oneLine(s.view())); }
    template <std::size_t N> void text(const ShortString<N>& s, int width) {
        m_w.text(oneLine(s.view()), width);
    }
    void byte(const std::uint8_t& v, int width = 0) { integer(std::int32_t(v), width); }
    void integer(const std::int32_t& v, int width = 0) {
        if (width > 0)
            m_w.integer(v, width);
        else
            m_w.integer(v);
    }
    void fixed(const double& v, int width, int decimals) { m_w.fixed(v, width, decimals); }
    void scientific(const double& v) { m_w.scientific(v); }

    // Line 5 holds the symbol of the current element, which the reader takes back once it knows
    // that element.
    void currentSymbol(const ProtocolRecord& r) {
        if (r.currentElement >= 1 && r.currentElement <= kElements)
            text(r.resultSymbols[r.currentElement - 1]);
        else
            blank();
    }
    void currentSymbolBack(const ProtocolRecord&) {}
    // The processing mode is written twice: on the separator line after the result groups and after
    // the current element. The reader takes the second.
    void modeSeparator(const ProtocolRecord& r) { m_w.integer(effectiveMode(r.processingMode)); }
    void mode(const std::uint8_t& m) { m_w.integer(effectiveMode(m)); }

private:
    common::TextWriter& m_w;
};

class LineReader {
public:
    // Without `checkMagic` the first line is read past whatever it holds.
    LineReader(common::TextReader& in, bool checkMagic) : m_in(in), m_checkMagic(checkMagic) {}
    bool magic() { return take().readLine() == kMagic || !m_checkMagic; }
    void blank() { skip(); }
    template <std::size_t N> void text(ShortString<N>& s) { s.assign(take().readText(N)); }
    template <std::size_t N> void text(ShortString<N>& s, int /*width*/) { text(s); }
    void byte(std::uint8_t& v, int /*width*/ = 0) { v = lowByte(take().readInt()); }
    void integer(std::int32_t& v, int /*width*/ = 0) { v = take().readInt(); }
    void fixed(double& v, int /*width*/, int /*decimals*/) { v = take().readReal(); }
    void scientific(double& v) { v = take().readReal(); }

    void currentSymbol(ProtocolRecord&) { m_currentSymbol = take().readLine(); }
    void currentSymbolBack(ProtocolRecord& r) {
        if (r.currentElement >= 1 && r.currentElement <= kElements)
            r.resultSymbols[r.currentElement - 1].assign(std::string_view(m_currentSymbol).substr(0, 2));
    }
    void modeSeparator(ProtocolRecord&) { skip(); }
    void mode(std::uint8_t& m) { m = effectiveMode(lowByte(take().readInt())); }

    // The first line (1-based) a value was expected on after the data had ended; 0 when none was.
    int firstMissingLine() const { return m_firstMissing; }

private:
    common::TextReader& take() {
        ++m_line;
        if (m_firstMissing == 0 && m_in.atEnd()) m_firstMissing = m_line;
        return m_in;
    }
    void skip() {
        ++m_line;
        m_in.skipLine();
    }

    common::TextReader& m_in;
    bool m_checkMagic;
    std::string m_currentSymbol;
    int m_line = 0;
    int m_firstMissing = 0;
};

// The 6308 lines in order. False when the first line is not the format's.
template <class Io, class Rec> bool walkProtocol(Io& io, Rec& r) {
    if (!io.magic()) return false;
    io.text(r.methodNumber);
    io.byte(r.curveCount);
    io.byte(r.auxByte);
    io.currentSymbol(r);
    io.blank();
    io.byte(r.status);
    for (auto& b : r.headerBytes)
        io.byte(b);
    io.text(r.auxText7);
    io.text(r.auxText3);
    io.blank();
    io.text(r.measurementDate);
    io.text(r.measurementTime);
    io.text(r.sampleKind);
    for (auto* v : {&r.accumulationPotential, &r.accumulationTime, &r.acAmplitude, &r.sweepRate,
                    &r.sweepAmplitude, &r.currentRange, &r.cleaningPotential, &r.cellSampleVolume})
        io.fixed(*v, 6, 3);
    io.text(r.sweepDirection, 3);
    io.fixed(r.totalSampleVolume, 6, 3);
    io.fixed(r.initialAmount, 6, 3);
    io.blank();
    for (auto& s : r.elementSymbols)
        io.text(s, 2);
    for (auto& s : r.elementLabels)
        io.text(s, 12);
    for (auto& s : r.extraSymbols)
        io.text(s, 2);
    io.blank();
    for (auto& e : r.elementRanges) {
        io.scientific(e.rangeMin);
        io.scientific(e.rangeMax);
        io.scientific(e.reductionPotential);
    }
    io.blank();
    for (auto& a : r.additions) {
        io.scientific(a.additionConcentration);
        for (auto& v : a.additionVolume)
            io.scientific(v);
    }
    io.blank();
    io.scientific(r.gain);
    io.blank();
    for (auto& c : r.curves) {
        for (auto& v : c.current)
            io.fixed(v, 6, 3);
        io.blank();
        for (auto& v : c.potential)
            io.fixed(v, 6, 3);
        io.blank();
    }
    for (auto& s : r.commentLines)
        io.text(s);
    io.blank();
    for (auto& s : r.resultSymbols)
        io.text(s);
    io.blank();
    const auto group = [&io](auto& values, int width, int decimals) {
        for (auto& v : values)
            io.fixed(v, width, decimals);
    };
    group(r.concByHeight, 10, 6);
    io.blank();
    group(r.concByArea, 10, 6);
    io.blank();
    group(r.addedConcentration, 10, 6);
    io.blank();
    group(r.netSignal, 6, 3);
    io.blank();
    group(r.errorByHeight, 6, 3);
    io.blank();
    group(r.errorByArea, 6, 3);
    io.modeSeparator(r);
    for (auto& e : r.peakHeights) {
        group(e, 6, 3);
        io.blank();
    }
    for (auto& e : r.peakAreas) {
        group(e, 6, 3);
        io.blank();
    }
    for (auto& v : r.windowFirst)
        io.integer(v, 3);
    io.blank();
    for (auto& v : r.windowLast)
        io.integer(v, 3);
    io.blank();
    for (auto& v : r.windowCount)
        io.integer(v, 1);
    io.blank();
    io.byte(r.currentElement, 1);
    io.currentSymbolBack(r);
    io.mode(r.processingMode);
    for (auto& v : r.auxLongs)
        io.integer(v);
    io.blank();
    for (auto& e : r.deltaConcentrations) {
        group(e, 8, 4);
        io.blank();
    }
    group(r.fittedSignal, 8, 4);
    io.blank();
    return true;
}

void writeBody(common::TextWriter& w, const ProtocolRecord& r) {
    LineWriter io(w);
    walkProtocol(io, r);
}

enum class ParseOutcome { Ok, BadFormat, Failed, Truncated };

// Where the sections of the file begin (1-based lines).
constexpr int kFirstCurveLine = 89;
constexpr int kCurveLines = 2 * (kPoints + 1);
constexpr int kFirstCommentLine = kFirstCurveLine + kCurveKinds * kCurveLines;
constexpr int kFirstResultLine = kFirstCommentLine + kCommentLines + 1;

struct Parsed {
    ParseOutcome outcome = ParseOutcome::Ok;
    int firstMissingLine = 0; // Truncated: the first line that is not there
};

// Reads the line sequence into `r` (a scratch copy: the caller commits it only on success).
Parsed parse(common::TextReader& in, ProtocolRecord& r, bool checkMagic = true) {
    LineReader io(in, checkMagic);
    if (!walkProtocol(io, r)) return {ParseOutcome::BadFormat};
    if (in.failed()) return {ParseOutcome::Failed};
    if (io.firstMissingLine() != 0) return {ParseOutcome::Truncated, io.firstMissingLine()};
    return {};
}

// The first line of a message about a file; the line break stays out of the translated texts.
std::string fileLine(const std::string& name) {
    return common::fillText(common::trText("ProtocolFile", "Файл: %1"), {name}) + "\r";
}

std::string formatMessage(const std::string& name) {
    return fileLine(name) + common::trText("ProtocolFile", "имеет неправильный формат!!!");
}

std::string failedMessage(const std::string& shownPath) {
    return common::fillText(common::trText("ProtocolFile", "Попытка чтения файла \"%1\" не удалась!"),
                            {shownPath});
}

// A protocol saved as UTF-16 (with or without its byte order mark): the first line in that coding
// is the format's own.
bool isUtf16Protocol(std::string_view text) {
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
    for (const bool bigEndian : {false, true}) {
        bool match = text.size() >= 2 * kMagic.size();
        for (std::size_t i = 0; match && i < kMagic.size(); ++i)
            match = text[2 * i + (bigEndian ? 1 : 0)] == kMagic[i] && text[2 * i + (bigEndian ? 0 : 1)] == 0;
        if (match) return true;
    }
    return false;
}

std::string encodingMessage(const std::string& name) {
    return fileLine(name) +
           common::trText("ProtocolFile",
                          "записан в кодировке UTF-16; протокол хранится в кодировке Windows-1251");
}

std::string curveRange(int first, int last) {
    if (first == last)
        return common::fillText(common::trText("ProtocolFile", "кривой %1 (%2)"),
                                {std::to_string(first), shownCurveKindName(first)});
    return common::fillText(common::trText("ProtocolFile", "кривых %1–%2"),
                            {std::to_string(first), std::to_string(last)});
}

} // namespace

std::string missingPartsText(int firstMissingLine) {
    const int n = firstMissingLine;
    std::vector<std::string> parts;
    if (n < kFirstCurveLine) {
        parts.push_back(common::trText("ProtocolFile", "части параметров, элементов и добавок"));
        parts.push_back(curveRange(1, kCurveKinds));
    } else if (n < kFirstCommentLine) {
        const int kind = (n - kFirstCurveLine) / kCurveLines + 1;
        const bool partly = (n - kFirstCurveLine) % kCurveLines != 0;
        if (partly)
            parts.push_back(
                common::fillText(common::trText("ProtocolFile", "части %1"), {curveRange(kind, kind)}));
        if (partly && kind < kCurveKinds) parts.push_back(curveRange(kind + 1, kCurveKinds));
        if (!partly) parts.push_back(curveRange(kind, kCurveKinds));
    }
    if (n < kFirstResultLine) parts.push_back(common::trText("ProtocolFile", "комментариев"));
    parts.push_back(common::trText("ProtocolFile", "результатов обработки"));
    std::string missing;
    for (std::size_t i = 0; i < parts.size(); ++i)
        missing += (i ? ", " : "") + parts[i];
    return common::fillText(common::trText("ProtocolFile", "обрывается на строке %1 из %2: нет %3"),
                            {std::to_string(n), std::to_string(kProtocolFileLines), missing});
}

namespace {

std::string truncatedMessage(const std::string& name, int firstMissingLine) {
    return fileLine(name) + missingPartsText(firstMissingLine);
}

// A failed read changes only `status`: the half-read content is never handed on.
Parsed parseInto(std::string text, ProtocolRecord& record) {
    common::TextReader in(std::move(text));
    ProtocolRecord scratch = record;
    const Parsed parsed = parse(in, scratch);
    // A stored 13 would tell the caller the read failed, with no message and nothing wrong.
    if (parsed.outcome == ParseOutcome::Ok && scratch.status == kStatusReadFailed) scratch.status = kStatusNone;
    if (parsed.outcome == ParseOutcome::Ok) record = scratch;
    return parsed;
}

} // namespace

std::string protocolFileText(const ProtocolRecord& record) {
    common::TextWriter w;
    w.reserve(80000);
    writeBody(w, record);
    return w.take();
}

bool writeProtocolFile(const std::filesystem::path& path, const ProtocolRecord& record, std::string* error) {
    return common::writeFileAtomic(path, protocolFileText(record), error);
}

void readProtocolText(std::string text, const std::string& displayName, const std::string& fullPath,
                      ProtocolRecord& record, common::MessageSink& sink) {
    record.filePath.assign(common::utf8ToCp1251(fullPath));
    const bool utf16 = isUtf16Protocol(text);
    const Parsed parsed = parseInto(std::move(text), record);
    switch (parsed.outcome) {
    case ParseOutcome::Ok:
        break;
    case ParseOutcome::BadFormat:
        sink.showMessage(utf16 ? encodingMessage(displayName) : formatMessage(displayName));
        record.status = kStatusReadFailed;
        break;
    case ParseOutcome::Failed:
        sink.showMessage(failedMessage(fullPath));
        record.status = kStatusReadFailed;
        break;
    case ParseOutcome::Truncated:
        sink.showMessage(truncatedMessage(displayName, parsed.firstMissingLine));
        record.status = kStatusReadFailed;
        break;
    }
}

UncheckedRead readProtocolTextUnchecked(std::string text, ProtocolRecord& record, std::string* why) {
    if (isUtf16Protocol(text)) {
        if (why)
            *why = common::trText("ProtocolFile",
                                  "записан в кодировке UTF-16; протокол хранится в кодировке Windows-1251");
        return UncheckedRead::WrongEncoding;
    }
    common::TextReader in(std::move(text));
    const Parsed parsed = parse(in, record, false);
    if (parsed.outcome == ParseOutcome::Failed) return UncheckedRead::NumberOutOfRange;
    if (parsed.outcome == ParseOutcome::Truncated) {
        if (why) *why = missingPartsText(parsed.firstMissingLine);
        return UncheckedRead::Truncated;
    }
    return UncheckedRead::Ok;
}

common::FileBytes readProtocolBytes(const std::filesystem::path& path) {
    return common::readRegularFile(path, kMaxProtocolFileBytes);
}

void readProtocolFile(const std::filesystem::path& path, ProtocolRecord& record, common::MessageSink& sink) {
    auto file = readProtocolBytes(path);
    // A missing file reads as an empty first line: the format message. Any other reason the file
    // cannot be read is said as it is.
    if (!file && file.failure != common::ReadFailure::Missing) {
        record.filePath.assign(common::utf8ToCp1251(path.string()));
        sink.showMessage(file.reason);
        record.status = kStatusReadFailed;
        return;
    }
    readProtocolText(file ? std::move(*file.bytes) : std::string(), path.filename().string(), path.string(),
                     record, sink);
}

void readCurrentProtocol(const std::filesystem::path& programDir, ProtocolRecord& record,
                         common::MessageSink& sink) {
    const auto path = common::resolveUnder(programDir, "\\Base_Pr\\Base\\current.doc");
    auto file = readProtocolBytes(path);
    if (!file && file.failure != common::ReadFailure::Missing) {
        sink.showMessage(file.reason);
        record.status = kStatusReadFailed;
        return;
    }
    std::string text = file ? std::move(*file.bytes) : std::string();
    const bool utf16 = isUtf16Protocol(text);
    const Parsed parsed = parseInto(std::move(text), record);
    switch (parsed.outcome) {
    case ParseOutcome::Ok:
        break;
    case ParseOutcome::BadFormat:
        sink.showMessage(utf16 ? encodingMessage("current.doc") : formatMessage("current.doc"));
        break;
    case ParseOutcome::Failed:
        sink.showMessage(failedMessage("current.doc"));
        record.status = kStatusReadFailed;
        break;
    case ParseOutcome::Truncated:
        sink.showMessage(truncatedMessage("current.doc", parsed.firstMissingLine));
        record.status = kStatusReadFailed;
        break;
    }
}

} // namespace ketra::protocol
