#include "archive/Indexer.h"

#include "archive/ArchiveRows.h"
#include "common/CodePage.h"
#include "processing/ProcessingSession.h"
#include "processing/ResultQuality.h"
#include "processing/StandardAdditions.h"
#include "protocol/ProtocolFile.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ketra::archive {
namespace {

class SilentSink : public common::MessageSink {
public:
    void showMessage(std::string_view text) override { m_text = std::string(text); }
    std::string m_text;
};

bool isProtocolName(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".doc";
}

std::string symbolOf(const protocol::ProtocolRecord& record, int e) {
    std::string symbol = common::cp1251ToUtf8(record.resultSymbols[e - 1].view());
    std::erase(symbol, ' ');
    return symbol;
}

bool differs(double a, double b, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) return std::isfinite(a) != std::isfinite(b);
    return std::fabs(a - b) > tolerance * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

} // namespace

std::vector<protocol::StoredElementResult> storedResultsOf(const protocol::ProtocolRecord& record) {
    std::vector<protocol::StoredElementResult> out;
    const int mode = record.effectiveProcessingMode();
    double factor = 0;
    const bool hasFactor = processing::sampleFactor(record, factor);
    for (int e = 1; e <= protocol::kElements; ++e) {
        const std::string symbol = symbolOf(record, e);
        if (symbol.empty()) continue;
        protocol::StoredElementResult r;
        r.slot = e;
        r.symbol = symbol;
        r.signalMode = mode;
        r.cellConcentration = mode == 2 ? record.concByArea[e - 1] : record.concByHeight[e - 1];
        if (hasFactor) r.sampleConcentration = r.cellConcentration * factor;
        if (record.curveCount >= 4) r.pi = mode == 2 ? record.errorByArea[e - 1] : record.errorByHeight[e - 1];
        const processing::ResultQuality q = processing::assessStoredResult(record, e);
        if (q.available) {
            r.correctedConcentration = q.hasSampleFactor ? q.sampleConcentration : q.cellConcentration;
            if (q.hasInterval) r.halfWidth95 = q.hasSampleFactor ? q.sampleHalfWidth : q.cellHalfWidth;
            if (q.hasRSquared) r.rSquared = q.rSquared;
        }
        if (q.verdict == processing::Verdict::Reliable) r.verdict = std::string(processing::kVerdictReliable);
        if (q.verdict == processing::Verdict::Check) r.verdict = std::string(processing::kVerdictCheck);
        r.reasons = q.reasons;
        r.clipped = q.clipped;
        r.unit = processing::sampleUnit(record.sampleKind.view(), "");
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::filesystem::path> protocolFilesUnder(const std::vector<std::filesystem::path>& roots) {
    std::vector<std::filesystem::path> files;
    for (const auto& root : roots) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(root, ec)) {
            files.push_back(std::filesystem::absolute(root, ec).lexically_normal());
            continue;
        }
        auto it = std::filesystem::recursive_directory_iterator(
            root, std::filesystem::directory_options::skip_permission_denied, ec);
        if (ec) continue;
        for (; it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            std::error_code fec;
            if (it->is_regular_file(fec) && isProtocolName(it->path()))
                files.push_back(std::filesystem::absolute(it->path(), fec).lexically_normal());
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

IndexReport indexProtocols(Archive& archive, const std::vector<std::filesystem::path>& roots,
                           const IndexOptions& options,
                           const std::function<void(const std::filesystem::path&)>& progress) {
    IndexReport report;
    for (const auto& file : protocolFilesUnder(roots)) {
        if (progress) progress(file);
        ++report.files;
        const auto bytes = protocol::readProtocolBytes(file);
        if (!bytes) {
            report.unreadable.push_back(file.string() + ": " + bytes.reason);
            continue;
        }
        auto record = std::make_unique<protocol::ProtocolRecord>();
        SilentSink sink;
        protocol::readProtocolText(*bytes.bytes, file.filename().string(), file.string(), *record, sink);
        if (record->status == protocol::kStatusReadFailed) {
            report.unreadable.push_back(file.string() + ": " + (sink.m_text.empty() ? "не протокол" : sink.m_text));
            continue;
        }
        Recording r = makeRecording(protocol::ArchiveEvent{}, kIndexSource);
        r.kind = protocol::ArchiveEventKind::ResultsStored;
        r.protocolPath = file.string();
        r.protocolBytes.assign(bytes.bytes->begin(), bytes.bytes->end());
        r.results = storedResultsOf(*record);
        r.detail = "архив протоколов";
        const auto known = archive.hasProtocol(sha256Hex(r.protocolBytes));
        if (!known) {
            report.error = archive.lastError();
            return report;
        }
        if (*known) {
            ++report.known;
        } else {
            const RecordOutcome outcome = archive.record(r);
            if (outcome == RecordOutcome::Failed) {
                report.error = archive.lastError();
                return report;
            }
            if (outcome == RecordOutcome::Refused) {
                report.refused.push_back(file.string() + ": " + archive.lastError());
                continue;
            }
            ++report.recorded;
        }
        if (!options.reprocess || r.results.empty()) continue;
        const int mode = record->effectiveProcessingMode();
        for (const auto& stored : r.results) {
            // A background stored as 0 on a measured background curve was zeroed when processed.
            const double background =
                mode == 2 ? record->peakArea(stored.slot, 1) : record->peakHeight(stored.slot, 1);
            const bool zeroed = background == 0 && !record->curveIsEmpty(1);
            // In memory only: no path, no program folder, so nothing is written or recorded.
            processing::ProcessingSession session(*record);
            const auto runs = session.runAutomatic(
                {stored.slot}, mode == 2 ? processing::kSignalArea : processing::kSignalHeight, zeroed);
            double now = std::nan("");
            for (const auto& run : runs) {
                if (run.element != stored.slot || !run.stored) continue;
                // Compared as the file would keep it today: its text has fewer digits than the
                // computation.
                auto written = std::make_unique<protocol::ProtocolRecord>();
                protocol::readProtocolTextUnchecked(protocol::protocolFileText(session.record()), *written);
                const int i = stored.slot - 1;
                now = run.mode == processing::kSignalArea ? written->concByArea[i] : written->concByHeight[i];
            }
            if (differs(stored.cellConcentration, now, options.tolerance))
                report.differences.push_back({file.string(), stored.symbol, stored.slot, stored.cellConcentration, now});
        }
    }
    return report;
}

} // namespace ketra::archive
