#pragma once
// The recent-files list NumLoad.dat: ten length-prefixed paths of up to 255 Windows-1251
// characters, the most recent first, 2560 bytes in all.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::document {

class RecentList {
public:
    static constexpr int kEntries = 10;
    static constexpr std::size_t kEntryLength = 255;
    static constexpr std::size_t kFileSize = kEntries * (kEntryLength + 1);

    explicit RecentList(std::filesystem::path programDir);

    std::filesystem::path filePath() const;

    // Rereads the file. When it cannot be read (missing, or not exactly one list) the list held
    // since the last reading stays and false is returned.
    bool load();
    // True when the last reading or writing found the file as one whole list.
    bool fileRead() const { return m_fileRead; }

    // Rereads the file, puts `path` (Windows-1251, cut to 255 characters) at the head, drops the
    // tenth entry and writes the list back atomically. A path already listed stays where it was too.
    // On a failed write the list in memory still holds the new head; false and `error` say why.
    bool addRecent(std::string_view path, std::string* error = nullptr);

    // Rereads the file, takes every entry equal to `path` (Windows-1251) out, moves the later ones up
    // and writes the list back atomically when anything was taken out. False and `error` on a failed
    // write.
    bool removeRecent(std::string_view path, std::string* error = nullptr);

    // Entry n (1 to 10) exactly as stored, blanks included, in Windows-1251; empty for any other n.
    std::string entry(int n) const;

    // UTF-8 caption of menu item n: the entry, or "n.Файл: Нет" when the file could not be read.
    std::string menuCaption(int n) const;
    // The path to open for item n (Windows-1251); none for a "Нет" item or an empty entry. Taken from
    // the stored entry rather than the caption, so a path with blanks or "&" reopens as it was.
    std::optional<std::string> pathForItem(int n) const;

    std::string toBytes() const;
    // No value unless `bytes` is exactly one list.
    static std::optional<std::array<std::string, kEntries>> parse(std::string_view bytes);

private:
    std::filesystem::path m_programDir;
    std::array<std::string, kEntries> m_entries{};
    bool m_fileRead = false;
};

// Strips the mnemonic markers a menu puts into a caption: "&" goes, "&&" becomes "&". Blanks stay.
std::string cleanMenuCaption(std::string_view caption);

} // namespace ketra::document
