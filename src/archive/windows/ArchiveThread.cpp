/*
 * Runs archive jobs on one worker thread and hands their answers back on the thread that owns this
 * object. post queues a job under m_lock and keeps its callback in m_pending, which only the
 * owner's thread touches. serve takes the jobs in order, opens the archive again when needed and
 * runs each one. It then adds the ticket to m_finished and schedules deliver through the event
 * loop. deliver calls back only for tickets still in m_pending, so a cancelled job's answer is
 * dropped. busyChanged(true) fires when a job is posted to an idle object, and busyChanged(false)
 * when the last pending entry leaves.
 */
#include "archive/windows/ArchiveThread.h"

#include <QCoreApplication>

namespace ketra::archive::windows {

ArchiveThread::ArchiveThread(std::string url, QObject* parent) : QObject(parent), m_url(std::move(url)) {
    // serve may start before the constructor returns; it only waits on m_wake until a job or the
    // stop arrives.
    m_thread = std::thread([this] { serve(); });
}

ArchiveThread::~ArchiveThread() {
    // cancelAll marks every queued job so serve skips it. stopRunning(0) then interrupts whatever
    // still runs, even when m_pending was already empty and cancelAll returned early.
    cancelAll();
    stopRunning(0);
    {
        const std::lock_guard lock(m_lock);
        // Set under the lock so the wait predicate in serve sees it. The queue is cleared so no
        // further job starts.
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    // The job running now ends, then the connection is closed on the thread that opened it.
    m_thread.join();
}

void ArchiveThread::serve() {
    std::unique_ptr<Archive> archive;
    std::string openError;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_lock);
            // The predicate guards against spurious wakeups. m_stopping is tested before the
            // queue, so jobs still queued at shutdown are abandoned.
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The flag is shared with the job's m_pending entry, which cancel has already erased. A
        // skipped job therefore never reaches m_finished and needs no delivery.
        if (job.cancelled->load()) continue;
        // A connection the server dropped (a restart, a network cut) is opened anew; so is one that
        // could not be opened before.
        if (archive && !archive->alive()) archive.reset();
        if (!archive) {
            openError.clear();
            archive = Archive::open(m_url, &openError);
            // A failed open that gave no reason still gets a message, so a job handed nullptr
            // always has a non-empty openError.
            if (!archive && openError.empty())
                openError =
                    QCoreApplication::translate("ArchiveThread", "архив не открывается").toStdString();
        }
        {
            const std::lock_guard lock(m_lock);
            // Published under the lock so stopRunning, called on the owner's thread, can interrupt
            // this job's statement; with nullptr for a failed open there is nothing to interrupt.
            m_running = archive.get();
            m_runningTicket = job.ticket;
        }
        // The job must handle a nullptr archive.
        job.work(archive.get(), openError);
        {
            const std::lock_guard lock(m_lock);
            // Cleared before the next iteration can reset the archive, so stopRunning never
            // reaches a connection that is being replaced.
            m_running = nullptr;
            m_runningTicket = 0;
            m_finished.push_back(job.ticket);
        }
        // deliver swaps out the whole deque, so one call may serve several tickets and a later
        // queued call may find nothing to do.
        QMetaObject::invokeMethod(this, &ArchiveThread::deliver, Qt::QueuedConnection);
    }
    // The connection is closed on the thread that opened it.
    archive.reset();
}

void ArchiveThread::stopRunning(std::uint64_t ticket) {
    const std::lock_guard lock(m_lock);
    // Ticket 0 means any running job. Any other ticket is interrupted only while that very job
    // runs; one queued or already finished is left alone.
    if (m_running && (ticket == 0 || ticket == m_runningTicket)) m_running->interrupt();
}

std::uint64_t ArchiveThread::post(Work work, std::function<void()> done) {
    // Tickets start at 1, so 0 never names a job and serves as "none" in m_runningTicket and
    // stopRunning.
    const std::uint64_t ticket = ++m_next;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // Tested before the insert: only the first job on an idle object announces busy.
    const bool wasIdle = m_pending.empty();
    m_pending.emplace(ticket, Pending{cancelled, std::move(done)});
    {
        const std::lock_guard lock(m_lock);
        m_jobs.push_back(Job{ticket, std::move(work), std::move(cancelled)});
    }
    m_wake.notify_one();
    if (wasIdle) emit busyChanged(true);
    return ticket;
}

void ArchiveThread::deliver() {
    std::deque<std::uint64_t> finished;
    {
        const std::lock_guard lock(m_lock);
        finished.swap(m_finished);
    }
    for (const std::uint64_t ticket : finished) {
        const auto it = m_pending.find(ticket);
        if (it == m_pending.end()) continue; // cancelled: the answer is dropped
        std::function<void()> done = std::move(it->second.done);
        // Erased before done runs, so a done that posts a new job sees the true count: busy stays
        // on and no busyChanged(false) follows.
        m_pending.erase(it);
        done();
        if (m_pending.empty()) emit busyChanged(false);
    }
}

void ArchiveThread::cancel(std::uint64_t ticket) {
    const auto it = m_pending.find(ticket);
    if (it == m_pending.end()) return;
    // Stops the job from starting if it is still queued; stopRunning interrupts it if it runs now.
    it->second.cancelled->store(true);
    m_pending.erase(it);
    stopRunning(ticket);
    if (m_pending.empty()) emit busyChanged(false);
}

void ArchiveThread::cancelAll() {
    if (m_pending.empty()) return;
    for (auto& [ticket, pending] : m_pending) pending.cancelled->store(true);
    m_pending.clear();
    stopRunning(0);
    emit busyChanged(false);
}

} // namespace ketra::archive::windows
