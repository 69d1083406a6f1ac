#pragma once
// Whole files as bytes, for tests that compare or plant files exactly.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ketra::testing {

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeAll(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace ketra::testing
