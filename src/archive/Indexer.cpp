/*
 * Indexes a folder tree of protocol files into the archive. The sorted file list is examined by
 * worker threads (stat, SeenFiles lookup, read, SHA-256, parse, optional reprocessing) in a
 * bounded ring of slots, while the caller takes the results in file order and collects new
 * recordings into batches written in one transaction each. Workers only read the known-hash set,
 * the earlier seen list and the options; only the caller touches the archive. After the loop, the
 * last batch is flushed, the seen list is rebuilt for the given roots, and the differences are
 * sorted into file order.
 */
#include "archive/Indexer.h"

#include "archive/ArchiveRows.h"
#include "archive/SeenFiles.h"
#include "common/CodePage.h"
#include "processing/ProcessingSession.h"
#include "processing/ResultQuality.h"
#include "processing/StandardAdditions.h"
#include "protocol/ProtocolFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <time.h>
#include <unordered_set>

namespace ketra::archive {
namespace {

class SilentSink : public common::MessageSink {
public:
    // Each message replaces the one before, so only the last one is kept as the unreadable reason.
    void showMessage(std::string_view text) override { m_text = std::string(text); }
    std::string m_text;
};

bool isProtocolName(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // Lower-cased first, so ".DOC" and ".Doc" match as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".doc";
}

std::string symbolOf(const protocol::ProtocolRecord& record, int e) {
    // Slots are 1-based and the arrays 0-based; spaces are removed, so a symbol made only of
    // spaces comes out empty and its slot is skipped by the caller.
    std::string symbol = common::cp1251ToUtf8(record.resultSymbols[e - 1].view());
    std::erase(symbol, ' ');
    return symbol;
}

bool differs(double a, double b, double tolerance) {
    // Two non-finite values count as the same; one finite and one not always differ, so a NaN
    // "now" against a stored number is reported.
    if (!std::isfinite(a) || !std::isfinite(b)) return std::isfinite(a) != std::isfinite(b);
    // The tolerance is relative to the larger magnitude, with a tiny floor so two zeros compare
    // equal: 100 against 100.00001 at 1e-9 differs by 1e-5, above 1e-7, so they differ.
    return std::fabs(a - b) > tolerance * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

} // namespace

std::vector<protocol::StoredElementResult> storedResultsOf(const protocol::ProtocolRecord& record) {
    std::vector<protocol::StoredElementResult> out;
    // The processing mode chooses area (2) or height for every slot: the concentration, the error
    // and the reprocessing signal below.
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
        // The error value is taken only from records with at least four curves; otherwise `pi`
        // keeps its default.
        if (record.curveCount >= 4) r.pi = mode == 2 ? record.errorByArea[e - 1] : record.errorByHeight[e - 1];
        const processing::ResultQuality q = processing::assessStoredResult(record, e);
        if (q.available) {
            // The corrected value prefers the sample concentration whenever the assessment has a
            // sample factor, and the interval follows the same choice.
            r.correctedConcentration = q.hasSampleFactor ? q.sampleConcentration : q.cellConcentration;
            if (q.hasInterval) r.halfWidth95 = q.hasSampleFactor ? q.sampleHalfWidth : q.cellHalfWidth;
            if (q.hasRSquared) r.rSquared = q.rSquared;
        }
        // Only these two verdicts set a text; any other verdict leaves `r.verdict` as it was.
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
        // A root that is itself a file is taken whatever its extension.
        if (std::filesystem::is_regular_file(root, ec)) {
            // Absolute and normalized, so the same file reached through two roots becomes one path
            // for the sort and unique below.
            files.push_back(std::filesystem::absolute(root, ec).lexically_normal());
            continue;
        }
        auto it = std::filesystem::recursive_directory_iterator(
            root, std::filesystem::directory_options::skip_permission_denied, ec);
        // A root that cannot be opened is skipped; an error while advancing ends only that root's
        // walk.
        if (ec) continue;
        for (; it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            std::error_code fec;
            if (it->is_regular_file(fec) && isProtocolName(it->path()))
                files.push_back(std::filesystem::absolute(it->path(), fec).lexically_normal());
        }
    }
    // The sort gives the path order that the run takes and the report follows; unique drops files
    // listed twice by overlapping roots.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

namespace {

// What a worker made of one file.
struct IndexItem {
    enum class State { Unreadable, Known, Ready };
    State state = State::Unreadable;
    // The fields fill according to `state`: `reason` for Unreadable, `prepared` for Ready, `hash`
    // for Known and Ready.
    std::string reason;                      // Unreadable
    std::optional<PreparedRecording> prepared; // Ready
    std::vector<ReprocessDifference> differences;
    bool read = false;              // its bytes were read (not known by its stamp alone)
    std::optional<FileStamp> stamp; // taken before reading, kept when `settled`
    bool settled = false;           // its change time lay the settling time before it was looked at
    std::string hash;               // Known or Ready
};

// Today's processing of each stored result, compared with it.
std::vector<ReprocessDifference> reprocessed(const protocol::ProtocolRecord& record,
                                             const std::vector<protocol::StoredElementResult>& results,
                                             const std::string& path, double tolerance) {
    std::vector<ReprocessDifference> out;
    const int mode = record.effectiveProcessingMode();
    for (const auto& stored : results) {
        // A background stored as 0 on a measured background curve was zeroed when processed.
        const double background = mode == 2 ? record.peakArea(stored.slot, 1) : record.peakHeight(stored.slot, 1);
        // The zeroed flag is passed on so that today's run zeroes the background the same way.
        const bool zeroed = background == 0 && !record.curveIsEmpty(1);
        // In memory only: no path, no program folder, so nothing is written or recorded.
        processing::ProcessingSession session(record);
        const auto runs = session.runAutomatic(
            {stored.slot}, mode == 2 ? processing::kSignalArea : processing::kSignalHeight, zeroed);
        // Stays NaN when today's processing stores no result for this slot, and `differs` then
        // reports it against the stored value.
        double now = std::nan("");
        for (const auto& run : runs) {
            if (run.element != stored.slot || !run.stored) continue;
            // Compared as the file would keep it today: its text has fewer digits than the
            // computation.
            auto written = std::make_unique<protocol::ProtocolRecord>();
            // The session's record is written to protocol text and read back, so the value
            // compared has the digits the file would keep.
            protocol::readProtocolTextUnchecked(protocol::protocolFileText(session.record()), *written);
            const int i = stored.slot - 1;
            now = run.mode == processing::kSignalArea ? written->concByArea[i] : written->concByHeight[i];
        }
        if (differs(stored.cellConcentration, now, tolerance))
            out.push_back({path, stored.symbol, stored.slot, stored.cellConcentration, now});
    }
    return out;
}

std::int64_t nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    // Wall-clock nanoseconds, on the same clock as the change times in file stamps.
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Looks at, reads, hashes and parses one file. Safe on any thread: `known` and `seen` are only
// read.
IndexItem examine(const std::filesystem::path& file, const std::unordered_set<std::string>& known,
                  const SeenFiles* seen, const IndexOptions& options) {
    IndexItem item;
    // The stamp before the bytes: a change while they are read shows in the next run's stamp.
    item.stamp = stampOf(file);
    // With the default 2 s settle time, a file changed 1 s before this check is not settled and
    // its stamp is not kept for the next run.
    if (item.stamp) item.settled = item.stamp->changedNs < nowNs() - std::int64_t(options.settle.count());
    // The stamp shortcut is used only when the hash kept for this stamp is one the archive holds;
    // reprocessing skips it because it needs the parsed record.
    if (seen && item.stamp && !options.reprocess) {
        const std::string* hash = seen->hashOf(file.string(), *item.stamp);
        if (hash && known.contains(*hash)) {
            item.state = IndexItem::State::Known;
            item.hash = *hash;
            return item;
        }
    }
    auto bytes = protocol::readProtocolBytes(file);
    if (!bytes) {
        item.reason = bytes.reason;
        return item;
    }
    item.read = true;
    const std::span<const std::uint8_t> fileBytes(reinterpret_cast<const std::uint8_t*>(bytes.bytes->data()),
                                                  bytes.bytes->size());
    const std::int64_t size = std::int64_t(fileBytes.size());
    const std::string hash = sha256Hex(fileBytes);
    item.hash = hash;
    const bool isKnown = known.contains(hash);
    // Known bytes stop here unless reprocessing, which parses them for differences but still ends
    // as Known below.
    if (isKnown && !options.reprocess) {
        item.state = IndexItem::State::Known;
        return item;
    }
    // Packed from the bytes as read, before the reader takes them over (no copy of them is kept).
    QByteArray image;
    // Only new bytes are packed for storage; a known file reprocessed needs no image.
    if (!isKnown) {
        image = packProtocolImage(fileBytes, ImagePacking::Fast);
        image.squeeze(); // packed into room for the bytes unpacked: thousands wait for the database
    }
    Recording r;
    auto record = std::make_unique<protocol::ProtocolRecord>();
    SilentSink sink;
    protocol::readProtocolText(std::move(*bytes.bytes), file.filename().string(), file.string(), *record, sink);
    // The reason is the parser's last message, or a fixed translated text when it gave none.
    if (record->status == protocol::kStatusReadFailed) {
        item.reason = sink.m_text.empty()
                          ? QCoreApplication::translate("Indexer", "не протокол").toStdString()
                          : sink.m_text;
        return item;
    }
    r.kind = protocol::ArchiveEventKind::ResultsStored;
    r.protocolPath = file.string();
    r.results = storedResultsOf(*record);
    r.detail = "архив протоколов";
    // Reprocessing runs only for records with at least one stored result.
    if (options.reprocess && !r.results.empty())
        item.differences = reprocessed(*record, r.results, r.protocolPath, options.tolerance);
    if (isKnown) {
        item.state = IndexItem::State::Known;
        return item;
    }
    item.prepared = prepareRecording(std::move(r), *record, std::move(image), size, hash);
    item.state = IndexItem::State::Ready;
    return item;
}

// Workers examine the files ahead of the caller, at most `window` files ahead of what it has
// taken; the caller takes them in order.
class Examiner {
public:
    // Only references are kept: the files, hashes, seen list and options must outlive the
    // examiner; the workers start at once.
    Examiner(const std::vector<std::filesystem::path>& files, const std::unordered_set<std::string>& known,
             const SeenFiles* seen, const IndexOptions& options, unsigned workers, std::size_t window)
        : m_files(files), m_known(known), m_seen(seen), m_options(options), m_slots(window) {
        for (unsigned w = 0; w < workers; ++w) m_threads.emplace_back([this] { work(); });
    }
    // Workers that are examining a file finish it first; the ones waiting wake on `m_stop` and
    // return, so join ends.
    ~Examiner() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wanted.notify_all();
        for (auto& t : m_threads) t.join();
    }
    Examiner(const Examiner&) = delete;
    Examiner& operator=(const Examiner&) = delete;

