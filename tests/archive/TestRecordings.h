/*
 * Builds archive Recording values for tests. Each ElementSpec becomes one stored element result
 * and also fills its slot in a protocol record. That record's serialised text becomes the
 * recording's protocol bytes. Every other field is fixed, apart from the event id, which is a
 * fresh UUID per call, and the workstation, which the caller may pass.
 */
#pragma once
// Recordings as the processing tells them, for the archive's tests.
#include "archive/Recording.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ketra::archive {

// The slot counts from 1, since recordingOf indexes the protocol record's arrays at slot - 1.
struct ElementSpec {
    std::string symbol;
    int slot;
    double cell;
    std::optional<double> sample;
    std::string verdict;
    std::vector<std::string> reasons = {};
    bool clipped = false;
};

// A new UUID in its 36-character form without braces, so two recordings built alike still get
// distinct event ids.
inline std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// A recording of a protocol measured at `date` `time` with method `method`, as the processing tells it.
inline Recording recordingOf(const std::string& path, const std::string& date, const std::string& time,
                      const std::string& method, const std::vector<ElementSpec>& elements,
                      const std::string& workstation = "ws-a") {
    auto record = std::make_unique<protocol::ProtocolRecord>();
    record->measurementDate.assignUtf8(date);
    record->measurementTime.assignUtf8(time);
    record->methodNumber.assignUtf8(method);
    record->sampleKind.assignUtf8("Жидкая");
    record->commentLines[0].assignUtf8("партия 12");
    record->commentLines[2].assignUtf8("проверка");
    Recording r;
    r.eventId = newId();
    r.kind = protocol::ArchiveEventKind::ResultsStored;
    r.protocolPath = path;
    r.detail = "Все пики";
    for (const auto& e : elements) {
        protocol::StoredElementResult s;
        s.slot = e.slot;
        s.symbol = e.symbol;
        s.cellConcentration = e.cell;
        s.sampleConcentration = e.sample;
        s.pi = 1.5;
        // The corrected value is 0.99 of the sample value, e.g. sample 2.0 gives 1.98. Without a
        // sample, both it and the half-width stay empty.
        s.correctedConcentration = e.sample ? std::optional<double>(*e.sample * 0.99) : std::nullopt;
        s.halfWidth95 = e.sample ? std::optional<double>(0.0004) : std::nullopt;
        s.rSquared = 0.9995;
        s.verdict = e.verdict;
        s.reasons = e.reasons;
        s.clipped = e.clipped;
        s.unit = " мг/Дм3";
        // Each result also in the protocol, so two recordings of other values differ in bytes.
        record->resultSymbols[std::size_t(e.slot - 1)] = e.symbol;
        record->concByHeight[std::size_t(e.slot - 1)] = e.cell;
        r.results.push_back(s);
    }
    // Serialised only after the loop, so the bytes include every element's symbol and cell
    // concentration.
    const std::string text = protocol::protocolFileText(*record);
    r.protocolBytes.assign(text.begin(), text.end());
    r.operatorName = "лаборант";
    r.workstation = workstation;
    r.recordedAt = "2026-12-13T10:00:00.000Z";
    r.programVersion = "4.4";
    r.source = "ketra-cli process";
    return r;
}

} // namespace ketra::archive
