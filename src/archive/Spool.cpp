/*
 * Queues recordings as text lines in a spool file until an archive takes them, with a sibling
 * ".lock" file held by flock around the spool's reads and rewrites. Readers go through openSpool
 * and scanLines, which keep one line in memory at a time, and sort each parsed recording with
 * meantFor against an ArchiveTarget built from the archive's identity and comparable URLs.
 * syncSpool drives the cycle: readBatch picks wanted recordings, each goes to Archive::record,
 * refused ones are appended to ".refused" by setAside, and remove rewrites the spool without the
 * delivered lines, moving unreadable ones to ".rejected". A ".archives" file maps each reached URL
 * to its archive's identity.
 */
#include "archive/Spool.h"

#include "archive/Archive.h"
#include "common/AtomicFile.h"
#include "common/BasePath.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ketra::archive {
namespace {

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string errnoText(int err = errno) { return std::strerror(err); }

// The unit follows the size and the division truncates: 5000 gives "5000 bytes", 20000 gives "19
// KiB", 15000000 gives "14 MiB".
std::string sizeText(std::uintmax_t bytes) {
    if (bytes < 10 * 1024) return std::to_string(bytes) + " bytes";
    if (bytes < 10 * 1024 * 1024) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

// Holds the spool's lock file while it lives.
class SpoolLock {
public:
    // The lock is taken on "<spool>.lock", not on the spool, so the spool can be unlinked or
    // renamed over while it is held. flock waits for the exclusive lock and retries on EINTR; on
    // failure locked() is false and error() holds the reason.
    explicit SpoolLock(const std::filesystem::path& spool) {
        const std::string path = spool.string() + ".lock";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = "cannot open " + path + ": " + errnoText();
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = "cannot lock " + path + ": " + errnoText();
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~SpoolLock() {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    SpoolLock(const SpoolLock&) = delete;
    SpoolLock& operator=(const SpoolLock&) = delete;
    bool locked() const { return m_fd >= 0; }
    const std::string& error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

// Owns one descriptor; close() gives it up early and marks it -1 so the destructor does not close
// it a second time.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting a failed close.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Loops over partial writes and retries on EINTR.
bool writeAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Copies `length` bytes from `offset` of `from` to the end of `to`.
bool copyRange(int from, std::uintmax_t offset, std::uintmax_t length, int to) {
    // pread at the tracked offset leaves the source's file position untouched, in pieces of up to
    // 1 MiB; a read of zero bytes, from a file shorter than offset plus length, fails rather than
    // looping.
    std::vector<char> buf(1 << 20);
    while (length > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(length, buf.size()));
        const ssize_t n = ::pread(from, buf.data(), want, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (!writeAll(to, buf.data(), static_cast<std::size_t>(n))) return false;
        offset += static_cast<std::uintmax_t>(n);
        length -= static_cast<std::uintmax_t>(n);
    }
    return true;
}

// Opens for appending; a file whose last line was cut short by an earlier crash gets its line
// ended first, so that line stays one unreadable line instead of spoiling the next.
int openForAppend(const std::filesystem::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(error, "cannot open " + file.string() + ": " + errnoText());
        return -1;
    }
    struct stat st {};
    char last = '\n';
    // The line end is written only when the last byte was read and is not '\n'; a failed fstat or
    // pread leaves the file as it is and still returns the descriptor.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n' &&
        !writeAll(fd, "\n", 1)) {
        fail(error, "cannot write " + file.string() + ": " + errnoText());
        ::close(fd);
        return -1;
    }
    return fd;
}

// The data is flushed before the close, and a failed close is reported as a failure too.
bool finishAppend(Fd& fd, const std::filesystem::path& file, std::string* error) {
    if (::fsync(fd.get()) != 0) return fail(error, "cannot flush " + file.string() + ": " + errnoText());
    if (!fd.close()) return fail(error, "cannot close " + file.string() + ": " + errnoText());
    return true;
}

// Every caller in this file holds the spool's lock while this runs; all lines go out in one write
// session and one fsync.
bool appendLines(const std::filesystem::path& file, const std::string& lines, std::string* error) {
    Fd fd(openForAppend(file, error));
    if (fd.get() < 0) return false;
    if (!writeAll(fd.get(), lines.data(), lines.size()))
        return fail(error, "cannot write " + file.string() + ": " + errnoText());
    return finishAppend(fd, file, error);
}

// A file named without a folder gets "." as its folder; failures of open and fsync are ignored.
void syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

struct LineRef {
    // Byte position of the line's first character in the file.
    std::uintmax_t offset = 0;
    std::uintmax_t length = 0; // without the line's end
    bool tooLong = false;      // longer than the limit: its text was not kept
};

// Calls `each` for every non-empty line of the open file, with its text (empty for a line that is
// too long), holding one line in memory at a time; `each` returns false to stop. False with the
// reason when reading fails.
bool scanLines(int fd, std::uintmax_t maxLine, const std::function<bool(const LineRef&, std::string_view)>& each,
               const std::filesystem::path& file, std::string* error) {
    // Reads in 1 MiB pieces and splits at each '\n'; a line may span several reads, so its text
    // grows piece by piece. Once its length passes maxLine the text is dropped and its memory
    // freed, and only offset and length go on counting. Example: with maxLine 0, as inspect
    // passes, every non-empty line is too long, so lines are counted without any text kept.
    std::vector<char> buf(1 << 20);
    std::string text;
    LineRef line;
    std::uintmax_t offset = 0;
    // An empty line, whether blank or the nothing after a final line break, never reaches `each`.
    const auto endLine = [&]() {
        bool go = true;
        if (line.length > 0) go = each(line, line.tooLong ? std::string_view() : std::string_view(text));
        text.clear();
        line = LineRef{};
        return go;
    };
    for (;;) {
        const ssize_t n = ::pread(fd, buf.data(), buf.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(error, "cannot read " + file.string() + ": " + errnoText());
        if (n == 0) break;
        std::size_t pos = 0;
        while (pos < static_cast<std::size_t>(n)) {
            const char* start = buf.data() + pos;
            const void* nl = std::memchr(start, '\n', static_cast<std::size_t>(n) - pos);
            const std::size_t piece =
                nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : static_cast<std::size_t>(n) - pos;
            // A line's offset is taken when its first piece arrives.
            if (line.length == 0) line.offset = offset + pos;
            line.length += piece;
            if (!line.tooLong) {
                if (line.length > maxLine) {
                    line.tooLong = true;
                    std::string().swap(text);
                } else {
                    text.append(start, piece);
                }
            }
            pos += piece;
            if (nl) {
                ++pos;
                // A stop asked for by `each` returns true, since it is not a read failure.
                if (!endLine()) return true;
                line.offset = offset + pos;
            }
        }
        offset += static_cast<std::uintmax_t>(n);
    }
    // A last line without a line break is still passed to `each`.
    endLine();
    return true;
}

// The spool opened for reading under its lock; `fd` is -1 when there is no file.
struct OpenSpool {
    std::optional<SpoolLock> lock;
    int fd = -1;
    std::string error;
    // The descriptor is closed in the destructor's body, before the lock member is destroyed, so
    // it is closed while the lock is still held.
    ~OpenSpool() {
        if (fd >= 0) ::close(fd);
    }
};

std::string whatToDo() {
    return "the recordings in it do not reach the archive until it can be read: make it readable to this user, or "
           "move it aside and record its protocols with ketra-cli db index";
}

// Gives true with no descriptor both when the file does not exist and when it vanished while the
// lock was awaited, as remove unlinks a spool it empties. A path that is not a regular file is
// refused before any lock is taken; other failures give false with a message telling the user what
// to do.
bool openSpool(const std::filesystem::path& file, OpenSpool& s) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true; // no spool: nothing waits
        s.error = "the spool " + file.string() + " cannot be read: " + errnoText() + "; " + whatToDo();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        s.error = "the spool " + file.string() + " is not a file; " + whatToDo();
        return false;
    }
    s.lock.emplace(file);
    if (!s.lock->locked()) {
        s.error = "the spool " + file.string() + " (" + sizeText(static_cast<std::uintmax_t>(st.st_size)) +
                  ") cannot be locked: " + s.lock->error() + "; " + whatToDo();
        return false;
    }
    s.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (s.fd < 0) {
        if (errno == ENOENT) return true; // removed while we waited for the lock
        s.error = "the spool " + file.string() + " (" + sizeText(static_cast<std::uintmax_t>(st.st_size)) +
                  ") cannot be read: " + errnoText() + "; " + whatToDo();
        return false;
    }
    return true;
}

// Names the archive a recording waits for: by identity with its last URL when known, else by URL,
// else as the workspace's own archive.
std::string describeTarget(const Recording& r) {
    if (!r.archiveId.empty())
        return "the archive " + r.archiveId + (r.archiveUrl.empty() ? "" : " (last reached as " + r.archiveUrl + ")");
    if (!r.archiveUrl.empty()) return r.archiveUrl;
    return "the workspace's archive";
}

} // namespace

std::filesystem::path defaultSpoolPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\archive-spool.jsonl");
}

