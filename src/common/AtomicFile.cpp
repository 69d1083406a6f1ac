/*
 * Reads whole regular files under a size limit, naming the kind of failure and a reason in the
 * user's language, and replaces files by writing a sibling temporary, flushing it, renaming it
 * over the target and flushing the folder. Every temporary is named after its target plus ".tmp"
 * and the six letters or digits that mkstemp puts in place of XXXXXX; isTemporaryName recognises
 * that form, and removeStaleTemporaries deletes such files left older than kStaleTemporaryMinutes.
 * ScratchFile makes an empty temporary next to a target for some other writer to fill.
 * moveOverTarget then renames it into place, or falls back to copying its bytes through
 * writeFileAtomic.
 */
#include "common/AtomicFile.h"

#include "common/Translate.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ketra::common {
namespace {

std::string quoted(const std::filesystem::path& p) {
    return "\"" + p.string() + "\"";
}

// The reason of an errno in the user's words.
std::string errnoText(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return trText("AtomicFile", "нет места на диске");
    case EACCES:
    case EPERM:
        return trText("AtomicFile", "нет прав доступа");
    case EROFS:
        return trText("AtomicFile", "диск или папка только для чтения");
    case ENOENT:
        return trText("AtomicFile", "нет такой папки или файла");
    case ENOTDIR:
        return trText("AtomicFile", "часть пути не является папкой");
    case EISDIR:
        return trText("AtomicFile", "это папка");
    case ENAMETOOLONG:
        return trText("AtomicFile", "слишком длинное имя файла");
    case EIO:
        return trText("AtomicFile", "ошибка ввода-вывода");
    // Any other errno is reported with the system's own text, which is not translated.
    default:
        return std::strerror(err);
    }
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return trText("AtomicFile", "папка, а не файл");
    if (S_ISFIFO(mode)) return trText("AtomicFile", "именованный канал, а не обычный файл");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return trText("AtomicFile", "устройство, а не обычный файл");
    if (S_ISSOCK(mode)) return trText("AtomicFile", "сокет, а не обычный файл");
    // Any remaining non-regular kind gets the general wording.
    return trText("AtomicFile", "не обычный файл");
}

// Sets only the failure and its reason; the bytes keep their default, which is what readFileBytes
// hands on.
FileBytes failed(ReadFailure failure, std::string reason) {
    FileBytes r;
    r.failure = failure;
    r.reason = std::move(reason);
    return r;
}

} // namespace

// Opens without blocking, checks with fstat that the file is regular and within maxBytes, then
// reads until end of file. The buffer may grow past the size fstat gave, but never past maxBytes.
FileBytes readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    // Non-blocking: opening a named pipe for reading would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR counts as missing: a part of the path is a file, so nothing can exist there.
        if (err == ENOENT || err == ENOTDIR)
            return failed(ReadFailure::Missing,
                          common::fillText(trText("AtomicFile", "Файл %1 не найден"), {quoted(path)}));
        if (err == EACCES || err == EPERM)
            return failed(ReadFailure::Unreadable,
                          common::fillText(trText("AtomicFile", "Нет прав на чтение файла %1"), {quoted(path)}));
        return failed(ReadFailure::IoError, common::fillText(trText("AtomicFile", "Не удаётся открыть файл %1: %2"),
                                                     {quoted(path), errnoText(err)}));
    }
    // Closes the descriptor on every return below, the failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        return failed(ReadFailure::IoError, common::fillText(trText("AtomicFile", "Не удаётся прочитать файл %1: %2"),
                                                     {quoted(path), errnoText(err)}));
    }
    // A directory, pipe, device or socket is refused before any read is tried.
    if (!S_ISREG(st.st_mode)) return failed(ReadFailure::NotRegular, quoted(path) + " — " + kindOf(st.st_mode));
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // A file already larger than the limit by its fstat size is refused without reading a byte.
    if (size > maxBytes)
        return failed(
            ReadFailure::TooLarge,
            common::fillText(trText("AtomicFile", "Файл %1 слишком велик: %2 байт, допускается не более %3"),
                     {quoted(path), std::to_string(size), std::to_string(maxBytes)}));
    // Back to blocking reads of a regular file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string data;
    // Starts from the fstat size; a file that reports 0 bytes still gets read, as the loop below
    // grows the buffer.
    data.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (true) {
        // The buffer is full. At the limit, one more byte is probed: end of file means the file
        // fits exactly, and any byte means it is over the limit.
        if (got == data.size()) {
            // The file may have grown since fstat: read on, within the limit.
            if (data.size() >= maxBytes) {
                char probe;
                const ssize_t n = ::read(fd, &probe, 1);
                if (n == 0) break;
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    const int err = errno;
                    return failed(ReadFailure::IoError,
                                  common::fillText(trText("AtomicFile", "Ошибка чтения файла %1: %2"),
                                           {quoted(path), errnoText(err)}));
                }
                return failed(ReadFailure::TooLarge,
                              common::fillText(trText("AtomicFile", "Файл %1 слишком велик: более %2 байт"),
                                       {quoted(path), std::to_string(maxBytes)}));
            }
            // Doubles the buffer, to at least 4096 and at most maxBytes. For example, with
            // maxBytes 10000 and a reported size of 0, the buffer goes 4096, 8192, 10000, and the
            // next fill probes for one byte more.
            data.resize(std::min<std::uintmax_t>(std::max<std::size_t>(data.size() * 2, 4096), maxBytes));
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            return failed(ReadFailure::IoError, common::fillText(trText("AtomicFile", "Ошибка чтения файла %1: %2"),
                                                         {quoted(path), errnoText(err)}));
        }
        // End of file. The file may have shrunk since fstat, so the data is cut to what was read.
        if (n == 0) break;
        got += std::size_t(n);
    }
    data.resize(got);
    FileBytes r;
    r.bytes = std::move(data);
    return r;
}

