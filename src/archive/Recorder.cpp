#include "archive/Recorder.h"

#include "archive/Archive.h"

#include <QSqlDatabase>

namespace ketra::archive {

std::string statusText(const RecorderState& state) {
    if (state.reachable && state.pending == 0) return {};
    if (state.reachable) return "Архив результатов: ждут отправки " + std::to_string(state.pending);
    return "Архив результатов недоступен, ждут отправки: " + std::to_string(state.pending);
}

Recorder::Recorder(std::string url, std::filesystem::path spoolFile, std::string source)
    : m_url(std::move(url)), m_spool(std::move(spoolFile)), m_source(std::move(source)) {
    m_state.pending = m_spool.pending();
    if (m_state.pending > 0) m_submitted = 1; // what an earlier run left is sent at start
    m_thread = std::thread([this] { run(); });
}

Recorder::~Recorder() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool Recorder::submit(const Recording& recording, std::string* error) {
    std::string why;
    const bool appended = m_spool.append(recording, &why);
    {
        std::lock_guard lock(m_mutex);
        if (appended) {
            ++m_submitted;
            ++m_state.pending;
        } else {
            m_state.lastError = "the archive's spool cannot be written: " + why;
        }
    }
    if (error && !appended) *error = why;
    m_wake.notify_all();
    return appended;
}

void Recorder::protocolEvent(const protocol::ArchiveEvent& event) { submit(makeRecording(event, m_source)); }

bool Recorder::flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_submitted;
    m_wake.notify_all();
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
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [&] { return m_stop || m_submitted > m_tried; };
            if (failedLast)
                m_wake.wait_for(lock, m_retry, ready);
            else
                m_wake.wait(lock, ready);
            stopping = m_stop;
            target = m_submitted;
            // A retry with nothing new tries the spool again all the same.
            if (!stopping && target == m_tried && !failedLast) continue;
            if (stopping && target == m_tried && !failedLast) break;
        }
        RecorderState st;
        std::string error;
        if (!archive) archive = Archive::open(m_url, &error);
        if (archive) {
            const SyncReport report = syncSpool(m_spool, *archive);
            st.sent = report.sent;
            st.pending = report.remaining;
            st.reachable = report.ok();
            st.lastError = report.error;
            // A connection that failed is opened anew next time (the server may have restarted).
            if (!report.ok()) archive.reset();
        } else {
            st.reachable = false;
            st.lastError = error;
            st.pending = m_spool.pending();
        }
        failedLast = !st.reachable;
        std::function<void(const RecorderState&)> callback;
        {
            std::lock_guard lock(m_mutex);
            m_tried = std::max(m_tried, target);
            st.sent += m_state.sent;
            m_state = st;
            callback = m_callback;
        }
        m_done.notify_all();
        if (callback) callback(st);
        if (stopping) break;
    }
    archive.reset();
    m_done.notify_all();
}

} // namespace ketra::archive