// Text that does not parse as a database URL comes back unchanged. A SQLite path is made absolute
// against the current folder and normalised, so "sqlite:data/../a.db" and the absolute spelling of
// the same file compare equal; an error from absolute() leaves the path as written.
std::string comparableUrl(const std::string& text) {
    auto url = parseDatabaseUrl(text);
    if (!url) return text;
    if (url->engine == Engine::SQLite) {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(url->path, ec);
        if (!ec) url->path = absolute.lexically_normal();
    }
    return url->text();
}

// An archive setting, when present, wins over the SQLite database at the default path.
std::string workspaceArchiveUrl(const std::filesystem::path& programDir) {
    const std::string setting = url::readArchiveSetting(programDir);
    if (!setting.empty()) return setting;
    return "sqlite:" + defaultDatabasePath(programDir).string();
}

// Goes by the strongest name a recording carries: with an identity only that identity matches;
// with only a URL the comparable forms must be equal; with neither, the recording belongs to the
// home archive, taken as the target when no home URL is given or it equals the target's. Example:
// home "sqlite:/a" and target "sqlite:/b" leave such recordings waiting.
bool meantFor(const Recording& r, const ArchiveTarget& target) {
    if (!r.archiveId.empty()) return r.archiveId == target.identity;
    if (!r.archiveUrl.empty()) return comparableUrl(r.archiveUrl) == target.url;
    return target.homeUrl.empty() || target.homeUrl == target.url;
}

