#include "protocol/ProtocolFile.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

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

void writeBody(common::TextWriter& w, const ProtocolRecord& r) {
    const std::uint8_t mode = effectiveMode(r.processingMode);
    w.line(kMagic);
    w.line(oneLine(r.methodNumber.view()));
    w.integer(r.curveCount);
    w.integer(r.auxByte);
    if (r.currentElement >= 1 && r.currentElement <= kElements)
        w.line(oneLine(r.resultSymbols[r.currentElement - 1].view()));
    else
        w.line();
    w.line();
    w.integer(r.status);
    for (auto b : r.headerBytes)
        w.integer(b);
    w.line(oneLine(r.auxText7.view()));
    w.line(oneLine(r.auxText3.view()));
    w.line();
    w.line(oneLine(r.measurementDate.view()));
    w.line(oneLine(r.measurementTime.view()));
    w.line(oneLine(r.sampleKind.view()));
    for (double v : {r.accumulationPotential, r.accumulationTime, r.acAmplitude, r.sweepRate,
                     r.sweepAmplitude, r.currentRange, r.cleaningPotential, r.cellSampleVolume})
        w.fixed(v, 6, 3);
    w.text(oneLine(r.sweepDirection.view()), 3);
    w.fixed(r.totalSampleVolume, 6, 3);
    w.fixed(r.initialAmount, 6, 3);
    w.line();
    for (const auto& s : r.elementSymbols)
        w.text(oneLine(s.view()), 2);
    for (const auto& s : r.elementLabels)
        w.text(oneLine(s.view()), 12);
    for (const auto& s : r.extraSymbols)
        w.text(oneLine(s.view()), 2);
    w.line();
    for (const auto& e : r.elementRanges) {
        w.scientific(e.rangeMin);
        w.scientific(e.rangeMax);
        w.scientific(e.reductionPotential);
    }
    w.line();
    for (const auto& a : r.additions) {
        w.scientific(a.additionConcentration);
        for (double v : a.additionVolume)
            w.scientific(v);
    }
    w.line();
    w.scientific(r.gain);
    w.line();
    for (const auto& c : r.curves) {
        for (double v : c.current)
            w.fixed(v, 6, 3);
        w.line();
        for (double v : c.potential)
            w.fixed(v, 6, 3);
        w.line();
    }
    for (const auto& s : r.commentLines)
        w.line(oneLine(s.view()));
    w.line();
    for (const auto& s : r.resultSymbols)
        w.line(oneLine(s.view()));
    w.line();
    auto group = [&](const std::array<double, kElements>& values, int width, int decimals) {
        for (double v : values)
            w.fixed(v, width, decimals);
    };
    group(r.concByHeight, 10, 6);
    w.line();
    group(r.concByArea, 10, 6);
    w.line();
    group(r.addedConcentration, 10, 6);
    w.line();
    group(r.netSignal, 6, 3);
    w.line();
    group(r.errorByHeight, 6, 3);
    w.line();
    group(r.errorByArea, 6, 3);
    w.integer(mode); // the separator line carries the mode
    for (const auto& e : r.peakHeights) {
        for (double v : e)
            w.fixed(v, 6, 3);
        w.line();
    }
    for (const auto& e : r.peakAreas) {
        for (double v : e)
            w.fixed(v, 6, 3);
        w.line();
    }
    for (auto v : r.windowFirst)
        w.integer(v, 3);
    w.line();
    for (auto v : r.windowLast)
        w.integer(v, 3);
    w.line();
    for (auto v : r.windowCount)
        w.integer(v, 1);
    w.line();
    w.integer(r.currentElement, 1);
    w.integer(mode);
    for (auto v : r.auxLongs)
        w.integer(v);
    w.line();
    for (const auto& e : r.deltaConcentrations) {
        for (double v : e)
            w.fixed(v, 8, 4);
        w.line();
    }
    for (double v : r.fittedSignal)
        w.fixed(v, 8, 4);
    w.line();
}

enum class ParseOutcome { Ok, BadFormat, Failed };

template <std::size_t N> void readText(common::TextReader& in, ShortString<N>& s) {
    s.assign(in.readText(N));
}

std::uint8_t lowByte(std::int32_t v) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFF);
}