// Drops the failure and its reason; a caller that must explain a failure uses readRegularFile.
std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    return readRegularFile(path).bytes;
}

// Matches names ending in ".tmp" followed by six ASCII letters or digits, with at least one
// character before them, as in "data.ktr.tmpAb12cZ".
bool isTemporaryName(std::string_view name) {
    constexpr std::string_view tag = ".tmp";
    // The minimum length is 4 + 6 + 1 = 11, so a bare ".tmpabcdef" is not taken.
    if (name.size() < tag.size() + 6 + 1) return false;
    const std::size_t at = name.size() - 6 - tag.size();
    if (name.substr(at, tag.size()) != tag) return false;
    for (char c : name.substr(name.size() - 6)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

// Returns how many files were deleted; a folder that cannot be opened gives 0.
int removeStaleTemporaries(const std::filesystem::path& folder) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return 0;
    const auto now = std::chrono::system_clock::now();
    const auto limit = std::chrono::minutes(kStaleTemporaryMinutes);
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (!isTemporaryName(name)) continue;
        const std::filesystem::path p = folder / std::string(name);
        struct stat st{};
        // Only plain files of this user: a link or someone else's file is never ours.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
        // Files younger than the limit are left alone.
        if (now - modified < limit) continue; // perhaps a writer still at work
        if (::unlink(p.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

// Follows a chain of symbolic links for up to 40 hops. A relative target is resolved against the
// link's own folder, so /a/x pointing to ../b/y gives /b/y. If a link cannot be read, the path
// reached so far is returned.
std::filesystem::path writeTargetOf(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p;
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) return p;
        p = target.is_absolute() ? target : (p.parent_path() / target).lexically_normal();
    }
    // After 40 hops, the path as requested is returned unchanged.
    return path;
}

// Whether the file at `path` may be replaced by a rename: not when it is of another kind than a
// plain file, nor when it was made read-only (the rename would replace it anyway, as only the
// folder's permission counts; root passes any access check, so the mode bits are asked too).
// `st` and `exists` tell what is there now.
static bool mayBeReplaced(const std::filesystem::path& path, struct stat& st, bool& exists, std::string* error) {
    // stat follows links, so `st` describes what a rename would replace.
    exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        if (error)
            *error = common::fillText(trText("AtomicFile", "Не удаётся записать %1: %2"),
                                      {quoted(path), kindOf(st.st_mode)});
        return false;
    }
    // Refused when no write bit is set at all, or when access() denies writing.
    if (exists && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)) {
        if (error)
            *error = common::fillText(trText("AtomicFile", "Файл %1 только для чтения; он не изменён"),
                                      {quoted(path)});
        return false;
    }
    return true;
}

