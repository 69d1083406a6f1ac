#pragma once
// Turns the analyser's output, one byte at a time, into single-precision values: free decimal
// numbers (the answer to a table request) and the X, Y pairs of the point records between "START  "
// and STOP. Every arithmetic step is rounded to single precision, as the analyser's own hosts do.
// The program's own connection (instrument/ZorvComm.h) reads the same records its own way; why the
// two stay apart is told there.
#include <cstddef>
#include <cstdint>

namespace ketra::exchange {

class ValueSink {
public:
    virtual ~ValueSink() = default;
    virtual void pushValue(float value) = 0;
};

class StreamParser {
public:
    enum class State : std::uint8_t {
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
        SeenSTO,
    };

    explicit StreamParser(ValueSink& sink) : m_sink(sink) {}

    void step(std::uint8_t c);
    void feed(const std::uint8_t* data, std::size_t size);

    State state() const { return m_state; }

private:
    enum class FieldState : std::uint8_t { FieldSign, FieldLead, FieldDigits, FieldTrail };
    enum class FieldResult : std::uint8_t { Accepted, Rejected, Complete };

    FieldResult field(std::uint8_t c, bool reset, float& value);
    void emit();
    void startNumber(std::uint8_t signChar);
    void resynchronise(std::uint8_t c);

    ValueSink& m_sink;

    State m_state = State::Idle;
    bool m_plus = false;
    float m_value = 0.0f;
    float m_scale = 0.0f;
    int m_matchIndex = 0;
    bool m_damaged = false;
    int m_trailer = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;

    // The one record field being read.
    FieldState m_fieldState = FieldState::FieldSign;
    int m_fieldCount = 0;
    bool m_fieldPlus = false;
    float m_fieldValue = 0.0f;
};

} // namespace ketra::exchange
