// Curves into a protocol: replicates, the missing blank, resampling, the current scale, the sweep
// direction, elements and additions, and the refusals.
#include "importer/ImportController.h"
#include "importer/ProtocolBuilder.h"
#include "importer/Readers.h"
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
