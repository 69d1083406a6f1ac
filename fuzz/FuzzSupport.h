#pragma once
// What the fuzz targets share: a scratch program directory per process, writing an input where a
// reader expects its file, and checks that stop the process (a broken property is a finding just
// like a crash, under libFuzzer and under the replay driver alike).
#include "common/MessageSink.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace ketra::fuzz {

// A program directory under the temporary folder, made once per process and removed at exit.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string templ = (base / "ketra-fuzz-XXXXXX").string();
        if (!::mkdtemp(templ.data())) {
            std::perror("ketra fuzz: mkdtemp");
            std::abort();
        }
        m_path = templ;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline const std::filesystem::path& scratchDir() {
    static const ScratchDir dir;
    return dir.path();
}

// Replaces `path` with exactly these bytes (its folders are made as needed).
inline void putFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "ketra fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

inline void putFile(const std::filesystem::path& path, std::string_view bytes) {
    putFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Stops the process when a property the readers promise does not hold.
inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ketra fuzz: property broken: %s\n", what);
        std::abort();
    }
}

// Swallows messages; counts them so a caller can tell a reported failure.
class QuietSink : public common::MessageSink {
public:
    void showMessage(std::string_view) override { ++messages; }
    int messages = 0;
};

} // namespace ketra::fuzz
