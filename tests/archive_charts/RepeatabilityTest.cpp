// The control of repeatability: limits from r, the relative ranges of the pairs taken from the
// "sample-result" entries as the archive keeps them, the points above a limit marked (and those
// inside not), and the drawing read back from a PDF.
#include "archive/charts/Repeatability.h"

#include "support/RunCommand.h"
#include "support/TempDir.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace kt = ketra::testing;
using namespace ketra::archive;
using namespace ketra::archive::charts;

namespace {

// A sample-result entry as the archive holds it: the recording's JSON, then "; источник ...".
AuditEntry issued(const std::string& recordedAt, const std::string& method, const std::string& elements,
                  const std::string& sample = "проба") {
    // The entry's detail is the element JSON followed by a "; источник ketra" tail, so the chart
    // has to find its pairs in text that is not pure JSON.
    AuditEntry e;
    e.kind = kAuditSampleResult;
    e.recordedAt = recordedAt;
    // The determinations array stays empty. The pairs the chart plots come from each element's
    // "values".
    e.detail = "{\"sample\": \"" + sample + "\", \"method\": \"" + method + "\", \"unit\": \"мг/дм³\", " +
               "\"determinations\": [], \"elements\": [" + elements + "]}; источник ketra";
    return e;
}

std::string element(const std::string& symbol, const std::string& values, const std::string& r,
                    const std::string& sources = "") {
    // An empty r writes "norm": null, which the chart counts in resultsWithoutNorms instead of
    // plotting. A non-empty r fixes the range 0,01–1 with δ 20 and R null. "sources" is written
    // only when given, so pairs without it are taken as they stand.
    return "{\"element\": \"" + symbol + "\", \"values\": [" + values + "]" +
           (sources.empty() ? "" : ", \"sources\": [" + sources + "]") + ", \"norm\": " +
           (r.empty() ? std::string("null")
                      : "{\"from\": 0.01, \"to\": 1, \"delta\": 20, \"r\": " + r + ", \"R\": null}") +
           ", \"mean\": 0, \"value\": 0, \"delta\": null, \"check\": \"within-r\", \"limit\": 0, \"result\": \"\"}";
}

// Every test starts from this request, method "1" and Zn. Other fields keep their defaults unless
// a test sets them.
RepeatabilityRequest zincOfMethod1() {
    RepeatabilityRequest r;
    r.method = "1";
    r.element = "Zn";
    return r;
}

} // namespace

// Worked example for r = 18: σr = 18/2,77 = 6,498195, centre 1,128·6,498195 = 7,329964, warning
// 2,834·σr = 18,41589, action 3,686·σr = 23,95235. With r = 2,77, σr is exactly 1, so the three
// factors appear unchanged.
TEST(Repeatability, LimitsFromTheRepeatabilityLimit) {
    const struct {
        double r, sigma, centre, warning, action;
    } cases[] = {
        // σr = r/2,77; centre 1,128·σr, warning 2,834·σr, action 3,686·σr.
        {18, 6.498195, 7.329964, 18.41589, 23.95235},
        {25, 9.025271, 10.18051, 25.57762, 33.26715},
        {2.77, 1, 1.128, 2.834, 3.686},
    };
    for (const auto& c : cases) {
        const RepeatabilityLimits l = repeatabilityLimits(c.r);
        EXPECT_DOUBLE_EQ(l.r, c.r);
        // The tolerances follow the digits written in the table. Warning and action are written
        // with one digit fewer, hence 1e-4.
        EXPECT_NEAR(l.sigma, c.sigma, 1e-5) << c.r;
        EXPECT_NEAR(l.centre, c.centre, 1e-5) << c.r;
        EXPECT_NEAR(l.warning, c.warning, 1e-4) << c.r;
        EXPECT_NEAR(l.action, c.action, 1e-4) << c.r;
    }
}

