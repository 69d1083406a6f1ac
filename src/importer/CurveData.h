#pragma once
// Curves read from another instrument's file or from a plain table, before they become a protocol.
// Values keep the decimal text they were read from, so a power of ten can be applied exactly (the
// same curve written in µA or in nA gives the same stored values to the last bit).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::importer {

// A number as the file wrote it: its digits with a decimal point (a decimal comma already turned
// into a point), and its own exponent of ten taken apart.
struct DecimalValue {
    std::string mantissa; // "-1.2345"
    int exponent = 0;     // from "e-6" in the text
    // The value times 10^shift, rounded once from the decimal text.
    double scaled(int shift) const;
};

// Parses one cell: optional sign, digits with one point or comma, optional exponent. Blanks around
// are allowed; nothing else. No value for anything that is not a finite number.
std::optional<DecimalValue> parseDecimal(std::string_view cell);

enum class Format { Delimited, ChiText, GamryDta, PsSession, EcLabText };
// The format's name in Russian (what the protocol's comment says), and in the interface's language.
std::string_view formatName(Format format);
std::string shownFormatName(Format format);

// What the instrument said of a reading. An overloaded reading is a clipped one: its current is
// not the cell's, only a bound of it.
enum class ReadingFlag : std::uint8_t { None = 0, Overload = 1, Underload = 2, OverloadWarning = 3 };

struct Curve {
    std::string label;                  // column or row title, or the block's name (UTF-8)
    std::vector<DecimalValue> potential; // in the file's potential unit
    std::vector<DecimalValue> current;   // in the file's current unit
    std::vector<ReadingFlag> flags;      // one per point, or empty when the file flags none
    int sourceLine = 0;                  // where its first value stands
    bool pointPerLine = true;            // point i stands on line sourceLine + i (a column of a table)

    ReadingFlag flag(std::size_t point) const { return point < flags.size() ? flags[point] : ReadingFlag::None; }
};

struct FlagCounts {
    int overload = 0;
    int underload = 0;
    int overloadWarning = 0;
    int total() const { return overload + underload + overloadWarning; }
};
FlagCounts flagCounts(const Curve& curve);
// "перегрузка 3, недогрузка 2, близко к перегрузке 1" (only the kinds there are); empty for none.
// In Russian for the protocol's comment; shownFlagSummary in the interface's language.
std::string flagSummary(const FlagCounts& counts);
std::string shownFlagSummary(const FlagCounts& counts);

// The measurement's own parameters, as far as the file's header gives them; no value where it
// gives none.
struct MeasurementInfo {
    std::string date;                            // "dd.MM.yyyy"
    std::string time;                            // "HH:mm:ss"
    std::string technique;                       // as the file names it
    std::optional<double> sweepRate;             // mV/s
    std::optional<double> step;                  // mV
    std::optional<double> pulseAmplitude;        // mV
    std::optional<double> frequency;             // Hz
    std::optional<double> quietTime;             // s
    std::optional<double> accumulationTime;      // s
    std::optional<double> accumulationPotential; // V
    bool empty() const;
    // "снята 13.02.2017 15:54:01, скорость развертки 50 мВ/с, шаг 5 мВ, …" (UTF-8), in Russian with
    // a decimal comma: the protocol's comment.
    std::string text() const;
    // The same in the interface's language, numbers with `separator`.
    std::string shownText(char separator) const;
};

// A unit as a power of ten of volts or amperes: V 0, mV -3; A 0, mA -3, µA -6, nA -9.
struct Unit {
    std::string name;
    int exponent = 0;
};
// "V", "mV", "A", "mA", "µA" (micro sign or Greek mu), "uA", "nA"; no value for anything else.
std::optional<Unit> potentialUnit(std::string_view text);
std::optional<Unit> currentUnit(std::string_view text);
// The unit a column title names: "Potential/V", "E (mV)", "Current [µA]", "I, nA". No value when the
// title names none.
std::optional<Unit> potentialUnitInTitle(std::string_view title);
std::optional<Unit> currentUnitInTitle(std::string_view title);

// What the user says where the file does not.
struct ReadOptions {
    std::optional<Unit> potentialUnit;
    std::optional<Unit> currentUnit;
    enum class Layout { Auto, Columns, Rows } layout = Layout::Auto;
    // The columns of the potential and of the current: a title (without regard to case and blanks)
    // or a number from 1. Empty: found by their titles.
    std::string potentialColumn;
    std::string currentColumn;
    // The current of a pulse table (square wave, differential pulse): the difference of the forward
    // and the reverse current, or either of them.
    enum class PulseCurrent { Difference, Forward, Reverse } pulseCurrent = PulseCurrent::Difference;
};

struct CurveFile {
    std::string path;   // as given, UTF-8
    std::string name;   // file name without its folder
    Format format = Format::Delimited;
    std::string sha256; // of the file's bytes, hexadecimal
    Unit potentialUnit{"V", 0};
    Unit currentUnit{"A", 0};
    bool potentialUnitFromFile = false;
    bool currentUnitFromFile = false;
    std::vector<Curve> curves;
    MeasurementInfo info;
    std::vector<std::string> columnTitles; // of the table the curves came from, for choosing columns
};

// Where a file went wrong: 1-based line and column (0 when the fault is the file as a whole).
struct ReadError {
    int line = 0;
    int column = 0;
    std::string message; // in the interface's language
    // "Файл X, строка N, столбец M: message", in the interface's language.
    std::string text(std::string_view fileName) const;
};

struct ReadResult {
    std::optional<CurveFile> file;
    ReadError error;
    explicit operator bool() const { return file.has_value(); }
};

// Lines of a text without their ends (LF, CR LF or CR); a UTF-8 byte-order mark is dropped, at the
// start of the text and wherever it stands alone on a line (writers of UTF-16 that end the text with one).
std::vector<std::string_view> textLines(std::string_view text);
// Cells of one line split at `separator`, blanks and double quotes around each cell removed.
// `columns` gets the 1-based column (in bytes) where each cell starts.
std::vector<std::string_view> splitCells(std::string_view line, char separator, std::vector<int>* columns = nullptr);

// The column `wanted` names among `titles`: its title (without regard to case and blanks) or its
// number from 1. No value when none matches.
std::optional<std::size_t> findColumn(const std::vector<std::string_view>& titles, std::string_view wanted);
// "«E/V», «I/A», «T/s»": the titles for a message.
std::string titleList(const std::vector<std::string_view>& titles);

// A date as "dd.MM.yyyy" from the forms instruments write: "13.02.2017", "2017-02-13", "2/13/2017"
// (month first when the slashes say so), "04/05/2022", "Nov. 3, 2026"; empty when it is none of them.
std::string normalDate(std::string_view text, bool monthFirst);
// A time as "HH:mm:ss" from "9:23:57", "09:23:57.813"; empty when it is not one.
std::string normalTime(std::string_view text);

} // namespace ketra::importer
