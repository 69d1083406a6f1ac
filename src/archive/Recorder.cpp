/*
 * submit and protocolEvent append recordings to the spool on the caller's thread under
 * m_appendMutex and raise m_submitted; a batch that fails to append stays in m_held ahead of newer
 * ones. The run thread waits on m_wake, syncs the spool to the database, then raises m_tried and
 * notifies m_done, which flush waits on. m_state lives under m_mutex; each change is copied out
 * and handed to the callback outside the lock. statusText and SpoolAlarm turn a state into what a
 * window shows.
 */
#include "archive/Recorder.h"

#include "archive/Archive.h"

#include <QCoreApplication>
#include <QSqlDatabase>

namespace ketra::archive {

// Collects one part per trouble in a fixed order and joins them with "; "; with no trouble the
// result is empty.
std::string statusText(const RecorderState& state) {
    std::vector<std::string> parts;
    if (state.unspooled > 0)
        parts.push_back(
            QCoreApplication::translate("Recorder", "Результаты записаны в протокол, но не в архив: %1")
                .arg(QString::fromStdString(state.spoolWriteError))
                .toStdString());
    if (!state.spoolReadError.empty())
        parts.push_back(QCoreApplication::translate("Recorder", "Очередь архива не читается: %1")
                            .arg(QString::fromStdString(state.spoolReadError))
                            .toStdString());
    if (!state.reachable)
        parts.push_back(
            QCoreApplication::translate("Recorder", "Архив результатов недоступен, ждут отправки: %1")
                .arg(QString::number(state.pending))
                .toStdString());
    else if (state.pending > 0 && state.spoolReadError.empty())
        parts.push_back(QCoreApplication::translate("Recorder", "Архив результатов: ждут отправки %1")
                            .arg(QString::number(state.pending))
                            .toStdString());
    if (!state.warning.empty())
        parts.push_back(QCoreApplication::translate("Recorder", "Архив результатов: %1")
                            .arg(QString::fromStdString(state.warning))
                            .toStdString());
    if (state.refused > 0)
        parts.push_back(QCoreApplication::translate(
                            "Recorder", "Архив отказался принять записей: %1 (ketra-cli db status)")
                            .arg(QString::number(state.refused))
                            .toStdString());
    std::string text;
    for (const auto& p : parts) text += (text.empty() ? "" : "; ") + p;
    return text;
}

// Edge-triggered: the message comes on the first state with unspooled recordings, nothing while
// they stay unspooled, and a state with none re-arms it for the next failure.
std::optional<std::string> SpoolAlarm::messageFor(const RecorderState& state) {
    if (state.unspooled == 0) {
        m_raised = false;
        return std::nullopt;
    }
    if (m_raised) return std::nullopt;
    m_raised = true;
    return QCoreApplication::translate(
               "SpoolAlarm", "Результаты записаны в протокол, но не в архив: %1\n\nПрограмма будет "
                             "пытаться снова, пока открыта. Если она закроется раньше, внесите протоколы "
                             "в архив командой ketra-cli db index ПАПКА.")
        .arg(QString::fromStdString(state.spoolWriteError))
        .toStdString();
}

Recorder::Recorder(std::string url, std::filesystem::path spoolFile, std::string source, std::string homeUrl)
    : m_url(std::move(url)), m_comparableUrl(comparableUrl(m_url)), m_spool(std::move(spoolFile)),
      m_source(std::move(source)), m_homeUrl(std::move(homeUrl)) {
    // The state is seeded from the spool file before the thread starts, so the first published
    // state already counts what an earlier run left.
    const SpoolInfo info = m_spool.inspect();
    m_state.pending = info.lines;
    m_state.spoolReadError = info.error;
    m_state.refused = m_spool.refusedCount();
    const auto known = m_spool.knownArchives();
    // The identity known for this archive's comparable URL, if any, is stamped into recordings
    // until run opens the archive itself.
    if (const auto it = known.find(m_comparableUrl); it != known.end()) m_identity = it->second;
    if (m_state.pending > 0) m_submitted = 1; // what an earlier run left is sent at start
    // The thread starts last, once every member run reads is set.
    m_thread = std::thread([this] { run(); });
}

Recorder::~Recorder() {
    {
        std::lock_guard lock(m_mutex);
        // Set under m_mutex so run's wait predicate sees it; run then makes one last attempt if
        // there is work, and the join waits for it.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

// The callback is copied under the lock and called outside it, so a callback that calls state() or
// setStateCallback does not block on m_mutex.
void Recorder::publish(const RecorderState& state) {
    std::function<void(const RecorderState&)> callback;
    {
        std::lock_guard lock(m_mutex);
        callback = m_callback;
    }
    if (callback) callback(state);
}

bool Recorder::spoolHeld(const Recording* next, std::string* error) {
    // Held recordings go first so the spool keeps submission order; on failure the whole batch,
    // `next` included, stays held.
    std::vector<Recording> batch = m_held;
    if (next) batch.push_back(*next);
    if (batch.empty()) return true;
    std::string why;
    const bool appended = m_spool.append(batch, &why);
    RecorderState st;
    {
        std::lock_guard lock(m_mutex);
        if (appended) {
            for (const Recording& r : batch) m_own.insert(r.eventId);
            // m_submitted counts successful appends, not recordings: three held ones written
            // together raise it by one, which is enough because run and flush only compare it with
            // m_tried.
            ++m_submitted;
            m_state.pending += batch.size();
            m_state.unspooled = 0;
            m_state.spoolWriteError.clear();
            m_held.clear();
        } else {
            m_held = std::move(batch);
            m_state.unspooled = m_held.size();
            m_state.spoolWriteError = why.empty() ? "the spool could not be written" : why;
        }
        // own counts spooled ids that may still wait plus those held in memory.
        m_state.own = m_own.size() + m_held.size();
        st = m_state;
    }
    if (!appended && error) *error = st.spoolWriteError;
    publish(st);
    return appended;
}

bool Recorder::submit(const Recording& input, std::string* error) {
    Recording recording = input;
    {
        std::lock_guard lock(m_mutex);
        // Filled under m_mutex because run replaces m_identity; values the caller already set are
        // kept.
        if (recording.archiveUrl.empty()) recording.archiveUrl = m_comparableUrl;
        if (recording.archiveId.empty()) recording.archiveId = m_identity;
    }
    bool appended = false;
    {
        // Serialised with run's retry of held recordings, so two appends cannot interleave and
        // reorder the spool.
        std::lock_guard appendLock(m_appendMutex);
        appended = spoolHeld(&recording, error);
    }
    // Woken even after a failed append: run's wait also ends when unspooled is above zero, which
    // starts the timed retries.
    m_wake.notify_all();
    return appended;
}

// submit's result is dropped here; a failed append shows in the state and the published callback
// instead.
void Recorder::protocolEvent(const protocol::ArchiveEvent& event) { submit(makeRecording(event, m_source)); }

bool Recorder::flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_submitted;
    m_wake.notify_all();
    // With m_submitted 5 and m_tried 4, this returns true once an attempt that read target 5 has
    // finished. While stopping, the predicate stays false, so the wait runs to `limit` and the
    // result falls back to m_tried >= target.
    return m_done.wait_for(lock, limit, [&] { return m_tried >= target && !m_stop; }) || m_tried >= target;
}

RecorderState Recorder::state() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void Recorder::setStateCallback(std::function<void(const RecorderState&)> callback) {
    std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
}

void Recorder::setRetryInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(m_mutex);
    m_retry = interval;
}

void Recorder::run() {
    std::unique_ptr<Archive> archive;
    bool failedLast = false;
    for (;;) {
        std::uint64_t target = 0;
        bool stopping = false;
        bool held = false;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [&] { return m_stop || m_submitted > m_tried; };
            // After a failure or while recordings are held, the wait is bounded by m_retry so the
            // attempt repeats; otherwise it sleeps until new work or a stop.
            if (failedLast || m_state.unspooled > 0)
                m_wake.wait_for(lock, m_retry, ready);
            else // a recording held back from the spool starts the retries
                m_wake.wait(lock, [&] { return ready() || m_state.unspooled > 0; });
            stopping = m_stop;
            target = m_submitted;
            held = m_state.unspooled > 0;
            // A retry with nothing new tries the spool again all the same.
            if (!stopping && target == m_tried && !failedLast && !held) continue;
            // A stop with nothing left ends the loop without an attempt; with work, one last
            // attempt runs and the loop breaks after it.
            if (stopping && target == m_tried && !failedLast && !held) break;
        }
        // Held recordings are retried before the sync so they can go in the same attempt.
        if (held) {
            std::lock_guard appendLock(m_appendMutex);
            spoolHeld(nullptr, nullptr);
        }
        RecorderState st;
        std::string error;
        // The connection is kept across attempts and reopened only after it was reset.
        if (!archive) archive = Archive::open(m_url, &error);
        std::set<std::string> delivered;
        if (archive) {
            {
                std::lock_guard lock(m_mutex);
                // Each opened archive refreshes the identity later submissions carry.
                m_identity = archive->identity();
            }
            SyncOptions options;
            options.homeUrl = m_homeUrl;
            const SyncReport report = syncSpool(m_spool, *archive, options);
            delivered = report.delivered;
            st.sent = report.sent;
            st.ownRefused = report.refused;
            st.lastRefusal = report.refusal;
            st.pending = report.remaining;
            st.forOthers = report.forOthers;
            st.reachable = report.ok();
            st.lastError = report.error;
            st.warning = report.warning;
            // A connection that failed is opened anew next time (the server may have restarted).
            if (!report.ok()) archive.reset();
        } else {
            st.reachable = false;
            st.lastError = error.empty() ? "the archive " + m_url + " could not be opened" : error;
            st.pending = m_spool.pending();
        }
        const SpoolInfo info = m_spool.inspect();
        st.spoolReadError = info.error;
        // A spool that cannot be read is its own trouble, not the database's.
        if (!info.readable() && archive) st.reachable = true;
        const auto waiting = m_spool.eventIds();
        st.refused = m_spool.refusedCount();
        // An unreadable spool also counts as a failure, so it is read again after m_retry rather
        // than only at the next event.
        failedLast = !st.reachable || !info.readable();
        {
            std::lock_guard lock(m_mutex);
            // max keeps m_tried from moving back.
            m_tried = std::max(m_tried, target);
            for (const std::string& id : delivered) m_own.erase(id);
            // Another process sharing the spool may have sent some of ours.
            if (waiting) std::erase_if(m_own, [&](const std::string& id) { return !waiting->contains(id); });
            // The report counts this attempt alone; these add it to the running totals kept in
            // m_state.
            st.sent += m_state.sent;
            st.ownRefused += m_state.ownRefused;
            if (st.lastRefusal.empty()) st.lastRefusal = m_state.lastRefusal;
            // A trouble after storing stands until a later recording is stored without one.
            if (st.warning.empty() && st.sent == m_state.sent) st.warning = m_state.warning;
            // The unspooled count and write error belong to spoolHeld and are copied from m_state
            // under the lock, so an append made during the sync keeps its update.
            st.unspooled = m_state.unspooled;
            st.spoolWriteError = m_state.spoolWriteError;
            st.own = m_own.size() + m_state.unspooled;
            m_state = st;
        }
        // flush is woken before the callback runs, so it need not wait for the callback.
        m_done.notify_all();
        publish(st);
        if (stopping) break;
    }
    archive.reset();
    m_done.notify_all();
}

} // namespace ketra::archive
