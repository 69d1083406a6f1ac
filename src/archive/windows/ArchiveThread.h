#pragma once
// The archive window's connection: the archive opened on a thread of its own, so a query on a slow
// shared server never stops the window. Jobs run there one after another; each answer comes back on
// the window's thread. A cancelled job is skipped if it has not started; if it has, its statement is
// stopped (SQLite's interrupt, PostgreSQL's cancel request) and its answer dropped. A connection
// that was dropped is opened anew for the next job.
#include "archive/Archive.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ketra::archive::windows {

class ArchiveThread : public QObject {
    Q_OBJECT
public:
    // The archive is opened by the first job, on the thread.
    explicit ArchiveThread(std::string url, QObject* parent = nullptr);
    ~ArchiveThread() override;

    const std::string& url() const { return m_url; }

    // Runs `job` on the archive's thread with the open archive, or with nullptr and the reason when
    // it could not be opened; then `done` with its result on this object's thread, unless cancelled.
    template <class R>
    std::uint64_t run(std::function<R(Archive*, const std::string& openError)> job, std::function<void(R)> done) {
        auto result = std::make_shared<std::optional<R>>();
        return post([job = std::move(job), result](Archive* a, const std::string& e) { *result = job(a, e); },
                    [done = std::move(done), result] {
                        if (*result) done(std::move(**result));
                    });
    }

    void cancel(std::uint64_t ticket);
    void cancelAll();
    bool busy() const { return !m_pending.empty(); }

signals:
    void busyChanged(bool busy);

private:
    using Work = std::function<void(Archive*, const std::string&)>;
    struct Job {
        std::uint64_t ticket = 0;
        Work work;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    std::uint64_t post(Work work, std::function<void()> done);
    // The archive's thread: opens the archive, runs the jobs in their order, closes it at the end.
    void serve();
    // On this object's thread: the answers of the jobs done.
    void deliver();
    // Stops the statement of the running job (`ticket`, or whichever runs for 0).
    void stopRunning(std::uint64_t ticket);

    std::string m_url;
    // Jobs and finished tickets pass between the threads under this lock, nothing else.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::deque<std::uint64_t> m_finished;
    bool m_stopping = false;
    Archive* m_running = nullptr; // the archive of the job running now, to stop its statement
    std::uint64_t m_runningTicket = 0;
    // This object's thread only.
    std::uint64_t m_next = 0;
    struct Pending {
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::function<void()> done;
    };
    std::map<std::uint64_t, Pending> m_pending;
    // Declared last: started once everything it uses exists.
    std::thread m_thread;
};

} // namespace ketra::archive::windows
