/*
 * Checks whether a protocol file on disk still holds the bytes whose SHA-256 the archive stored,
 * and writes the archive's own bytes as a read-only copy in a folder private to the user.
 * writeStoredCopy first checks the hash text and that the bytes really hash to it. It then has
 * ensurePrivateFolder create or check the folder, builds the copy's name and writes it atomically.
 * It reuses protocolFileState to keep an identical copy that is already there. Each refusal comes
 * back as translated text through the optional error pointer, and the function returns false or
 * nullopt.
 */
#include "archive/windows/StoredProtocol.h"

#include "archive/Recording.h"
#include "common/AtomicFile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ketra::archive::windows {
namespace {

// 64 MiB (64 << 20 bytes) is the read limit handed to readRegularFile; any read that returns no
// bytes is reported as Missing.
constexpr std::uintmax_t kMaxStoredFile = 64u << 20;

} // namespace

FileState protocolFileState(const std::filesystem::path& file, const std::string& storedHash) {
    const auto read = common::readRegularFile(file, kMaxStoredFile);
    if (!read.bytes) return FileState::Missing;
    const std::vector<std::uint8_t> bytes(read.bytes->begin(), read.bytes->end());
    // The hashes are compared as plain strings, so storedHash must be in exactly the form that
    // sha256Hex produces.
    return sha256Hex(bytes) == storedHash ? FileState::Same : FileState::Changed;
}

std::filesystem::path storedCopyFolder() {
    // The folder is named by the real user id, for example uid 1000 gives "ketra-archive-1000"
    // under the system temporary folder.
    return std::filesystem::temp_directory_path() / ("ketra-archive-" + std::to_string(::getuid()));
}

std::optional<std::filesystem::path> writeStoredCopy(const std::filesystem::path& folder,
                                                     const std::filesystem::path& protocolPath,
                                                     const std::string& hash, const std::vector<std::uint8_t>& bytes,
                                                     std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<std::filesystem::path> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    // At least 12 lowercase hex digits are required because the first 12 go into the copy's name;
    // an uppercase digit is refused.
    if (hash.size() < 12 || hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        return refuse(
            QCoreApplication::translate("StoredProtocol", "в архиве неверная контрольная сумма протокола")
                .toStdString());
    // Checking the bytes against the hash means a copy never carries the name of a hash its
    // content does not have.
    if (sha256Hex(bytes) != hash)
        return refuse(QCoreApplication::translate(
                          "StoredProtocol", "байты протокола в архиве не совпадают с его контрольной суммой")
                          .toStdString());
    std::error_code ec;
    if (std::string why; !ensurePrivateFolder(folder, &why)) return refuse(why);
    // Only the file name of the stored path is used, never its folders. File names stay Russian.
    std::string stem = protocolPath.stem().string();
    // A stored path with no usable file name still gets a name, so the copy never lands on the
    // folder itself or its parent.
    if (stem.empty() || stem == "." || stem == "..") stem = "протокол";
    std::string extension = protocolPath.extension().string();
    if (extension.find('/') != std::string::npos) extension.clear();
    // For example, "/lab/Проба 5.doc" with a hash starting "ab12cd34ef56" gives "Проба 5 (архив
    // ab12cd34ef56).doc".
    const std::filesystem::path out = folder / (stem + " (архив " + hash.substr(0, 12) + ")" + extension);
    // An earlier copy with the same bytes is returned as it is, with no rewrite.
    if (protocolFileState(out, hash) == FileState::Same) return out;
    // A file with this name but other bytes was left at mode 0400 by an earlier write, so it gets
    // owner write permission before it is replaced.
    if (std::filesystem::exists(out, ec)) ::chmod(out.c_str(), 0600);
    std::string why;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!common::writeFileAtomic(out, view, &why))
        return refuse(QCoreApplication::translate("StoredProtocol", "не удается записать %1: %2")
                          .arg(QString::fromStdString(out.string()), QString::fromStdString(why))
                          .toStdString());
    ::chmod(out.c_str(), 0400);
    // The copy is now owner-read-only, mode 0400.
    return out;
}

bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    auto refuse = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    // Parent folders get the default permissions and any error is ignored here; only `folder`
    // itself is made with 0700, and a failure shows up at mkdir or lstat.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    // EEXIST is accepted, so a folder that already exists goes on to the same checks as a new one.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int err = errno;
        return refuse(
            QCoreApplication::translate("StoredProtocol", "не удается создать %1: %2")
                .arg(QString::fromStdString(folder.string()), QString::fromLocal8Bit(std::strerror(err)))
                .toStdString());
    }
    struct stat st {};
    // lstat: a link put there by someone else is never followed.
    if (::lstat(folder.c_str(), &st) != 0) {
        const int err = errno;
        return refuse(
            QCoreApplication::translate("StoredProtocol", "не удается создать %1: %2")
                .arg(QString::fromStdString(folder.string()), QString::fromLocal8Bit(std::strerror(err)))
                .toStdString());
    }
    // A symbolic link shows here as a non-directory, because lstat does not follow it.
    if (!S_ISDIR(st.st_mode))
        return refuse(
            QCoreApplication::translate("StoredProtocol", "%1 — не папка; копии из архива туда не пишутся")
                .arg(QString::fromStdString(folder.string()))
                .toStdString());
    // The owner is compared with the effective uid.
    if (st.st_uid != ::geteuid())
        return refuse(QCoreApplication::translate(
                          "StoredProtocol",
                          "папка %1 принадлежит другому пользователю; копии из архива туда не пишутся")
                          .arg(QString::fromStdString(folder.string()))
                          .toStdString());
    // If any group or other bits are set, the mode is narrowed to 0700; a folder that already has
    // 0700 is left alone.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        const int err = errno;
        return refuse(
            QCoreApplication::translate("StoredProtocol", "не удается закрыть папку %1 от других: %2")
                .arg(QString::fromStdString(folder.string()), QString::fromLocal8Bit(std::strerror(err)))
                .toStdString());
    }
    return true;
}

} // namespace ketra::archive::windows
