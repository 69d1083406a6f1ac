#pragma once
// Builds a CR LF text file in memory; written whole and atomically.
#include "common/NumberFormat.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ketra::common {

class TextWriter {
public:
    void reserve(std::size_t n) { m_data.reserve(n); }
    void line(std::string_view text = {}) {
        m_data.append(text);
        m_data.append("\r\n");
    }
    void integer(std::int64_t v) { line(formatInt(v)); }
    void integer(std::int64_t v, int width) { line(formatIntWidth(v, width)); }
    void text(std::string_view t, int width) { line(formatTextWidth(t, width)); }
    void fixed(double v, int width, int decimals) {
        appendFixed(m_data, v, width, decimals);
        m_data.append("\r\n");
    }
    void scientific(double v) {
        appendScientific(m_data, v);
        m_data.append("\r\n");
    }
    const std::string& data() const { return m_data; }
    std::string take() { return std::move(m_data); }
    // Atomic replacement of the file; false (and a reason in `error`) on failure.
    bool save(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    std::string m_data;
};

} // namespace ketra::common
