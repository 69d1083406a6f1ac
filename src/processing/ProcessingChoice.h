#pragma once
// What the processing-kind dialog hands over: the processing kind and the elements to process.
#include "protocol/ProtocolRecord.h"

#include <array>
#include <string>

namespace ketra::processing {

struct ProcessingChoice {
    int kind = 3; // 1 one element, 2 selected elements, 3 all elements
    std::array<bool, protocol::kElements> selected{};
};

// The kind's text on the processing window's tool line (UTF-8), with its leading blank.
std::string processingKindText(int kind);

// The choice the dialog starts with: all elements the protocol names.
ProcessingChoice defaultChoice(const protocol::ProtocolRecord& record);

// The selection the kind allows: all elements in use for kind 3; for kind 1 only the first element
// selected is kept; elements without a symbol are never selected.
ProcessingChoice normalizedChoice(const protocol::ProtocolRecord& record, ProcessingChoice choice);

// Why processing cannot start with this choice (UTF-8), empty when it can.
std::string choiceProblem(const protocol::ProtocolRecord& record, const ProcessingChoice& choice);

} // namespace ketra::processing
