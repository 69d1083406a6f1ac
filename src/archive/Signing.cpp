/*
 * Handles this workstation's Ed25519 key and its receipts through libsodium and plain POSIX files.
 * A key is stored as a header line followed by the hex of its 32-byte seed; loadOrCreate writes a
 * new one through a temporary file and link(), so a key another program placed first wins, then
 * reads the file back exactly as it reads an existing key. Public keys and signatures travel as
 * hex, checked by fromHex before use. Receipts are appended as tab-separated lines flushed to disk
 * and read back skipping lines that do not parse.
 */
#include "archive/Signing.h"

#include "common/Installation.h"

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ketra::archive {
namespace {

constexpr std::string_view kKeyHeader = "ketra-signing-key-1\n";

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string errnoText() { return std::strerror(errno); }

// sodium_init runs once per process, through the static's initialisation; a failure is remembered
// and every later call returns false.
bool sodiumReady() {
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

// sodium_bin2hex writes a closing NUL, hence the extra byte that resize removes: 32 bytes give a
// 65-byte buffer and 64 hex characters.
std::string hexOf(const unsigned char* bytes, std::size_t size) {
    std::string out(size * 2 + 1, '\0');
    ::sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.resize(size * 2);
    return out;
}

// The length is checked first, so a 32-byte seed needs exactly 64 hex characters; no characters
// are ignored, and written must equal size, so a text that stops early fails.
bool fromHex(std::string_view hex, unsigned char* out, std::size_t size) {
    if (hex.size() != size * 2) return false;
    std::size_t written = 0;
    return ::sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == size;
}

// write may take fewer bytes than asked; the loop goes on from where it stopped and retries on
// EINTR.
bool writeAll(int fd, std::string_view bytes) {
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

// Flushes the folder itself, so a name just linked into it survives a crash.
bool syncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// An existing folder owned by this user loses its group and other bits (mode & 0700); the chmod
// result is not checked, and a folder owned by someone else is left as it is.
bool makePrivateFolder(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(error, "cannot make the folder " + dir.string() + ": " + ec.message());
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid())
        ::chmod(dir.c_str(), st.st_mode & 0700);
    return true;
}

// Reads a small file whole; nullopt with errno set when it cannot be read.
std::optional<std::string> readSmall(const std::filesystem::path& file, std::size_t limit) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int keep = errno;
            ::close(fd);
            errno = keep;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        // The size is checked after each append, so up to limit plus one 4096-byte read is held
        // before EFBIG is reported; on a read error errno is saved across close so the caller's
        // message shows that error.
        if (out.size() > limit) {
            ::close(fd);
            errno = EFBIG;
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

} // namespace

std::filesystem::path userConfigDir() {
    return common::userConfigDir();
}

// The 64-byte secret comes from the seed through crypto_sign_seed_keypair, so one seed always
// yields the same key; the stack copy of the seed is wiped once used.
std::optional<SigningKey> SigningKey::fromSeedHex(std::string_view seedHex) {
    if (!sodiumReady()) return std::nullopt;
    unsigned char seed[crypto_sign_SEEDBYTES];
    if (!fromHex(seedHex, seed, sizeof seed)) return std::nullopt;
    SigningKey key;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    ::crypto_sign_seed_keypair(pk, key.m_secret.data(), seed);
    ::sodium_memzero(seed, sizeof seed);
    key.m_public = hexOf(pk, sizeof pk);
    return key;
}

std::optional<SigningKey> SigningKey::loadOrCreate(const std::filesystem::path& dir, std::string* error) {
    if (!sodiumReady()) {
        fail(error, "the cryptographic library could not be started");
        return std::nullopt;
    }
    const std::filesystem::path file = dir / "signing-key";
    // Reads at most 4096 bytes, requires kKeyHeader at the start and drops trailing CR and LF, so
    // a file saved with CRLF line ends still loads; the hex copy is wiped whatever fromSeedHex
    // returns.
    const auto load = [&]() -> std::optional<SigningKey> {
        const auto text = readSmall(file, 4096);
        if (!text) {
            fail(error, "cannot read the signing key " + file.string() + ": " + errnoText());
            return std::nullopt;
        }
        if (!text->starts_with(kKeyHeader)) {
            fail(error, "the signing key " + file.string() + " is not a key of this program");
            return std::nullopt;
        }
        std::string seed = text->substr(kKeyHeader.size());
        while (!seed.empty() && (seed.back() == '\n' || seed.back() == '\r')) seed.pop_back();
        auto key = fromSeedHex(seed);
        ::sodium_memzero(seed.data(), seed.size());
        if (!key) fail(error, "the signing key " + file.string() + " is damaged");
        // A key others can read is a key others can use: keep it to its owner.
        struct stat st {};
        if (key && ::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
        return key;
    };
    std::error_code ec;
    // An existing file is only loaded, never rewritten, even when it turns out damaged.
    if (std::filesystem::exists(file, ec)) return load();

    if (!makePrivateFolder(dir, error)) return std::nullopt;
    unsigned char seed[crypto_sign_SEEDBYTES];
    ::randombytes_buf(seed, sizeof seed);
    // The file's text: the header, 64 hex digits and a line break.
    std::string text = std::string(kKeyHeader) + hexOf(seed, sizeof seed) + "\n";
    ::sodium_memzero(seed, sizeof seed);
    // mkstemp replaces the six X with a unique suffix and creates the file exclusively, so two
    // creators never share a temporary.
    std::string tmpl = (dir / "signing-key.tmpXXXXXX").string();
    const int fd = ::mkstemp(tmpl.data()); // mode 0600
    if (fd < 0) {
        fail(error, "cannot write the signing key into " + dir.string() + ": " + errnoText());
        return std::nullopt;
    }
    // Each failure after the temporary exists removes it and wipes the key text before reporting.
    const auto cleanup = [&](const std::string& why) -> std::optional<SigningKey> {
        ::unlink(tmpl.c_str());
        ::sodium_memzero(text.data(), text.size());
        fail(error, "cannot write the signing key " + file.string() + ": " + why);
        return std::nullopt;
    };
    // The bytes are forced to disk before the name appears, so a crash does not leave an empty key
    // file in place.
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        const std::string why = errnoText();
        ::close(fd);
        return cleanup(why);
    }
    if (::close(fd) != 0) return cleanup(errnoText());
    // Linked into place only when no other program made one meanwhile; then theirs is used.
    if (::link(tmpl.c_str(), file.c_str()) != 0 && errno != EEXIST) return cleanup(errnoText());
    ::unlink(tmpl.c_str());
    ::sodium_memzero(text.data(), text.size());
    // Failing to flush the folder counts as failure although the key file is already in place; a
    // later run finds and loads it.
    if (!syncFolder(dir)) {
        fail(error, "cannot flush the folder " + dir.string() + ": " + errnoText());
        return std::nullopt;
    }
    return load();
}

// An Ed25519 signature is 64 bytes, so the result is 128 hex characters.
std::string SigningKey::signHex(std::string_view message) const {
    unsigned char sig[crypto_sign_BYTES];
    ::crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           m_secret.data());
    return hexOf(sig, sizeof sig);
}

// Malformed hex in either input, or a library that failed to start, gives false, just as a wrong
// signature does.
bool signatureHolds(std::string_view publicKeyHex, std::string_view message, std::string_view signatureHex) {
    if (!sodiumReady()) return false;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sig[crypto_sign_BYTES];
    if (!fromHex(publicKeyHex, pk, sizeof pk) || !fromHex(signatureHex, sig, sizeof sig)) return false;
    return ::crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                         pk) == 0;
}

Receipts::Receipts(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path Receipts::defaultFile() { return userConfigDir() / "archive-receipts.tsv"; }

// An empty list writes nothing and makes no folder. Example line: seq 7 gives "7\t<hash>\t<first
// hash>\t<url>\t<identity>\n", the identity and its tab left out when empty.
bool Receipts::append(const std::vector<Receipt>& receipts, std::string* error) const {
    if (receipts.empty()) return true;
    if (!makePrivateFolder(m_file.parent_path(), error)) return false;
    std::string lines;
    for (const Receipt& r : receipts) {
        // Tabs and line ends cannot occur in a URL that parses or in a hex hash.
        lines += std::to_string(r.seq) + "\t" + r.hash + "\t" + r.firstHash + "\t" + r.archiveUrl;
        if (!r.archiveId.empty()) lines += "\t" + r.archiveId;
        lines += "\n";
    }
    // O_APPEND puts every write at the current end of the file; a new file gets mode 0600.
    const int fd = ::open(m_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return fail(error, "cannot open " + m_file.string() + ": " + errnoText());
    // A line cut short by an earlier crash is ended first, so it stays one unreadable line.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        // A last byte that cannot be read is treated as a line end, so nothing is prepended.
        if (::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
        if (last != '\n') lines.insert(lines.begin(), '\n');
    }
    if (!writeAll(fd, lines) || ::fsync(fd) != 0) {
        const std::string why = errnoText();
        ::close(fd);
        return fail(error, "cannot write " + m_file.string() + ": " + why);
    }
    if (::close(fd) != 0) return fail(error, "cannot close " + m_file.string() + ": " + errnoText());
    return true;
}

// A missing file, or one whose existence cannot be checked, gives an empty list rather than an
// error; an existing file is read whole, up to 1 GiB.
std::optional<std::vector<Receipt>> Receipts::read(std::string* error) const {
    std::vector<Receipt> out;
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return out;
    const auto text = readSmall(m_file, std::size_t(1) << 30);
    if (!text) {
        fail(error, "cannot read " + m_file.string() + ": " + errnoText());
        return std::nullopt;
    }
    std::size_t start = 0;
    while (start < text->size()) {
        auto nl = text->find('\n', start);
        const bool complete = nl != std::string::npos;
        if (!complete) nl = text->size();
        const std::string_view line(text->data() + start, nl - start);
        start = nl + 1;
        if (!complete) break; // cut short by a crash
        std::vector<std::string_view> parts;
        std::size_t from = 0;
        // Only the first three tabs split the line; the fourth part runs to the next tab and
        // anything after it is the identity. Example: "3\tH\tF\tsqlite:/a.db" has an empty
        // identity.
        while (parts.size() < 3) {
            const auto tab = line.find('\t', from);
            if (tab == std::string_view::npos) break;
            parts.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        if (parts.size() != 3) continue;
        // The URL, then the identity when the line has one (an older line ends with the URL).
        const std::string_view rest = line.substr(from);
        const auto tab = rest.find('\t');
        parts.push_back(rest.substr(0, tab));
        Receipt r;
        const std::string seqText(parts[0]);
        char* end = nullptr;
        r.seq = std::strtoll(seqText.c_str(), &end, 10);
        // seq must be wholly a decimal number above zero and the hash exactly 64 characters; the
        // first hash and URL are not checked, and a failing line is skipped.
        if (seqText.empty() || *end != '\0' || r.seq <= 0 || parts[1].size() != 64) continue;
        r.hash = parts[1];
        r.firstHash = parts[2];
        r.archiveUrl = parts[3];
        if (tab != std::string_view::npos) r.archiveId = rest.substr(tab + 1);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace ketra::archive
