#pragma once
// Lenient reading of the line-oriented text files: one value per line, blanks and empty lines before
// a number skipped, malformed numbers read as 0 without stopping.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::common {

class TextReader {
public:
    explicit TextReader(std::string data) : m_data(std::move(data)) {}
    // Reads the whole file; no value when it cannot be opened.
    static std::optional<TextReader> open(const std::filesystem::path& path);

    bool atEnd() const { return m_pos >= m_data.size(); }
    // True once a number out of range was met (an integer outside 32 bits, a real outside double).
    bool failed() const { return m_failed; }
    // True once a value (a line, a text or a number) was asked for after the end of the data: the
    // data was shorter than what its reader expected. Skipped lines do not count.
    bool ranOut() const { return m_ranOut; }

    // The rest of the current line, up to CR or LF; moves past the line's LF.
    std::string readLine();
    // The first `maxLen` characters of the current line (up to CR or LF); moves past the line.
    std::string readText(std::size_t maxLen);
    // Moves past the next LF.
    void skipLine();
    // Skips characters of code <= 32, takes the next token (at most 32 characters), then the rest of
    // the line. Sign and digits only; anything else reads 0. End of data reads 0.
    std::int32_t readInt();
    // As readInt for a real (token of at most 64 characters): sign, digits, optional "." with digits,
    // optional exponent.
    double readReal();

    std::size_t position() const { return m_pos; }

private:
    std::string_view nextToken(std::size_t maxLen);

    std::string m_data;
    std::size_t m_pos = 0;
    bool m_failed = false;
    bool m_ranOut = false;
};

// Parses a whole token with the number syntax of the text files. No value when the text is not a
// number; `outOfRange` is set when it is one but does not fit.
std::optional<double> parseReal(std::string_view token, bool* outOfRange = nullptr);
std::optional<std::int32_t> parseInt(std::string_view token, bool* outOfRange = nullptr);

} // namespace ketra::common