// Reads the line sequence into `r` (a scratch copy: the caller commits it only on success).
ParseOutcome parse(common::TextReader& in, ProtocolRecord& r, bool checkMagic = true) {
    if (in.readLine() != kMagic && checkMagic) return ParseOutcome::BadFormat;
    readText(in, r.methodNumber);
    r.curveCount = lowByte(in.readInt());
    r.auxByte = lowByte(in.readInt());
    const std::string line5 = in.readLine();
    in.skipLine();
    r.status = lowByte(in.readInt());
    for (auto& b : r.headerBytes)
        b = lowByte(in.readInt());
    readText(in, r.auxText7);
    readText(in, r.auxText3);
    in.skipLine();
    readText(in, r.measurementDate);
    readText(in, r.measurementTime);
    readText(in, r.sampleKind);
    for (double* v : {&r.accumulationPotential, &r.accumulationTime, &r.acAmplitude, &r.sweepRate,
                      &r.sweepAmplitude, &r.currentRange, &r.cleaningPotential, &r.cellSampleVolume})
        *v = in.readReal();
    readText(in, r.sweepDirection);
    r.totalSampleVolume = in.readReal();
    r.initialAmount = in.readReal();
    in.skipLine();
    for (auto& s : r.elementSymbols)
        readText(in, s);
    for (auto& s : r.elementLabels)
        readText(in, s);
    for (auto& s : r.extraSymbols)
        readText(in, s);
    in.skipLine();
    for (auto& e : r.elementRanges) {
        e.rangeMin = in.readReal();
        e.rangeMax = in.readReal();
        e.reductionPotential = in.readReal();
    }
    in.skipLine();
    for (auto& a : r.additions) {
        a.additionConcentration = in.readReal();
        for (double& v : a.additionVolume)
            v = in.readReal();
    }
    in.skipLine();
    r.gain = in.readReal();
    in.skipLine();
    for (auto& c : r.curves) {
        for (double& v : c.current)
            v = in.readReal();
        in.skipLine();
        for (double& v : c.potential)
            v = in.readReal();
        in.skipLine();
    }
    for (auto& s : r.commentLines)
        readText(in, s);
    in.skipLine();
    for (auto& s : r.resultSymbols)
        readText(in, s);
    in.skipLine();
    auto group = [&](std::array<double, kElements>& values) {
        for (double& v : values)
            v = in.readReal();
    };
    group(r.concByHeight);
    in.skipLine();
    group(r.concByArea);
    in.skipLine();
    group(r.addedConcentration);
    in.skipLine();
    group(r.netSignal);
    in.skipLine();
    group(r.errorByHeight);
    in.skipLine();
    group(r.errorByArea);
    in.skipLine(); // the mode's separator line; the mode itself is taken further down
    for (auto& e : r.peakHeights) {
        for (double& v : e)
            v = in.readReal();
        in.skipLine();
    }
    for (auto& e : r.peakAreas) {
        for (double& v : e)
            v = in.readReal();
        in.skipLine();
    }
    for (auto& v : r.windowFirst)
        v = in.readInt();
    in.skipLine();
    for (auto& v : r.windowLast)
        v = in.readInt();
    in.skipLine();
    for (auto& v : r.windowCount)
        v = in.readInt();
    in.skipLine();
    r.currentElement = lowByte(in.readInt());
    if (r.currentElement >= 1 && r.currentElement <= kElements)
        r.resultSymbols[r.currentElement - 1].assign(std::string_view(line5).substr(0, 2));
    r.processingMode = effectiveMode(lowByte(in.readInt()));
    for (auto& v : r.auxLongs)
        v = in.readInt();
    in.skipLine();
    for (auto& e : r.deltaConcentrations) {
        for (double& v : e)
            v = in.readReal();
        in.skipLine();
    }
    for (double& v : r.fittedSignal)
        v = in.readReal();
    return in.failed() ? ParseOutcome::Failed : ParseOutcome::Ok;
}

std::string formatMessage(const std::string& name) {
    return "Файл: " + name + "\r" + "имеет неправильный формат!!!";
}

std::string failedMessage(const std::string& shownPath) {
    return "Попытка чтения файла \"" + shownPath + "\" не удалась!";
}

// A failed read changes only `status`: the half-read content is never handed on.
ParseOutcome parseInto(std::string text, ProtocolRecord& record) {
    common::TextReader in(std::move(text));
    ProtocolRecord scratch = record;
    const ParseOutcome outcome = parse(in, scratch);
    // A stored 13 would tell the caller the read failed, with no message and nothing wrong.
    if (outcome == ParseOutcome::Ok && scratch.status == kStatusReadFailed) scratch.status = kStatusNone;
    if (outcome == ParseOutcome::Ok) record = scratch;
    return outcome;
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
    switch (parseInto(std::move(text), record)) {
    case ParseOutcome::Ok:
        break;
    case ParseOutcome::BadFormat:
        sink.showMessage(formatMessage(displayName));
        record.status = kStatusReadFailed;
        break;
    case ParseOutcome::Failed:
        sink.showMessage(failedMessage(fullPath));
        record.status = kStatusReadFailed;
        break;
    }
}

bool readProtocolTextUnchecked(std::string text, ProtocolRecord& record) {
    common::TextReader in(std::move(text));
    return parse(in, record, false) == ParseOutcome::Ok;
}

void readProtocolFile(const std::filesystem::path& path, ProtocolRecord& record, common::MessageSink& sink) {
    // A missing or unreadable file reads as an empty first line: the format message.
    auto bytes = common::readFileBytes(path);
    readProtocolText(bytes ? std::move(*bytes) : std::string(), path.filename().string(), path.string(),
                     record, sink);
}

void readCurrentProtocol(const std::filesystem::path& programDir, ProtocolRecord& record,
                         common::MessageSink& sink) {
    const auto path = common::resolveUnder(programDir, "\\Base_Pr\\Base\\current.doc");
    auto bytes = common::readFileBytes(path);
    switch (parseInto(bytes ? std::move(*bytes) : std::string(), record)) {
    case ParseOutcome::Ok:
        break;
    case ParseOutcome::BadFormat:
        sink.showMessage(formatMessage("current.doc"));
        break;
    case ParseOutcome::Failed:
        sink.showMessage(failedMessage("current.doc"));
        record.status = kStatusReadFailed;
        break;
    }
}

} // namespace ketra::protocol
