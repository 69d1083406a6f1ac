/*
 * Converts a ProtocolRecord to and from its 55,176-byte image through one function, layout, which
 * visits every field in image order. It runs either with a Writer, which copies fields into a
 * zeroed buffer, or with a Reader, which copies them out. Before each group, Cursor::at moves to
 * that group's fixed offset, so padding and skipped fields are never touched. The curve kind name
 * tables and the empty-curve test sit alongside.
 */
#include "protocol/ProtocolRecord.h"

#include "common/Translate.h"

#include <cassert>
#include <cstring>

namespace ketra::protocol {
namespace {

// Walks the image in field order; `at` checks that each field starts at its fixed offset.
template <typename Byte>
struct Cursor {
    Byte* base;
    std::size_t pos = 0;
    // The assertion, active in debug builds only, catches a field that ran past the next offset.
    // Moving forward skips padding, which toImage leaves as 0.
    void at(std::size_t offset) {
        assert(pos <= offset);
        pos = offset;
    }
};

struct Writer : Cursor<std::uint8_t> {
    void byte(std::uint8_t v) { base[pos++] = v; }
    void i32(std::int32_t v) {
        std::memcpy(base + pos, &v, 4);
        pos += 4;
    }
    void real(double v) {
        std::memcpy(base + pos, &v, 8);
        pos += 8;
    }
    // A ShortString<N> takes N + 1 bytes in the image, e.g. 4 for methodNumber (bytes 5..8).
    template <std::size_t N>
    void str(const ShortString<N>& s) {
        s.toBytes(base + pos);
        pos += N + 1;
    }
};

struct Reader : Cursor<const std::uint8_t> {
    void byte(std::uint8_t& v) { v = base[pos++]; }
    void i32(std::int32_t& v) {
        std::memcpy(&v, base + pos, 4);
        pos += 4;
    }
    void real(double& v) {
        std::memcpy(&v, base + pos, 8);
        pos += 8;
    }
    template <std::size_t N>
    void str(ShortString<N>& s) {
        s.fromBytes(base + pos);
        pos += N + 1;
    }
};

// One description of the layout serves both directions.
template <typename IO, typename Rec>
void layout(IO& io, Rec& r) {
    io.at(0);
    io.byte(r.status);
    for (auto& b : r.headerBytes) io.byte(b);
    io.at(5);
    io.str(r.methodNumber);
    io.at(9);
    io.str(r.auxText7);
    io.at(17);
    io.str(r.auxText3);
    io.at(21);
    // 21 + 256 = 277: filePath is skipped, so the writer leaves 0s there and the reader keeps
    // whatever fromImage put into the record.
    io.pos += 256; // filePath: not part of the image's meaning
    io.at(277);
    io.str(r.measurementDate);
    io.str(r.measurementTime);
    io.str(r.sampleKind);
    // Three 16-byte strings starting at 277 end at 325, so at(328) skips three bytes.
    io.at(328);
    io.real(r.accumulationPotential);
    io.real(r.accumulationTime);
    io.real(r.acAmplitude);
    io.real(r.sweepRate);
    io.real(r.sweepAmplitude);
    io.real(r.currentRange);
    io.real(r.cleaningPotential);
    io.real(r.cellSampleVolume);
    io.at(392);
    io.str(r.sweepDirection);
    io.at(400);
    io.real(r.totalSampleVolume);
    io.real(r.initialAmount);
    io.at(416);
    for (auto& s : r.elementSymbols) io.str(s);
    io.at(431);
    for (auto& s : r.elementLabels) io.str(s);
    io.at(511);
    for (auto& s : r.extraSymbols) io.str(s);
    io.at(528);
    // The offsets add up as 528 + 5 × 24 = 648, then 5 × 40 bytes of additions to 848 and one
    // double of gain to 856.
    for (auto& e : r.elementRanges) {
        io.real(e.rangeMin);
        io.real(e.rangeMax);
        io.real(e.reductionPotential);
    }
    io.at(648);
    for (auto& a : r.additions) {
        io.real(a.additionConcentration);
        for (auto& v : a.additionVolume) io.real(v);
    }
    io.at(848);
    io.real(r.gain);
    io.at(856);
    // Six kinds × two arrays × 501 points × 8 bytes = 48,096, so the curves end at 856 + 48,096 =
    // 48,952.
    for (auto& c : r.curves) {
        for (auto& v : c.potential) io.real(v);
        for (auto& v : c.current) io.real(v);
    }
    io.at(48952);
    for (auto& s : r.commentLines) io.str(s);
    io.at(54072);
    io.byte(r.curveCount);
    io.at(54073);
    for (auto& s : r.resultSymbols) io.str(s);
    io.at(54088);
    // The pointer list fixes the order of the six result arrays in the image, and reordering it
    // changes the file format. They take 6 × 5 × 8 = 240 bytes and end at 54,328.
    for (auto* arr : {&r.concByHeight, &r.concByArea, &r.addedConcentration, &r.netSignal, &r.errorByHeight,
                      &r.errorByArea})
        for (auto& v : *arr) io.real(v);
    io.at(54328);
    for (auto& e : r.peakHeights)
        for (auto& v : e) io.real(v);
    io.at(54568);
    for (auto& e : r.peakAreas)
        for (auto& v : e) io.real(v);
    io.at(54808);
    for (auto& v : r.windowFirst) io.i32(v);
    for (auto& v : r.windowLast) io.i32(v);
    for (auto& v : r.windowCount) io.i32(v);
    io.at(54868);
    io.byte(r.auxByte);
    io.byte(r.currentElement);
    io.byte(r.processingMode);
    io.at(54872);
    for (auto& v : r.auxLongs) io.i32(v);
    io.at(54896);
    for (auto& e : r.deltaConcentrations)
        for (auto& v : e) io.real(v);
    io.at(55096);
    for (auto& v : r.fittedSignal) io.real(v);
    io.at(55136);
    // tail is skipped like filePath; 55,136 + 40 must equal kImageSize.
    io.pos += 40; // tail: carried in memory only
    assert(io.pos == kImageSize);
}

} // namespace

std::string_view curveKindName(int kind) {
    static constexpr std::string_view kNames[] = {KETRA_TRANSLATE_NOOP("ProtocolRecord", "Фон"),
                                                  KETRA_TRANSLATE_NOOP("ProtocolRecord", "Проба"),
                                                  KETRA_TRANSLATE_NOOP("ProtocolRecord", "Добавка №1"),
                                                  KETRA_TRANSLATE_NOOP("ProtocolRecord", "Добавка №2"),
                                                  KETRA_TRANSLATE_NOOP("ProtocolRecord", "Добавка №3"),
                                                  KETRA_TRANSLATE_NOOP("ProtocolRecord", "Добавка №4")};
    // Returns the untranslated source text. Kinds outside 1..6 give an empty view.
    return kind >= 1 && kind <= 6 ? kNames[kind - 1] : std::string_view{};
}

std::string shownCurveKindName(int kind) {
    const std::string_view name = curveKindName(kind);
    // An empty name stays empty instead of being looked up. data() serves as a C string because
    // each table entry views a whole literal.
    return name.empty() ? std::string() : common::trText("ProtocolRecord", name.data());
}

std::string_view curveKindSeriesTitle(int kind) {
    static constexpr std::string_view kTitles[] = {
        KETRA_TRANSLATE_NOOP("ProtocolRecord", "Фон "),   KETRA_TRANSLATE_NOOP("ProtocolRecord", "Проба"),
        KETRA_TRANSLATE_NOOP("ProtocolRecord", "Доб №1"), KETRA_TRANSLATE_NOOP("ProtocolRecord", "Доб №2"),
        KETRA_TRANSLATE_NOOP("ProtocolRecord", "Доб №3"), KETRA_TRANSLATE_NOOP("ProtocolRecord", "Доб №4")};
    return kind >= 1 && kind <= 6 ? kTitles[kind - 1] : std::string_view{};
}

std::vector<std::uint8_t> ProtocolRecord::toImage() const {
    // The buffer starts zeroed, so every byte that layout skips stays 0.
    std::vector<std::uint8_t> image(kImageSize, 0);
    Writer w;
    w.base = image.data();
    // The const_cast exists only because layout takes one non-const record type for both
    // directions; the Writer only reads the fields.
    layout(w, const_cast<ProtocolRecord&>(*this));
    return image;
}

bool ProtocolRecord::fromImage(std::span<const std::uint8_t> image) {
    // A wrong size returns false before *this is touched.
    if (image.size() != kImageSize) return false;
    ProtocolRecord r;
    // The record is read into a fresh copy that then replaces *this whole. filePath and tail are
    // carried over first because the image holds neither.
    r.filePath = filePath;
    r.tail = tail;
    Reader rd;
    rd.base = image.data();
    layout(rd, r);
    *this = r;
    return true;
}

bool ProtocolRecord::curveIsEmpty(int kind) const {
    // Only the currents are tested, so potentials may be nonzero in an empty slot; kind must be
    // 1..6.
    for (double c : curves[kind - 1].current)
        if (c != 0.0) return false;
    return true;
}

} // namespace ketra::protocol
