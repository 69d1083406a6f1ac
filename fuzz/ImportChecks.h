#pragma once
// What the curve readers promise, checked on every input of their fuzz targets: the first byte picks
// the options (bit 0: units given by the user, bits 1-2: the table's layout, bit 3: the potential
// and current columns chosen as 2 and 3, bits 4-5: the pulse table's current, bit 6: the current's
// sign turned and a common grid), the rest is the file. A file read gives curves of at least three
// points, a potential for every current, a flag for every reading or none, and finite values; a
// refused file says why and where, inside the text. A file read also goes through the protocol
// builder, whose curves then hold at most 501 points below the top of the scale, or exactly at it
// for a reading the instrument flagged as overloaded.
#include "FuzzSupport.h"

#include "importer/ProtocolBuilder.h"
#include "importer/Readers.h"

#include <algorithm>
#include <cmath>

namespace ketra::fuzz {

inline importer::ReadOptions importOptions(std::uint8_t selector) {
    importer::ReadOptions o;
    if (selector & 1) {
        o.potentialUnit = importer::potentialUnit("mV");
        o.currentUnit = importer::currentUnit("uA");
    }
    const int layout = (selector >> 1) & 3;
    o.layout = layout == 1 ? importer::ReadOptions::Layout::Columns
             : layout == 2 ? importer::ReadOptions::Layout::Rows
                           : importer::ReadOptions::Layout::Auto;
    if (selector & 8) {
        o.potentialColumn = "2";
        o.currentColumn = "3";
    }
    const int pulse = (selector >> 4) & 3;
    o.pulseCurrent = pulse == 1 ? importer::ReadOptions::PulseCurrent::Forward
                   : pulse == 2 ? importer::ReadOptions::PulseCurrent::Reverse
                                : importer::ReadOptions::PulseCurrent::Difference;
    return o;
}

inline void checkImport(std::string_view text, const importer::ReadResult& r, std::uint8_t selector = 0) {
    if (!r) {
        check(!r.error.message.empty(), "a refused file says why");
        const auto lines = std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r') + 1;
        check(r.error.line >= 0 && r.error.line <= lines + 1, "a refused file names a line of it");
        check(r.error.column >= 0, "a refused file names a column of it");
        return;
    }
    check(!r.file->curves.empty(), "a file read has curves");
    for (const auto& c : r.file->curves) {
        check(c.potential.size() == c.current.size(), "a potential for every current");
        check(c.potential.size() >= 3, "a curve has at least three points");
        check(c.flags.empty() || c.flags.size() == c.potential.size(), "a flag for every reading or none");
        for (std::size_t i = 0; i < c.potential.size(); ++i)
            check(std::isfinite(c.potential[i].scaled(0)) && std::isfinite(c.current[i].scaled(0)),
                  "values are finite");
    }
    importer::ImportRequest req;
    req.kinds[1] = {1};
    // The element's range inside the first curve's sweep, so that the build goes as far as it can.
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < r.file->curves[0].potential.size(); ++i) {
        const double p = r.file->curves[0].potential[i].scaled(0);
        lo = i == 0 ? p : std::min(lo, p);
        hi = i == 0 ? p : std::max(hi, p);
    }
    req.elements = {{"Cd", lo + (hi - lo) / 4, hi - (hi - lo) / 4}};
    if (!(hi - lo > 0) || !std::isfinite(hi - lo)) req.elements = {{"Cd", -1, 0}};
    req.invertCurrent = req.commonGrid = (selector & 64) != 0;
    const auto built = importer::buildProtocol({*r.file}, req);
    if (!built.record) {
        check(!built.error.empty(), "a refused build says why");
        return;
    }
    const auto& rec = *built.record;
    check(rec.curveCount == 2, "a sample alone fills the background and the sample");
    for (int k = 1; k <= 2; ++k)
        for (int i = 1; i <= protocol::kPoints; ++i)
            check(std::fabs(rec.current(k, i)) < importer::kHighestTop || rec.current(k, i) == 2048,
                  "currents below the top of the scale, or at it for an overloaded reading");
    check(rec.sweepDirection.view() == "[+]" || rec.sweepDirection.view() == "[-]", "a sweep direction");
}

} // namespace ketra::fuzz
