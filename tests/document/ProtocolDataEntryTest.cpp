// The protocol data dialogs without their windows: the parameter entry's values and checks, the
// one-parameter entry, the additions table, the point table and the comments.
#include "document/ProtocolDataEntry.h"
#include "document/StartZones.h"

#include <gtest/gtest.h>

namespace ketra::document {
namespace {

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

// Fifteen texts, one per grid row in row order, with the date first, then the time, the kind, and
// the numbers. Row 12 is the sweep direction. Every text passes storeEntryValues, so each failing
// case below changes only one of them.
EntryValues validValues() {
    return {"01.02.2026", "10:20", "Сухая", "-1.2", "60", "20",  "50", "1.3",
            "1000",       "0.1",   "10",    "[-]",  "25", "0.5", "2"};
}

TEST(ParameterEntry, FillsTheValueColumnAndTheTexts) {
    const auto r = sample();
    // The given date and time fill rows 1 and 2, and the kind comes next. Numbers get three
    // decimals, so gain 4 at index 14 reads "4.000".
    const auto v = entryValues(r, "d", "t");
    EXPECT_EQ(v[0], "d");
    EXPECT_EQ(v[1], "t");
    EXPECT_EQ(v[2], "Жидкая");
    EXPECT_EQ(v[3], "-1.500"); // three decimals, no blanks
    EXPECT_EQ(v[11], "[+]");
    EXPECT_EQ(v[14], "4.000");
    EXPECT_EQ(entryCaption(r), "Ввод параметров (Методика №12 для элемента : Zn-Цинк СЭ: Cd Pb  )");
    EXPECT_EQ(entryHeading(""), " Таблица параметров  << Раздел данных \"Измерения\" - режим: \"Ввод\" >> ");
    EXPECT_EQ(entryHeading("a.doc").substr(entryHeading("").size()), "Файл: a.doc");
}

TEST(ParameterEntry, Row14FollowsTheSampleKind) {
    // entryRow14 gives an optional label and unit pair for row 14. The flag is true when the kind
    // list was changed, so ("", false) still gives the dry unit " г", while ("Газ", true) gives
    // nothing.
    EXPECT_EQ(entryRow14("Жидкая", false)->second, " см3    ");
    EXPECT_EQ(entryRow14("Сухая", true)->first, "Масса навестки сухого вещества");
    // Filling the grid counts anything else as dry; a changed list leaves the row alone.
    EXPECT_EQ(entryRow14("", false)->second, " г");
    EXPECT_FALSE(entryRow14("Газ", true));
}

TEST(ParameterEntry, OkStoresEveryRowOrStopsAtTheFirstBadOne) {
    auto r = sample();
    const auto good = validValues();
    // A result of 0 means every row was stored and the status set to accepted.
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
                 {6, "1,5", "Амплитуда переменного напряжения"},
                 {12, "+", "Направление развертки"},
                 {15, "", "Коэффициент усиления"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case gets a fresh record, so rows stored by one case cannot show in the next.
        auto copy = sample();
        auto values = good;
        // Rows are numbered from 1, so row 6 replaces values[5]. storeEntryValues returns that
        // same row number. The accumulation potential is row 4, which is why rows 6, 12 and 15
        // leave -1.2 and rows 1 and 3 leave the sample's -1.5.
        values[std::size_t(c.row - 1)] = c.text;
        EXPECT_EQ(storeEntryValues(values, copy), c.row);
        EXPECT_EQ(entryErrorName(c.row), c.name);
        EXPECT_NE(copy.status, protocol::kStatusAccepted);
        // Rows before the bad one are already stored.
        if (c.row > 4)
            EXPECT_DOUBLE_EQ(copy.accumulationPotential, -1.2);
        else
            EXPECT_DOUBLE_EQ(copy.accumulationPotential, -1.5);
    }
    // Blanks are removed before a number is read; 0 is a value.
    auto values = good;
    // Row 5 is the accumulation time, so " 1 20 " stores 120. Row 14, the initial amount, accepts
    // "0".
    values[4] = " 1 20 ";
    values[13] = "0";
    auto copy = sample();
    EXPECT_EQ(storeEntryValues(values, copy), 0);
    EXPECT_DOUBLE_EQ(copy.accumulationTime, 120);
}

TEST(OneParameterEntry, CodesAndValues) {
    // An unknown code such as 'x' gives nullptr, so the assertion guards the dereference on the
    // next line.
    ASSERT_NE(findOneParameter('k'), nullptr);
    EXPECT_EQ(findOneParameter('k')->items.size(), 3u);
    EXPECT_EQ(findOneParameter('1')->text, "Потенциал накопления");
    EXPECT_EQ(findOneParameter('x'), nullptr);
    EXPECT_TRUE(oneParameterValueValid("0.5"));
    EXPECT_TRUE(oneParameterValueValid("0"));
    EXPECT_FALSE(oneParameterValueValid("-1"));
    EXPECT_FALSE(oneParameterValueValid("1,5"));
    EXPECT_FALSE(oneParameterValueValid(""));
}

TEST(AdditionsTable, RowsPerElementAndAllOrNothingStore) {
    auto r = sample();
    r.additionConcentration(1) = 1.5;
    r.additionVolume(1, 2) = 0.02;
    // There is one row per element slot holding a symbol. cells[0] is the concentration and
    // cells[k] is the volume of addition k, so additionVolume(1, 2) shows as cells[2] with four
    // decimals.
    auto rows = additionRows(r);
    ASSERT_EQ(rows.size(), 2u); // slots with a symbol
    EXPECT_EQ(rows[0].symbol, "Zn");
    EXPECT_EQ(rows[0].cells[0], "1.5000");
    EXPECT_EQ(rows[0].cells[2], "0.0200");
    rows[1].cells = {"0.5", "0.01", "0.01", "0.02", "0.02"};
    rows[0].cells[4] = "-0.1";
    // The first bad cell is reported as row 0, column 4. Cd's concentration stays 0 although its
    // row was valid, because nothing is stored when any cell fails.
    const auto bad = storeAdditions(rows, r);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->row, 0);
    EXPECT_EQ(bad->column, 4);
    EXPECT_DOUBLE_EQ(r.additionConcentration(2), 0); // nothing stored
    rows[0].cells[4] = "0.03";
    EXPECT_FALSE(storeAdditions(rows, r));
    EXPECT_DOUBLE_EQ(r.additionConcentration(2), 0.5);
    EXPECT_DOUBLE_EQ(r.additionVolume(2, 4), 0.02);
    EXPECT_DOUBLE_EQ(r.additionVolume(1, 4), 0.03);
}

TEST(PointTableAndComments, TextsOfTheRecord) {
    auto r = sample();
    r.potential(2, 501) = -0.25;
    r.current(2, 501) = 12.5;
    // Curve 2 gives 501 rows, the last at index 500 and numbered "501". Curve 7 gives no rows.
    const auto rows = pointTableRows(r, 2);
    ASSERT_EQ(rows.size(), 501u);
    EXPECT_EQ(rows[500][0], "501");
    EXPECT_EQ(rows[500][1], "-0.2500");
    EXPECT_EQ(rows[500][2], "12.500");
    EXPECT_TRUE(pointTableRows(r, 7).empty());
    const std::string text = pointTableText(r, 2);
    EXPECT_NE(text.find("501\t-0.2500\t12.500\n"), std::string::npos);

    auto lines = commentLines(r);
    EXPECT_FALSE(storeCommentLines(lines, r));
    lines[19] = "Проба воды №3";
    EXPECT_TRUE(storeCommentLines(lines, r));
    EXPECT_EQ(r.commentLines[19].utf8(), "Проба воды №3");
}

TEST(StartZones, PixelZonesOfThePicture) {
    // The second coordinate 158 starts zone 4 and 157 falls between zones. The first coordinate 30
    // and 63 lie inside the zones, 23 and 64 outside.
    EXPECT_EQ(startZoneAt(30, 8), 1);
    EXPECT_EQ(startZoneAt(30, 208), 5); // addition 3
    EXPECT_EQ(startZoneAt(30, 158), 4); // addition 2
    EXPECT_EQ(startZoneAt(30, 157), 0);
    EXPECT_EQ(startZoneAt(23, 20), 0);
    EXPECT_EQ(startZoneAt(63, 295), 6);
    EXPECT_EQ(startZoneAt(64, 295), 0);
    EXPECT_EQ(startZoneHint(2), "Пуск измерения ВА - Пробы");
}

} // namespace
} // namespace ketra::document
