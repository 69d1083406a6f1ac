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
};

RunOutcome runAutomatic(const protocol::ProtocolRecord& input, const RunOptions& options);

} // namespace ketra::oracle
