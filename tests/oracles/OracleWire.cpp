/*
 * Reads the analyser's byte formats a second time so that tests can compare them with the product:
 * it encodes a float as the instrument's four-byte real, fills the range and gain bytes of an
 * eight-byte block, and decodes signed digit fields. measureBatch splits one batch of measurement
 * bytes into START and STOP markers and 21-byte records by growing a frame and cutting it.
 * configBatch reads up to nine numbers from lines. StreamOracle is a byte-at-a-time state machine
 * that reads free-text numbers until "START  " switches it to fixed records, which last until
 * "STOP". All of its state lives in members, so one instance must see the whole stream in order.
 */
#include "OracleWire.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace oracle {

std::array<std::uint8_t, 4> instrumentReal(float value) {
    const float v = value * 4.0f;
    std::uint8_t b[4];
    std::memcpy(b, &v, 4); // little-endian: b[3] holds the sign and the high exponent bits
    const std::uint8_t n3 = static_cast<std::uint8_t>((b[3] << 1) | (b[2] >> 7));
    const std::uint8_t n2 = static_cast<std::uint8_t>((b[2] & 0x7F) | (b[3] & 0x80));
    return {n3, n2, b[1], b[0]};
}

// The code goes into byte 1 and the four right-aligned range characters into bytes 3 to 6. An
// unlisted range returns before any write.
void setRange(std::array<std::uint8_t, 8>& b, int range) {
    const char* text = nullptr;
    std::uint8_t code = 0;
    switch (range) {
    case 10:
        code = 0x10;
        text = "  10";
        break;
    case 100:
        code = 0x20;
        text = " 100";
        break;
    case 1000:
        code = 0x40;
        text = "1000";
        break;
    case 5000:
        code = 0x80;
        text = "5000";
        break;
    default:
        return;
    }
    b[1] = code;
    for (int i = 0; i < 4; ++i)
        b[3 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i]);
}

// Writes only bytes 2 and 7, which setRange never touches, so the two calls can be made in either
// order.
void setGain(std::array<std::uint8_t, 8>& b, int gain) {
    switch (gain) {
    case 1:
        b[2] = 0x00;
        b[7] = '1';
        break;
    case 2:
        b[2] = 0x80;
        b[7] = '2';
        break;
    case 4:
        b[2] = 0x81;
        b[7] = '4';
        break;
    default:
        break;
    }
}

// Builds the magnitude from every decimal digit in p[1] to p[6], in order, and skips blanks and
// any other byte, so '+', ' ', ' ', '1', '2', '3', '4' gives 1234. Only '+' keeps the sign; any
// other first byte negates. The value is built in double and rounded to float once.
float recordNumber(const std::uint8_t* p) {
    double mag = 0;
    bool any = false;
    for (int i = 1; i <= 6; ++i)
        if (p[i] >= '0' && p[i] <= '9') {
            mag = mag * 10 + (p[i] - '0');
            any = true;
        }
    // No digit at all is a failed conversion, which decodes as plain 0.
    if (!any) return 0.0f;
    return static_cast<float>(p[0] == '+' ? mag : -mag);
}

