/*
 * Writes and reads the protocol text file and several working files straight against a flat byte
 * image of the record, finding each field by a fixed offset. Reals take 8 bytes and integers 4,
 * copied with memcpy in host byte order. A text field is a length byte followed by cap bytes.
 * protocolText and readProtocol walk the same sequence of lines in the same order, so a line added
 * to one needs its counterpart in the other for a round trip to hold. readProtocol reports trouble
 * by appending messages and setting byte 0 to 13. The curve, clipboard and run functions handle
 * smaller files with their own layouts, using the same Reader and number formatting.
 */
#include "OracleFiles.h"

#include "OracleText.h"

#include <algorithm>
#include <cstring>

namespace oracle {

// Precondition: off + 8 must lie within the image; the same holds for 4 bytes in intAt and setInt.
double realAt(const Image& im, std::size_t off) {
    double v;
    std::memcpy(&v, im.data() + off, 8);
    return v;
}
void setReal(Image& im, std::size_t off, double v) {
    std::memcpy(im.data() + off, &v, 8);
}
std::int32_t intAt(const Image& im, std::size_t off) {
    std::int32_t v;
    std::memcpy(&v, im.data() + off, 4);
    return v;
}
void setInt(Image& im, std::size_t off, std::int32_t v) {
    std::memcpy(im.data() + off, &v, 4);
}
// The stored length is capped, so a length byte of 200 in a field with cap 15 reads 15 bytes.
std::string strAt(const Image& im, std::size_t off, std::size_t cap) {
    const std::size_t len = std::min<std::size_t>(im[off], cap);
    return std::string(reinterpret_cast<const char*>(im.data() + off + 1), len);
}
// The field spans cap + 1 bytes; bytes past the text are zeroed. Example: "abcd" with cap 3 stores
// 3 followed by "abc".
void setStr(Image& im, std::size_t off, std::size_t cap, std::string_view s) {
    const std::size_t len = std::min(s.size(), cap);
    im[off] = static_cast<std::uint8_t>(len);
    for (std::size_t i = 0; i < cap; ++i)
        im[off + 1 + i] = i < len ? static_cast<std::uint8_t>(s[i]) : 0;
}

namespace {

// Field offsets of the record image.
constexpr std::size_t kMethodNumber = 5, kAuxText7 = 9, kAuxText3 = 17, kDate = 277, kTime = 293,
                      kSampleKind = 309, kFirstParam = 328, kDirection = 392, kTotalVolume = 400,
                      kInitialAmount = 408, kSymbols = 416, kLabels = 431, kExtra = 511, kRanges = 528,
                      kAdditions = 648, kGain = 848, kComments = 48952, kResultSymbols = 54073,
                      kConcByHeight = 54088, kConcByArea = 54128, kAdded = 54168, kNet = 54208, kErrH = 54248,
                      kErrA = 54288, kHeights = 54328, kAreas = 54568, kWinFirst = 54808, kWinLast = 54828,
                      kWinCount = 54848, kAuxByte = 54869 - 1, kCurrentElement = 54869, kMode = 54870,
                      kAuxLongs = 54872, kDelta = 54896, kFitted = 55096;

// Collects output lines, each ending in CR LF.
struct Out {
    std::string s;
    void line(std::string_view t) {
        s += t;
        s += "\r\n";
    }
};

// A text value stays on its line: CR and LF inside it are written as blanks.
std::string flat(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// Every stored mode other than 2 is written as 1. This matches readProtocol, which maps values
// other than 1 and 2 to 1.
int normalisedMode(const Image& im) {
    return im[kMode] == 2 ? 2 : 1;
}

} // namespace

std::string protocolText(const Image& im) {
    Out o;
    o.line("DOCPL2");
    o.line(flat(strAt(im, kMethodNumber, 3)));
    o.line(std::to_string(im[kCurveCount]));
    o.line(std::to_string(im[kAuxByte]));
    const int ce = im[kCurrentElement];
    o.line(ce >= 1 && ce <= 5 ? flat(strAt(im, kResultSymbols + 3 * (ce - 1), 2)) : "");
    o.line("");
    // Byte 0 is the status, and bytes 1..4 follow it one per line.
    o.line(std::to_string(im[0]));
    for (int i = 1; i <= 4; ++i)
        o.line(std::to_string(im[i]));
    o.line(flat(strAt(im, kAuxText7, 7)));
    o.line(flat(strAt(im, kAuxText3, 3)));
    o.line("");
    o.line(flat(strAt(im, kDate, 15)));
    o.line(flat(strAt(im, kTime, 15)));
    o.line(flat(strAt(im, kSampleKind, 15)));
    // Eight reals spaced 8 bytes apart from kFirstParam, each written with width 6 and three
    // decimals.
    for (int i = 0; i < 8; ++i)
        o.line(fixed(realAt(im, kFirstParam + 8 * i), 6, 3));
    o.line(textWidth(flat(strAt(im, kDirection, 3)), 3));
    o.line(fixed(realAt(im, kTotalVolume), 6, 3));
    o.line(fixed(realAt(im, kInitialAmount), 6, 3));
    o.line("");
    for (int e = 0; e < 5; ++e)
        o.line(textWidth(flat(strAt(im, kSymbols + 3 * e, 2)), 2));
    for (int e = 0; e < 5; ++e)
        o.line(textWidth(flat(strAt(im, kLabels + 16 * e, 15)), 12));
    for (int j = 0; j < 4; ++j)
        o.line(textWidth(flat(strAt(im, kExtra + 3 * j, 2)), 2));
    o.line("");
    for (int i = 0; i < 15; ++i)
        o.line(scientific(realAt(im, kRanges + 8 * i)));
    o.line("");
    for (int i = 0; i < 25; ++i)
        o.line(scientific(realAt(im, kAdditions + 8 * i)));
    o.line("");
    o.line(scientific(realAt(im, kGain)));
    o.line("");
    // Each curve takes 501 current lines, a blank, 501 potential lines and a blank: 1004 lines,
    // the figure missingText relies on.
    for (int k = 1; k <= 6; ++k) {
        for (int i = 1; i <= 501; ++i)
            o.line(fixed(realAt(im, currentOff(k, i)), 6, 3));
        o.line("");
        for (int i = 1; i <= 501; ++i)
            o.line(fixed(realAt(im, potentialOff(k, i)), 6, 3));
        o.line("");
    }
    for (int j = 0; j < 20; ++j)
        o.line(flat(strAt(im, kComments + 256 * j, 255)));
    o.line("");
    for (int e = 0; e < 5; ++e)
        o.line(flat(strAt(im, kResultSymbols + 3 * e, 2)));
    o.line("");
    // The first three groups print with width 10 and six decimals; the last three with width 6 and
    // three decimals.
    const std::pair<std::size_t, int> groups[] = {{kConcByHeight, 10}, {kConcByArea, 10}, {kAdded, 10},
                                                  {kNet, 6},           {kErrH, 6},        {kErrA, 6}};
    for (std::size_t g = 0; g < 6; ++g) {
        for (int e = 0; e < 5; ++e)
            o.line(
                fixed(realAt(im, groups[g].first + 8 * e), groups[g].second, groups[g].second == 10 ? 6 : 3));
        // The first five groups end with a blank line; the sixth ends with the mode instead.
        o.line(g < 5 ? std::string() : std::to_string(normalisedMode(im)));
    }
    for (std::size_t base : {kHeights, kAreas})
        for (int e = 0; e < 5; ++e) {
            for (int k = 0; k < 6; ++k)
                o.line(fixed(realAt(im, base + 8 * (6 * e + k)), 6, 3));
            o.line("");
        }
    // First and last window indices use width 3, counts width 1; pad only widens, so larger
    // numbers keep all their digits.
    for (auto [base, width] : {std::pair{kWinFirst, 3}, std::pair{kWinLast, 3}, std::pair{kWinCount, 1}}) {
        for (int e = 0; e < 5; ++e)
            o.line(intWidth(intAt(im, base + 4 * e), width));
        o.line("");
    }
    o.line(intWidth(im[kCurrentElement], 1));
    o.line(std::to_string(normalisedMode(im)));
    for (int i = 0; i < 6; ++i)
        o.line(std::to_string(intAt(im, kAuxLongs + 4 * i)));
    o.line("");
    for (int e = 0; e < 5; ++e) {
        for (int j = 0; j < 5; ++j)
            o.line(fixed(realAt(im, kDelta + 8 * (5 * e + j)), 8, 4));
        o.line("");
    }
    for (int e = 0; e < 5; ++e)
        o.line(fixed(realAt(im, kFitted + 8 * e), 8, 4));
    o.line("");
    return o.s;
}

// From the line table: 88 lines of header, six curves of 1004 lines from line 89, twenty comment
// lines from 6113, the results from 6134 to 6308.
static std::string missingText(int n) {
    // Maps the first missing line n to the parts of the file it leaves out, using the layout
    // protocolText writes.
    static const char* const kKinds[] = {"Фон", "Проба", "Добавка №1", "Добавка №2", "Добавка №3", "Добавка №4"};
    const auto curves = [](int first) {
        // A single curve is named when only curve 6 is left; otherwise it names the range from the
        // first missing curve to 6.
        return first == 6 ? std::string("кривой 6 (Добавка №4)") : "кривых " + std::to_string(first) + "–6";
    };
    std::string parts;
    const auto add = [&parts](const std::string& p) { parts += (parts.empty() ? "" : ", ") + p; };
    if (n <= 88) {
        add("части параметров, элементов и добавок");
        add("кривых 1–6");
    } else if (n <= 6112) {
        // Example: n = 1093 gives (1093 - 89) / 1004 = 1, so kind 2 with remainder 0, and curves
        // 2–6 are wholly missing. n = 1100 gives remainder 7, so part of curve 2 plus curves 3–6.
        const int kind = (n - 89) / 1004 + 1;
        if ((n - 89) % 1004 == 0) {
            add(curves(kind));
        } else {
            add("части кривой " + std::to_string(kind) + " (" + kKinds[kind - 1] + ")");
            if (kind < 6) add(curves(kind + 1));
        }
    }
    if (n <= 6133) add("комментариев");
    add("результатов обработки");
    return "обрывается на строке " + std::to_string(n) + " из 6308: нет " + parts;
}

// Fills the image field by field in file order and stops at the first value the Reader flags as
// failed; fields already stored stay in the image.
void readProtocol(std::string_view text, Image& im, const ReadOptions& opt,
                  std::vector<std::string>& messages) {
    Reader r(text);
    // The first line must equal the tag exactly; reading it with a 1 MiB cap means a longer line
    // compares unequal rather than being cut down to match.
    if (r.text(1u << 20) != "DOCPL2") {
        messages.push_back("Файл: " + (opt.currentDoc ? std::string("current.doc") : opt.displayName) +
                           "\rимеет неправильный формат!!!");
        // The current.doc reader leaves the status byte untouched on a wrong format.
        if (!opt.currentDoc) im[0] = 13;
        return;
    }
    // Every value goes through here so that the first failure stops the reading.
    bool stopped = false;
    // Returns true from the first failure on. Only that first failure adds a message and sets byte
    // 0 to 13, so later calls add nothing.
    auto fail = [&] {
        if (stopped || !r.failed()) return stopped;
        messages.push_back("Попытка чтения файла \"" +
                           (opt.currentDoc ? std::string("current.doc") : opt.fullPath) + "\" не удалась!");
        im[0] = 13;
        stopped = true;
        return true;
    };
    auto byteField = [&](std::size_t off) {
        const std::int32_t v = r.integer();
        // Only the low byte is kept, e.g. 300 is stored as 44.
        if (!fail()) im[off] = static_cast<std::uint8_t>(v & 0xFF);
        return !stopped;
    };
    auto intField = [&](std::size_t off) {
        const std::int32_t v = r.integer();
        if (!fail()) setInt(im, off, v);
        return !stopped;
    };
    auto realField = [&](std::size_t off) {
        const double v = r.real();
        if (!fail()) setReal(im, off, v);
        return !stopped;
    };
    // Text fields cannot fail: the first cap characters of the line are kept and the rest of the
    // line is dropped.
    auto textField = [&](std::size_t off, std::size_t cap) { setStr(im, off, cap, r.text(cap)); };

    textField(kMethodNumber, 3);
    if (!byteField(kCurveCount) || !byteField(kAuxByte)) return;
    const std::string line5 = r.text(1u << 20);
    r.skipLine();
    // Bytes 0..4: the status byte and the four header bytes, matching the order of protocolText.
    for (std::size_t off = 0; off < 5; ++off)
        if (!byteField(off)) return;
    textField(kAuxText7, 7);
    textField(kAuxText3, 3);
    r.skipLine();
    textField(kDate, 15);
    textField(kTime, 15);
    textField(kSampleKind, 15);
    for (int i = 0; i < 8; ++i)
        if (!realField(kFirstParam + 8 * i)) return;
    textField(kDirection, 3);
    if (!realField(kTotalVolume) || !realField(kInitialAmount)) return;
    r.skipLine();
    for (int e = 0; e < 5; ++e)
        textField(kSymbols + 3 * e, 2);
    for (int e = 0; e < 5; ++e)
        textField(kLabels + 16 * e, 15);
    for (int j = 0; j < 4; ++j)
        textField(kExtra + 3 * j, 2);
    r.skipLine();
    for (int i = 0; i < 15; ++i)
        if (!realField(kRanges + 8 * i)) return;
    r.skipLine();
    for (int i = 0; i < 25; ++i)
        if (!realField(kAdditions + 8 * i)) return;
    r.skipLine();
    if (!realField(kGain)) return;
    r.skipLine();
    for (int k = 1; k <= 6; ++k) {
        for (int i = 1; i <= 501; ++i)
            if (!realField(currentOff(k, i))) return;
        r.skipLine();
        for (int i = 1; i <= 501; ++i)
            if (!realField(potentialOff(k, i))) return;
        r.skipLine();
    }
    for (int j = 0; j < 20; ++j)
        textField(kComments + 256 * j, 255);
    r.skipLine();
    for (int e = 0; e < 5; ++e)
        textField(kResultSymbols + 3 * e, 2);
    r.skipLine();
    for (std::size_t base : {kConcByHeight, kConcByArea, kAdded, kNet, kErrH, kErrA}) {
        for (int e = 0; e < 5; ++e)
            if (!realField(base + 8 * e)) return;
        r.skipLine();
    }
    for (std::size_t base : {kHeights, kAreas})
        for (int e = 0; e < 5; ++e) {
            for (int k = 0; k < 6; ++k)
                if (!realField(base + 8 * (6 * e + k))) return;
            r.skipLine();
        }
    for (std::size_t base : {kWinFirst, kWinLast, kWinCount}) {
        for (int e = 0; e < 5; ++e)
            if (!intField(base + 4 * e)) return;
        r.skipLine();
    }
    if (!byteField(kCurrentElement)) return;
    const int ce = im[kCurrentElement];
    if (ce >= 1 && ce <= 5) setStr(im, kResultSymbols + 3 * (ce - 1), 2, line5.substr(0, 2));
    if (!byteField(kMode)) return;
    // Mode values other than 1 and 2 are stored as 1, so a later protocolText writes the same
    // value.
    if (im[kMode] != 1 && im[kMode] != 2) im[kMode] = 1;
    for (int i = 0; i < 6; ++i)
        if (!intField(kAuxLongs + 4 * i)) return;
    r.skipLine();
    for (int e = 0; e < 5; ++e) {
        for (int j = 0; j < 5; ++j)
            if (!realField(kDelta + 8 * (5 * e + j))) return;
        r.skipLine();
    }
    for (int e = 0; e < 5; ++e)
        if (!realField(kFitted + 8 * e)) return;
    // A stored 13 would make every caller abandon a file that read well, with no message: it is
    // taken as 0 (nothing pending).
    if (im[0] == 13) im[0] = 0;
    // A file that ended before its last value is refused, saying from which line on what is missing.
    if (const int n = r.firstMissing()) {
        messages.push_back("Файл: " + (opt.currentDoc ? std::string("current.doc") : opt.displayName) + "\r" +
                           missingText(n));
        // Marks the file as refused, the same status a failed value sets.
        im[0] = 13;
    }
}

// For points 1..500 each current (two decimals) is followed by its potential (four decimals).
// Point 501 has only its current, and the curve count comes last.
std::string curvesText(const Image& im) {
    Out o;
    for (int k = 1; k <= 6; ++k) {
        for (int i = 1; i <= 500; ++i) {
            o.line(fixed(realAt(im, currentOff(k, i)), 6, 2));
            o.line(fixed(realAt(im, potentialOff(k, i)), 6, 4));
        }
        o.line(fixed(realAt(im, currentOff(k, 501)), 6, 2));
    }
    o.line(intWidth(im[kCurveCount], 1));
    return o.s;
}

// Absent text zeroes exactly the cells curvesText writes, leaving potential 501 untouched. It also
// sets the count to 0 and returns false.
bool readCurves(const std::optional<std::string>& text, Image& im) {
    if (!text) {
        for (int k = 1; k <= 6; ++k)
            for (int i = 1; i <= 501; ++i) {
                setReal(im, currentOff(k, i), 0);
                if (i < 501) setReal(im, potentialOff(k, i), 0);
            }
        im[kCurveCount] = 0;
        return false;
    }
    Reader r(*text);
    for (int k = 1; k <= 6; ++k)
        for (int i = 1; i <= 501; ++i) {
            double v = r.real();
            // A failed value stops the read at once; points read before it remain in the image.
            if (r.failed()) return false;
            setReal(im, currentOff(k, i), v);
            // The 501st point carries no potential in this file, so the loop ends before reading
            // one.
            if (i == 501) break;
            v = r.real();
            if (r.failed()) return false;
            setReal(im, potentialOff(k, i), v);
        }
    const std::int32_t n = r.integer();
    if (r.failed()) return false;
    // Only the low byte of the count is kept.
    im[kCurveCount] = static_cast<std::uint8_t>(n & 0xFF);
    return true;
}

// 501 currents and then 501 potentials of one kind, width 7 with three decimals, with no blank
// line between them.
std::string clipboardText(const Image& im, int kind) {
    Out o;
    for (int i = 1; i <= 501; ++i)
        o.line(fixed(realAt(im, currentOff(kind, i)), 7, 3));
    for (int i = 1; i <= 501; ++i)
        o.line(fixed(realAt(im, potentialOff(kind, i)), 7, 3));
    return o.s;
}

void readClipboard(const std::optional<std::string>& text, Image& im, int kind) {
    // The count is raised before the text is checked, so even a missing clipboard file raises it;
    // e.g. a count of 2 pasted into kind 4 becomes 4.
    if (im[kCurveCount] < kind) im[kCurveCount] = static_cast<std::uint8_t>(kind);
    if (!text) {
        for (int i = 1; i <= 501; ++i) {
            setReal(im, currentOff(kind, i), 0);
            setReal(im, potentialOff(kind, i), 0);
        }
        return;
    }
    Reader r(*text);
    for (int half = 0; half < 2; ++half)
        for (int i = 1; i <= 501; ++i) {
            const double v = r.real();
            // A failed value ends the paste; points already read keep their new values.
            if (r.failed()) return;
            setReal(im, half == 0 ? currentOff(kind, i) : potentialOff(kind, i), v);
        }
}

// The count is clamped to 0..20000 and rounded down to even, e.g. 7 gives 6, -3 gives 0 and 25001
// gives 20000; values must hold at least that many entries.
std::string rawRunText(const std::vector<double>& values, int count) {
    int v = std::min(count, 20000);
    v = std::max(v, 0);
    v -= v % 2;
    Out o;
    o.line(intWidth(v, 5));
    for (int i = 0; i < v; ++i)
        o.line(fixed(values[static_cast<std::size_t>(i)], 7, 3));
    return o.s;
}

// Writes the count with width 7, then n currents, a blank line and n potentials; both vectors must
// hold n values.
std::string runCurveText(const std::vector<double>& currents, const std::vector<double>& potentials, int n) {
    Out o;
    o.line(intWidth(n, 7));
    for (int i = 0; i < n; ++i)
        o.line(fixed(currents[static_cast<std::size_t>(i)], 7, 3));
    o.line("");
    for (int i = 0; i < n; ++i)
        o.line(fixed(potentials[static_cast<std::size_t>(i)], 7, 3));
    return o.s;
}

// Always exactly 501 points per half with no count line; both vectors must hold at least 501
// values.
std::string kindCurveText(const std::vector<double>& currents, const std::vector<double>& potentials) {
    Out o;
    for (int i = 0; i < 501; ++i)
        o.line(fixed(currents[static_cast<std::size_t>(i)], 7, 3));
    o.line("");
    for (int i = 0; i < 501; ++i)
        o.line(fixed(potentials[static_cast<std::size_t>(i)], 7, 3));
    return o.s;
}

// Mode 1 starts with a count line; any other mode reads 501 points. Points past the end of an
// array are read but not stored.
RunRead readRun(std::string_view text, int mode, std::vector<double> currents, std::vector<double> potentials,
                int count) {
    RunRead out;
    Reader r(text);
    // Every exit hands back both arrays and the count. A negative least becomes 0, e.g. values -3
    // and 5 give least 0 and greatest 5; with no values read, least and greatest keep their
    // starting ±1e6.
    auto finish = [&](bool ok) {
        out.ok = ok;
        if (out.least < 0) out.least = 0;
        out.currents = std::move(currents);
        out.potentials = std::move(potentials);
        out.count = count;
        return out;
    };
    if (mode == 1) {
        const std::int32_t n = r.integer();
        if (r.failed()) return finish(false);
        // Example: 25000 is clamped to 20000, and -5 to 0.
        count = std::clamp<std::int32_t>(n, 0, 20000);
    } else {
        count = 501;
    }
    for (int i = 0; i < count; ++i) {
        const double v = r.real();
        if (r.failed()) return finish(false);
        // Least and greatest track only the first half, the currents.
        out.least = std::min(out.least, v);
        out.greatest = std::max(out.greatest, v);
        if (static_cast<std::size_t>(i) < currents.size()) currents[static_cast<std::size_t>(i)] = v;
    }
    // The blank line between the halves is passed over as a line, whatever it holds.
    r.skipLine();
    for (int i = 0; i < count; ++i) {
        const double v = r.real();
        if (r.failed()) return finish(false);
        if (static_cast<std::size_t>(i) < potentials.size()) potentials[static_cast<std::size_t>(i)] = v;
    }
    return finish(true);
}

} // namespace oracle
