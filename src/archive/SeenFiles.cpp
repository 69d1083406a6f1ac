/*
 * Keeps, per path, the stat stamp and hash of a file last read, and moves that map to and from
 * tab-separated text. parse checks the header and every field and passes each readable line
 * through put, so loaded entries meet the same path and hash rules as added ones. text writes the
 * entries sorted by path, so one map always gives the same bytes.
 */
#include "archive/SeenFiles.h"

#include "archive/Signing.h"
#include "common/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>

#include <sys/stat.h>

namespace ketra::archive {
namespace {

// A list larger than this is not read (10,000 files take about 1.7 MB).
constexpr std::uintmax_t kMaxListBytes = 512u * 1024 * 1024;

// Only text that from_chars consumes to its very end passes: "" and "12x" fail, so does a value
// too large for T, and a minus sign fails for the unsigned device and inode.
template <typename T>
bool number(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Exactly 64 digits, lower case only: an "A" or a 63-digit text fails.
bool isHash(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Example: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Matches on a path-component boundary: root "/data" covers "/data" itself and "/data/x" but not
// "/database"; a root "/data/" covers "/data/x" through its own final '/'.
bool under(const std::string& path, const std::string& root) {
    if (path == root) return true;
    if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
    return root.back() == '/' || path[root.size()] == '/';
}

} // namespace

std::optional<FileStamp> stampOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    FileStamp s;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    s.size = std::int64_t(st.st_size);
    s.modifiedNs = nanoseconds(st.st_mtim);
    s.changedNs = nanoseconds(st.st_ctim);
    return s;
}

// A missing or different first line gives an empty list. Each complete line needs six tab-ended
// fields and a non-empty rest as its path; a line failing any check is skipped, and for a path
// listed twice the later line wins.
SeenFiles SeenFiles::parse(std::string_view text) {
    SeenFiles seen;
    const std::size_t firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos || text.substr(0, firstEnd) != kHeader) return seen;
    std::size_t pos = firstEnd + 1;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without its line break was cut short: left out.
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Each field must end in a tab: "h\t1\t2\t3\t4\t5\t/p" fills all six and leaves "/p" as
        // the path.
        std::string_view fields[6];
        bool whole = true;
        for (auto& f : fields) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos) {
                whole = false;
                break;
            }
            f = line.substr(0, tab);
            line.remove_prefix(tab + 1);
        }
        Entry e;
        if (!whole || line.empty() || !isHash(fields[0]) || !number(fields[1], e.stamp.size) ||
            !number(fields[2], e.stamp.modifiedNs) || !number(fields[3], e.stamp.changedNs) ||
            !number(fields[4], e.stamp.device) || !number(fields[5], e.stamp.inode))
            continue;
        e.hash = std::string(fields[0]);
        seen.put(std::string(line), e);
    }
    return seen;
}

// Any read failure, including a file over kMaxListBytes, gives an empty list.
SeenFiles SeenFiles::load(const std::filesystem::path& file) {
    const common::FileBytes bytes = common::readRegularFile(file, kMaxListBytes);
    return bytes ? parse(*bytes.bytes) : SeenFiles{};
}

std::filesystem::path SeenFiles::defaultFile() { return userConfigDir() / "index-seen.tsv"; }

// unordered_map order is arbitrary, so pointers to the entries are sorted by path, giving the same
// bytes for the same entries without copying them; the reserve is only an estimate.
std::string SeenFiles::text() const {
    std::vector<const std::pair<const std::string, Entry>*> sorted;
    sorted.reserve(m_entries.size());
    for (const auto& kv : m_entries) sorted.push_back(&kv);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::string out;
    out.reserve(64 + sorted.size() * 180);
    out += kHeader;
    out += '\n';
    for (const auto* kv : sorted) {
        const Entry& e = kv->second;
        out += e.hash;
        // The order parse expects: size, modification and change time, then device and inode; two
        // loops because the groups differ in integer type.
        for (const std::int64_t n : {e.stamp.size, e.stamp.modifiedNs, e.stamp.changedNs}) {
            out += '\t';
            out += std::to_string(n);
        }
        for (const std::uint64_t n : {e.stamp.device, e.stamp.inode}) {
            out += '\t';
            out += std::to_string(n);
        }
        out += '\t';
        out += kv->first;
        out += '\n';
    }
    return out;
}

// Only a missing folder is made: its parents with default modes, the folder itself with mode 0700.
// EEXIST is accepted, for a folder another program made in between.
bool SeenFiles::save(const std::filesystem::path& file, std::string* error) const {
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
        // Made as the signing key's folder is: the list names this user's files.
        std::filesystem::create_directories(file.parent_path().parent_path(), ec);
        if (!ec && ::mkdir(file.parent_path().c_str(), 0700) != 0 && errno != EEXIST)
            ec = std::error_code(errno, std::generic_category());
    }
    if (ec) {
        if (error) *error = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    return common::writeFileAtomic(file, text(), error);
}

// Any change in device, inode, size or either time gives nullptr; the pointer lasts until that
// entry is replaced or erased.
const std::string* SeenFiles::hashOf(const std::string& path, const FileStamp& stamp) const {
    const auto it = m_entries.find(path);
    if (it == m_entries.end() || !(it->second.stamp == stamp)) return nullptr;
    return &it->second.hash;
}

void SeenFiles::put(const std::string& path, const Entry& entry) {
    // Such a path would break the one-line-per-entry text; an existing entry of the path is
    // overwritten.
    if (path.empty() || path.find_first_of("\t\n\r") != std::string::npos || !isHash(entry.hash)) return;
    m_entries[path] = entry;
}

void SeenFiles::forgetUnder(const std::vector<std::filesystem::path>& roots) {
    std::vector<std::string> texts;
    for (const auto& r : roots) texts.push_back(r.string());
    std::erase_if(m_entries, [&](const auto& kv) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& root) { return under(kv.first, root); });
    });
}

} // namespace ketra::archive