    // Must be called for 0, 1, 2 … in turn: each index maps to the slot i modulo the window, and
    // taking it moves `m_taken` on, letting workers claim further files.
    IndexItem take(std::size_t i) {
        std::unique_lock lock(m_mutex);
        auto& slot = m_slots[i % m_slots.size()];
        m_ready.wait(lock, [&] { return slot.has_value(); });
        IndexItem item = std::move(*slot);
        slot.reset();
        m_taken = i + 1;
        lock.unlock();
        m_wanted.notify_all();
        return item;
    }

private:
    void work() {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(m_mutex);
                m_wanted.wait(lock, [&] {
                    // A worker may claim file `m_next` only within the window of what was taken:
                    // with 64 slots and 7 taken, file 70 is allowed and uses slot 6, which file 6
                    // has already left.
                    return m_stop || m_next >= m_files.size() || m_next < m_taken + m_slots.size();
                });
                if (m_stop || m_next >= m_files.size()) return;
                i = m_next++;
            }
            IndexItem item;
            try {
                item = examine(m_files[i], m_known, m_seen, m_options);
            } catch (const std::exception& e) {
                item = IndexItem{};
                item.reason = e.what();
            }
            {
                const std::lock_guard lock(m_mutex);
                m_slots[i % m_slots.size()] = std::move(item);
            }
            // All waiters are woken, since the caller waits on one particular slot whichever
            // worker fills it.
            m_ready.notify_all();
        }
    }

