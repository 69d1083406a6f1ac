#pragma once
// What anchors the audit trail outside the database: each workstation's own signing key (Ed25519)
// and its receipts of what it recorded, both in the user's configuration folder.
//
// A key signs every audit entry its workstation appends; the public half is registered in the
// archive. The receipts (entry number and hash of each entry this workstation appended) let `db
// verify` see a cut end or an older copy of the whole database, which no check of the database
// against itself can.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::archive {

// KETRA_CONFIG_DIR when set, else $XDG_CONFIG_HOME/ketra, else ~/.config/ketra.
std::filesystem::path userConfigDir();

class SigningKey {
public:
    // The key kept in `dir`/signing-key, made there (mode 0600, the folder 0700) when there is none.
    // Two programs making it at once end with the same key: the file is linked into place only if
    // absent, and the loser reads the winner's.
    static std::optional<SigningKey> loadOrCreate(const std::filesystem::path& dir, std::string* error = nullptr);
    // A key from its 32-byte seed (hex), for tests and tools.
    static std::optional<SigningKey> fromSeedHex(std::string_view seedHex);

    const std::string& publicKeyHex() const { return m_public; }
    // The detached signature (hex) of `message`.
    std::string signHex(std::string_view message) const;

private:
    std::array<unsigned char, 64> m_secret{};
    std::string m_public;
};

// Whether `signatureHex` is a valid signature of `message` under `publicKeyHex`; false for anything
// malformed.
bool signatureHolds(std::string_view publicKeyHex, std::string_view message, std::string_view signatureHex);

// One entry this workstation appended: in which archive (its identity, so a moved SQLite file or a
// server reached by another name is still recognised and another archive at the same URL is not
// taken for it; its URL and the hash of its first entry, all that receipts written before the
// identity was kept can be matched by), the entry number and its hash.
struct Receipt {
    std::string archiveUrl;
    std::string firstHash;
    std::int64_t seq = 0;
    std::string hash;
    std::string archiveId = {}; // empty in receipts written before it was kept
};

// The receipts file: one line per entry (number, hash, first entry's hash, URL, identity, separated
// by tabs; the identity is missing from older lines), appended and flushed to disk before append()
// returns.
class Receipts {
public:
    explicit Receipts(std::filesystem::path file);
    static std::filesystem::path defaultFile(); // userConfigDir()/archive-receipts.tsv

    const std::filesystem::path& file() const { return m_file; }
    bool append(const std::vector<Receipt>& receipts, std::string* error = nullptr) const;
    // Every receipt; a malformed line (a write cut short) is skipped. No file: none.
    std::optional<std::vector<Receipt>> read(std::string* error = nullptr) const;

private:
    std::filesystem::path m_file;
};

} // namespace ketra::archive
