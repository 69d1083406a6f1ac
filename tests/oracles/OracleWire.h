#pragma once
// The analyser's byte formats read a second time: the instrument real, the range-gain block, the
// connection's record decoding and the exchange library's stream parser.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace oracle {

std::array<std::uint8_t, 4> instrumentReal(float value);
// Range 10/100/1000/5000 and gain 1/2/4 set their bytes; other values leave them.
void setRange(std::array<std::uint8_t, 8>& block, int range);
void setGain(std::array<std::uint8_t, 8>& block, int gain);

// Sign byte at p[0], magnitude digits among p[1..6].
float recordNumber(const std::uint8_t* p);

// The connection's receive path in measurement mode, the whole input taken as one batch.
struct MeasureResult {
    std::vector<float> points;
    std::vector<std::string> pointLogs; // "X, Y: N"
    int starts = 0;
    int endPos = 0; // line position after the last byte
    int stops = 0;
};
MeasureResult measureBatch(const std::vector<std::uint8_t>& bytes);

// Configuration lines, each batch as given; stops taking values once nine are held.
struct ConfigResult {
    std::vector<float> values;
    bool finished = false;
};
ConfigResult configBatch(const std::vector<std::uint8_t>& bytes);

// The stream parser, fed byte by byte; every value pushed is appended.
class StreamOracle {
public:
    void step(std::uint8_t c);
    std::vector<float> values;

private:
    enum class S {
        Idle,
        NumberSign,
        Text,
        Integer,
        Fraction,
        MatchStart,
        RecordStart,
        RecordX,
        RecordYStart,
        RecordY,
        SeekX,
        SeekY,
        SkipA,
        SkipB,
        Trailer,
        SeenS,
        SeenST,
        SeenSTO
    };
    enum class F { Sign, Lead, Digits, Trail };
    enum class R { Accepted, Rejected, Complete };
    R field(std::uint8_t c, bool reset, float& out);
    void resync(std::uint8_t c);
    void emit() { values.push_back(m_plus ? m_value : -m_value); }
    S m_s = S::Idle;
    bool m_plus = false;
    float m_value = 0, m_scale = 0;
    int m_match = 0, m_trailer = 0;
    bool m_damaged = false;
    float m_x = 0, m_yPending = 0;
    F m_f = F::Sign;
    int m_count = 0;
    bool m_fplus = false;
    float m_fvalue = 0;
};

} // namespace oracle
