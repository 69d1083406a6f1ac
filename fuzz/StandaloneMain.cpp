// Runs a fuzz target without libFuzzer: every file of the given corpus folders, then a bounded
// number of deterministic mutations of them. Lets an ordinary GCC build and CTest exercise each
// target on every run; real coverage-guided fuzzing uses the Clang build (see README.md).
//
//   <target>_replay [--mutations N] [--seed S] [--max-len L] [--crash-file F] path...
//
// A path may be a file or a folder (read recursively). With no corpus input at all the run fails,
// so a misplaced corpus cannot pass unnoticed. On a crash the input being run is written to the
// crash file (default "fuzz-crash-input" in the current directory) before the process dies.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input being run, for the crash handler.
const std::uint8_t* g_current = nullptr;
std::size_t g_currentSize = 0;
char g_crashFile[4096] = "fuzz-crash-input";

void writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= std::size_t(n);
    }
}

// Only async-signal-safe calls: save the input, say where, then die with the default action.
extern "C" void onFatalSignal(int sig) {
    const int fd = ::open(g_crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (g_current) writeAll(fd, g_current, g_currentSize);
        ::close(fd);
    }
    static const char msg[] = "\nfuzz replay: fatal signal; input saved to ";
    writeAll(2, msg, sizeof msg - 1);
    writeAll(2, g_crashFile, std::strlen(g_crashFile));
    writeAll(2, "\n", 1);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// splitmix64: small, fast and the same sequence on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in 0..n-1; n > 0.
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }
    bool chance(unsigned oneIn) { return below(oneIn) == 0; }

private:
    std::uint64_t m_state;
};

// Bytes that matter to the formats under test: line ends, signs, digits, separators, limits.
constexpr std::uint8_t kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '\r', '\n', ' ', '+', '-',
                                         '.',  ',',  'e',  'E',  '0',  '1',  '9',  'X', 'Y', 0xC0};

// Texts a number field may be replaced with: huge, tiny, signed, malformed, non-finite.
const char* const kNumberTexts[] = {
    "0",     "-1",    "1",       "2147483647", "-2147483648", "4294967296", "99999999999999999999",
    "1e308", "1e309", "-1e-320", "nan",        "inf",         "-",          "+",
    ".",     "1.",    "0x10",    "20001",      "501",         "255",        "65536"};

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

