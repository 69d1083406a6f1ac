/*
 * Keeps the recent-files list in memory and mirrors it in a fixed-size file under the program
 * directory. Every change first rereads the file through load, edits the ten entries and writes
 * the whole image back built by toBytes, so the latest file contents are what get changed. parse
 * and toBytes share one layout of 256-byte slots, each a length byte followed by the text. Menu
 * captions and paths read only the held entries, and a "no file" caption is shown until one
 * reading or writing has succeeded.
 */
#include "document/RecentList.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/Translate.h"

namespace ketra::document {

RecentList::RecentList(std::filesystem::path programDir) : m_programDir(std::move(programDir)) {}

std::filesystem::path RecentList::filePath() const {
    return common::resolveUnder(m_programDir, "\\Base_Pr\\NumLoad.dat");
}

std::optional<std::array<std::string, RecentList::kEntries>> RecentList::parse(std::string_view bytes) {
    if (bytes.size() != kFileSize) return std::nullopt;
    std::array<std::string, kEntries> entries;
    for (int i = 0; i < kEntries; ++i) {
        // Slot i starts at i*256: for i = 1 the length byte sits at 256 and the text starts at
        // 257.
        const std::string_view slot = bytes.substr(std::size_t(i) * (kEntryLength + 1), kEntryLength + 1);
        // The length byte is read unsigned so 128..255 stay positive; at most 255, it always fits
        // the slot's remaining room.
        const auto len = static_cast<unsigned char>(slot[0]);
        entries[std::size_t(i)] = std::string(slot.substr(1, len));
    }
    return entries;
}

std::string RecentList::toBytes() const {
    // Bytes past each text, and slots of empty entries, stay zero.
    std::string out(kFileSize, '\0');
    for (int i = 0; i < kEntries; ++i) {
        const std::string& e = m_entries[std::size_t(i)];
        const std::size_t at = std::size_t(i) * (kEntryLength + 1);
        out[at] = static_cast<char>(e.size());
        out.replace(at + 1, e.size(), e);
    }
    return out;
}

bool RecentList::load() {
    const auto bytes = common::readFileBytes(filePath());
    // A missing file and a file of the wrong size both end here as no value.
    const auto entries = bytes ? parse(*bytes) : std::nullopt;
    m_fileRead = entries.has_value();
    if (entries) m_entries = *entries;
    return m_fileRead;
}

bool RecentList::addRecent(std::string_view path, std::string* error) {
    // The result is ignored: with no readable file the held list is shifted and written as it
    // stands.
    load();
    for (int i = kEntries - 1; i > 0; --i)
        m_entries[std::size_t(i)] = std::move(m_entries[std::size_t(i - 1)]);
    m_entries[0] = std::string(path.substr(0, kEntryLength));
    const bool ok = common::writeFileAtomic(filePath(), toBytes(), error);
    if (ok) m_fileRead = true;
    return ok;
}

bool RecentList::removeRecent(std::string_view path, std::string* error) {
    load();
    // Cut the way addRecent cuts, so a long path still matches its stored entry.
    const std::string key(path.substr(0, kEntryLength));
    std::array<std::string, kEntries> kept{};
    std::size_t n = 0;
    // Kept entries are packed to the front; the freed slots at the end stay empty.
    for (auto& e : m_entries)
        if (e != key) kept[n++] = std::move(e);
    const bool removed = n < kEntries;
    m_entries = std::move(kept);
    // Nothing matched, so the file is left untouched.
    if (!removed) return true;
    const bool ok = common::writeFileAtomic(filePath(), toBytes(), error);
    if (ok) m_fileRead = true;
    return ok;
}

std::string RecentList::entry(int n) const {
    if (n < 1 || n > kEntries) return {};
    return m_entries[std::size_t(n - 1)];
}

std::string RecentList::menuCaption(int n) const {
    // With no readable file every item reads "n.Файл: Нет", translated, whatever entries are held.
    if (!m_fileRead)
        return common::fillText(common::trText("RecentList", "%1.Файл: Нет"), {std::to_string(n)});
    return common::cp1251ToUtf8(entry(n));
}

std::optional<std::string> RecentList::pathForItem(int n) const {
    if (!m_fileRead) return std::nullopt;
    std::string path = entry(n);
    if (path.empty()) return std::nullopt;
    return path;
}

// Example: "A&&B&C" becomes "A&BC", and a lone "&" at the end is dropped.
std::string cleanMenuCaption(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out.push_back('&'), ++i;
            continue;
        }
        out.push_back(caption[i]);
    }
    return out;
}

} // namespace ketra::document