Spool::Spool(std::filesystem::path file, SpoolLimits limits) : m_file(std::move(file)), m_limits(limits) {}

std::filesystem::path Spool::refusedFile() const { return m_file.string() + ".refused"; }
std::filesystem::path Spool::rejectedFile() const { return m_file.string() + ".rejected"; }

bool Spool::append(const Recording& recording, std::string* error) {
    return append(std::vector<Recording>{recording}, error);
}

// Lines are built before the lock is taken, so the lock covers only the write, and the whole batch
// goes in one append and one fsync.
bool Spool::append(const std::vector<Recording>& recordings, std::string* error) {
    std::string lines;
    for (const Recording& r : recordings) lines += recordingToLine(r) + "\n";
    if (!common::ensureParentDir(m_file))
        return fail(error, "cannot make the folder " + m_file.parent_path().string() + " of the spool");
    const SpoolLock lock(m_file);
    if (!lock.locked()) return fail(error, lock.error());
    return appendLines(m_file, lines, error);
}

// Counts with maxLine 0, so no line's text is kept; a failed fstat leaves bytes at zero while the
// count still runs, and errors are carried in info rather than returned.
SpoolInfo Spool::inspect() const {
    SpoolInfo info;
    OpenSpool s;
    if (!openSpool(m_file, s)) {
        info.error = s.error;
        return info;
    }
    if (s.fd < 0) return info;
    struct stat st {};
    if (::fstat(s.fd, &st) == 0) info.bytes = static_cast<std::uintmax_t>(st.st_size);
    std::string why;
    std::size_t lines = 0;
    if (!scanLines(
            s.fd, 0, [&](const LineRef&, std::string_view) { return ++lines, true; }, m_file, &why)) {
        info.error = "the spool " + m_file.string() + " (" + sizeText(info.bytes) + ") cannot be read: " + why + "; " +
                     whatToDo();
        return info;
    }
    info.lines = lines;
    return info;
}

