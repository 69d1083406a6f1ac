#pragma once
// A length-prefixed string of at most N Windows-1251 characters.
#include "common/CodePage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ketra::protocol {

template <std::size_t N>
class ShortString {
public:
    static constexpr std::size_t kCapacity = N;

    ShortString() = default;
    // Keeps only the first N characters.
    ShortString(std::string_view cp1251) { assign(cp1251); }
    ShortString& operator=(std::string_view cp1251) {
        assign(cp1251);
        return *this;
    }
    void assign(std::string_view cp1251) {
        m_len = static_cast<std::uint8_t>(cp1251.size() < N ? cp1251.size() : N);
        m_data.fill(0);
        for (std::size_t i = 0; i < m_len; ++i) m_data[i] = cp1251[i];
    }
    void assignUtf8(std::string_view utf8) { assign(common::utf8ToCp1251(utf8)); }

    std::string_view view() const { return {m_data.data(), m_len}; }
    std::string str() const { return std::string(view()); }
    std::string utf8() const { return common::cp1251ToUtf8(view()); }
    std::size_t size() const { return m_len; }
    bool empty() const { return m_len == 0; }

    // Byte image: length byte, then N bytes (bytes past the length written as 0).
    void toBytes(std::uint8_t* out) const {
        out[0] = m_len;
        for (std::size_t i = 0; i < N; ++i) out[1 + i] = i < m_len ? std::uint8_t(m_data[i]) : 0;
    }
    // A length byte above N is taken as N.
    void fromBytes(const std::uint8_t* in) {
        const std::size_t len = in[0] < N ? in[0] : N;
        assign(std::string_view(reinterpret_cast<const char*>(in + 1), len));
    }

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }

private:
    std::uint8_t m_len = 0;
    std::array<char, N> m_data{};
};

} // namespace ketra::protocol
