#pragma once
// The fixed numbering of protocol parameters 1..60 used by the parameter dialog, its messages and
// the parameter tables: names and units (UTF-8), and each parameter's value as text.
#include "protocol/ProtocolRecord.h"

#include <string>
#include <string_view>

namespace ketra::protocol {

inline constexpr int kParameterCount = 60;

// Heading texts of the three columns: number, name, unit.
inline constexpr std::string_view kParameterHeadNumber = "№ парам.";
inline constexpr std::string_view kParameterHeadName = "Наименование параметра";
inline constexpr std::string_view kParameterHeadUnit = "Ед. Изм.";

// Name and unit of parameter n (1..60); empty outside. For a dry sample ("Сухая") parameter 14 is
// the mass of the dry portion.
std::string_view parameterName(int n, bool drySample = false);
std::string_view parameterUnit(int n, bool drySample = false);
// True when the record's sampleKind is "Сухая".
bool isDrySample(const ProtocolRecord& record);

// The value of parameter n in the record, as text (UTF-8): texts as stored, numbers in their
// shortest exact decimal form.
std::string parameterValueText(const ProtocolRecord& record, int n);

} // namespace ketra::protocol
