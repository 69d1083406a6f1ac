#pragma once
// The element result files "El1.dat" .. "El5.dat" under \Base_pr\Obr: what the processing window
// shows for an element it has worked on. A cleared file holds the single line "0".
#include "processing/PeakDetection.h"
#include "processing/StandardAdditions.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ketra::processing {

struct ElementFileData {
    double fittedSignal = 0;
    int signalMode = kSignalHeight;
    int kind = 0;
    double currentAdded = 0;
    double sampleFactor = 0;
    PeakMarks marks;           // all three marks of every kind, with MarkCount and MarkMode
    ProcessingResults results; // heights, areas, estimates, concentrations, errors, ΔC
    std::string elementName;   // Windows-1251
};

std::filesystem::path elementFilePath(const std::filesystem::path& programDir, int element);

// The file text (Windows-1251, CR LF).
std::string elementFileText(const ElementFileData& data);

bool writeElementFile(const std::filesystem::path& programDir, int element, const ElementFileData& data,
                      std::string* error = nullptr);

// Rewrites files 1..5 to "0". Returns false (with the first reason) when one could not be written.
bool ClearElementFiles(const std::filesystem::path& programDir, std::string* error = nullptr);

// No value when the file is missing, cleared or does not start with "1". `currentAdded`,
// `fittedSignal` and the kind are those of the stored computation; results fields not kept in the
// file read as 0.
std::optional<ElementFileData> ReadElementFile(const std::filesystem::path& programDir, int element);

// The result the protocol stores for `element` from an earlier processing, in the form of an element
// result file: the kind is the protocol's last curve, the signals are those of the protocol's
// processing `mode` (the protocol's processing mode as read), the factor is the protocol's own. The
// protocol keeps no marks (markCount 0). No value when the protocol holds no result for the element
// or has fewer than three curves.
std::optional<ElementFileData> storedElementResult(const protocol::ProtocolRecord& record, int element,
                                                   int mode);

// The chart and result texts of a stored computation, drawn as ComputeConcentration draws them.
ConcentrationChart chartFromElementFile(const ElementFileData& data, std::string_view unit);

} // namespace ketra::processing