// An unreadable spool counts as zero pending lines here; the reason is only in inspect().
std::size_t Spool::pending() const { return inspect().lines; }

// Each line lands in one bucket: unreadable (too long or not parsed), meant for the target, or
// counted under the description of the archive it waits for.
std::optional<SpoolSummary> Spool::summary(const ArchiveTarget& target, std::string* error) const {
    SpoolSummary summary;
    OpenSpool s;
    if (!openSpool(m_file, s)) {
        fail(error, s.error);
        return std::nullopt;
    }
    if (s.fd < 0) return summary;
    const bool read = scanLines(
        s.fd, m_limits.maxLineBytes,
        [&](const LineRef& ref, std::string_view text) {
            const auto r = ref.tooLong ? std::nullopt : parseRecording(text);
            if (!r)
                ++summary.unreadable;
            else if (meantFor(*r, target))
                ++summary.forTarget;
            else
                ++summary.forOthers[describeTarget(*r)];
            return true;
        },
        m_file, error);
    if (!read) return std::nullopt;
    return summary;
}

// Only parsed recordings give ids; an id spooled twice appears once.
std::optional<std::set<std::string>> Spool::eventIds(std::string* error) const {
    std::set<std::string> ids;
    OpenSpool s;
    if (!openSpool(m_file, s)) {
        fail(error, s.error);
        return std::nullopt;
    }
    if (s.fd < 0) return ids;
    const bool read = scanLines(
        s.fd, m_limits.maxLineBytes,
        [&](const LineRef& ref, std::string_view text) {
            if (const auto r = ref.tooLong ? std::nullopt : parseRecording(text)) ids.insert(r->eventId);
            return true;
        },
        m_file, error);
    if (!read) return std::nullopt;
    return ids;
}

// Reads from the start of the spool each time; unwanted lines are passed over and count toward
// neither limit. The limits are checked before each next line, so the last recording taken may
// carry the bytes past batchBytes, and complete turns false only when a line is left unread.
// Example: with batchRecordings 2 and three wanted lines the third stops the scan and complete is
// false; with exactly two lines it stays true.
std::optional<SpoolBatch> Spool::readBatch(const std::function<bool(const Recording&)>& wanted,
                                           std::string* error) const {
    SpoolBatch batch;
    OpenSpool s;
    if (!openSpool(m_file, s)) {
        fail(error, s.error);
        return std::nullopt;
    }
    // A missing spool is a complete, empty batch.
    batch.complete = true;
    if (s.fd < 0) return batch;
    std::uintmax_t bytes = 0;
    const bool read = scanLines(
        s.fd, m_limits.maxLineBytes,
        [&](const LineRef& ref, std::string_view text) {
            if (batch.recordings.size() >= m_limits.batchRecordings || bytes >= m_limits.batchBytes) {
                batch.complete = false;
                return false;
            }
            auto r = ref.tooLong ? std::nullopt : parseRecording(text);
            if (!r) {
                ++batch.unreadable;
            } else if (wanted(*r)) {
                bytes += ref.length;
                batch.recordings.push_back(std::move(*r));
            }
            return true;
        },
        m_file, error);
    if (!read) return std::nullopt;
    return batch;
}