namespace {
std::string shortest(float v) {
    // The fewest digits that give the value back, in plain or exponent form, whichever is shorter.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
} // namespace

MeasureResult measureBatch(const std::vector<std::uint8_t>& bytes) {
    // Read as a frame that is kept while it can still become "START  ", "STOP   " or a record (a sign,
    // six bytes of digits, blanks or a point, the same again, "XY", five bytes of anything); a frame
    // that cannot is cut from the front until it can. START and STOP count wherever they end; a
    // record's last five bytes that could be the start of either hold the record until it is known.
    MeasureResult r;
    // The frame holds the bytes not yet resolved into a marker, a record or garbage.
    std::string f;
    // A leading 'S' allows only marker prefixes of up to seven bytes, since a record must open
    // with a sign. Any other frame is matched byte by byte against the pattern, where 's' is a
    // sign, '6' a digit, blank or point, '?' any byte, and other letters stand for themselves. An
    // empty string passes.
    const auto canBegin = [](const std::string& s) {
        if (!s.empty() && s[0] == 'S')
            return s.size() <= 7 && (std::string("START  ").compare(0, s.size(), s) == 0 ||
                                     std::string("STOP   ").compare(0, s.size(), s) == 0);
        static const std::string pattern = "s666666s666666XY?????";
        if (s.size() > pattern.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char p = pattern[i], c = s[i];
            const bool ok = p == 's'   ? (c == '+' || c == '-')
                            : p == '6' ? ((c >= '0' && c <= '9') || c == ' ' || c == '.')
                            : p == '?' ? true
                                       : c == p;
            if (!ok) return false;
        }
        return true;
    };
    // True when the frame, from one of positions 16 to 20 on, is a proper prefix of a marker; for
    // example, a 21-byte frame ending in "STO". Such a record waits for more bytes instead of
    // being emitted.
    const auto held = [](const std::string& s) {
        for (std::size_t k = 16; k < s.size() && k < 21; ++k) {
            const std::string tail = s.substr(k);
            if (tail.size() < 7 && (std::string("START  ").compare(0, tail.size(), tail) == 0 ||
                                    std::string("STOP   ").compare(0, tail.size(), tail) == 0))
                return true;
        }
        return false;
    };
    // Copies at most 21 frame bytes into a zeroed line, so a short frame reads zeros past its end.
    // X is decoded at byte 0 and Y at byte 7, and N is taken from bytes 16 and 17 as a
    // high-byte-first count.
    const auto point = [&r](const std::string& s) {
        std::uint8_t line[21] = {};
        for (std::size_t i = 0; i < 21 && i < s.size(); ++i)
            line[i] = static_cast<std::uint8_t>(s[i]);
        const float x = recordNumber(line);
        const float y = recordNumber(line + 7);
        // Storage stops at 20000 floats (10000 pairs), but every pair is still logged.
        if (r.points.size() < 20000) {
            r.points.push_back(x);
            r.points.push_back(y);
        }
        r.pointLogs.push_back(shortest(x) + ", " + shortest(y) + ": " + std::to_string(line[16] * 256 + line[17]));
    };
    // Held in a std::function so that it can call itself when the bytes past a released record are
    // fed back one at a time.
    std::function<void(char)> step = [&](char c) {
        f.push_back(c);
        const auto endsWith = [&](const char* text) { return f.size() >= 7 && f.compare(f.size() - 7, 7, text) == 0; };
        // A marker counts wherever it ends, by the frame's last seven bytes. Bytes before it are
        // either a record cut short or dropped.
        if (endsWith("START  ") || endsWith("STOP   ")) {
            const bool start = endsWith("START  ");
            const std::string before = f.substr(0, f.size() - 7);
            // A prefix of at least 16 bytes that still fits the record pattern becomes a point;
            // its remaining bytes up to 21 come from the marker or from zeros.
            if (before.size() >= 16 && canBegin(before.substr(0, 21))) point(f);
            f.clear();
            // START drops the stored points, including one emitted just above, while their log
            // lines stay.
            if (start) {
                r.points.clear();
                ++r.starts;
            } else {
                ++r.stops;
            }
            return;
        }
        // Reached only after held kept a full record back. Once no tail can be a marker, the
        // record is emitted and the extra bytes are stepped again as a new frame.
        if (f.size() > 21) {
            if (held(f)) return;
            const std::string rest = f.substr(21);
            point(f);
            f.clear();
            for (char ch : rest) step(ch);
            return;
        }
        // Cuts the fewest leading bytes that leave a suffix able to begin a marker or record; when
        // no suffix can, k reaches the frame size and the whole frame is erased.
        if (!canBegin(f)) {
            std::size_t k = 1;
            while (k < f.size() && !canBegin(f.substr(k))) ++k;
            f.erase(0, k);
            return;
        }
        // A complete record is released at once unless its tail could be a marker.
        if (f.size() == 21 && !held(f)) {
            point(f);
            f.clear();
        }
    };
    for (std::uint8_t c : bytes) step(static_cast<char>(c));
    // Bytes still undecided when the batch ends are reported only by their count.
    r.endPos = static_cast<int>(f.size());
    return r;
}

// An LF that arrives at position 6 or later ends a line whose value is read from the bytes just
// before it: the sign six bytes back and the digits in the five between. So "+12345\n" gives
// 12345, and the LF itself lands in the last digit slot and is skipped. An LF earlier in a line
// counts as an ordinary byte, so a short line runs into the next one.
ConfigResult configBatch(const std::vector<std::uint8_t>& bytes) {
    ConfigResult r;
    std::uint8_t line[100] = {};
    int pos = 0;
    for (std::uint8_t c : bytes) {
        // After the ninth value the rest of the batch is ignored; each call starts from an empty
        // result.
        if (r.finished) break;
        if (pos < 100) line[pos] = c;
        if (pos >= 6 && c == '\n' && pos < 100) {
            r.values.push_back(recordNumber(line + pos - 6));
            pos = 0;
            if (r.values.size() == 9) r.finished = true;
        } else {
            ++pos;
        }
    }
    return r;
}

// A field is a sign, blanks, digits, then only blanks, over six counted bytes. Bytes '+', ' ', '
// ', '1', '2', '3' build 123, and the next call returns Complete with 123 for whatever byte it is
// given.
StreamOracle::R StreamOracle::field(std::uint8_t c, bool reset, float& out) {
    if (reset) {
        m_count = 0;
        m_f = F::Sign;
    }
    // The seventh byte after a reset completes the field without being examined or counted, so the
    // caller starts the next field with the following byte.
    if (m_count >= 6) {
        out = m_fplus ? m_fvalue : -m_fvalue;
        return R::Complete;
    }
    // A byte that fits the current part is Accepted; a point, a letter or a digit after the
    // trailing blanks is Rejected.
    R r = R::Rejected;
    const bool digit = c >= '0' && c <= '9';
    switch (m_f) {
    case F::Sign:
        if (c == '+' || c == '-') {
            m_fplus = c == '+';
            m_fvalue = 0;
            m_f = F::Lead;
            r = R::Accepted;
        }
        break;
    case F::Lead:
        if (c == ' ') {
            r = R::Accepted;
        } else if (digit) {
            m_fvalue = static_cast<float>(c - '0');
            m_f = F::Digits;
            r = R::Accepted;
        }
        break;
    case F::Digits:
        if (digit) {
            // Multiplies and then adds in float, so each step is rounded to single precision on
            // its own.
            const float times10 = m_fvalue * 10.0f;
            m_fvalue = times10 + static_cast<float>(c - '0');
            r = R::Accepted;
        } else if (c == ' ') {
            m_f = F::Trail;
            r = R::Accepted;
        }
        break;
    case F::Trail:
        if (c == ' ') r = R::Accepted;
        break;
    }
    // Rejected bytes are counted too, but every caller leaves the field on a rejection.
    ++m_count;
    return r;
}

// Marks the record as lost and chooses where to look next from the byte that broke it: 'S' may
// begin a marker, and 'X' may already be the record's X.
void StreamOracle::resync(std::uint8_t c) {
    m_damaged = true;
    m_s = c == 'S' ? S::SeenS : c == 'X' ? S::SeekY : S::SeekX;
}

void StreamOracle::step(std::uint8_t c) {
    // Indexed by m_match, which counts the marker bytes already matched.
    static const char kStart[] = "START  ";
    const bool digit = c >= '0' && c <= '9';
    const float d = static_cast<float>(c - '0');
    const bool sign = c == '+' || c == '-';
    auto startNumber = [&] {
        m_plus = c == '+';
        m_value = 0;
        m_s = S::NumberSign;
    };
    float v = 0;
    switch (m_s) {
    case S::Idle:
        if (c == 'S') {
            m_match = 1;
            m_s = S::MatchStart;
        } else if (digit || c == '.' || c == ' ') {
        } else if (sign) {
            startNumber();
        } else {
            m_s = S::Text;
        }
        break;
    case S::NumberSign:
        if (c == ' ') {
        } else if (digit) {
            m_value = d;
            m_s = S::Integer;
        } else if (c == '.') {
            m_value = 0;
            m_scale = 0.1f;
            m_s = S::Fraction;
        } else {
            // A sign followed by anything but a blank, digit or point is dropped without a value.
            m_s = S::Text;
        }
        break;
    case S::Text:
        if (sign) {
            startNumber();
        } else if (digit) {
            m_plus = true;
            m_value = d;
            m_s = S::Integer;
        } else if (c == '.') {
            m_plus = true;
            m_value = 0;
            m_scale = 0.1f;
            m_s = S::Fraction;
        }
        break;
    case S::Integer:
        if (digit) {
            const float times10 = m_value * 10.0f;
            m_value = times10 + d;
        } else if (c == '.') {
            m_scale = 0.1f;
            m_s = S::Fraction;
        } else if (sign) {
            emit();
            startNumber();
        } else {
            emit();
            m_s = S::Text;
        }
        break;
    case S::Fraction:
        if (digit) {
            const float part = d * m_scale;
            m_value = m_value + part;
            m_scale = m_scale / 10.0f;
        } else if (sign) {
            emit();
            startNumber();
        } else if (c == '.') {
            emit();
            m_plus = true;
            m_value = 0;
            m_scale = 0.1f;
        } else {
            emit();
            m_s = S::Text;
        }
        break;
    case S::MatchStart:
        // A mismatch returns to Idle without looking at the byte again, so "SSTART  " does not
        // enter record mode.
        if (c == static_cast<std::uint8_t>(kStart[m_match])) {
            ++m_match;
            if (m_match == 7) m_s = S::RecordStart;
        } else {
            m_s = S::Idle;
        }
        break;
    case S::RecordStart:
        // Each record starts clean here, and its first byte must be X's sign.
        m_damaged = false;
        if (field(c, true, v) == R::Accepted)
            m_s = S::RecordX;
        else
            resync(c);
        break;
    case S::RecordX:
        switch (field(c, false, v)) {
        case R::Accepted:
            break;
        // The byte that completes X is used up; the next byte must be Y's sign.
        case R::Complete:
            m_x = v;
            m_s = S::RecordYStart;
            break;
        case R::Rejected:
            resync(c);
            break;
        }
        break;
    case S::RecordYStart:
        if (field(c, true, v) == R::Accepted)
            m_s = S::RecordY;
        else
            resync(c);
        break;
    case S::RecordY:
        switch (field(c, false, v)) {
        case R::Accepted:
            break;
        case R::Complete:
            // Y is held until "XY" confirms the record's frame.
            m_yPending = v;
            m_s = S::SeekX;
            break;
        case R::Rejected:
            resync(c);
            break;
        }
        break;
    case S::SeekX:
        if (c == 'X')
            m_s = S::SeekY;
        else if (c == 'S')
            m_s = S::SeenS;
        break;
    case S::SeekY:
        if (c == 'Y') {
            // A pair is appended only for a record read without damage from its first byte to its
            // "XY".
            if (!m_damaged) {
                values.push_back(m_x);
                values.push_back(m_yPending);
            }
            m_s = S::SkipA;
        } else if (c == 'S') {
            m_s = S::SeenS;
        } else if (c == 'X') {
            m_damaged = true;
        } else {
            m_damaged = true;
            m_s = S::SeekX;
        }
        break;
    // After "XY", two bytes of any value are skipped, then three blanks must follow before the
    // next record.
    case S::SkipA:
        m_s = S::SkipB;
        break;
    case S::SkipB:
        m_trailer = 3;
        m_s = S::Trailer;
        break;
    case S::Trailer:
        if (c == ' ') {
            if (--m_trailer == 0) m_s = S::RecordStart;
        } else {
            m_damaged = true;
            // A non-blank in the trailer damages the record; an 'X' may begin a new "XY".
            m_s = c == 'X' ? S::SeekY : S::SeekX;
        }
        break;
    case S::SeenS:
    case S::SeenST:
    case S::SeenSTO: {
        const S here = m_s;
        if (here == S::SeenS && c == 'T') {
            m_s = S::SeenST;
        } else if (here == S::SeenST && c == 'O') {
            m_s = S::SeenSTO;
        } else if (here == S::SeenST && c == 'A') {
            m_match = 3;
            m_s = S::MatchStart;
        } else if (here == S::SeenSTO && c == 'P') {
            // STOP leaves record mode for free-text numbers.
            m_s = S::Idle;
        } else if (c == 'S') {
            m_s = S::SeenS;
        } else {
            // After "STO" a stray byte does not mark the record damaged.
            if (here != S::SeenSTO) m_damaged = true;
            m_s = c == 'X' ? S::SeekY : S::SeekX;
        }
        break;
    }
    }
}

} // namespace oracle
