#pragma once
// The recorder a program installs as the core's archive observer: each event becomes a recording,
// appended durably to the spool on the caller's thread (a local file, like the protocol just
// stored), and a thread of its own sends the spool to the database. When the database cannot be
// reached the recordings wait in the spool; they go, in order, at the next event, the next retry or
// `ketra-cli db sync`.
#include "archive/Recording.h"
#include "archive/Spool.h"
#include "protocol/ArchiveEvents.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ketra::archive {

struct RecorderState {
    bool reachable = true;    // the last attempt reached the database (true before the first)
    std::size_t pending = 0;  // recordings waiting in the spool
    std::string lastError;    // why the last attempt failed
    std::size_t sent = 0;     // recordings sent by this recorder
};

// What the main window's status bar says of the archive: "" while everything reaches it, else how
// many recordings wait ("Архив результатов недоступен, ждут отправки: 3").
std::string statusText(const RecorderState& state);

class Recorder : public protocol::ArchiveObserver {
public:
    // `url`: the database (see chooseDatabaseUrl); `source`: "ketra", "ketra-cli process" ...
    Recorder(std::string url, std::filesystem::path spoolFile, std::string source);
    // Sends what is waiting (one last attempt), then stops its thread.
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void protocolEvent(const protocol::ArchiveEvent& event) override;
    // Appends an already made recording (`ketra-cli db index`) as an event would.
    bool submit(const Recording& recording, std::string* error = nullptr);

    // Waits until every recording submitted so far has been tried once; false when `limit` ran out.
    bool flush(std::chrono::milliseconds limit);
    RecorderState state() const;
    // Called on the recorder's thread after each attempt (a window posts it to its own thread).
    void setStateCallback(std::function<void(const RecorderState&)> callback);
    // How long to wait before trying again after a failure (default 30 s).
    void setRetryInterval(std::chrono::milliseconds interval);

    const std::string& url() const { return m_url; }
    const Spool& spool() const { return m_spool; }

private:
    void run();

    std::string m_url;
    Spool m_spool;
    std::string m_source;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::uint64_t m_submitted = 0; // recordings appended
    std::uint64_t m_tried = 0;     // m_submitted as of the last attempt's start
    bool m_stop = false;
    std::chrono::milliseconds m_retry{30000};
    RecorderState m_state;
    std::function<void(const RecorderState&)> m_callback;
    std::thread m_thread;
};

} // namespace ketra::archive
