// ketra-cli show FILE [--json]: a protocol file as a readable summary or as the whole record in JSON.
#include "cli/Command.h"
#include "cli/ShownWords.h"
#include "common/AtomicFile.h"
#include "common/MessageSink.h"
#include "importer/ShownText.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace ketra::cli {
namespace {

using protocol::ProtocolRecord;

// Keeps every message the parser sends instead of showing it; runShow treats any kept message as a
// failed read.
struct CollectingSink : common::MessageSink {
    std::vector<std::string> messages;
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
};

// Non-finite values become NAN, INF or -INF. Finite values use std::to_chars with no format, which
// gives the shortest text that reads back to the same double, such as "0.1" or "1e+21".
std::string num(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// ---- JSON ----

class Json {
public:
    // Writes JSON as a stream with no stack of open containers. m_first marks that the next item
    // opens its container, and m_afterKey marks that a value follows a key, so callers must pair
    // begin with end and each key with one value.
    explicit Json(std::ostream& out) : m_out(out) {}
    // Writes any needed comma, the quoted key and a colon, then marks m_afterKey so the value that
    // follows gets no comma.
    void key(std::string_view k) {
        sep();
        str(k);
        m_out << ':';
        m_afterKey = true;
    }
    // Integer-valued doubles still go through num, so 2.0 prints as "2".
    void value(double v) {
        sep();
        if (std::isfinite(v)) {
            m_out << num(v);
        } else {
            m_out << "null"; // JSON has no NaN or infinity
        }
    }
    void value(std::int64_t v) {
        sep();
        m_out << v;
    }
    template <std::size_t N> void value(const protocol::ShortString<N>& s) {
        sep();
        str(s.utf8());
    }
    // sep runs first so the container gets its comma or follows its key; m_first is then set so
    // its first item gets no comma.
    void begin(char c) {
        sep();
        m_out << c;
        m_first = true;
    }
    // Writes no separator; clearing m_first makes the next sibling after this container get its
    // comma.
    void end(char c) {
        m_out << c;
        m_first = false;
    }
    // Writes a keyed array, choosing a put overload per element, so nested std::array members
    // become nested JSON arrays.
    template <typename Array> void array(std::string_view k, const Array& a) {
        key(k);
        begin('[');
        for (const auto& v : a)
            put(v);
        end(']');
    }

private:
    template <std::size_t N> void put(const protocol::ShortString<N>& s) { value(s); }
    void put(double v) { value(v); }
    // Widening to int64 makes a uint8_t print as a number rather than a character.
    void put(std::int32_t v) { value(std::int64_t(v)); }
    void put(std::uint8_t v) { value(std::int64_t(v)); }
    template <typename T, std::size_t N> void put(const std::array<T, N>& a) {
        begin('[');
        for (const auto& v : a)
            put(v);
        end(']');
    }
    // After a key nothing is written; otherwise a comma goes before every item except the first.
    // For example, begin('{'), key("a"), value(1), key("b") gives {"a":1,"b".
    void sep() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_first) m_out << ',';
        m_first = false;
    }
    void str(std::string_view s) {
        m_out << '"';
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                m_out << '\\' << c;
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                m_out << buf;
            } else {
                m_out << c;
            }
        }
        m_out << '"';
    }
    std::ostream& m_out;
    bool m_first = true;
    bool m_afterKey = false;
};

