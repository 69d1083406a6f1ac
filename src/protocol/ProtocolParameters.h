#pragma once
// The fixed numbering of protocol parameters 1..60 used by the parameter dialog, its messages and
// the parameter tables: names and units (UTF-8), and each parameter's value as text.
#include "common/Translate.h"
#include "protocol/ProtocolRecord.h"

#include <string>
#include <string_view>

namespace ketra::protocol {

inline constexpr int kParameterCount = 60;

// Heading texts of the three columns: number, name, unit (the source texts; shownParameterHead gives
// one in the interface's language).
inline constexpr std::string_view kParameterHeadNumber =
    KETRA_TRANSLATE_NOOP("ProtocolParameters", "№ парам.");
inline constexpr std::string_view kParameterHeadName =
    KETRA_TRANSLATE_NOOP("ProtocolParameters", "Наименование параметра");
inline constexpr std::string_view kParameterHeadUnit = KETRA_TRANSLATE_NOOP("ProtocolParameters", "Ед. Изм.");
std::string shownParameterHead(std::string_view head);

// Name and unit of parameter n (1..60) in the interface's language; empty outside. For a dry sample
// ("Сухая") parameter 14 is the mass of the dry portion. They are only shown, never written.
std::string parameterName(int n, bool drySample = false);
std::string parameterUnit(int n, bool drySample = false);
// True when the record's sampleKind is "Сухая".
bool isDrySample(const ProtocolRecord& record);

// The value of parameter n in the record, as text (UTF-8): texts as stored, numbers in their
// shortest exact decimal form.
std::string parameterValueText(const ProtocolRecord& record, int n);

} // namespace ketra::protocol