// Every line whose recording has one of the ids is dropped, wherever it stands in the file, and
// every unreadable or too-long line moves to the ".rejected" file; the kept lines are copied byte
// for byte. Nothing is written when no line changes.
bool Spool::remove(const std::set<std::string>& eventIds, std::string* error, std::size_t* setAside) {
    if (setAside) *setAside = 0;
    struct stat st {};
    // A spool already gone has nothing to remove; the same case is checked again after locking, at
    // the open.
    if (::stat(m_file.c_str(), &st) != 0 && errno == ENOENT) return true;
    const SpoolLock lock(m_file);
    if (!lock.locked()) return fail(error, lock.error());
    Fd in(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        if (errno == ENOENT) return true;
        return fail(error, "cannot read " + m_file.string() + ": " + errnoText());
    }
    // Which lines stay, which go, which are set aside; then the bytes are copied as they are.
    enum class Fate { Keep, Drop, Reject };
    std::vector<std::pair<LineRef, Fate>> lines;
    bool changes = false;
    const bool read = scanLines(
        in.get(), m_limits.maxLineBytes,
        [&](const LineRef& ref, std::string_view text) {
            const auto r = ref.tooLong ? std::nullopt : parseRecording(text);
            const Fate fate = !r ? Fate::Reject : eventIds.contains(r->eventId) ? Fate::Drop : Fate::Keep;
            changes = changes || fate != Fate::Keep;
            lines.emplace_back(ref, fate);
            return true;
        },
        m_file, error);
    if (!read) return false;
    if (!changes) return true;

    bool anyRejected = false, anyKept = false;
    for (const auto& [ref, fate] : lines) {
        anyRejected = anyRejected || fate == Fate::Reject;
        anyKept = anyKept || fate == Fate::Keep;
    }
    // The rejected lines are flushed to their file before the spool is rewritten, so a crash
    // between the two steps leaves a line in both files rather than in neither.
    if (anyRejected) {
        Fd out(openForAppend(rejectedFile(), error));
        if (out.get() < 0) return false;
        for (const auto& [ref, fate] : lines)
            if (fate == Fate::Reject &&
                (!copyRange(in.get(), ref.offset, ref.length, out.get()) || !writeAll(out.get(), "\n", 1)))
                return fail(error, "cannot set aside the unreadable lines into " + rejectedFile().string() + ": " +
                                       errnoText());
        if (!finishAppend(out, rejectedFile(), error)) return false;
        // Reports how many lines were moved to the rejected file.
        if (setAside)
            *setAside = static_cast<std::size_t>(std::count_if(
                lines.begin(), lines.end(), [](const auto& line) { return line.second == Fate::Reject; }));
    }
    // With nothing left the spool file is removed, not emptied, and its folder flushed.
    if (!anyKept) {
        if (::unlink(m_file.c_str()) != 0)
            return fail(error, "cannot remove " + m_file.string() + ": " + errnoText());
        syncFolder(m_file);
        return true;
    }
    // The rest into a temporary file beside it (named as the atomic writer names its own, so one a
    // killed run leaves is cleaned up), flushed, then renamed over the spool.
    const std::filesystem::path target = common::writeTargetOf(m_file);
    std::string tmp = target.string() + ".tmpXXXXXX";
    Fd out(::mkstemp(tmp.data()));
    if (out.get() < 0) return fail(error, "cannot make a temporary file beside " + m_file.string() + ": " + errnoText());
    // Takes the failed step's errno before unlink can change it, then removes the temporary.
    const auto failWrite = [&](const std::string& what) {
        const std::string why = errnoText();
        ::unlink(tmp.c_str());
        return fail(error, what + " " + tmp + ": " + why);
    };
    ::fchmod(out.get(), 0600);
    for (const auto& [ref, fate] : lines)
        if (fate == Fate::Keep &&
            (!copyRange(in.get(), ref.offset, ref.length, out.get()) || !writeAll(out.get(), "\n", 1)))
            return failWrite("cannot write");
    if (::fsync(out.get()) != 0) return failWrite("cannot flush");
    if (!out.close()) return failWrite("cannot close");
    // rename replaces the target in one step, so a reader sees the old spool or the new one, never
    // a half-written file.
    if (::rename(tmp.c_str(), target.c_str()) != 0) return failWrite("cannot rename over the spool");
    syncFolder(target);
    return true;
}

