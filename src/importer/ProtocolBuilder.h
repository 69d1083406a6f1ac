#pragma once
// Curves of other instruments into an ordinary protocol: the user says which curves are the
// background, the sample and additions 1-4 (several curves of one kind are replicates and are
// averaged point by point), which elements are sought (a method of the library, or symbols with
// their ranges) and the additions data; the result goes through processing, reports and the archive
// like a measured protocol.
#include "importer/CurveData.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ketra::importer {

// Curves of each kind, numbered from 1 over all files in the order they hold them; index 0 is the
// background, 1 the sample, 2..5 additions 1..4.
using KindCurves = std::array<std::vector<int>, protocol::kCurveKinds>;

// "background=1,sample=2+3+4,add1=5,add2=6": no value (and `error`) when the text is not that.
std::optional<KindCurves> parseKinds(std::string_view text, std::string* error);

struct NamedElement {
    std::string symbol; // "Cd"
    double rangeMin = 0; // volts
    double rangeMax = 0;
};
// "Cd:-0.8:-0.5" (numbers with a point or a comma): no value when the text is not that.
std::optional<NamedElement> parseNamedElement(std::string_view text, std::string* error);

struct StandardConcentration {
    std::string symbol;        // empty: every element
    double concentration = 0;  // mg/dm³
};
// "0.5" or "Cd=0.5".
std::optional<StandardConcentration> parseStandard(std::string_view text, std::string* error);

struct ImportRequest {
    KindCurves kinds;
    // Elements: a method of the library (number, and the folder that holds Base_Pr) ...
    std::string methodNumber;
    std::filesystem::path programDir;
    // ... or named with their ranges.
    std::vector<NamedElement> elements;
    std::vector<StandardConcentration> standards;
    // The volume of each addition, cm³ (the additions table's four volumes), for every element.
    std::optional<std::array<double, 4>> volumes;
    // The additions table as the user filled it, element by element (over the two above).
    std::optional<std::array<protocol::ElementAdditions, protocol::kElements>> additionsTable;
    std::optional<double> cellVolume;   // sample in the cell, cm³
    std::optional<double> totalVolume;  // mineralised sample with the background electrolyte, cm³
    std::optional<double> sampleAmount; // initial volume (liquid) or mass (dry)
    std::string sampleKind = "Жидкая";
    // Currents times -1 (cathodic curves, or files saved with the other sign), said in the comment.
    bool invertCurrent = false;
    // Curves of different kinds on different potential grids are resampled onto their common
    // range, instead of being refused.
    bool commonGrid = false;
};

// Readings the instrument flagged as overloaded are written at the top of the analyser's scale, as
// the analyser's own cut curves are: processing then flags a peak whose window holds one "clipped"
// and its result not valid. Kinds must share one potential grid (or be resampled onto a common one
// when asked); a resampling grid lies on whole millivolts, the protocol's resolution.
//
// The currents of a protocol are the analyser's relative units: the highest imported current is
// brought by a power of ten between these bounds, well below the top of the scale (2048).
inline constexpr double kLowestTop = 100;
inline constexpr double kHighestTop = 1000;

struct BuildResult {
    std::unique_ptr<protocol::ProtocolRecord> record; // none on failure
    std::string error;                                // in the interface's language
    int currentExponent = 0;                          // stored current = current in A × 10^this
    // What the user must see before trusting it, in the interface's language (the protocol's comment
    // holds them in Russian).
    std::vector<std::string> warnings;
};

// Every curve of the files in their order (numbered from 1).
std::vector<const Curve*> numberedCurves(const std::vector<CurveFile>& files);

// The elements and the additions data alone (no curves, nothing checked about the additions): the
// record the additions table edits. No value, and `error`, when the elements cannot be had.
std::optional<protocol::ProtocolRecord> elementsRecord(const ImportRequest& request, std::string* error);

BuildResult buildProtocol(const std::vector<CurveFile>& files, const ImportRequest& request);

} // namespace ketra::importer