// Writes the record as one object in a fixed key order, followed by a newline. The comma operator
// pairs each key with its value in one statement.
void printJson(const ProtocolRecord& r, std::ostream& out) {
    Json j(out);
    j.begin('{');
    // The cast picks the int64 overload of value.
    j.key("status"), j.value(std::int64_t(r.status));
    j.array("headerBytes", r.headerBytes);
    j.key("methodNumber"), j.value(r.methodNumber);
    j.key("auxText7"), j.value(r.auxText7);
    j.key("auxText3"), j.value(r.auxText3);
    j.key("filePath"), j.value(r.filePath);
    j.key("measurementDate"), j.value(r.measurementDate);
    j.key("measurementTime"), j.value(r.measurementTime);
    j.key("sampleKind"), j.value(r.sampleKind);
    // These eight doubles are written in this order, each under its own key.
    const std::pair<const char*, double> params[] = {{"accumulationPotential", r.accumulationPotential},
                                                     {"accumulationTime", r.accumulationTime},
                                                     {"acAmplitude", r.acAmplitude},
                                                     {"sweepRate", r.sweepRate},
                                                     {"sweepAmplitude", r.sweepAmplitude},
                                                     {"currentRange", r.currentRange},
                                                     {"cleaningPotential", r.cleaningPotential},
                                                     {"cellSampleVolume", r.cellSampleVolume}};
    for (const auto& [k, v] : params)
        j.key(k), j.value(v);
    j.key("sweepDirection"), j.value(r.sweepDirection);
    j.key("totalSampleVolume"), j.value(r.totalSampleVolume);
    j.key("initialAmount"), j.value(r.initialAmount);
    j.array("elementSymbols", r.elementSymbols);
    j.array("elementLabels", r.elementLabels);
    j.array("extraSymbols", r.extraSymbols);
    // Element ranges, additions and curves are written by hand because each entry is an object,
    // not a plain value.
    j.key("elementRanges");
    j.begin('[');
    for (const auto& e : r.elementRanges) {
        j.begin('{');
        j.key("rangeMin"), j.value(e.rangeMin);
        j.key("rangeMax"), j.value(e.rangeMax);
        j.key("reductionPotential"), j.value(e.reductionPotential);
        j.end('}');
    }
    j.end(']');
    j.key("additions");
    j.begin('[');
    for (const auto& a : r.additions) {
        j.begin('{');
        j.key("additionConcentration"), j.value(a.additionConcentration);
        j.array("additionVolume", a.additionVolume);
        j.end('}');
    }
    j.end(']');
    j.key("gain"), j.value(r.gain);
    j.key("curves");
    j.begin('[');
    for (const auto& c : r.curves) {
        j.begin('{');
        j.array("potential", c.potential);
        j.array("current", c.current);
        j.end('}');
    }
    j.end(']');
    j.array("commentLines", r.commentLines);
    j.key("curveCount"), j.value(std::int64_t(r.curveCount));
    j.array("resultSymbols", r.resultSymbols);
    j.array("concByHeight", r.concByHeight);
    j.array("concByArea", r.concByArea);
    j.array("addedConcentration", r.addedConcentration);
    j.array("netSignal", r.netSignal);
    j.array("errorByHeight", r.errorByHeight);
    j.array("errorByArea", r.errorByArea);
    j.array("peakHeights", r.peakHeights);
    j.array("peakAreas", r.peakAreas);
    j.array("windowFirst", r.windowFirst);
    j.array("windowLast", r.windowLast);
    j.array("windowCount", r.windowCount);
    j.key("auxByte"), j.value(std::int64_t(r.auxByte));
    j.key("currentElement"), j.value(std::int64_t(r.currentElement));
    j.key("processingMode"), j.value(std::int64_t(r.processingMode));
    j.array("auxLongs", r.auxLongs);
    j.array("deltaConcentrations", r.deltaConcentrations);
    j.array("fittedSignal", r.fittedSignal);
    j.array("tail", r.tail);
    j.end('}');
    out << '\n';
}

// ---- Summary ----

std::string elementSlotName(int e) {
    return e == 1 ? common::trText("CmdShow", "Оэ")
                  : importer::fillArgs(common::trText("CmdShow", "Сэ%1"), {std::to_string(e - 1)});
}