// Wraps the recording with the UTC time, the archive and the reason into one compact JSON line
// appended to the ".refused" file under the spool's lock; the recording is parsed back from its
// own line so it is stored as an object.
bool Spool::setAside(const Recording& recording, const std::string& archive, const std::string& reason,
                     std::string* error) {
    QJsonObject o;
    o.insert("refusedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    o.insert("archive", QString::fromStdString(archive));
    o.insert("reason", QString::fromStdString(reason));
    o.insert("recording", QJsonDocument::fromJson(QByteArray::fromStdString(recordingToLine(recording))).object());
    const std::string line = QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
    const SpoolLock lock(m_file);
    if (!lock.locked()) return fail(error, lock.error());
    return appendLines(refusedFile(), line, error);
}

// Every non-empty line gives an entry, even one that is not JSON or is too long: its reason then
// reads "(a line that is no refused recording)" and the other fields stay empty.
std::optional<std::vector<RefusedRecording>> Spool::refused(std::string* error) const {
    std::vector<RefusedRecording> list;
    OpenSpool s;
    if (!openSpool(refusedFile(), s)) {
        fail(error, s.error);
        return std::nullopt;
    }
    if (s.fd < 0) return list;
    const bool read = scanLines(
        s.fd, m_limits.maxLineBytes,
        [&](const LineRef& ref, std::string_view text) {
            RefusedRecording r;
            const QJsonObject o =
                ref.tooLong ? QJsonObject()
                            : QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).object();
            r.reason = o.value("reason").toString().toStdString();
            if (r.reason.empty()) r.reason = "(a line that is no refused recording)";
            r.refusedAt = o.value("refusedAt").toString().toStdString();
            r.archive = o.value("archive").toString().toStdString();
            const QJsonObject rec = o.value("recording").toObject();
            r.eventId = rec.value("eventId").toString().toStdString();
            r.protocolPath = rec.value("protocolPath").toString().toStdString();
            list.push_back(std::move(r));
            return true;
        },
        refusedFile(), error);
    if (!read) return std::nullopt;
    return list;
}

// A read failure counts as zero.
std::size_t Spool::refusedCount() const {
    const auto list = refused();
    return list ? list->size() : 0;
}

// Each line of "<spool>.archives" is an identity, a tab and a URL, and the map is keyed by URL. A
// line with no tab or starting with one is skipped, a last line without a line break is still
// read, and a missing or unreadable file gives an empty map.
std::map<std::string, std::string> Spool::knownArchives() const {
    std::map<std::string, std::string> known;
    const auto bytes = common::readRegularFile(m_file.string() + ".archives", std::uintmax_t(1) << 20);
    if (!bytes) return known;
    std::size_t start = 0;
    const std::string& text = *bytes.bytes;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(start, nl - start);
        start = nl + 1;
        const auto tab = line.find('\t');
        if (tab != std::string::npos && tab > 0) known[line.substr(tab + 1)] = line.substr(0, tab);
    }
    return known;
}

