#pragma once
// A second, deliberately plain implementation of automatic processing (window, peak marking, height,
// area, standard additions, storing), written apart from src/processing and used only to check it
// result for result. It favours literal transcription over speed: stage 2 evaluates every base pair.
#include "protocol/ProtocolRecord.h"

#include <vector>

namespace ketra::oracle {

struct RunOptions {
    std::vector<int> elements; // slots 1..5, processed in this order
    int mode = 1;              // 1 height, 2 area
    bool zeroBackground = false;
};

// What the search gave on each curve of one element, for reading a mismatch.
struct ElementTrace {
    int element = 0;
    int stage[7] = {};          // by kind: 0 no peak, else the stage that found it
    double marks[7][3][2] = {}; // by kind: marks 1..3 as (potential, current)
};

struct RunOutcome {
    // The record as the protocol file holds it after the run: the state at the last store, or the
    // input untouched when nothing was stored.
    protocol::ProtocolRecord fileRecord;
    std::vector<int> storedElements;
    // How the curves were marked, to show what a set of generated protocols exercised.
    int byGlobalExtrema = 0;
    int byLocalMaxima = 0;
    int byTangents = 0;
    int noPeak = 0;
    std::vector<ElementTrace> traces;
};

RunOutcome runAutomatic(const protocol::ProtocolRecord& input, const RunOptions& options);

} // namespace ketra::oracle
