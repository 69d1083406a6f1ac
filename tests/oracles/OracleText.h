#pragma once
// A second, deliberately separate reading of the text-file number formats and the lenient reader,
// written from the format description only. The differential tests hold the product's code to it.
#include <cstdint>
#include <string>
#include <string_view>

namespace oracle {

std::string fixed(double v, int width, int decimals);
std::string scientific(double v);
std::string intWidth(long long v, int width);
std::string textWidth(std::string_view s, int width);

// Line-oriented lenient reader: a line ends at LF, a text value stops at CR or LF, a number skips
// every byte <= 32 first and takes a token up to the next such byte.
class Reader {
public:
    explicit Reader(std::string_view data) : m_d(data) {}
    std::string text(std::size_t maxLen); // first maxLen bytes of the line, then past the LF
    void skipLine();
    std::int32_t integer(); // sign and digits only; malformed 0; out of 32-bit range: failure
    double real();          // sign, digits, optional "." digits, optional exponent
    bool failed() const { return m_failed; }
    // The number of the first value (counting every text, number and skipped line from 1) that was
    // asked for after the data had ended; 0 when the data held every value asked for.
    int firstMissing() const { return m_firstMissing; }

private:
    void pastLineEnd();
    void value() {
        ++m_line;
        if (m_firstMissing == 0 && m_p >= m_d.size()) m_firstMissing = m_line;
    }
    std::string_view token(std::size_t maxLen);
    std::string_view m_d;
    std::size_t m_p = 0;
    bool m_failed = false;
    int m_line = 0;
    int m_firstMissing = 0;
};

} // namespace oracle
