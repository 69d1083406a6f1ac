/*
 * Turns a binary session file into a CurveFile. utf16ToUtf8 decodes the UTF-16 bytes. A small
 * recursive-descent JsonParser then builds a Json tree that keeps each value's byte offset, and
 * readPsSession walks measurements, their curves and each curve's x and y "datavalues". Every
 * failure is reported through failureAt, which turns an offset into a line and a character column.
 * Each value's unit power of ten goes into its exponent, and reading status codes become per-point
 * flags. The first accepted curve also sets the file's units and its MeasurementInfo, read from
 * its measurement's title, timestamp and "method" text.
 */
#include "importer/PsSession.h"

#include "importer/ShownText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

namespace ketra::importer {

// The byte-order mark is checked, skipped and not copied. Each 16-bit unit is assembled in the
// mark's byte order and written as one to four UTF-8 bytes. Example: mark FF FE followed by 41 04
// gives unit 0x0441, written as D1 81.
std::optional<std::string> utf16ToUtf8(std::string_view bytes) {
    // Fewer than two bytes cannot hold a mark, and an odd count would leave half a unit at the
    // end.
    if (bytes.size() % 2 != 0 || bytes.size() < 2) return std::nullopt;
    bool little;
    if (bytes.starts_with("\xFF\xFE")) little = true;
    else if (bytes.starts_with("\xFE\xFF")) little = false;
    else return std::nullopt;
    // Reads the unit starting at byte i. The loop keeps i + 1 inside the text because it steps by
    // 2 from 2 over an even length.
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? unsigned(a | b << 8) : unsigned(b | a << 8);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        unsigned c = unit(i);
        // A low surrogate with no high one before it makes the whole text invalid rather than
        // being replaced.
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        // A high surrogate must be followed by a low one; the pair becomes one code point above
        // 0xFFFF, and the loop skips the second unit. Example: D83D then DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, written in four bytes.
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate in the last unit has no partner.
            if (i + 2 >= bytes.size()) return std::nullopt;
            const unsigned low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        // Standard UTF-8 ranges: one byte below 0x80, two below 0x800, three below 0x10000, four
        // above that.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// A JSON value, enough of it for the session file: numbers keep their text.
struct Json {
    // Null is both the default and the kind given to the literal null.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    // Strings are kept decoded. Numbers keep their source text, so parseDecimal later sees exactly
    // what the file wrote.
    std::string text; // number or string
    std::vector<Json> items;
    // A name and its value, defined below where Json is complete: as a std::pair<std::string, Json>
    // here, Clang instantiates the pair's checks while Json is still incomplete and refuses it.
    struct Member;
    std::vector<Member> members;
    // Points at the value's first non-blank character; failureAt turns it into the line and column
    // of an error.
    std::size_t offset = 0; // where the value starts in the text

    // The member whose name equals `name` without regard to case.
    const Json* member(std::string_view name) const;
};

struct Json::Member {
    std::string key;
    Json value;
};

// A linear scan in document order, so with repeated names the first one wins. Arrays, strings and
// other non-objects have no members and give nullptr, so callers can chain lookups without
// checking the kind first.
const Json* Json::member(std::string_view name) const {
    for (const auto& [key, value] : members)
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &value;
    return nullptr;
}

// Reads forward only over a view that must outlive the parser. m_pos is the read position, and
// m_error with m_errorAt hold the first failure.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    // Reads one value from the start of the text; whatever follows that value is never looked at.
    std::optional<Json> parse() {
        auto v = value(0);
        if (!v) return std::nullopt;
        return v;
    }
    std::size_t errorOffset() const { return m_errorAt; }
    const std::string& error() const { return m_error; }

private:
    // Objects and arrays nested deeper than this fail instead of recursing further, which bounds
    // the parser's stack use.
    static constexpr int kMaxDepth = 64;

    // Only the first failure is recorded, so the outer levels that fail as the recursion unwinds
    // cannot overwrite the innermost, most exact message. Always returns false.
    bool fail(std::string why) {
        if (m_error.empty()) {
            m_error = std::move(why);
            m_errorAt = m_pos;
        }
        return false;
    }
    void blanks() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r' ||
                                         m_text[m_pos] == '\n'))
            ++m_pos;
    }
    // Matches the exact lowercase word at m_pos and moves past it. It does not check that no
    // letter follows.
    bool literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }
    // Called with m_pos on the opening quote. Returns the decoded text with m_pos just past the
    // closing quote, or fails on an unescaped control character, a bad escape or a string that is
    // never closed.
    std::optional<std::string> string() {
        ++m_pos; // the opening quote
        std::string out;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) {
                // Steps back so that the error position is the control character itself.
                --m_pos;
                fail(common::trText("PsSession", "управляющий символ внутри строки"));
                return std::nullopt;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as an unclosed string.
            if (m_pos >= m_text.size()) break;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                for (int k = 0; k < 4; ++k) {
                    if (m_pos >= m_text.size() || !std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                        fail(common::trText("PsSession", "неверная запись \\u в строке"));
                        return std::nullopt;
                    }
                    const char h = m_text[m_pos++];
                    // isxdigit has already accepted h, so h is a digit or a letter a–f in either
                    // case.
                    code = code * 16 + unsigned(h <= '9' ? h - '0' : (std::tolower(h) - 'a' + 10));
                }
                // Names and titles only: a character outside the first plane stays a "?".
                if (code < 0x80) out += char(code);
                else if (code < 0x800) {
                    out += char(0xC0 | code >> 6);
                    out += char(0x80 | (code & 0x3F));
                } else if (code >= 0xD800 && code <= 0xDFFF) {
                    // Each half of an escaped surrogate pair is replaced on its own, so an escaped
                    // pair leaves two question marks.
                    out += '?';
                } else {
                    out += char(0xE0 | code >> 12);
                    out += char(0x80 | ((code >> 6) & 0x3F));
                    out += char(0x80 | (code & 0x3F));
                }
                break;
            }
            default:
                // Steps back so that the error points at the character after the backslash.
                --m_pos;
                fail(common::trText("PsSession", "неверная escape-последовательность в строке"));
                return std::nullopt;
            }
        }
        fail(common::trText("PsSession", "строка не закрыта"));
        return std::nullopt;
    }
    // Skips blanks, records the offset, then dispatches on the first character: '{' object, '['
    // array, '"' string, then the three literals, else a number. depth counts the enclosing
    // containers.
    std::optional<Json> value(int depth) {
        blanks();
        Json v;
        v.offset = m_pos;
        // The depth check comes after the offset is set, so the error points at the value that
        // crosses the limit.
        if (depth > kMaxDepth) {
            fail(common::trText("PsSession", "слишком глубокая вложенность"));
            return std::nullopt;
        }
        if (m_pos >= m_text.size()) {
            fail(common::trText("PsSession", "текст обрывается"));
            return std::nullopt;
        }
        const char c = m_text[m_pos];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++m_pos;
            blanks();
            // An empty object. A comma followed by '}' fails below, because a quoted name is
            // required after every comma.
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return v;
            }
            while (true) {
                blanks();
                if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
                    fail(common::trText("PsSession", "ожидалось имя в кавычках"));
                    return std::nullopt;
                }
                auto key = string();
                if (!key) return std::nullopt;
                blanks();
                if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                    fail(common::trText("PsSession", "ожидалось «:»"));
                    return std::nullopt;
                }
                ++m_pos;
                // Members keep file order, and a repeated name is stored again.
                auto member = value(depth + 1);
                if (!member) return std::nullopt;
                v.members.push_back({std::move(*key), std::move(*member)});
                blanks();
                if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                    ++m_pos;
                    continue;
                }
                if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                    ++m_pos;
                    return v;
                }
                fail(common::trText("PsSession", "ожидалось «,» или «}»"));
                return std::nullopt;
            }
        }
        if (c == '[') {
            v.kind = Json::Kind::Array;
            ++m_pos;
            blanks();
            // An empty array. A trailing comma before ']' fails inside the next value() call as a
            // missing value.
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return v;
            }
            while (true) {
                auto item = value(depth + 1);
                if (!item) return std::nullopt;
                v.items.push_back(std::move(*item));
                blanks();
                if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                    ++m_pos;
                    continue;
                }
                if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                    ++m_pos;
                    return v;
                }
                fail(common::trText("PsSession", "ожидалось «,» или «]»"));
                return std::nullopt;
            }
        }
        if (c == '"') {
            v.kind = Json::Kind::String;
            auto s = string();
            if (!s) return std::nullopt;
            v.text = std::move(*s);
            return v;
        }
        // Only the kind is kept for true and false; text stays empty.
        if (literal("true") || literal("false")) {
            v.kind = Json::Kind::Bool;
            return v;
        }
        if (literal("null")) return v;
        // Any run of digits and the characters + - . e E is taken as a number without checking its
        // form. For example "1e" or "--" is accepted here and left for parseDecimal to refuse.
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) ||
                                         std::string_view("+-.eE").find(m_text[m_pos]) != std::string_view::npos))
            ++m_pos;
        // Nothing here can start a value, as with a bare word or a closing bracket where a value
        // belongs.
        if (m_pos == start) {
            fail(common::trText("PsSession", "ожидалось значение"));
            return std::nullopt;
        }
        v.kind = Json::Kind::Number;
        v.text = std::string(m_text.substr(start, m_pos - start));
        return v;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::string m_error;
    std::size_t m_errorAt = 0;
};

