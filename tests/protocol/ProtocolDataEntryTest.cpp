// The protocol data dialogs without their windows: the parameter entry's values and checks, the
// one-parameter entry, the additions table, the point table and the comments.
#include "protocol/ProtocolDataEntry.h"

#include <gtest/gtest.h>

namespace ketra::protocol {
namespace {

// Sample record whose fields feed the texts checked below. The blanks in " 12" and "Цинк " do not
// appear in the caption. The extra symbols Cd and Pb appear after "СЭ:", and -1.5 and 4 are shown
// as "-1,500" and "4,000".
protocol::ProtocolRecord sample() {
    protocol::ProtocolRecord r;
    r.methodNumber = " 12";
    r.elementSymbol(1) = "Zn";
    r.elementLabel(1).assignUtf8("Цинк ");
    r.elementSymbol(2) = "Cd";
    r.extraSymbols[0] = "Cd";
    r.extraSymbols[1] = "Pb";
    r.sampleKind.assignUtf8("Жидкая");
    r.accumulationPotential = -1.5;
    r.sweepDirection = "[+]";
    r.gain = 4;
    return r;
}

// One valid text for each of the 15 parameter rows, in row order, so row n sits at index n-1. Row
// 3 "Сухая" makes the sample dry, which selects grams as the unit for row 14.
EntryValues validValues() {
    return {"01.02.2026", "10:20", "Сухая", "-1.2", "60", "20",  "50", "1.3",
            "1000",       "0.1",   "10",    "[-]",  "25", "0.5", "2"};
}

TEST(ParameterEntry, FillsTheValueColumnAndTheTexts) {
    const auto r = sample();
    // The last two arguments are the date and time offered when nothing has been measured yet.
    const auto v = entryValues(r, "d", "t");
    EXPECT_EQ(v[0], "d");
    EXPECT_EQ(v[1], "t");
    EXPECT_EQ(v[2], "Жидкая");
    EXPECT_EQ(v[3], "-1,500"); // three decimals, no blanks, the screen's comma
    EXPECT_EQ(v[11], "[+]");
    EXPECT_EQ(v[14], "4,000");
    // The caption trims the blanks around the method number and the element label.
    EXPECT_EQ(entryCaption(r), "Ввод параметров (Методика №12 для элемента : Zn-Цинк СЭ: Cd Pb  )");
    EXPECT_EQ(entryHeading(""), " Таблица параметров  << Раздел данных \"Измерения\" - режим: \"Ввод\" >> ");
    // With a file name, the heading is the empty-name heading followed by "Файл: a.doc".
    EXPECT_EQ(entryHeading("a.doc").substr(entryHeading("").size()), "Файл: a.doc");
}

TEST(ParameterEntry, Row14FollowsTheSampleKind) {
    // entryRow14 returns an optional pair of row label and unit. A liquid sample gets the padded
    // cm3 unit and a dry one the dry-mass label.
    EXPECT_EQ(entryRow14("Жидкая", false)->second, " см3    ");
    EXPECT_EQ(entryRow14("Сухая", true)->first, "Масса навестки сухого вещества");
    // Filling the grid counts anything else as dry; a changed list leaves the row alone.
    EXPECT_EQ(entryRow14("", false)->second, " г");
    EXPECT_FALSE(entryRow14("Газ", true));
}

TEST(ParameterEntry, OkStoresEveryRowOrStopsAtTheFirstBadOne) {
    auto r = sample();
    const auto good = validValues();
    // 0 means every row was stored and the record is marked accepted.
    EXPECT_EQ(storeEntryValues(good, r), 0);
    EXPECT_EQ(r.status, protocol::kStatusAccepted);
    EXPECT_EQ(r.sampleKind.utf8(), "Сухая");
    EXPECT_DOUBLE_EQ(r.accumulationPotential, -1.2);
    EXPECT_EQ(r.sweepDirection.utf8(), "[-]");
    EXPECT_DOUBLE_EQ(r.gain, 2);
    EXPECT_DOUBLE_EQ(r.initialAmount, 0.5);

    // Each case: the row that fails and the name message 19 shows.
    const struct {
        int row;
        const char* text;
        const char* name;
    } cases[] = {{1, "  ", "Дата проведения измерения"},
                 {3, "Газ", "Вид пробы (Жидкая/Сухая)"},
                 {6, "1,5x", "Амплитуда переменного напряжения"},
                 {12, "+", "Направление развертки"},
                 {15, "", "Коэффициент усиления"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto copy = sample();
        auto values = good;
        // Rows are numbered from 1, while the values vector is indexed from 0.
        values[std::size_t(c.row - 1)] = c.text;
        EXPECT_EQ(storeEntryValues(values, copy), c.row);
        EXPECT_EQ(entryErrorName(c.row), c.name);
        // A refused entry never leaves the record marked accepted.
        EXPECT_NE(copy.status, protocol::kStatusAccepted);
        // Rows before the bad one are already stored.
        if (c.row > 4)
            EXPECT_DOUBLE_EQ(copy.accumulationPotential, -1.2);
        else
            EXPECT_DOUBLE_EQ(copy.accumulationPotential, -1.5);
    }
    // Blanks are removed before a number is read; 0 is a value.
    auto values = good;
    // Row 5 " 1 20 " loses its blanks and reads as 120. Row 14 "0" is accepted as a real value
    // rather than treated as empty.
    values[4] = " 1 20 ";
    values[13] = "0";
    auto copy = sample();
    EXPECT_EQ(storeEntryValues(values, copy), 0);
    EXPECT_DOUBLE_EQ(copy.accumulationTime, 120);
}

// Each numeric row: what it accepts (comma or point) and what it refuses, with the message naming the
// field and its range; a refused row leaves the caller's record as it was.
TEST(ParameterEntry, EveryNumericRowHasItsRange) {
    const struct {
        int row;
        const char* text;
        bool ok;
        double stored;
    } cases[] = {
        {4, "-1,4", true, -1.4},   {4, "-3,5", false, 0},    {4, "3", true, 3},
        {5, "-5", false, 0},       {5, "0", true, 0},        {5, "3600", true, 3600},
        {5, "3600,5", false, 0},   {6, "10,0", true, 10},    {6, "501", false, 0},
        {7, "0", false, 0},        {7, "0,5", false, 0},     {7, "50", true, 50},
        {7, "2001", false, 0},     {8, "0", false, 0},       {8, "1,5", true, 1.5},
        {9, "1000,0", true, 1000}, {9, "500", false, 0},     {10, "0.1", true, 0.1},
        {10, "-4", false, 0},      {11, "0", false, 0},      {11, "10", true, 10},
        {11, "1e30", false, 0},    {13, "0,0", false, 0},    {13, "25", true, 25},
        {14, "0", true, 0},        {14, "1001", false, 0},   {15, "3", false, 0},
        {15, "4", true, 4},        {4, "1,2,3", false, 0},   {7, "abc", false, 0},
    };
    // Ranges traced by the cases: row 5 allows 0..3600, so "3600,5" is refused. Row 9 allows only
    // 10, 100, 1000 or 5000, so 500 is refused. Row 11 must be above 0 and at most 100, so 0 and
    // 1e30 are refused. Row 15 accepts 4 but refuses 3.
    const auto good = validValues();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
        auto copy = sample();
        auto values = good;
        values[std::size_t(c.row - 1)] = c.text;
        std::string problem;
        const int bad = storeEntryValues(values, copy, &problem);
        if (c.ok) {
            EXPECT_EQ(bad, 0);
            EXPECT_EQ(problem, "");
            EXPECT_EQ(copy.status, protocol::kStatusAccepted);
            continue;
        }
        EXPECT_EQ(bad, c.row);
        EXPECT_NE(copy.status, protocol::kStatusAccepted);
        // The field is looked up as dry because row 3 of validValues is "Сухая", and its unit
        // decides the range text.
        const NumericField* field = entryField(c.row, true); // the values make the sample dry
        ASSERT_NE(field, nullptr);
        // The problem text is the field's name followed by its range text in parentheses.
        EXPECT_EQ(problem, field->name + " (" + rangeText(*field) + ")");
    }
    // The stored value of an accepted comma.
    auto values = good;
    // Both decimal separators are accepted; "-1,4" and "1,5" are stored as -1.4 and 1.5.
    values[3] = "-1,4";
    values[7] = "1,5";
    auto copy = sample();
    ASSERT_EQ(storeEntryValues(values, copy), 0);
    EXPECT_DOUBLE_EQ(copy.accumulationPotential, -1.4);
    EXPECT_DOUBLE_EQ(copy.sweepAmplitude, 1.5);

    // The following calls reuse copy and values, each time fixing the previous fault and
    // introducing the next one, so exactly one row is wrong at each step.
    std::string problem;
    values[6] = "0";
    EXPECT_EQ(storeEntryValues(values, copy, &problem), 7);
    EXPECT_EQ(problem, "Скорость развертки (допустимо от 1 до 2000 мв/сек)");
    values[6] = "50";
    values[8] = "500";
    EXPECT_EQ(storeEntryValues(values, copy, &problem), 9);
    EXPECT_EQ(problem, "Диапазон тока (допустимо 10, 100, 1000 или 5000)");
    values[8] = "100";
    values[13] = "-1";
    EXPECT_EQ(storeEntryValues(values, copy, &problem), 14);
    EXPECT_EQ(problem, "Исходный обьем вещества (допустимо от 0 до 1000 г)");
    // Switching row 3 to liquid keeps row 14 refused but changes the unit in its message from г to
    // см3.
    values[2] = "Жидкая";
    EXPECT_EQ(storeEntryValues(values, copy, &problem), 14);
    EXPECT_EQ(problem, "Исходный обьем вещества (допустимо от 0 до 1000 см3)");
    values[13] = "1";
    values[10] = "0";
    EXPECT_EQ(storeEntryValues(values, copy, &problem), 11);
    EXPECT_EQ(problem, "Обьем минерализированной пробы (допустимо больше 0 и не больше 100 см3)");
}

TEST(ParameterEntry, DateAndTimeOfAMeasuredProtocolStay) {
    auto r = sample();
    r.measurementDate = "15.03.2024";
    r.measurementTime = "10:42:17";
    // Nothing measured yet: the entry offers now.
    EXPECT_EQ(entryValues(r, "13.12.2026", "14:00:00")[0], "13.12.2026");
    // Once curves exist, the stored date and time are shown instead of the ones passed in.
    r.curveCount = 2;
    const auto v = entryValues(r, "13.12.2026", "14:00:00");
    EXPECT_EQ(v[0], "15.03.2024");
    EXPECT_EQ(v[1], "10:42:17");
    // Accepting the entry as it stands keeps them.
    auto values = validValues();
    values[0] = v[0];
    values[1] = v[1];
    ASSERT_EQ(storeEntryValues(values, r), 0);
    EXPECT_EQ(r.measurementDate.utf8(), "15.03.2024");
    // Only a new measurement sets them.
    stampMeasurement(r, "13.12.2026", "14:05:00");
    EXPECT_EQ(r.measurementDate.utf8(), "13.12.2026");
    EXPECT_EQ(r.measurementTime.utf8(), "14:05:00");
}

TEST(OneParameterEntry, CodesAndValues) {
    // Parameters are looked up by a one-character code; an unknown code gives null.
    ASSERT_NE(findOneParameter('k'), nullptr);
    EXPECT_EQ(findOneParameter('k')->items.size(), 3u);
    EXPECT_EQ(findOneParameter('1')->text, "Потенциал накопления");
    EXPECT_EQ(findOneParameter('x'), nullptr);
    // The label shows the number with the screen's comma, which the measurement reads back.
    const struct {
        char code;
        const char* typed;
        // Accepted input comes back with the comma as decimal separator, so "1.5" gives "1,5" and
        // "-1,4" stays as typed. An empty text is refused.
        const char* label; // null: refused
    } cases[] = {{'1', "-1,4", "-1,4"},  {'1', "-3.5", nullptr}, {'2', "0", nullptr}, {'2', "1.5", "1,5"},
                 {'3', "0", nullptr},    {'3', "50,5", "50,5"},  {'4', "0,1", "0,1"}, {'5', "-1", nullptr},
                 {'7', "60", "60"},      {'8', "-5", nullptr},   {'8', "", nullptr},  {'9', "16", "16"},
                 {'9', "3601", nullptr}, {'6', "1", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.code) + " " + c.typed);
        std::string problem;
        const auto v = oneParameterValue(c.code, c.typed, &problem);
        ASSERT_EQ(v.has_value(), c.label != nullptr);
        if (v) {
            EXPECT_EQ(*v, c.label);
        } else if (measurementField(c.code)) {
            EXPECT_EQ(problem, fieldProblem(*measurementField(c.code)));
        }
    }
    std::string problem;
    oneParameterValue('8', "-5", &problem);
    EXPECT_EQ(problem, "Время накопления (допустимо от 0 до 3600 сек)");
}

TEST(OneParameterEntry, ARunNeedsParametersInRange) {
    // An empty problem text means all run values are in range.
    RunValues v{-1.4, 1.5, 50, 0.1, 10, 60, 60, 16, 100, 4};
    EXPECT_EQ(runParametersProblem(v), "");
    v.vp = 0; // the sweep would never end
    EXPECT_EQ(runParametersProblem(v), "Скорость развертки = 0 (допустимо от 1 до 2000 мв/сек)");
    v.vp = 50;
    // The message shows the offending value, then the allowed range in parentheses.
    v.tn = -5;
    EXPECT_EQ(runParametersProblem(v), "Время накопления = -5 (допустимо от 0 до 3600 сек)");
    v.tn = 60;
    v.range = 7;
    EXPECT_EQ(runParametersProblem(v), "Диапазон тока = 7 (допустимо 10, 100, 1000 или 5000)");
}

TEST(AdditionsTable, RowsPerElementAndAllOrNothingStore) {
    // Cells hold the concentration and then addition volumes 1..4, with four decimals and a comma.
    // Concentration 1.5 gives "1,5000" in cell 0, and addition 2's 0.02 gives "0,0200" in cell 2.
    auto r = sample();
    r.additionConcentration(1) = 1.5;
    r.additionVolume(1, 2) = 0.02;
    auto rows = additionRows(r);
    // Only Zn and Cd have symbols in the sample, hence two rows.
    ASSERT_EQ(rows.size(), 2u); // slots with a symbol
    EXPECT_EQ(rows[0].symbol, "Zn");
    EXPECT_EQ(rows[0].cells[0], "1,5000");
    EXPECT_EQ(rows[0].cells[2], "0,0200");
    // Row 1 is fully valid, but the negative volume in row 0 refuses the whole table, so row 1's
    // concentration 0.5 is not stored either.
    rows[1].cells = {"0.5", "0.01", "0.01", "0.02", "0.02"};
    rows[0].cells[4] = "-0.1";
    const auto bad = storeAdditions(rows, r);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->row, 0);
    EXPECT_EQ(bad->column, 4);
    EXPECT_DOUBLE_EQ(r.additionConcentration(2), 0); // nothing stored
    rows[0].cells[4] = "0,03";
    // Cells 1 and 3 are filled as well: once column 4 is nonzero, a 0 volume in an earlier column
    // would be refused, because 0 is allowed only after the last addition made.
    rows[0].cells[1] = "0.01";
    rows[0].cells[3] = "0.01";
    EXPECT_FALSE(storeAdditions(rows, r));
    EXPECT_DOUBLE_EQ(r.additionConcentration(2), 0.5);
    EXPECT_DOUBLE_EQ(r.additionVolume(2, 4), 0.02);
    EXPECT_DOUBLE_EQ(r.additionVolume(1, 4), 0.03);
}