    const std::vector<std::filesystem::path>& m_files;
    const std::unordered_set<std::string>& m_known;
    const SeenFiles* m_seen;
    const IndexOptions& m_options;
    std::mutex m_mutex;
    std::condition_variable m_wanted;
    std::condition_variable m_ready;
    std::vector<std::optional<IndexItem>> m_slots;
    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace

IndexReport indexProtocols(Archive& archive, const std::vector<std::filesystem::path>& roots,
                           const IndexOptions& options,
                           const std::function<void(const IndexProgress&)>& progress) {
    IndexReport report;
    const std::vector<std::filesystem::path> files = protocolFilesUnder(roots);
    IndexProgress state;
    state.total = files.size();
    const auto tell = [&] {
        if (!progress) return;
        state.done = report.files;
        state.recorded = report.recorded;
        state.known = report.known;
        state.unreadable = report.unreadable.size();
        state.refused = report.refused.size();
        progress(state);
    };
    // With no files, progress is told once and the archive is not queried.
    if (files.empty()) {
        tell();
        return report;
    }
    // One query for every hash the archive holds (the workers read it, nothing changes it), and the
    // hashes this run records.
    auto held = archive.protocolHashes();
    // Without the held hashes nothing can be judged known, so the run stops with the archive's
    // error.
    if (!held) {
        report.error = archive.lastError();
        return report;
    }
    const std::unordered_set<std::string> known = std::move(*held);
    std::unordered_set<std::string> recordedNow;
    // What earlier runs saw, and what this one sees of the files it reads or knows by their stamp.
    const std::filesystem::path seenFile = options.seenFile.empty() ? SeenFiles::defaultFile() : options.seenFile;
    const SeenFiles seenBefore = SeenFiles::load(seenFile);
    struct Seen {
        std::size_t file;
        FileStamp stamp;
        std::string hash;
    };
    std::vector<Seen> seenNow;
    // Who, where and with what program: the same for the whole run.
    const Recording stamp = makeRecording(protocol::ArchiveEvent{}, kIndexSource);
    std::vector<std::pair<std::size_t, ReprocessDifference>> differences;
    const auto keepDifferences = [&](std::size_t i, std::vector<ReprocessDifference>& found) {
        for (auto& d : found) differences.emplace_back(i, std::move(d));
    };

    // The recordings waiting for their transaction, with their files' places.
    std::vector<PreparedRecording> batch;
    std::vector<std::size_t> batchFiles;
    std::vector<std::vector<ReprocessDifference>> batchDifferences;
    std::unordered_set<std::string> batchHashes;
    // A batch size of 0 is taken as 1.
    const std::size_t batchSize = std::max<std::size_t>(1, options.batchSize);
    // A refused recording is listed and counted nowhere else; a stored one is counted, its hash
    // marks later copies known, and its differences are kept.
    const auto settle = [&](std::size_t k, RecordOutcome outcome) {
        if (outcome == RecordOutcome::Refused) {
            report.refused.push_back(files[batchFiles[k]].string() + ": " + archive.lastError());
            return;
        }
        ++report.recorded;
        recordedNow.insert(batch[k].hash);
        keepDifferences(batchFiles[k], batchDifferences[k]);
    };
    // Writes the batch; false when the database stopped the run.
    const auto flush = [&]() -> bool {
        if (batch.empty()) return true;
        std::vector<RecordOutcome> outcomes;
        // The whole batch is one transaction, and `outcomes` is passed in as well.
        RecordOutcome outcome = archive.recordBatch(batch, &outcomes);
        if (outcome == RecordOutcome::Stored) {
            for (std::size_t k = 0; k < batch.size(); ++k) settle(k, RecordOutcome::Stored);
        } else if (outcome == RecordOutcome::Refused) {
            // One of them holds what the database refuses: each alone, to find it and keep the rest.
            for (std::size_t k = 0; k < batch.size(); ++k) {
                outcome = archive.recordBatch(std::vector<PreparedRecording>{batch[k]});
                // The settled front is erased, so `batch` holds only the recordings not recorded;
                // its size is what the error message counts at the end.
                if (outcome == RecordOutcome::Failed) {
                    // What was settled stays counted; the rest is what the error names.
                    batch.erase(batch.begin(), batch.begin() + std::ptrdiff_t(k));
                    break;
                }
                settle(k, outcome);
            }
        }
        if (outcome == RecordOutcome::Failed) {
            report.error = archive.lastError();
            return false;
        }
        batch.clear();
        batchFiles.clear();
        batchDifferences.clear();
        batchHashes.clear();
        tell();
        return true;
    };

    // Zero workers means one per hardware thread, between 1 and 4.
    const unsigned workers =
        options.workers > 0 ? options.workers : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    {
        // The window is at least 64 and twice the batch, so with 1024 per batch up to 2048 files
        // are examined ahead; `readAll` passes no seen list, so every file is read.
        Examiner examiner(files, known, options.readAll ? nullptr : &seenBefore, options, workers,
                          std::max<std::size_t>(64, 2 * batchSize));
        for (std::size_t i = 0; i < files.size(); ++i) {
            IndexItem item = examiner.take(i);
            ++report.files;
            if (item.read) ++report.read;
            // Only settled stamps with a hash are candidates for the next seen list.
            if (item.stamp && item.settled && !item.hash.empty())
                seenNow.push_back({i, *item.stamp, item.hash});
            switch (item.state) {
            case IndexItem::State::Unreadable:
                report.unreadable.push_back(files[i].string() + ": " + item.reason);
                break;
            case IndexItem::State::Known:
                ++report.known;
                keepDifferences(i, item.differences);
                break;
            case IndexItem::State::Ready: {
                PreparedRecording& p = *item.prepared;
                // The same bytes earlier in this run: known once that one is stored.
                if (batchHashes.contains(p.hash) && !flush()) break;
                if (known.contains(p.hash) || recordedNow.contains(p.hash)) {
                    ++report.known;
                    keepDifferences(i, item.differences);
                    break;
                }
                Recording& r = p.recording;
                // Each recording gets its own event id and time; who, where and which program come
                // from the run-wide stamp.
                r.eventId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
                r.operatorName = stamp.operatorName;
                r.workstation = stamp.workstation;
                r.recordedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
                r.programVersion = stamp.programVersion;
                r.source = stamp.source;
                batchHashes.insert(p.hash);
                batch.push_back(std::move(p));
                batchFiles.push_back(i);
                batchDifferences.push_back(std::move(item.differences));
                // A failed flush sets `report.error`, which ends the loop at the check below.
                if (batch.size() >= batchSize) flush();
                break;
            }
            }
            // Leaving the loop ends the examiner's scope, whose destructor stops and joins the
            // workers before the final flush.
            if (!report.ok()) break;
            tell();
        }
    }
    // The last partial batch is written only if no error stopped the run.
    if (report.ok()) flush();
    {
        // The list anew for the folders of this run: each file whose bytes the archive now holds.
        SeenFiles seenAfter = seenBefore;
        std::vector<std::filesystem::path> normalRoots;
        for (const auto& root : roots) {
            std::error_code ec;
            // Normalized the same way as the file paths, so `forgetUnder` matches them.
            normalRoots.push_back(std::filesystem::absolute(root, ec).lexically_normal());
        }
        seenAfter.forgetUnder(normalRoots);
        for (const Seen& s : seenNow)
            if (known.contains(s.hash) || recordedNow.contains(s.hash)) seenAfter.put(files[s.file].string(), {s.stamp, s.hash});
        std::string why;
        // The list is written only when it changed; a failure is a warning, not an error.
        if (!(seenAfter == seenBefore) && !seenAfter.save(seenFile, &why))
            report.warning = "the list of the files seen could not be written (the next run reads them all again): " + why;
    }
    if (!report.ok() && !batch.empty())
        report.error += " (the last " + std::to_string(batch.size()) +
                        " protocol files read were not recorded: nothing of them is in the archive; run it again)";
    // Stable, so differences follow file order and each file's own order is kept.
    std::stable_sort(differences.begin(), differences.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [i, d] : differences) report.differences.push_back(std::move(d));
    return report;
}

} // namespace ketra::archive