// Line and column (in characters) of a byte offset.
std::pair<int, int> place(std::string_view text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

// A result holding only an error, placed at the line and column of the offset.
ReadResult failureAt(std::string_view text, std::size_t offset, std::string message) {
    ReadResult r;
    const auto [line, column] = place(text, offset);
    r.error = ReadError{line, column, std::move(message)};
    return r;
}

// The unit of an axis array: the unit's type names it with its prefix ("…MicroAmpere"); else its
// symbol.
template <class F>
std::optional<Unit> axisUnit(const Json& array, F unitOf, bool current) {
    // An axis without "unit" has no unit, and readPsSession skips its curve.
    const Json* unit = array.member("unit");
    if (!unit) return std::nullopt;
    if (const Json* type = unit->member("type"); type && type->kind == Json::Kind::String) {
        const std::string& t = type->text;
        // Takes the part after the last dot. With no dot, find_last_of gives npos, npos + 1 wraps
        // to 0, and the whole name is used.
        const std::string_view name = std::string_view(t).substr(t.find_last_of('.') + 1);
        // `current` selects which names are accepted, so an ampere name on the x axis is never
        // taken as a potential.
        if (current) {
            if (name == "Ampere") return Unit{"A", 0};
            if (name == "MilliAmpere") return Unit{"mA", -3};
            if (name == "MicroAmpere") return Unit{"µA", -6};
            if (name == "NanoAmpere") return Unit{"nA", -9};
        } else {
            if (name == "Volt") return Unit{"V", 0};
            if (name == "MilliVolt") return Unit{"mV", -3};
        }
    }
    // Falls back to the symbol under "s", read by unitOf (potentialUnit or currentUnit). A type
    // name not listed above also ends up here.
    if (const Json* s = unit->member("s"); s && s->kind == Json::Kind::String) return unitOf(s->text);
    return std::nullopt;
}

// "KEY=value" of the method text a measurement carries.
std::optional<std::string> methodValue(std::string_view method, std::string_view key) {
    // Scans line by line. A line matches only when it starts with the key, in the case as written,
    // directly followed by '='. So key "E_STEP" does not match "E_STEPS=…". The first match wins,
    // and "KEY=" alone yields an empty text.
    std::size_t pos = 0;
    while (pos < method.size()) {
        std::size_t end = method.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = method.size();
        const std::string_view line = method.substr(pos, end - pos);
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
        // Skips a single line-break character; a "\r\n" pair leaves an empty line in between,
        // which matches nothing.
        pos = end + 1;
    }
    return std::nullopt;
}

// The key's value through parseDecimal, converted to double by scaled(0). A missing key or a
// non-numeric value gives no value.
std::optional<double> methodNumber(std::string_view method, std::string_view key) {
    const auto v = methodValue(method, key);
    if (!v) return std::nullopt;
    const auto d = parseDecimal(*v);
    if (!d) return std::nullopt;
    return d->scaled(0);
}

// .NET ticks (100 ns since 0001-01-01) as a date and a time of day.
void ticksToDate(long long ticks, MeasurementInfo& info) {
    // A zero or negative count leaves date and time unset.
    if (ticks <= 0) return;
    const long long seconds = ticks / 10000000;
    // Subtracts the days from year 1 to 1970, giving whole days since 1970-01-01 and the seconds
    // into the last day.
    long long days = seconds / 86400 - 719162; // days since 1970-01-01
    const long long inDay = seconds % 86400;
    // Converts the day count to a Gregorian date, in eras of 146097 days (400 years) with years
    // counted from March so that a leap day falls last. Worked example: day 0 plus 719468 gives
    // era 4, doe 135080, yoe 369, doy 306, mp 10, hence day 1, month 1, year 369 + 1600 + 1 =
    // 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04lld", day, month, year);
    info.date = buf;
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", inDay / 3600, inDay / 60 % 60, inDay % 60);
    info.time = buf;
}

MeasurementInfo measurementInfo(const Json& m) {
    MeasurementInfo info;
    if (const Json* t = m.member("title"); t && t->kind == Json::Kind::String) info.technique = t->text;
    if (const Json* ts = m.member("timestamp"); ts && ts->kind == Json::Kind::Number && ts->text.size() < 20 &&
                                                std::all_of(ts->text.begin(), ts->text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        ticksToDate(std::stoll(ts->text), info);
    const Json* method = m.member("method");
    // Without a method text, only the title, date and time are known.
    if (!method || method->kind != Json::Kind::String) return info;
    const std::string_view text = method->text;
    // Method values given in volts, and volts per second, become millivolts and millivolts per
    // second, as readChiText stores them. An absent value stays absent.
    auto mv = [](std::optional<double> v) { return v ? std::optional<double>(*v * 1000) : std::nullopt; };
    info.sweepRate = mv(methodNumber(text, "SCAN_RATE"));
    info.step = mv(methodNumber(text, "E_STEP"));
    info.pulseAmplitude = mv(methodNumber(text, "E_AMP"));
    // E_AMP is used first, and E_PULSE only when E_AMP is missing.
    if (!info.pulseAmplitude) info.pulseAmplitude = mv(methodNumber(text, "E_PULSE"));
    info.frequency = methodNumber(text, "FREQ");
    info.quietTime = methodNumber(text, "T_EQUIL");
    // Accumulation counts only with a positive T_DEP. E_DEP is then kept as written, without the
    // ×1000, and it is not read at all otherwise.
    if (const auto t = methodNumber(text, "T_DEP"); t && *t > 0) {
        info.accumulationTime = t;
        info.accumulationPotential = methodNumber(text, "E_DEP");
    }
    return info;
}

} // namespace

// Parses the whole text and requires a top-level object with a "measurements" array. It then
// collects every curve whose axes have a potential unit and a current unit, in file order; the
// first error fails the whole file. `options` is not used.
ReadResult readPsSession(std::string_view text, const ReadOptions& options) {
    (void)options;
    JsonParser parser(text);
    const auto root = parser.parse();
    if (!root)
        return failureAt(text, parser.errorOffset(),
                         fillArgs(common::trText("PsSession", "не JSON: %1"), {parser.error()}));
    const Json* measurements = root->member("measurements");
    // member() on a non-object returns null, so a top-level array or number also fails here.
    if (root->kind != Json::Kind::Object || !measurements || measurements->kind != Json::Kind::Array)
        return failureAt(text, root->offset,
                         common::trText("PsSession", "нет списка измерений «measurements»"));
    CurveFile file;
    file.format = Format::PsSession;
    file.potentialUnitFromFile = file.currentUnitFromFile = true;
    for (const Json& m : measurements->items) {
        const Json* curves = m.member("curves");
        // A measurement without a "curves" array contributes nothing.
        if (!curves || curves->kind != Json::Kind::Array) continue;
        const Json* mTitle = m.member("title");
        for (const Json& c : curves->items) {
            const Json* x = c.member("xaxisdataarray");
            const Json* y = c.member("yaxisdataarray");
            if (!x || !y) continue;
            const auto pu = axisUnit(*x, potentialUnit, false);
            const auto cu = axisUnit(*y, currentUnit, true);
            // A curve against time, or one whose unit this code does not know, is skipped, not
            // refused.
            if (!pu || !cu) continue; // not current against potential
            const Json* xs = x->member("datavalues");
            const Json* ys = y->member("datavalues");
            // Once both axis units are accepted, a curve missing its values fails the whole file
            // rather than being skipped.
            if (!xs || !ys || xs->kind != Json::Kind::Array || ys->kind != Json::Kind::Array)
                return failureAt(text, c.offset,
                                 common::trText("PsSession", "у кривой нет значений «datavalues»"));
            // The error is placed at the y array, whose count differs from the x array's.
            if (xs->items.size() != ys->items.size())
                return failureAt(
                    text, ys->offset,
                    fillArgs(common::trText("PsSession", "у кривой %1 потенциалов и %2 токов"),
                             {std::to_string(xs->items.size()), std::to_string(ys->items.size())}));
            Curve curve;
            const Json* title = c.member("title");
            // Example: measurement "CV" with curve "i vs E" gives "CV: i vs E". Without a curve
            // title, a default word in the interface's language follows the prefix.
            curve.label =
                (mTitle && mTitle->kind == Json::Kind::String && !mTitle->text.empty() ? mTitle->text + ": "
                                                                                       : "") +
                (title && title->kind == Json::Kind::String ? title->text
                                                            : common::trText("PsSession", "кривая"));
            // The line where the curve's object starts, so messages about it name a place in the
            // file.
            curve.sourceLine = place(text, c.offset).first;
            curve.pointPerLine = false;
            bool flagged = false;
            for (std::size_t i = 0; i < xs->items.size(); ++i) {
                // The reading's status: 0 fine, 1 overload, 2 underload, 3 close to overload.
                ReadingFlag flag = ReadingFlag::None;
                // The status is read from the y item's "s" and compared as number text, so "1.0"
                // matches nothing. Any other value, or none, means no flag.
                if (const Json* st = ys->items[i].member("s"); st && st->kind == Json::Kind::Number) {
                    if (st->text == "1") flag = ReadingFlag::Overload;
                    else if (st->text == "2") flag = ReadingFlag::Underload;
                    else if (st->text == "3") flag = ReadingFlag::OverloadWarning;
                }
                curve.flags.push_back(flag);
                flagged = flagged || flag != ReadingFlag::None;
                // The x item is checked before the y item of the same point. Each value's exponent
                // takes the axis unit's power of ten, so µA readings become amperes without
                // changing their digits.
                for (const auto& [array, list, unit] :
                     {std::tuple{&xs->items[i], &curve.potential, *pu}, std::tuple{&ys->items[i], &curve.current, *cu}}) {
                    const Json* v = array->member("v");
                    if (!v)
                        return failureAt(text, array->offset,
                                         common::trText("PsSession", "значение без числа «v»"));
                    if (v->kind != Json::Kind::Number)
                        return failureAt(text, v->offset, common::trText("PsSession", "«v» не число"));
                    auto d = parseDecimal(v->text);
                    if (!d)
                        return failureAt(
                            text, v->offset,
                            fillArgs(common::trText("PsSession", "не число: «%1»"), {v->text.substr(0, 40)}));
                    d->exponent += unit.exponent;
                    list->push_back(std::move(*d));
                }
            }
            // An empty flags vector stands for a curve in which no reading was flagged.
            if (!flagged) curve.flags.clear();
            if (curve.potential.size() < 3)
                return failureAt(text, c.offset, common::trText("PsSession", "в кривой меньше трёх точек"));
            // The file's units and measurement info come from the first accepted curve. Later
            // curves in other units still agree with it, because every value is already in volts
            // and amperes.
            if (file.curves.empty()) {
                file.potentialUnit = *pu;
                file.currentUnit = *cu;
                file.info = measurementInfo(m);
            }
            file.curves.push_back(std::move(curve));
        }
    }
    // Also reached when every curve was skipped for its units; the error points at the top-level
    // value.
    if (file.curves.empty())
        return failureAt(text, root->offset,
                         common::trText("PsSession", "в сеансе нет кривых тока от потенциала"));
    ReadResult r;
    r.file = std::move(file);
    return r;
}

} // namespace ketra::importer