void mutateOnce(Bytes& b, const std::vector<Bytes>& corpus, Random& rnd, std::size_t maxLen) {
    const std::size_t n = b.size();
    switch (rnd.below(11)) {
    case 0: // flip one bit
        if (n) b[rnd.below(n)] ^= std::uint8_t(1u << rnd.below(8));
        break;
    case 1: // any byte
        if (n) b[rnd.below(n)] = std::uint8_t(rnd.next());
        break;
    case 2: // an interesting byte
        if (n) b[rnd.below(n)] = kInteresting[rnd.below(std::size(kInteresting))];
        break;
    case 3: { // delete a range
        if (!n) break;
        const std::size_t at = rnd.below(n);
        const std::size_t len = 1 + rnd.below(std::min<std::size_t>(n - at, rnd.chance(4) ? n : 16));
        b.erase(b.begin() + long(at), b.begin() + long(at + len));
        break;
    }
    case 4: { // insert a few bytes
        const std::size_t at = rnd.below(n + 1);
        const std::size_t len = 1 + rnd.below(8);
        Bytes ins(len);
        for (auto& c : ins)
            c = rnd.chance(2) ? kInteresting[rnd.below(std::size(kInteresting))] : std::uint8_t(rnd.next());
        b.insert(b.begin() + long(at), ins.begin(), ins.end());
        break;
    }
    case 5: { // duplicate a range somewhere else
        if (!n) break;
        const std::size_t from = rnd.below(n);
        const std::size_t len = 1 + rnd.below(std::min<std::size_t>(n - from, 64));
        const Bytes piece(b.begin() + long(from), b.begin() + long(from + len));
        const std::size_t at = rnd.below(n + 1);
        b.insert(b.begin() + long(at), piece.begin(), piece.end());
        break;
    }
    case 6: // cut the end off
        if (n) b.resize(rnd.below(n));
        break;
    case 7: { // replace a run of digits (or any spot) with a number text
        if (!n) break;
        std::size_t at = rnd.below(n);
        for (std::size_t i = 0; i < 64 && !isDigit(b[at]); ++i)
            at = (at + 1) % n;
        std::size_t end = at; // no digits near: the text goes in, nothing comes out
        if (isDigit(b[at])) {
            while (at > 0 && isDigit(b[at - 1]))
                --at;
            end = at;
            while (end < n && isDigit(b[end]))
                ++end;
        }
        const char* text = kNumberTexts[rnd.below(std::size(kNumberTexts))];
        b.erase(b.begin() + long(at), b.begin() + long(end));
        b.insert(b.begin() + long(at), text, text + std::strlen(text));
        break;
    }
    case 8: { // drop or repeat one line
        if (!n) break;
        std::size_t start = rnd.below(n);
        while (start > 0 && b[start - 1] != '\n')
            --start;
        std::size_t end = start;
        while (end < n && b[end] != '\n')
            ++end;
        if (end < n) ++end;
        if (rnd.chance(2)) {
            b.erase(b.begin() + long(start), b.begin() + long(end));
        } else {
            const Bytes line(b.begin() + long(start), b.begin() + long(end));
            b.insert(b.begin() + long(start), line.begin(), line.end());
        }
        break;
    }
    case 9: { // splice: our head, another input's tail
        const Bytes& other = corpus[rnd.below(corpus.size())];
        const std::size_t keep = rnd.below(n + 1);
        const std::size_t from = rnd.below(other.size() + 1);
        b.resize(keep);
        b.insert(b.end(), other.begin() + long(from), other.end());
        break;
    }
    default: { // overwrite a range with a copy of another part of another input
        const Bytes& other = corpus[rnd.below(corpus.size())];
        if (!n || other.empty()) break;
        const std::size_t at = rnd.below(n);
        const std::size_t from = rnd.below(other.size());
        const std::size_t len = std::min({n - at, other.size() - from, std::size_t(1) + rnd.below(32)});
        std::copy_n(other.begin() + long(from), len, b.begin() + long(at));
        break;
    }
    }
    if (b.size() > maxLen) b.resize(maxLen);
}

bool readFile(const std::filesystem::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void run(const Bytes& input) {
    g_current = input.data();
    g_currentSize = input.size();
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
    g_currentSize = 0;
}

int usage(const char* self) {
    std::fprintf(stderr, "usage: %s [--mutations N] [--seed S] [--max-len L] [--crash-file F] path...\n",
                 self);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long mutations = 2000;
    std::uint64_t seed = 20240315;
    std::size_t maxLen = 1 << 20;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--mutations" && hasValue)
            mutations = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--seed" && hasValue)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--max-len" && hasValue)
            maxLen = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--crash-file" && hasValue)
            std::snprintf(g_crashFile, sizeof g_crashFile, "%s", argv[++i]);
        else if (!a.empty() && a[0] == '-')
            return usage(argv[0]);
        else
            paths.emplace_back(a);
    }
    if (paths.empty() || mutations < 0 || maxLen == 0) return usage(argv[0]);

    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onFatalSignal);

    // Sorted, so that the mutations are the same whatever order the folder lists its files in.
    std::vector<std::filesystem::path> files;
    for (const auto& p : paths) {
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "fuzz replay: no such file or folder: %s\n", p.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());

    std::vector<Bytes> corpus;
    for (const auto& f : files) {
        Bytes b;
        if (!readFile(f, b)) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", f.c_str());
            return 2;
        }
        if (b.size() > maxLen) b.resize(maxLen);
        corpus.push_back(std::move(b));
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "fuzz replay: the corpus is empty\n");
        return 2;
    }

    for (const auto& b : corpus)
        run(b);

    Random rnd(seed);
    for (long i = 0; i < mutations; ++i) {
        Bytes b = corpus[rnd.below(corpus.size())];
        const std::size_t ops = 1 + rnd.below(4);
        for (std::size_t k = 0; k < ops; ++k)
            mutateOnce(b, corpus, rnd, maxLen);
        run(b);
    }
    std::printf("fuzz replay: %zu corpus inputs and %ld mutations ran without a fault\n", corpus.size(),
                mutations);
    return 0;
}
