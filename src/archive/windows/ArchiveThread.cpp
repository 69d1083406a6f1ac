#include "archive/windows/ArchiveThread.h"

namespace ketra::archive::windows {

// Lives on the archive's thread and owns the connection there.
class ArchiveThread::Worker : public QObject {
public:
    explicit Worker(std::string url) : m_url(std::move(url)) {}
    void runJob(const Work& work) {
        if (!m_tried) {
            m_tried = true;
            m_archive = Archive::open(m_url, &m_openError);
            if (!m_archive && m_openError.empty()) m_openError = "архив не открывается";
        }
        work(m_archive.get(), m_openError);
    }
    void close() { m_archive.reset(); }

private:
    std::string m_url;
    bool m_tried = false;
    std::unique_ptr<Archive> m_archive;
    std::string m_openError;
};

ArchiveThread::ArchiveThread(std::string url, QObject* parent) : QObject(parent), m_url(std::move(url)) {
    m_thread.setObjectName(QStringLiteral("archive"));
    m_worker = new Worker(m_url);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

ArchiveThread::~ArchiveThread() {
    cancelAll();
    // The connection is closed on the thread that opened it, after the job that runs now.
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

std::uint64_t ArchiveThread::post(Work work, std::function<void()> done) {
    const std::uint64_t ticket = ++m_next;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const bool wasIdle = m_pending.empty();
    m_pending.emplace(ticket, cancelled);
    if (wasIdle) emit busyChanged(true);
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, ticket, cancelled, work = std::move(work), done = std::move(done)] {
            if (cancelled->load()) return;
            worker->runJob(work);
            QMetaObject::invokeMethod(
                this,
                [this, ticket, cancelled, done] {
                    const auto it = m_pending.find(ticket);
                    if (it == m_pending.end() || cancelled->load()) return;
                    m_pending.erase(it);
                    done();
                    if (m_pending.empty()) emit busyChanged(false);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return ticket;
}

void ArchiveThread::cancel(std::uint64_t ticket) {
    const auto it = m_pending.find(ticket);
    if (it == m_pending.end()) return;
    it->second->store(true);
    m_pending.erase(it);
    if (m_pending.empty()) emit busyChanged(false);
}

void ArchiveThread::cancelAll() {
    if (m_pending.empty()) return;
    for (auto& [ticket, flag] : m_pending) flag->store(true);
    m_pending.clear();
    emit busyChanged(false);
}

} // namespace ketra::archive::windows