// Empty inputs are ignored. The file is rewritten only when the URL's identity changes, under the
// spool's lock, whole and in URL order since std::map sorts by key.
bool Spool::rememberArchive(const std::string& url, const std::string& identity, std::string* error) {
    if (url.empty() || identity.empty()) return true;
    // A workspace that never spooled anything gets no folder for it: the first recording makes it,
    // and the identity is learnt at the sync that follows.
    std::error_code ec;
    if (!std::filesystem::is_directory(m_file.parent_path(), ec)) return true;
    const SpoolLock lock(m_file);
    if (!lock.locked()) return fail(error, lock.error());
    auto known = knownArchives();
    if (known[url] == identity) return true;
    known[url] = identity;
    std::string text;
    for (const auto& [u, id] : known) text += id + "\t" + u + "\n";
    return common::writeFileAtomic(m_file.string() + ".archives", text, error);
}

// Works batch by batch: each recording goes to the archive, and those stored, already there, or
// refused and set aside leave the spool together with the batch's unreadable lines before the next
// batch is read. The loop ends on an error, a complete batch, a batch that moved nothing, or when
// keepGoing says so; a final summary then counts what still waits.
SyncReport syncSpool(Spool& spool, Archive& archive, const SyncOptions& options) {
    SyncReport report;
    ArchiveTarget target;
    target.identity = archive.identity();
    target.url = comparableUrl(archive.url().text());
    target.homeUrl = options.homeUrl.empty() ? std::string() : comparableUrl(options.homeUrl);
    // Learnt when reached: what is recorded for this URL from now on names this archive. A spool
    // that cannot be written still sends (the recordings name their URL meanwhile).
    spool.rememberArchive(target.url, target.identity);
    const auto wanted = [&](const Recording& r) { return meantFor(r, target); };
    std::string error;
    for (;;) {
        const auto batch = spool.readBatch(wanted, &error);
        if (!batch) {
            report.error = error;
            break;
        }
        std::set<std::string> done;
        for (const Recording& r : batch->recordings) {
            const RecordOutcome outcome = archive.record(r);
            // A failure ends the batch; recordings already handled in it are still removed below.
            if (outcome == RecordOutcome::Failed) {
                report.error = archive.lastError().empty() ? "the archive did not say why" : archive.lastError();
                break;
            }
            if (outcome == RecordOutcome::Refused) {
                const std::string reason =
                    archive.lastError().empty() ? "the archive refused it without a reason" : archive.lastError();
                if (!spool.setAside(r, target.identity + " (" + target.url + ")", reason, &error)) {
                    report.error = "a recording the archive refused (" + reason + ") cannot be set aside: " + error;
                    break;
                }
                ++report.refused;
                report.refusal = reason;
            } else {
                (outcome == RecordOutcome::Stored ? report.sent : report.alreadyThere) += 1;
                if (outcome == RecordOutcome::Stored && !archive.warning().empty()) report.warning = archive.warning();
            }
            done.insert(r.eventId);
        }
        // What arrived leaves the spool before the next batch goes.
        std::size_t setAside = 0;
        // remove also runs when nothing was delivered but lines were unreadable, so those lines
        // are set aside.
        if ((!done.empty() || batch->unreadable > 0) && !spool.remove(done, &error, &setAside)) {
            if (report.error.empty()) report.error = error;
        }
        report.rejected += setAside;
        report.delivered.insert(done.begin(), done.end());
        if (!report.ok() || batch->complete) break;
        // A batch that took nothing would otherwise be read again unchanged.
        if (done.empty() && batch->unreadable == 0) break; // nothing moved: nothing more to do
        if (options.keepGoing && !options.keepGoing()) break;
    }
    // The summary's error is kept only when no earlier error was reported; remaining counts
    // recordings still meant for this archive, forOthers those waiting for any other.
    if (const auto summary = spool.summary(target, report.ok() ? &report.error : nullptr)) {
        report.remaining = summary->forTarget;
        for (const auto& [who, n] : summary->forOthers) report.forOthers += n;
    }
    return report;
}

} // namespace ketra::archive
