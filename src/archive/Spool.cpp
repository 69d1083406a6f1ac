#include "archive/Spool.h"

#include "archive/Archive.h"
#include "common/AtomicFile.h"
#include "common/BasePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ketra::archive {
namespace {

// A spool of this size is no spool of ours.
constexpr std::uintmax_t kMaxSpoolBytes = std::uintmax_t(1) << 30;

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string errnoText() { return std::strerror(errno); }

// Holds the spool's lock file while it lives.
class SpoolLock {
public:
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

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Appends whole lines; a line cut short by an earlier crash is ended first, so it stays one
// unreadable line instead of spoiling the next.
bool appendLines(const std::filesystem::path& file, const std::string& lines, std::string* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return fail(error, "cannot open " + file.string() + ": " + errnoText());
    std::string bytes = lines;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        const int rfd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (rfd >= 0) {
            if (::pread(rfd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rfd);
        }
        if (last != '\n') bytes.insert(bytes.begin(), '\n');
    }
    if (!writeAll(fd, bytes)) {
        const std::string why = errnoText();
        ::close(fd);
        return fail(error, "cannot write " + file.string() + ": " + why);
    }
    if (::fsync(fd) != 0) {
        const std::string why = errnoText();
        ::close(fd);
        return fail(error, "cannot flush " + file.string() + ": " + why);
    }
    if (::close(fd) != 0) return fail(error, "cannot close " + file.string() + ": " + errnoText());
    return true;
}

struct Line {
    std::string text;
    std::optional<Recording> recording;
    std::string why;
};

std::optional<std::vector<Line>> readLines(const std::filesystem::path& file, bool parse, std::string* error) {
    std::vector<Line> lines;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return lines;
    const auto bytes = common::readRegularFile(file, kMaxSpoolBytes);
    if (!bytes) {
        fail(error, bytes.reason);
        return std::nullopt;
    }
    const std::string& text = *bytes.bytes;
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        Line line;
        line.text = text.substr(start, nl - start);
        start = nl + 1;
        if (line.text.empty()) continue;
        if (parse) line.recording = parseRecording(line.text, &line.why);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

std::filesystem::path defaultSpoolPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\archive-spool.jsonl");
}

Spool::Spool(std::filesystem::path file) : m_file(std::move(file)) {}

bool Spool::append(const Recording& recording, std::string* error) {
    common::ensureParentDir(m_file);
    const SpoolLock lock(m_file);
    if (!lock.locked()) return fail(error, lock.error());
    return appendLines(m_file, recordingToLine(recording) + "\n", error);
}

std::optional<SpoolContents> Spool::read(std::string* error) const {
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return SpoolContents{};
    std::optional<std::vector<Line>> lines;
    {
        const SpoolLock lock(m_file);
        if (!lock.locked()) {
            fail(error, lock.error());
            return std::nullopt;
        }
        lines = readLines(m_file, true, error);
    }
    if (!lines) return std::nullopt;
    SpoolContents contents;
    for (Line& line : *lines) {
        if (line.recording)
            contents.recordings.push_back(std::move(*line.recording));
        else
            contents.rejected.push_back(line.why);
    }
    return contents;
}

std::size_t Spool::pending() const {
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return 0;
    const SpoolLock lock(m_file);
    const auto lines = readLines(m_file, false, nullptr);
    return lines ? lines->size() : 0;
}

bool Spool::remove(const std::set<std::string>& eventIds, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return true;
    const SpoolLock lock(m_file);
    if (!lock.locked()) return fail(error, lock.error());
    const auto lines = readLines(m_file, true, error);
    if (!lines) return false;
    std::string keep, rejected;
    for (const Line& line : *lines) {
        if (!line.recording)
            rejected += line.text + "\n";
        else if (!eventIds.contains(line.recording->eventId))
            keep += line.text + "\n";
    }
    if (!rejected.empty() && !appendLines(m_file.string() + ".rejected", rejected, error)) return false;
    if (keep.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_file, ec);
        if (ec) return fail(error, "cannot remove " + m_file.string() + ": " + ec.message());
        return true;
    }
    return common::writeFileAtomic(m_file, keep, error);
}

SyncReport syncSpool(Spool& spool, Archive& archive) {
    SyncReport report;
    std::string error;
    const auto contents = spool.read(&error);
    if (!contents) {
        report.error = error;
        return report;
    }
    report.rejected = contents->rejected.size();
    std::set<std::string> done;
    for (const Recording& r : contents->recordings) {
        const RecordOutcome outcome = archive.record(r);
        if (outcome == RecordOutcome::Failed) {
            report.error = archive.lastError();
            break;
        }
        (outcome == RecordOutcome::Stored ? report.sent : report.alreadyThere) += 1;
        done.insert(r.eventId);
    }
    if ((!done.empty() || report.rejected > 0) && !spool.remove(done, &error)) {
        if (report.error.empty()) report.error = error;
    }
    report.remaining = spool.pending();
    return report;
}

} // namespace ketra::archive
