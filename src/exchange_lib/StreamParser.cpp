/*
 * Parses the analyser's output one byte at a time and pushes the values it finds to the sink,
 * keeping all progress in members so that a number or record may span any number of feed calls.
 * Outside records it reads free decimal numbers. After "START  " it reads point records: two
 * fixed-width signed fields, an X then a Y marker, two skipped bytes and three spaces, until STOP.
 * A record that breaks anywhere is marked damaged, and its pair is not pushed.
 */
#include "exchange_lib/StreamParser.h"

namespace ketra::exchange {

namespace {

constexpr char kStart[] = "START  ";
constexpr int kStartLength = 7;
constexpr float kTenth = 0.1f;

inline bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}
inline float digitValue(std::uint8_t c) {
    return static_cast<float>(c - '0');
}

} // namespace

// Reads one record field: a sign, then leading spaces, digits and trailing spaces, so "+  123"
// gives 123. The count grows on every call, rejected ones too. The seventh call returns Complete
// with the signed value and ignores its own byte, so that byte serves as the separator. reset must
// come with the sign byte.
StreamParser::FieldResult StreamParser::field(std::uint8_t c, bool reset, float& value) {
    if (reset) {
        m_fieldCount = 0;
        m_fieldState = FieldState::FieldSign;
    }
    // The sign and five characters make a field; whatever follows only completes it.
    if (m_fieldCount >= 6) {
        value = m_fieldPlus ? m_fieldValue : -m_fieldValue;
        return FieldResult::Complete;
    }
    FieldResult result = FieldResult::Rejected;
    switch (m_fieldState) {
    case FieldState::FieldSign:
        if (c == '+' || c == '-') {
            m_fieldPlus = c == '+';
            m_fieldValue = 0.0f;
            m_fieldState = FieldState::FieldLead;
            result = FieldResult::Accepted;
        }
        break;
    case FieldState::FieldLead:
        if (c == ' ') {
            result = FieldResult::Accepted;
        } else if (isDigit(c)) {
            m_fieldValue = digitValue(c);
            m_fieldState = FieldState::FieldDigits;
            result = FieldResult::Accepted;
        }
        break;
    case FieldState::FieldDigits:
        if (isDigit(c)) {
            const float tens = m_fieldValue * 10.0f;
            m_fieldValue = tens + digitValue(c);
            result = FieldResult::Accepted;
        } else if (c == ' ') {
            m_fieldState = FieldState::FieldTrail;
            result = FieldResult::Accepted;
        }
        break;
    case FieldState::FieldTrail:
        if (c == ' ') result = FieldResult::Accepted;
        break;
    }
    ++m_fieldCount;
    return result;
}

// Digits are gathered as a magnitude; the sign is applied only here.
void StreamParser::emit() {
    m_sink.pushValue(m_plus ? m_value : -m_value);
}

void StreamParser::startNumber(std::uint8_t signChar) {
    m_plus = signChar == '+';
    m_value = 0.0f;
    m_state = State::NumberSign;
}

// Marks the record so its pair is not pushed, and reuses the faulty byte: an 'S' may begin STOP or
// START, and an 'X' counts as the X marker.
void StreamParser::resynchronise(std::uint8_t c) {
    m_damaged = true;
    if (c == 'S')
        m_state = State::SeenS;
    else if (c == 'X')
        m_state = State::SeekY;
    else
        m_state = State::SeekX;
}