// The relative range is |x1 − x2| / mean · 100. For 0,041 and 0,0446 that is 0,0036 / 0,0428 · 100
// = 8,41 %, which stays inside. For 0,055 and 0,045 it is 0,01 / 0,05 · 100 = 20 %, above warning.
// For 0,06 and 0,04 it is 0,02 / 0,05 · 100 = 40 %, above action.
TEST(Repeatability, PairsAboveALimitAreMarkedAndThoseInsideAreNot) {
    // r = 18 %: warning 18,42 %, action 23,95 %.
    const std::vector<AuditEntry> entries = {
        issued("2026-12-01T09:00:00.000Z", "1", element("Zn", "0.041, 0.0446", "18")), // 8,41 %
        issued("2026-12-02T09:00:00.000Z", "1", element("Zn", "0.055, 0.045", "18")),  // 20 %
        issued("2026-12-03T09:00:00.000Z", "1", element("Zn", "0.06, 0.04", "18")),    // 40 %
        issued("2026-12-04T09:00:00.000Z", "1", element("Zn", "0.0541, 0.0439", "18")), // 20,8 %
    };
    const RepeatabilityChart chart = makeRepeatabilityChart(zincOfMethod1(), entries);
    ASSERT_EQ(chart.points.size(), 4u);
    EXPECT_NEAR(chart.points[0].range, 0.0036 / 0.0428 * 100, 1e-9);
    EXPECT_NEAR(chart.points[2].range, 40, 1e-9);
    // There is one mark per point, in the same order, and 0 means inside. A pair above the action
    // limit carries kAboveAction alone, not combined with kAboveWarning.
    EXPECT_EQ(chart.marks, (std::vector<unsigned>{0, kAboveWarning, kAboveAction, kAboveWarning}));
    // Only marked pairs get a line, so the 8,41 % pair drops out. lines[1] is the third pair, and
    // its number №3 counts all pairs, not only the marked ones.
    const auto lines = markedRepeatabilityLines(chart);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("№3  "))) << lines[1].toStdString();
    // The default sample name "проба" sits just before r_k. The range 40 % is written with no
    // decimals.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("проба  r_k = 40 %  выше предела действия"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("r_k = 20 %  выше предела предупреждения"))) << lines[0].toStdString();

    // Under a wider r (25 %: warning 25,58 %, action 33,27 %) 40 % is still above the action limit, 30 % only
    // above the warning limit.
    const RepeatabilityChart wide = makeRepeatabilityChart(
        zincOfMethod1(), {issued("2026-12-05T09:00:00.000Z", "1", element("Zn", "0.06, 0.04", "25")),
                          issued("2026-12-06T09:00:00.000Z", "1", element("Zn", "0.0575, 0.0425", "25"))});
    // For 0,0575 and 0,0425 the range is 0,015 / 0,05 · 100 = 30 %. That falls between 25,58 and
    // 33,27, so it is above warning only. Each entry's limits come from its own r.
    EXPECT_EQ(wide.marks, (std::vector<unsigned>{kAboveAction, kAboveWarning}));
}

