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
#include <optional>
#include <set>
#include <vector>
#include <string>
#include <thread>

namespace ketra::archive {

struct RecorderState {
    bool reachable = true;    // the last attempt reached the database (true before the first)
    std::size_t pending = 0;  // recordings waiting in the spool for this recorder's archive
    std::size_t forOthers = 0; // waiting in the spool for other archives (left alone)
    std::size_t own = 0;      // this recorder's recordings not in the archive yet (spooled or held)
    std::string lastError;    // why the last attempt failed
    std::size_t sent = 0;     // recordings sent by this recorder
    std::size_t refused = 0;  // recordings set aside because a database refused them (all of the spool's)
    std::size_t ownRefused = 0; // of them, refused while this recorder sent
    std::string lastRefusal;  // the database's reason for the last of them
    // Recordings that could not be written to the spool: held in memory and tried again, but not
    // safe until they are written. `spoolWriteError` says why.
    std::size_t unspooled = 0;
    std::string spoolWriteError;
    std::string spoolReadError; // the spool cannot be read: its size and what to do
    // What went wrong after a recording was stored (its receipt not kept, so this workstation cannot
    // vouch for it later); "" once a later recording was stored without trouble.
    std::string warning;
};

// What the main window's status bar says of the archive: "" while everything reaches it; else what
// does not, shown in red ("Архив результатов недоступен, ждут отправки: 3").
std::string statusText(const RecorderState& state);

// The message the window shows once when recordings stop reaching the spool, and again only after
// that was resolved and happened anew.
class SpoolAlarm {
public:
    // The text to show now, or nullopt.
    std::optional<std::string> messageFor(const RecorderState& state);

private:
    bool m_raised = false;
};

class Recorder : public protocol::ArchiveObserver {
public:
    // `url`: the database (see chooseDatabaseUrl); `source`: "ketra", "ketra-cli process" ...;
    // `homeUrl`: the workspace's own choice (workspaceArchiveUrl), which lines of older programs
    // that name no archive were meant for ("": this recorder's archive takes them).
    Recorder(std::string url, std::filesystem::path spoolFile, std::string source, std::string homeUrl = {});
    // Sends what is waiting (one last attempt), then stops its thread.
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void protocolEvent(const protocol::ArchiveEvent& event) override;
    // Appends an already made recording as an event would, naming this recorder's archive in it.
    // False when the spool cannot be written: the recording is then held and tried again (at the
    // next event and every retry), and the state says so.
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
    // Writes the held recordings and `next` (if any) to the spool, in order; false keeps them held.
    bool spoolHeld(const Recording* next, std::string* error);
    void publish(const RecorderState& state);

    std::string m_url;
    std::string m_comparableUrl;
    Spool m_spool;
    std::string m_source;
    std::string m_homeUrl;
    std::mutex m_appendMutex;       // orders appends: held recordings go before newer ones
    std::vector<Recording> m_held;  // not written to the spool yet (under m_appendMutex)
    mutable std::mutex m_mutex;
    std::string m_identity;         // of the archive at m_url, once known
    std::set<std::string> m_own;    // event ids this recorder spooled that may still wait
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