void StreamParser::step(std::uint8_t c) {
    switch (m_state) {
    // START is recognised only from Idle or through SeenST; in Text and the number states an 'S'
    // is plain text.
    case State::Idle:
        if (c == 'S') {
            m_matchIndex = 1;
            m_state = State::MatchStart;
        } else if (c == '+' || c == '-') {
            startNumber(c);
        } else if (isDigit(c) || c == '.' || c == ' ') {
            // An unsigned number before any text is not a value.
        } else {
            m_state = State::Text;
        }
        break;

    // A sign followed by anything but spaces, a digit or a point yields no value.
    case State::NumberSign:
        if (c == ' ') {
        } else if (isDigit(c)) {
            m_value = digitValue(c);
            m_state = State::Integer;
        } else if (c == '.') {
            m_value = 0.0f;
            m_scale = kTenth;
            m_state = State::Fraction;
        } else {
            m_state = State::Text;
        }
        break;

    // A digit or point here opens a positive number.
    case State::Text:
        if (c == '+' || c == '-') {
            startNumber(c);
        } else if (isDigit(c)) {
            m_plus = true;
            m_value = digitValue(c);
            m_state = State::Integer;
        } else if (c == '.') {
            m_plus = true;
            m_value = 0.0f;
            m_scale = kTenth;
            m_state = State::Fraction;
        }
        break;

    case State::Integer:
        if (isDigit(c)) {
            const float tens = m_value * 10.0f;
            m_value = tens + digitValue(c);
        } else if (c == '.') {
            m_scale = kTenth;
            m_state = State::Fraction;
        } else if (c == '+' || c == '-') {
            // A sign right after digits ends one number and starts the next: "5-3" gives 5 and -3.
            emit();
            startNumber(c);
        } else {
            emit();
            m_state = State::Text;
        }
        break;

    // Each digit is worth a tenth of the one before: in "12.5" the 5 adds 5 × 0.1 to 12, and the
    // space after it pushes 12.5. A second point pushes the value and starts a new positive
    // fraction, so "1.2.3" gives 1.2 and 0.3.
    case State::Fraction:
        if (isDigit(c)) {
            const float part = digitValue(c) * m_scale;
            m_value = m_value + part;
            m_scale = m_scale / 10.0f;
        } else if (c == '+' || c == '-') {
            emit();
            startNumber(c);
        } else if (c == '.') {
            emit();
            m_plus = true;
            m_value = 0.0f;
            m_scale = kTenth;
        } else {
            emit();
            m_state = State::Text;
        }
        break;

    // m_matchIndex counts the bytes of "START  " matched so far. A wrong byte drops back to Idle
    // and is not examined again.
    case State::MatchStart:
        if (c == static_cast<std::uint8_t>(kStart[m_matchIndex])) {
            ++m_matchIndex;
            if (m_matchIndex >= kStartLength) m_state = State::RecordStart;
        } else {
            m_state = State::Idle;
        }
        break;

    // The damage mark is cleared only here, at a record's first byte, which must be the X sign.
    case State::RecordStart: {
        m_damaged = false;
        float unused = 0.0f;
        if (field(c, true, unused) == FieldResult::Accepted)
            m_state = State::RecordX;
        else
            resynchronise(c);
        break;
    }

    case State::RecordX:
        switch (field(c, false, m_x)) {
        case FieldResult::Accepted:
            break;
        case FieldResult::Complete:
            m_state = State::RecordYStart;
            break;
        case FieldResult::Rejected:
            resynchronise(c);
            break;
        }
        break;

    // The byte after the one that completed X must be the Y sign.
    case State::RecordYStart: {
        float unused = 0.0f;
        if (field(c, true, unused) == FieldResult::Accepted)
            m_state = State::RecordY;
        else
            resynchronise(c);
        break;
    }

    case State::RecordY:
        switch (field(c, false, m_y)) {
        case FieldResult::Accepted:
            break;
        case FieldResult::Complete:
            m_state = State::SeekX;
            break;
        case FieldResult::Rejected:
            resynchronise(c);
            break;
        }
        break;

    case State::SeekX:
        if (c == 'X')
            m_state = State::SeekY;
        else if (c == 'S')
            m_state = State::SeenS;
        break;

    // A repeated 'X' keeps waiting for 'Y' but marks the record damaged.
    case State::SeekY:
        if (c == 'Y') {
            // Pushing X before Y is what makes the queue read X, Y, X, Y.
            if (!m_damaged) {
                m_sink.pushValue(m_x);
                m_sink.pushValue(m_y);
            }
            m_state = State::SkipA;
        } else if (c == 'S') {
            m_state = State::SeenS;
        } else if (c == 'X') {
            m_damaged = true;
        } else {
            m_damaged = true;
            m_state = State::SeekX;
        }
        break;

    case State::SkipA:
        m_state = State::SkipB;
        break;

    // The two bytes after 'Y' are skipped unread; three spaces must then follow before the next
    // record's sign.
    case State::SkipB:
        m_trailer = 3;
        m_state = State::Trailer;
        break;

    case State::Trailer:
        if (c == ' ') {
            if (--m_trailer == 0) m_state = State::RecordStart;
        } else {
            // Unlike the other faults, an "S" here does not look for STOP.
            m_damaged = true;
            m_state = c == 'X' ? State::SeekY : State::SeekX;
        }
        break;

    case State::SeenS:
        if (c == 'T')
            m_state = State::SeenST;
        else if (c != 'S')
            resynchronise(c);
        break;

    // "STA" resumes the START match at its fourth byte.
    case State::SeenST:
        if (c == 'O') {
            m_state = State::SeenSTO;
        } else if (c == 'A') {
            m_matchIndex = 3;
            m_state = State::MatchStart;
        } else if (c == 'S') {
            m_state = State::SeenS;
        } else {
            resynchronise(c);
        }
        break;

    // Unlike resynchronise, a non-P byte here does not mark the record damaged.
    case State::SeenSTO:
        if (c == 'P')
            m_state = State::Idle;
        else if (c == 'S')
            m_state = State::SeenS;
        else if (c == 'X')
            m_state = State::SeekY;
        else
            m_state = State::SeekX;
        break;
    }
}

// A number whose ending byte has not arrived yet is pushed only by a later call.
void StreamParser::feed(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        step(data[i]);
}

} // namespace ketra::exchange
