// Curves into a protocol: replicates, the missing blank, resampling, the current scale, the sweep
// direction, elements and additions, and the refusals.
#include "importer/ImportController.h"
#include "importer/ProtocolBuilder.h"
#include "importer/Readers.h"
#include "processing/ClippedPeaks.h"
#include "processing/PeakDetection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

using namespace ketra::importer;
namespace fs = std::filesystem;

namespace {

const fs::path kFiles = KETRA_IMPORT_FILES;

// A table of `points` rows from `from` to `to` mV; curve c has the current (c + 1) µA plus a slope.
CurveFile table(int points, double from, double to, int curves, std::string name = "t.csv") {
    std::ostringstream t;
    t << "E/mV";
    for (int c = 0; c < curves; ++c) t << ";I" << c + 1 << " (uA)";
    t << "\n";
    for (int i = 0; i < points; ++i) {
        const double e = from + (to - from) * i / (points - 1);
        t << e;
        for (int c = 0; c < curves; ++c) t << ";" << (c + 1) + 0.001 * i;
        t << "\n";
    }
    auto r = readCurveBytes(t.str(), name, {});
    if (!r) throw std::runtime_error(r.error.message);
    return *r.file;
}

ImportRequest cadmium(KindCurves kinds) {
    ImportRequest req;
    req.kinds = std::move(kinds);
    req.elements = {{"Cd", -0.8, -0.5}};
    req.standards = {{"", 1.0}};
    req.volumes = std::array<double, 4>{0.05, 0.05, 0.05, 0.05};
    req.cellVolume = 10;
    return req;
}

std::vector<std::string> comments(const ketra::protocol::ProtocolRecord& r) {
    std::vector<std::string> out;
    for (const auto& line : r.commentLines)
        if (!line.empty()) out.push_back(line.utf8());
    return out;
}

bool anyCommentHas(const ketra::protocol::ProtocolRecord& r, const std::string& part) {
    for (const auto& c : comments(r))
        if (c.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(Kinds, ParsedFromTheCommandLineForm) {
    std::string error;
    const auto k = parseKinds("background=7, sample=1+2+3,add1=4,add4=5", &error);
    ASSERT_TRUE(k) << error;
    EXPECT_EQ((*k)[0], std::vector<int>{7});
    EXPECT_EQ((*k)[1], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((*k)[2], std::vector<int>{4});
    EXPECT_EQ((*k)[5], std::vector<int>{5});
    for (const char* bad : {"sample", "sample=", "sample=0", "sample=1+x", "probe=1", "sample=1,sample=2",
                            "sample=1,add1=1", "add5=2"})
        EXPECT_FALSE(parseKinds(bad, &error)) << bad;
    EXPECT_TRUE(parseNamedElement("Cd:-0,8:-0,5", &error));
    EXPECT_EQ(parseNamedElement("Pb:-0.35:-0.6", &error)->rangeMin, -0.6);
    EXPECT_FALSE(parseNamedElement("Cd:-0.8", &error));
    EXPECT_EQ(parseStandard("Cd=0,5", &error)->symbol, "Cd");
    EXPECT_FALSE(parseStandard("=1", &error));
    EXPECT_FALSE(parseStandard("0", &error));
}

TEST(Builder, ReplicatesAreAveragedPointByPointAndAMissingBlankIsAFlatLineAtTheSampleMinimum) {
    const std::vector<CurveFile> files = {table(101, -1000, -200, 4)};
    KindCurves kinds;
    kinds[1] = {1, 3}; // currents 1 + 0.001 i and 3 + 0.001 i µA
    kinds[2] = {4};
    const auto built = buildProtocol(files, cadmium(kinds));
    ASSERT_TRUE(built.record) << built.error;
    const auto& r = *built.record;
    // The highest current is 4.1 µA: ×1E+8 gives 410, between 100 and 1000.
    EXPECT_EQ(built.currentExponent, 8);
    EXPECT_NEAR(r.current(2, 1), 200.0, 1e-9);
    EXPECT_NEAR(r.current(2, 101), 210.0, 1e-9);
    EXPECT_NEAR(r.current(3, 101), 410.0, 1e-9);
    EXPECT_EQ(r.current(2, 102), 0.0); // 101 points: the rest of the slot stays empty
    for (int i = 1; i <= 101; ++i) {
        EXPECT_EQ(r.current(1, i), r.current(2, 1));
        EXPECT_EQ(r.potential(1, i), r.potential(2, i));
    }
    EXPECT_EQ(r.curveCount, 3);
    EXPECT_TRUE(anyCommentHas(r, "Фон не измерялся"));
    EXPECT_TRUE(anyCommentHas(r, "среднее 2 повторов (кривые 1+3)"));
    EXPECT_TRUE(anyCommentHas(r, "в файле µA"));
    EXPECT_TRUE(anyCommentHas(r, "1E+8"));
    EXPECT_TRUE(anyCommentHas(r, "t.csv"));
    EXPECT_TRUE(anyCommentHas(r, files[0].sha256));
    EXPECT_EQ(r.sweepDirection.view(), "[+]");
    EXPECT_DOUBLE_EQ(r.accumulationPotential, -1.0);
    EXPECT_DOUBLE_EQ(r.sweepAmplitude, 0.8);
    EXPECT_EQ(r.elementSymbol(1).view(), "Cd");
    EXPECT_DOUBLE_EQ(r.additionConcentration(1), 1.0);
    EXPECT_DOUBLE_EQ(r.additionVolume(1, 4), 0.05);
    EXPECT_DOUBLE_EQ(r.cellSampleVolume, 10);
}

TEST(Builder, LongCurvesAreResampledTo501PointsOnAnEvenGrid) {
    // 1001 points from -200 down to -1200 mV: a falling sweep.
    const std::vector<CurveFile> files = {table(1001, -200, -1200, 2)};
    KindCurves kinds;
    kinds[0] = {2};
    kinds[1] = {1};
    const auto built = buildProtocol(files, cadmium(kinds));
    ASSERT_TRUE(built.record) << built.error;
    const auto& r = *built.record;
    EXPECT_EQ(r.sweepDirection.view(), "[-]");
    EXPECT_DOUBLE_EQ(r.potential(2, 1), -0.2);
    EXPECT_DOUBLE_EQ(r.potential(2, 501), -1.2);
    for (int i = 2; i <= 501; ++i) EXPECT_NEAR(r.potential(2, i) - r.potential(2, i - 1), -0.002, 1e-12);
    // The current grows by 0.001 µA a source point (1 mV): 2 mV a protocol point, linear.
    const double scale = std::pow(10.0, built.currentExponent);
    EXPECT_NEAR(r.current(2, 251), (1 + 0.001 * 500) * 1e-6 * scale, 1e-9);
    EXPECT_NEAR(r.current(1, 501), (2 + 0.001 * 1000) * 1e-6 * scale, 1e-9);
    EXPECT_TRUE(anyCommentHas(r, "1001 точек, шаг 1.00 мВ) приведены к 501 точкам на сетке целых милливольт с шагом 2.0 мВ"));
    EXPECT_FALSE(anyCommentHas(r, "Фон не измерялся"));
}

TEST(Builder, TheScaleKeepsTheHighestCurrentWellBelowTheTopOfTheScale) {
    for (double top : {9.99e-10, 1e-9, 3.3e-7, 1e-6, 0.05}) {
        std::ostringstream t;
        t << "E/V;I/A\n-0.5;" << top / 3 << "\n-0.4;" << top << "\n-0.3;" << top / 2 << "\n";
        const auto file = readCurveBytes(t.str(), "s.csv", {});
        ASSERT_TRUE(file) << file.error.message;
        KindCurves kinds;
        kinds[1] = {1};
        auto req = cadmium(kinds);
        req.elements = {{"Cd", -0.45, -0.35}};
        const auto built = buildProtocol({*file.file}, req);
        ASSERT_TRUE(built.record) << built.error;
        const double stored = built.record->current(2, 2);
        EXPECT_GE(stored, kLowestTop) << top;
        EXPECT_LT(stored, kHighestTop) << top;
        EXPECT_NEAR(stored, top * std::pow(10.0, built.currentExponent), 1e-9 * stored);
    }
}

TEST(Builder, ElementsAndAdditionsFromAMethodOfTheLibrary) {
    const std::vector<CurveFile> files = {table(101, -1000, -200, 2)};
    KindCurves kinds;
    kinds[1] = {1};
    kinds[2] = {2};
    ImportRequest req;
    req.kinds = kinds;
    req.programDir = fs::path(KETRA_SOURCE_DIR) / "data";
    req.methodNumber = "2"; // Cd with Pb
    req.standards = {{"Cd", 0.5}, {"Pb", 2.0}};
    req.volumes = std::array<double, 4>{0.1, 0.2, 0, 0};
    const auto built = buildProtocol(files, req);
    ASSERT_TRUE(built.record) << built.error;
    const auto& r = *built.record;
    EXPECT_EQ(r.methodNumber.view(), "2");
    EXPECT_EQ(r.elementSymbol(1).view(), "Cd");
    EXPECT_EQ(r.elementSymbol(2).view(), "Pb");
    EXPECT_DOUBLE_EQ(r.additionConcentration(1), 0.5);
    EXPECT_DOUBLE_EQ(r.additionConcentration(2), 2.0);
    EXPECT_DOUBLE_EQ(r.additionVolume(2, 2), 0.2);
    EXPECT_DOUBLE_EQ(r.rangeMin(1), -0.85);
    EXPECT_DOUBLE_EQ(r.cellSampleVolume, 10); // the method's own cell volume
}

TEST(Controller, ListsTheMethodsOfTheLibrary) {
    const ImportController shipped(fs::path(KETRA_SOURCE_DIR) / "data");
    const auto methods = shipped.libraryMethods();
    ASSERT_EQ(methods.size(), 6u);
    EXPECT_EQ(methods[1].number, "2");
    EXPECT_EQ(methods[1].caption.rfind("2 — Cd: Определение Cd и Pb в питьевой", 0), 0u) << methods[1].caption;
    ketra::testing::TempProgramDir empty;
    EXPECT_TRUE(ImportController(empty.path()).libraryMethods().empty());
}

TEST(Builder, RefusesWhatCannotBecomeAProtocol) {
    const std::vector<CurveFile> files = {table(101, -1000, -200, 3)};
    struct Case {
        const char* what;
        std::function<void(ImportRequest&)> change;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"no sample", [](ImportRequest& q) { q.kinds[1].clear(); }, "проба"},
        {"addition 2 without addition 1", [](ImportRequest& q) { q.kinds[2].clear(); q.kinds[3] = {2}; },
         "добавки идут по порядку"},
        {"a curve that is not there", [](ImportRequest& q) { q.kinds[2] = {9}; }, "кривой №9 нет"},
        {"no elements", [](ImportRequest& q) { q.elements.clear(); }, "ни методика, ни элементы"},
        {"an unknown element", [](ImportRequest& q) { q.elements = {{"Qq", -1, 0}}; }, "«Qq»"},
        {"method and elements", [](ImportRequest& q) { q.methodNumber = "2"; }, "либо из методики"},
        {"no standard", [](ImportRequest& q) { q.standards.clear(); }, "концентрация стандарта"},
        {"no volume of addition 1", [](ImportRequest& q) { q.volumes.reset(); }, "объём добавки №1"},
        {"no cell volume", [](ImportRequest& q) { q.cellVolume = 0; }, "объём пробы в ячейке"},
        {"a standard of another element", [](ImportRequest& q) { q.standards = {{"Pb", 1}}; }, "«Pb»"},
    };
    for (const Case& c : cases) {
        ImportRequest req = cadmium({});
        req.kinds[1] = {1};
        req.kinds[2] = {2};
        c.change(req);
        const auto built = buildProtocol(files, req);
        EXPECT_FALSE(built.record) << c.what;
        EXPECT_NE(built.error.find(c.says), std::string::npos) << c.what << ": " << built.error;
    }
}

TEST(Builder, RefusesCurvesThatDoNotSweepOneWay) {
    // A cyclic sweep: out and back. The message names the curve and the line where it turns.
    auto file = readCurveBytes("E/V;I/uA\n-0.5;1\n-0.4;2\n-0.3;3\n-0.4;2\n-0.5;1\n", "cv.csv", {});
    ASSERT_TRUE(file);
    KindCurves kinds;
    kinds[1] = {1};
    auto built = buildProtocol({*file.file}, cadmium(kinds));
    ASSERT_FALSE(built.record);
    EXPECT_NE(built.error.find("не в одну сторону"), std::string::npos) << built.error;
    EXPECT_NE(built.error.find("строка 5"), std::string::npos) << built.error;
    // A curve in a row: its points are columns, so no line is named for the turn.
    file = readCurveBytes("E/V;-0.5;-0.4;-0.3;-0.4\nПроба (uA);1;2;3;2\n", "row.csv", {});
    ASSERT_TRUE(file) << file.error.message;
    built = buildProtocol({*file.file}, cadmium(kinds));
    ASSERT_FALSE(built.record);
    EXPECT_NE(built.error.find("поворот у точки 4)"), std::string::npos) << built.error;

    // Replicates measured at other potentials are not averaged.
    const std::vector<CurveFile> two = {table(11, -1000, -200, 1, "a.csv"), table(11, -900, -100, 1, "b.csv")};
    kinds[1] = {1, 2};
    built = buildProtocol(two, cadmium(kinds));
    ASSERT_FALSE(built.record);
    EXPECT_NE(built.error.find("другом потенциале"), std::string::npos) << built.error;
}

TEST(Controller, KindsFollowTheCurvesAndTheWriteIsAllOrNothing) {
    ketra::testing::TempDir dir;
    ImportController c;
    std::string error;
    ASSERT_TRUE(c.addFile(kFiles / "gamry_lsv.DTA", &error)) << error;
    ASSERT_TRUE(c.addFile(kFiles / "rows_A.csv", &error)) << error;
    EXPECT_EQ(c.curveCount(), 5);
    EXPECT_EQ(c.curve(3).label, "Фон (A)");
    EXPECT_EQ(c.fileOfCurve(3).name, "rows_A.csv");
    EXPECT_FALSE(c.addFile(kFiles / "tab_no_units.txt", &error));
    EXPECT_NE(error.find("tab_no_units.txt, строка 1"), std::string::npos) << error;
    EXPECT_EQ(c.curveCount(), 5);

    c.setKind(1, 2);
    c.setKind(2, 3);
    c.setKind(2, 2); // a curve has one kind
    EXPECT_EQ(c.kindOf(2), 2);
    EXPECT_EQ(c.request().kinds[1], (std::vector<int>{1, 2}));
    EXPECT_TRUE(c.request().kinds[2].empty());
    c.setKind(2, 3);
    c.request().elements = {{"Cd", -0.8, -0.5}};
    c.request().standards = {{"", 1}};
    c.request().volumes = std::array<double, 4>{0.05, 0, 0, 0};
    c.request().cellVolume = 10;

    // A refused build writes nothing, and an existing file is replaced only when asked.
    const fs::path out = dir / "imported.doc";
    c.setKind(4, 2); // the rows file's curves run from -0.8 V, the DTA's from -1.0 V
    EXPECT_FALSE(c.write(out, false, &error));
    EXPECT_FALSE(fs::exists(out));
    c.setKind(4, 0);
    ASSERT_TRUE(c.write(out, false, &error)) << error;
    const auto size = fs::file_size(out);
    EXPECT_FALSE(c.write(out, false, &error));
    EXPECT_NE(error.find("уже есть"), std::string::npos);
    EXPECT_TRUE(c.write(out, true, &error)) << error;
    EXPECT_EQ(fs::file_size(out), size);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "imported.doc"); // no temporary left behind

    const std::string listing = c.listing();
    EXPECT_NE(listing.find("gamry_lsv.DTA: таблица DTA Gamry, кривых 2"), std::string::npos) << listing;
    EXPECT_NE(listing.find("5. Добавка 1 (A): точек 31, от -800.0 до -500.0 мВ"), std::string::npos) << listing;
}

namespace {

// A curve of `points` from `from` to `to` mV with a Gaussian peak of `height` µA at `peak` mV over
// a 1 µA baseline; the readings listed in `overloaded` carry the instrument's overload flag and a
// value far off the curve, as an overloaded reading has.
Curve gaussian(int points, double from, double to, double peak, double height, std::vector<int> overloaded = {}) {
    Curve c;
    c.label = "g";
    for (int i = 0; i < points; ++i) {
        const double e = from + (to - from) * i / (points - 1);
        const double current = 1 + height * std::exp(-std::pow((e - peak) / 25, 2));
        c.potential.push_back(*parseDecimal(std::to_string(e) + "e-3"));
        c.current.push_back(*parseDecimal(std::to_string(current) + "e-6"));
    }
    if (!overloaded.empty()) {
        c.flags.assign(std::size_t(points), ReadingFlag::None);
        for (int i : overloaded) {
            c.flags[std::size_t(i)] = ReadingFlag::Overload;
            c.current[std::size_t(i)] = *parseDecimal("5e-3");
        }
    }
    return c;
}

CurveFile fileOf(std::vector<Curve> curves) {
    CurveFile f;
    f.name = "g.csv";
    f.curves = std::move(curves);
    return f;
}

ImportRequest sampleOnly(double dmin, double dmax) {
    ImportRequest req;
    req.kinds[1] = {1};
    req.elements = {{"Cd", dmin, dmax}};
    return req;
}

} // namespace

// An overloaded reading is a clipped one: in the peak window of an element, processing must find the
// curve clipped there (and not elsewhere), as it does for the analyser's own cut curves; its bogus
// value sets neither the scale nor the flat background.
TEST(Builder, OverloadedReadingsAreStoredAsClippedAndFlagOnlyTheElementWhoseWindowHoldsThem) {
    // 201 points from -1000 to 0 mV (5 mV), a 40 µA peak at -600 mV; reading 80 (-600 mV) overloaded.
    const auto files = std::vector<CurveFile>{fileOf({gaussian(201, -1000, 0, -600, 40, {80})})};
    struct Case {
        double dmin, dmax;
        bool clipped;
    };
    for (const Case& c : {Case{-0.7, -0.5, true}, Case{-0.3, -0.1, false}}) {
        const auto built = buildProtocol(files, sampleOnly(c.dmin, c.dmax));
        ASSERT_TRUE(built.record) << built.error;
        const auto& r = *built.record;
        EXPECT_EQ(ketra::processing::curveClippedInRange(r, 1, 2), c.clipped) << c.dmin;
        // The window's highest point is the top of the scale exactly when it holds the reading.
        ketra::processing::PeakWindow w;
        ketra::processing::BuildPeakWindow(w, r, 2, c.dmin, c.dmax, 1);
        EXPECT_EQ(w.maxCurrent >= ketra::processing::kClippedCurrent, c.clipped) << c.dmin;
        // 41 µA is the highest good current: ×1E+7 gives 410, not the 5 mA of the overloaded reading.
        EXPECT_EQ(built.currentExponent, 7);
        EXPECT_DOUBLE_EQ(r.current(2, 81), ketra::processing::kFullScaleCurrent);
        EXPECT_NEAR(r.current(1, 1), 10.0, 1e-6); // the flat background: the lowest good current
        EXPECT_TRUE(anyCommentHas(r, "«Проба»: показания, отмеченные прибором: перегрузка 1"));
    }
    // Without the flag the same curve is not clipped anywhere.
    const auto clean = buildProtocol({fileOf({gaussian(201, -1000, 0, -600, 40)})}, sampleOnly(-0.7, -0.5));
    ASSERT_TRUE(clean.record);
    EXPECT_FALSE(ketra::processing::curveClippedInRange(*clean.record, 1, 2));
    EXPECT_FALSE(anyCommentHas(*clean.record, "отмеченные прибором"));
}

// Resampling keeps the flag: a protocol point interpolated from an overloaded reading is one too.
TEST(Builder, AnOverloadedReadingSurvivesResamplingOntoWholeMillivolts) {
    // 1001 points at 0.5 mV: resampled onto 501 points at 1 mV; reading 400 is -800 mV, a point of
    // the new grid, and the only one interpolated from it.
    const auto built = buildProtocol({fileOf({gaussian(1001, -1000, -500, -800, 40, {400})})}, sampleOnly(-0.9, -0.7));
    ASSERT_TRUE(built.record) << built.error;
    const auto& r = *built.record;
    EXPECT_TRUE(ketra::processing::curveClippedInRange(r, 1, 2));
    int atTop = 0;
    for (int i = 1; i <= 501; ++i) atTop += r.current(2, i) == ketra::processing::kFullScaleCurrent;
    EXPECT_EQ(atTop, 1);
}

// Kinds on different grids are refused, naming both, unless a common grid is asked for; then every
// curve lies on the same whole-millivolt points of the range they share.
TEST(Builder, KindsOnDifferentGridsAreRefusedOrResampledOntoTheirCommonRange) {
    const auto files = std::vector<CurveFile>{
        fileOf({gaussian(101, -1000, -200, -600, 40), gaussian(161, -1000, -200, -600, 40), gaussian(81, -900, -100, -600, 60)})};
    ImportRequest req = sampleOnly(-0.7, -0.5);
    req.kinds[0] = {2}; // 5 mV against the sample's 8 mV
    req.kinds[2] = {3}; // another range
    req.standards = {{"", 1.0}};
    req.volumes = std::array<double, 4>{0.05, 0, 0, 0};
    req.cellVolume = 10;
    const auto refused = buildProtocol(files, req);
    ASSERT_FALSE(refused.record);
    EXPECT_NE(refused.error.find("разных сетках"), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("161 точек, шаг 5.00 мВ"), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("101 точек, шаг 8.00 мВ"), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("--common-grid"), std::string::npos) << refused.error;

    req.commonGrid = true;
    const auto built = buildProtocol(files, req);
    ASSERT_TRUE(built.record) << built.error;
    const auto& r = *built.record;
    // The common range is -900 .. -200 mV; the widest step, 10 mV, on whole millivolts: 71 points.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(r.potential(k, 1), -0.9) << k;
        EXPECT_DOUBLE_EQ(r.potential(k, 71), -0.2) << k;
        EXPECT_EQ(r.potential(k, 72), 0.0) << k;
        for (int i = 1; i <= 71; ++i) {
            EXPECT_EQ(r.potential(k, i), r.potential(2, i));
            EXPECT_DOUBLE_EQ(r.potential(k, i) * 1000, std::round(r.potential(k, i) * 1000));
        }
    }
    EXPECT_TRUE(anyCommentHas(r, "Общая сетка"));
}

// Steps under the protocol's 1 mV are never stored as a staircase of equal potentials.
TEST(Builder, StepsUnderAMillivoltBecomeAWholeMillivoltGrid) {
    struct Case {
        int points;
        double from, to;
        int expectPoints;
    };
    for (const Case& c : {Case{401, -700, -500, 201}, Case{301, -700, -600, 101}, Case{101, -700, -500, 101}}) {
        const auto built = buildProtocol({fileOf({gaussian(c.points, c.from, c.to, -650, 40)})}, sampleOnly(-0.68, -0.62));
        ASSERT_TRUE(built.record) << built.error;
        const auto& r = *built.record;
        int n = 0;
        while (n < 501 && r.potential(2, n + 1) != 0) ++n;
        EXPECT_EQ(n, c.expectPoints) << c.points;
        for (int i = 2; i <= n; ++i)
            EXPECT_NE(std::llround(r.potential(2, i) * 1000), std::llround(r.potential(2, i - 1) * 1000)) << c.points << " " << i;
    }
}

// A curve shorter than the protocol leaves its last points empty (0 V, 0), the protocol's mark of
// points not recorded; an element's range reaching past the curve would make processing read them,
// so it is refused; inside the sweep the peak window holds the curve's own points only.
TEST(Builder, EmptyPointsAfterAShortCurveAreNeverReadAsData) {
    const auto files = std::vector<CurveFile>{fileOf({gaussian(101, -1000, -500, -600, 40)})};
    for (const auto& [dmin, dmax] : {std::pair{-0.7, 0.1}, std::pair{-1.1, -0.8}}) {
        const auto built = buildProtocol(files, sampleOnly(dmin, dmax));
        ASSERT_FALSE(built.record) << dmin;
        EXPECT_NE(built.error.find("выходит за развёртку"), std::string::npos) << built.error;
    }
    const auto built = buildProtocol(files, sampleOnly(-0.7, -0.5));
    ASSERT_TRUE(built.record) << built.error;
    ketra::processing::PeakWindow w;
    ketra::processing::BuildPeakWindow(w, *built.record, 2, -0.7, -0.5, 1);
    ASSERT_GT(w.pointCount, 0);
    for (int i = 1; i <= w.pointCount + 1; ++i) {
        EXPECT_LT(w.potentials[std::size_t(i)], -0.49f) << i;
        EXPECT_GT(w.currents[std::size_t(i)], 0.f) << i;
    }
}

// Downward peaks are named at import with the option that turns them; the option turns them and
// says so; an upward curve passes without a word.
TEST(Builder, DownwardPeaksAreNamedWithTheOptionAndNeverFlippedSilently) {
    struct Case {
        double height;
        bool invert;
        bool warned;
        double storedSign;
    };
    for (const Case& c : {Case{-40, false, true, 1}, Case{-40, true, false, -1}, Case{40, false, false, 1},
                          Case{40, true, true, -1}}) {
        Curve curve = gaussian(201, -1000, 0, -600, c.height);
        // Keep every current on one side of zero so the sign of the stored values shows the option.
        for (auto& v : curve.current) v = *parseDecimal(std::to_string(v.scaled(0) + 50e-6));
        ImportRequest req = sampleOnly(-0.7, -0.5);
        req.invertCurrent = c.invert;
        const auto built = buildProtocol({fileOf({curve})}, req);
        ASSERT_TRUE(built.record) << built.error;
        bool warned = false;
        for (const auto& w : built.warnings) warned = warned || w.find("--invert-current") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.height << " " << c.invert;
        EXPECT_EQ(anyCommentHas(*built.record, "Пики пробы направлены вниз"), c.warned);
        EXPECT_EQ(anyCommentHas(*built.record, "Знак тока обращён"), c.invert);
        EXPECT_GT(built.record->current(2, 1) * c.storedSign, 0) << c.height << " " << c.invert;
    }
}

// The shared power of ten can leave a small curve with few digits: said, and only then.
TEST(Builder, ACurveLeftWithFewerThanThreeSignificantDigitsIsNamed) {
    for (const auto& [backgroundScale, warned] : {std::pair{1e-4, true}, std::pair{1e-1, false}}) {
        Curve background = gaussian(201, -1000, 0, -600, 0);
        for (auto& v : background.current) v.exponent += int(std::lround(std::log10(backgroundScale)));
        ImportRequest req = sampleOnly(-0.7, -0.5);
        req.kinds[0] = {2};
        const auto built = buildProtocol({fileOf({gaussian(201, -1000, 0, -600, 40), background})}, req);
        ASSERT_TRUE(built.record) << built.error;
        bool said = false;
        for (const auto& w : built.warnings) said = said || w.find("«Фон»: наибольший ток") != std::string::npos;
        EXPECT_EQ(said, warned) << backgroundScale;
    }
}

// The instrument's own date and parameters reach the protocol's fields, the rest its comment; what
// the file does not say keeps the protocol's defaults.
TEST(Builder, TheMeasurementsParametersGoIntoTheProtocol) {
    CurveFile f = fileOf({gaussian(201, -1000, 0, -600, 40)});
    f.info.date = "13.02.2017";
    f.info.time = "15:54:01";
    f.info.sweepRate = 50;
    f.info.pulseAmplitude = 25;
    f.info.accumulationTime = 60;
    f.info.accumulationPotential = -1.1;
    f.info.frequency = 15;
    auto built = buildProtocol({f}, sampleOnly(-0.7, -0.5));
    ASSERT_TRUE(built.record) << built.error;
    const auto& r = *built.record;
    EXPECT_EQ(r.measurementDate.utf8(), "13.02.2017");
    EXPECT_EQ(r.measurementTime.utf8(), "15:54:01");
    EXPECT_DOUBLE_EQ(r.sweepRate, 50);
    EXPECT_DOUBLE_EQ(r.acAmplitude, 25);
    EXPECT_DOUBLE_EQ(r.accumulationTime, 60);
    EXPECT_DOUBLE_EQ(r.accumulationPotential, -1.1);
    EXPECT_TRUE(anyCommentHas(r, "частота 15 Гц"));
    built = buildProtocol({fileOf({gaussian(201, -1000, 0, -600, 40)})}, sampleOnly(-0.7, -0.5));
    EXPECT_EQ(built.record->measurementDate.utf8(), "");
    EXPECT_DOUBLE_EQ(built.record->sweepRate, 0);
    EXPECT_DOUBLE_EQ(built.record->accumulationPotential, -1.0); // the sweep's start, as before
}

// A potential beyond any cell's (a unit misread, a damaged file) is refused, not resampled.
TEST(Builder, PotentialsBeyondAHundredVoltsAreRefused) {
    for (const char* far : {"1e10", "-250"}) {
        Curve c = gaussian(101, -1000, -500, -600, 40);
        c.potential.back() = *parseDecimal(far);
        const auto built = buildProtocol({fileOf({c})}, sampleOnly(-0.7, -0.6));
        ASSERT_FALSE(built.record) << far;
        EXPECT_NE(built.error.find("за пределами ±100 В"), std::string::npos) << built.error;
    }
}