// Writes the bytes to a temporary in the target's folder, flushes it, and renames it over the
// target. On failure the temporary is removed, the target is left as it was, and the message goes
// to `error`.
bool writeFileAtomic(const std::filesystem::path& requested, std::string_view bytes, std::string* error) {
    // Through a symbolic link to its target: renaming over the link would put a file in its place.
    const std::filesystem::path path = writeTargetOf(requested);
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = common::fillText(what, {quoted(path), errnoText(err)});
        return false;
    };
    struct stat st{};
    bool exists = false;
    if (!mayBeReplaced(path, st, exists, error)) return false;
    // The folder holds the temporary and is flushed after the rename.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    removeStaleTemporaries(folder);
    // The temporary sits in the target's own folder because rename replaces atomically only within
    // one file system. mkstemp creates it with mode 0600, so the mode is set again: the old file's
    // mode, or 0666 less the umask for a new file (0644 under umask 022).
    std::string tmpl = path.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        const int err = errno;
        return fail(trText("AtomicFile", "Не удаётся создать временный файл для %1: %2"), err);
    }
    // Keep the permissions a plain new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write may write only part of the bytes or be interrupted; the loop goes on until every byte
    // is written.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(tmpl.c_str());
            return fail(trText("AtomicFile", "Не удаётся записать %1: %2"), err);
        }
        p += n;
        left -= std::size_t(n);
    }
    // The contents reach the disk before the rename, so after a crash the name never points at a
    // file that was not flushed.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        return fail(trText("AtomicFile", "Не удаётся сбросить на диск %1: %2"), err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return fail(trText("AtomicFile", "Не удаётся закрыть %1: %2"), err);
    }
    // Readers see either the old file or the new one, never a partly written one.
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return fail(trText("AtomicFile", "Не удаётся заменить %1: %2"), err);
    }
    // Make the rename itself durable.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Flushing the folder is best effort; its failure does not turn the write into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Creates an empty temporary beside the target and keeps only its name. If that fails, the reason
// stays in m_error and m_path stays empty.
ScratchFile::ScratchFile(const std::filesystem::path& target) : m_target(target) {
    std::string name = target.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        const int err = errno;
        m_error = common::fillText(trText("AtomicFile", "не удается создать %1: %2"),
                           {target.string(), std::strerror(err)});
        return;
    }
    ::close(fd);
    m_path = name;
}

// Removes the temporary unless it was never made or has been renamed into the target.
ScratchFile::~ScratchFile() {
    if (m_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
}

// Copies the temporary's bytes over the target with writeFileAtomic; the temporary itself is left
// for the destructor. If it cannot be read, the message carries no reason.
bool ScratchFile::replaceTarget(std::string* error) const {
    std::string why = m_error;
    if (why.empty()) {
        const auto built = readFileBytes(m_path);
        if (built && writeFileAtomic(m_target, *built, &why)) return true;
    }
    if (error != nullptr)
        *error = why.empty()
                     ? common::fillText(trText("AtomicFile", "не удается записать %1"), {m_target.string()})
                     : common::fillText(trText("AtomicFile", "не удается записать %1: %2"), {m_target.string(), why});
    return false;
}

// Renames the temporary itself when it exists and the target is not a symbolic link. Otherwise it
// falls back to replaceTarget, so that a link is written through instead of replaced.
bool ScratchFile::moveOverTarget(std::string* error) {
    if (!m_error.empty() || writeTargetOf(m_target) != m_target) return replaceTarget(error);
    const auto fail = [&](const std::string& what, int err) {
        if (error) *error = common::fillText(what, {quoted(m_target), errnoText(err)});
        return false;
    };
    struct stat st{};
    bool exists = false;
    if (!mayBeReplaced(m_target, st, exists, error)) return false;
    // Opened only to set the mode and to flush what the other writer put into the file.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return fail(trText("AtomicFile", "Не удаётся записать %1: %2"), errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(trText("AtomicFile", "Не удаётся сбросить на диск %1: %2"), err);
    }
    if (::close(fd) != 0) return fail(trText("AtomicFile", "Не удаётся закрыть %1: %2"), errno);
    if (::rename(m_path.c_str(), m_target.c_str()) != 0)
        return fail(trText("AtomicFile", "Не удаётся заменить %1: %2"), errno);
    m_path.clear(); // it is the target now: nothing to remove
    const std::filesystem::path folder = m_target.has_parent_path() ? m_target.parent_path() : std::filesystem::path(".");
    // As in writeFileAtomic, the folder is flushed so the rename lasts, and a failure here is
    // ignored.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace ketra::common