// Each case: the Zn row's cells, the protocol's curve count, and the refused column (-1: stored).
TEST(AdditionsTable, ConcentrationsAndVolumesInRange) {
    // Rules traced by the cases: the concentration must be above 0 and at most 100000, and each
    // volume must be a number from 0 to 10. The first volume may never be 0. A 0 may only follow
    // the last nonzero volume. With five curves measured, addition 3 may no longer be 0.
    const struct {
        std::array<const char*, 5> cells;
        int curves;
        int badColumn;
        const char* message;
    } cases[] = {
        {{"1,5", "0,02", "0.02", "0.02", "0.02"}, 0, -1, nullptr},
        {{"0", "0.02", "0.02", "0.02", "0.02"}, 0, 0,
         "Концентрация добавки для Zn (допустимо больше 0 и не больше 100000 мг/дм³)"},
        {{"1", "1e30", "0.02", "0.02", "0.02"}, 0, 1, "Объем добавки №1 для Zn (допустимо от 0 до 10 см3)"},
        {{"1", "0", "0", "0", "0"}, 0, 1,
         "Объем добавки №1 для Zn (допустимо больше 0 и не больше 10 см3: первая добавка делается всегда)"},
        // Additions not yet made may stay 0, but only after the last one made.
        {{"1", "0.02", "0.02", "0", "0"}, 0, -1, nullptr},
        {{"1", "0.02", "0", "0.02", "0"}, 0, 2,
         "Объем добавки №2 для Zn (допустимо больше 0 и не больше 10 см3: 0 допустим только у добавок после "
         "последней сделанной)"},
        {{"1", "0.02", "0.02", "0", "0"}, 5, 3,
         "Объем добавки №3 для Zn (допустимо больше 0 и не больше 10 см3: кривая этой добавки уже измерена)"},
        {{"1", "0.02", "0.02", "x", "0"}, 0, 3, "Объем добавки №3 для Zn (допустимо от 0 до 10 см3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cells[0]) + " " + c.cells[1] + " " + c.cells[2] + " " + c.cells[3]);
        auto r = sample();
        r.curveCount = std::uint8_t(c.curves);
        auto rows = additionRows(r);
        // The Cd row is always valid, so any refusal comes from the Zn row at index 0.
        rows[1].cells = {"0.5", "0.01", "0.01", "0.02", "0.02"};
        for (int i = 0; i < 5; ++i)
            rows[0].cells[std::size_t(i)] = c.cells[std::size_t(i)];
        const auto bad = storeAdditions(rows, r);
        if (c.badColumn < 0) {
            EXPECT_FALSE(bad);
            EXPECT_DOUBLE_EQ(r.additionVolume(1, 1), 0.02);
            continue;
        }
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->row, 0);
        EXPECT_EQ(bad->column, c.badColumn);
        EXPECT_EQ(bad->message, c.message);
        EXPECT_DOUBLE_EQ(r.additionConcentration(2), 0); // nothing stored
    }
}

TEST(PointTableAndComments, TextsOfTheRecord) {
    auto r = sample();
    r.potential(2, 501) = -0.25;
    r.current(2, 501) = 12.5;
    // One row per point, so point 501 sits at index 500. The potential has four decimals and the
    // current three, both with a comma.
    const auto rows = pointTableRows(r, 2);
    ASSERT_EQ(rows.size(), 501u);
    EXPECT_EQ(rows[500][0], "501");
    EXPECT_EQ(rows[500][1], "-0,2500");
    EXPECT_EQ(rows[500][2], "12,500");
    // A kind outside the record's curves gives an empty table rather than an error.
    EXPECT_TRUE(pointTableRows(r, 7).empty());
    const std::string text = pointTableText(r, 2);
    // The text form separates cells with tabs and ends each row with '\n'.
    EXPECT_NE(text.find("501\t-0,2500\t12,500\n"), std::string::npos);

    auto lines = commentLines(r);
    EXPECT_FALSE(storeCommentLines(lines, r));
    lines[19] = "Проба воды №3";
    EXPECT_TRUE(storeCommentLines(lines, r));
    EXPECT_EQ(r.commentLines[19].utf8(), "Проба воды №3");
}

} // namespace
} // namespace ketra::protocol