TEST(Repeatability, OnlyTheElementAndMethodAskedEachPairOnceWithinTheDates) {
    const std::string a = "\"aaa\"", b = "\"bbb\"", c = "\"ccc\"", d = "\"ddd\"";
    // Pairs are built from consecutive values. When "sources" are given, a pair whose two sources
    // were already seen is not counted again.
    const std::vector<AuditEntry> entries = {
        // Two that disagreed beyond r: two more were asked for ...
        issued("2026-12-01T09:00:00.000Z", "1", element("Zn", "0.041, 0.06", "18", a + ", " + b) + ", " +
                                                    element("Pb", "0.02, 0.021", "20")),
        // ... and the result of four names that pair again: it counts once, the new pair once.
        issued("2026-12-01T15:00:00.000Z", "1", element("Zn", "0.041, 0.06, 0.05, 0.051", "18",
                                                        a + ", " + b + ", " + c + ", " + d)),
        issued("2026-12-02T09:00:00.000Z", "2", element("Zn", "0.041, 0.0446", "18")), // another method
        issued("2026-12-03T09:00:00.000Z", "1", element("Zn", "0.041, 0.0446", "")),   // no norms
        issued("2026-12-20T09:00:00.000Z", "1", element("Zn", "0.041, 0.0446", "18")), // after --to
        [] {
            // The detail is cut off mid-array. This entry gives no point and is not counted as
            // lacking norms either: resultsWithoutNorms stays 1, from the entry with the empty r.
            AuditEntry broken = issued("2026-12-04T09:00:00.000Z", "1", "");
            broken.detail = "{\"method\": \"1\", \"elements\": [; источник ketra";
            return broken;
        }(),
    };
    RepeatabilityRequest request = zincOfMethod1();
    // The bound is written as dd.MM.yyyy. The 20 December entry falls after it, and the entry of
    // method 2 is left out whatever the dates.
    request.dateTo = "10.12.2026";
    const RepeatabilityChart chart = makeRepeatabilityChart(request, entries);
    // Two points remain: 0,041/0,06 from the first entry, and from the four-value entry only its
    // new pair 0,05/0,051.
    ASSERT_EQ(chart.points.size(), 2u);
    EXPECT_EQ(chart.points[0].x1, 0.041);
    EXPECT_EQ(chart.points[0].x2, 0.06);
    EXPECT_EQ(chart.points[1].x1, 0.05);
    EXPECT_EQ(chart.points[1].x2, 0.051);
    EXPECT_EQ(chart.resultsWithoutNorms, 1u);
    // The subtitle joins the method with the date bound as it was written.
    EXPECT_EQ(chart.subtitle, QStringLiteral("методика 1, по 10.12.2026"));
    request.dateTo.clear();
    // Without the bound, the 20 December pair joins, making three.
    EXPECT_EQ(makeRepeatabilityChart(request, entries).points.size(), 3u);
    request.element = "Pb";
    // Lead has the one pair 0,02/0,021 from the first entry. Its norm r 20 lets it be plotted.
    EXPECT_EQ(makeRepeatabilityChart(request, entries).points.size(), 1u);
}

// Each case draws a chart to a PDF and reads the text back through pdftotext. The drawing writes
// numbers with a decimal comma, as in "23,95".
TEST(Repeatability, TheDrawingSaysTheLimitsAndTheMarkedPairs) {
    kt::TempDir dir;
    const std::vector<AuditEntry> entries = {
        issued("2026-12-01T09:00:00.000Z", "1", element("Zn", "0.041, 0.0446", "18"), "Вода 17"),
        issued("2026-12-03T09:00:00.000Z", "1", element("Zn", "0.06, 0.04", "18"), "Вода 18"),
    };
    const struct {
        const char* what;
        std::vector<AuditEntry> entries;
        std::vector<std::string> says;
        std::vector<std::string> never;
    } cases[] = {
        {"one above", entries,
         {"Контроль повторяемости: Zn", "методика 1", "Относительный размах r_k, %", "предел действия 23,95",
          "предупреждения 18,42", "средняя линия 7,33", "σr = r/2,77 = 6,498 %", "3,686·σr = 23,95 %", "№2", "Вода 18", "r_k = 40 %",
          "выше предела действия", "Пар параллельных определений: 2"},
         {"Все размахи в пределах"}},
        {"all inside", {entries[0]}, {"Все размахи в пределах предупреждения"}, {"выше предела"}},
    };
    for (const auto& c : cases) {
        // The same file is overwritten on each pass, so a case sees only its own drawing.
        const auto pdf = dir / "r.pdf";
        std::string error;
        ASSERT_TRUE(writeChartPdf(repeatabilityDrawing(makeRepeatabilityChart(zincOfMethod1(), c.entries)),
                                  QStringLiteral("r"), pdf, &error))
            << error;
        // pdftotext must be on the PATH. Its stderr is dropped, so a missing tool shows up only as
        // the expected text being absent.
        const std::string text = ketra::test::runCommand("pdftotext '" + pdf.string() + "' - 2>/dev/null").output;
        for (const std::string& part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << c.what << ": " << part << "\n" << text;
        for (const std::string& part : c.never)
            EXPECT_EQ(text.find(part), std::string::npos) << c.what << ": " << part << "\n" << text;
    }
}