// Removes every space, not only the ends: "Cd " becomes "Cd" and "a b" becomes "ab".
std::string trimmed(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

void printSummary(const ProtocolRecord& r, std::ostream& out) {
    // Whether the sample is dry chooses the parameter names and units printed below.
    const bool dry = protocol::isDrySample(r);
    out << "Protocol " << r.filePath.utf8() << "\n";
    out << "  method " << r.methodNumber.utf8() << ", status " << int(r.status) << ", curveCount "
        << int(r.curveCount) << ", processingMode " << r.effectiveProcessingMode() << ", currentElement "
        << int(r.currentElement) << "\n";
    out << "Parameters\n";
    for (int n = 1; n <= 15; ++n) {
        out << "  " << n << ". " << protocol::parameterName(n, dry) << " = "
            << protocol::parameterValueText(r, n) << " "
            << trimmed(std::string(protocol::parameterUnit(n, dry))) << "\n";
    }
    out << "Elements\n";
    for (int e = 1; e <= protocol::kElements; ++e) {
        const std::string symbol = trimmed(r.elementSymbol(e).utf8());
        // A slot with no symbol and both range ends at zero counts as unused and is skipped.
        if (symbol.empty() && r.rangeMin(e) == 0 && r.rangeMax(e) == 0) continue;
        out << "  " << e << " " << elementSlotName(e) << " " << symbol;
        const std::string label = trimmed(r.elementLabel(e).utf8());
        if (!label.empty()) out << "-" << label;
        // Parameter numbers step by 3 per slot: range 46 and 47 and potential 48 for slot 1, and
        // 49, 50 and 51 for slot 2. Additions step by 5: concentration 21 and volumes 22..25 for
        // slot 1, and 26 and 27..30 for slot 2.
        out << ": range " << num(r.rangeMin(e)) << " .. " << num(r.rangeMax(e)) << " V (parameters "
            << 46 + 3 * (e - 1) << ", " << 47 + 3 * (e - 1) << "), reduction potential "
            << num(r.reductionPotential(e)) << " V (" << 48 + 3 * (e - 1) << ")\n";
        out << "     additions: concentration " << num(r.additionConcentration(e)) << " mg/dm3 ("
            << 21 + 5 * (e - 1) << "), volumes";
        for (int j = 1; j <= 4; ++j)
            out << " " << num(r.additionVolume(e, j));
        out << " cm3 (" << 22 + 5 * (e - 1) << ".." << 25 + 5 * (e - 1) << ")\n";
    }
    out << "Curves\n";
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        int points = 0;
        double lo = 0, hi = 0;
        // Points with zero current count as absent. lo and hi start from the first non-zero
        // current, and with none they stay 0 and are not printed.
        for (int i = 1; i <= protocol::kPoints; ++i) {
            const double c = r.current(k, i);
            if (c == 0.0) continue;
            lo = points == 0 ? c : std::min(lo, c);
            hi = points == 0 ? c : std::max(hi, c);
            ++points;
        }
        out << "  " << k << " " << shownKind(k) << ": " << points << " points";
        if (points > 0) {
            // The potential span uses the first and last point whatever the count, scaled by 1000
            // to mV.
            out << ", current " << num(lo) << " .. " << num(hi) << ", potential "
                << num(r.potential(k, 1) * 1000) << " .. " << num(r.potential(k, protocol::kPoints) * 1000)
                << " mV";
        }
        out << "\n";
    }
    out << "Results\n";
    bool anyResult = false;
    for (int e = 1; e <= protocol::kElements; ++e) {
        const int i = e - 1;
        // A slot is shown if it has a result symbol, a non-zero concentration, or any non-zero
        // peak height or area on any curve kind.
        bool stored = !r.resultSymbols[std::size_t(i)].empty() || r.concByHeight[std::size_t(i)] != 0 ||
                      r.concByArea[std::size_t(i)] != 0;
        for (int k = 1; k <= protocol::kCurveKinds; ++k)
            stored |= r.peakHeight(e, k) != 0 || r.peakArea(e, k) != 0;
        if (!stored) continue;
        anyResult = true;
        out << "  " << e << " " << trimmed(r.resultSymbols[std::size_t(i)].utf8()) << ": concByHeight "
            << num(r.concByHeight[std::size_t(i)]) << ", concByArea " << num(r.concByArea[std::size_t(i)])
            << ", addedConcentration " << num(r.addedConcentration[std::size_t(i)]) << ", netSignal "
            << num(r.netSignal[std::size_t(i)]) << ", errorByHeight " << num(r.errorByHeight[std::size_t(i)])
            << "%, errorByArea " << num(r.errorByArea[std::size_t(i)]) << "%\n     peakHeights";
        for (int k = 1; k <= protocol::kCurveKinds; ++k)
            out << " " << num(r.peakHeight(e, k));
        out << "\n     peakAreas";
        for (int k = 1; k <= protocol::kCurveKinds; ++k)
            out << " " << num(r.peakArea(e, k));
        out << "\n     window " << r.windowFirst[std::size_t(i)] << ".." << r.windowLast[std::size_t(i)]
            << " (" << r.windowCount[std::size_t(i)] << " points)\n";
    }
    if (!anyResult) out << "  none\n";
    bool comment = false;
    // Empty comment lines are skipped, and the heading is printed once, before the first non-empty
    // line.
    for (const auto& line : r.commentLines) {
        if (line.empty()) continue;
        if (!comment) out << "Comment\n";
        comment = true;
        out << "  " << line.utf8() << "\n";
    }
}

int runShow(const Args& input) {
    Args args = input;
    const bool json = takeFlag(args, "--json");
    if (args.size() != 1) return fail("usage: ketra-cli show FILE [--json]", 2);
    const std::filesystem::path path = args[0];
    auto file = protocol::readProtocolBytes(path);
    if (!file) return fail("cannot open: " + file.reason);
    CollectingSink sink;
    ProtocolRecord record;
    // The bytes are moved into the parser together with the file name and the full path. Parse
    // problems arrive only as sink messages.
    protocol::readProtocolText(std::move(*file.bytes), path.filename().string(), path.string(), record, sink);
    // The first message, put on one line, becomes the failure, and nothing is printed.
    if (!sink.messages.empty()) return fail(oneLine(sink.messages.front()));
    if (json)
        printJson(record, std::cout);
    else
        printSummary(record, std::cout);
    // Exit status 1 if writing to standard output failed.
    return std::cout.good() ? 0 : 1;
}

CommandRegistrar
    reg("show", "show FILE [--json]      summary of a protocol file (or the whole record as JSON)", &runShow);

} // namespace
} // namespace ketra::cli
