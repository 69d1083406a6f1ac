/*
 * Drives ProcessingSession on generator-built protocols, both through runAutomatic and through the
 * step-by-step calls a processing window makes. runAutomatic takes element numbers, a signal mode
 * and a background-zero flag, fills the record the session holds and returns one report per
 * element with stored flag, reason, per-kind stages and results. The hand path calls start before
 * selectKind and handClick; three clicks per kind set two base marks and a top. The last curve's
 * marks store results into the protocol, the current protocol in the program folder and the
 * element result file, which is also tested on its own.
 */
#include "processing/ProcessingSession.h"
#include "ProtocolGenerator.h"
#include "common/AtomicFile.h"
#include "processing/ElementResultFile.h"
#include "protocol/ProtocolFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace ketra::processing;
using ketra::protocol::ProtocolRecord;
namespace fs = std::filesystem;
namespace kt = ketra::testing;

namespace {

// Five elements spread over the sweep, each with a blank of 0.15 of its cell concentration, e.g.
// 0.003 for Cd at 0.02.
std::vector<kt::GeneratedElement> fiveElements() {
    std::vector<kt::GeneratedElement> els = {{"Zn", -1.0, 0.05, 400},
                                             {"Cd", -0.65, 0.02, 600},
                                             {"Pb", -0.45, 0.03, 500},
                                             {"Cu", -0.15, 0.04, 300},
                                             {"Bi", 0.05, 0.02, 500}};
    for (auto& e : els)
        e.blank = e.cellConcentration * 0.15;
    return els;
}

} // namespace

// For every element the stored concentration must equal the report's own result for curve 6 and
// lie within tolerance of the generated value. The added concentration, the net signal and the
// stored window bounds are checked against the record as well.
TEST(AutomaticProcessing, RecoversTheCellConcentrationOfGeneratedProtocols) {
    struct Case {
        int direction;
        int mode;
        double noise;
        bool gaussian;
        double tolerance;
    };
    // Noise-free cases allow 2 %. With noise of 0.05 the tolerance widens to 5 % for height, and
    // to 8 % for area on Gaussian peaks.
    const Case cases[] = {
        {1, kSignalHeight, 0, false, 0.02},    {-1, kSignalHeight, 0, false, 0.02},
        {1, kSignalArea, 0, false, 0.02},      {-1, kSignalArea, 0, true, 0.02},
        {1, kSignalHeight, 0.05, false, 0.05}, {-1, kSignalArea, 0.05, true, 0.08},
    };
    const auto els = fiveElements();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "direction " << c.direction << " mode " << c.mode << " noise " << c.noise);
        kt::GeneratorOptions o;
        o.direction = c.direction;
        o.noise = c.noise;
        o.gaussian = c.gaussian;
        // A fixed seed makes the noisy cases repeat the same curves on every run.
        o.seed = 11;
        ProcessingSession s(kt::generateProtocol(els, o));
        // The false keeps the background, unlike the zeroing tests below.
        const auto reports = s.runAutomatic({1, 2, 3, 4, 5}, c.mode, false);
        ASSERT_EQ(reports.size(), 5u);
        const ProtocolRecord& rec = s.record();
        for (const auto& r : reports) {
            SCOPED_TRACE(r.element);
            const int i = r.element - 1;
            ASSERT_TRUE(r.stored);
            const double c0 = els[i].cellConcentration;
            const double stored = c.mode == kSignalArea ? rec.concByArea[i] : rec.concByHeight[i];
            EXPECT_NEAR(stored, c0, c.tolerance * c0);
            EXPECT_EQ(stored, r.results.cellConcentration(6, c.mode));
            EXPECT_EQ(rec.resultSymbols[i].str(), els[i].symbol);
            EXPECT_NEAR(rec.deltaConcentration(r.element, 6), kt::addedConcentration(els[i], 9.9, 4), 1e-12);
            EXPECT_EQ(rec.addedConcentration[i], rec.deltaConcentration(r.element, 6));
            const double signal6 =
                c.mode == kSignalArea ? rec.peakArea(r.element, 6) : rec.peakHeight(r.element, 6);
            const double signal1 =
                c.mode == kSignalArea ? rec.peakArea(r.element, 1) : rec.peakHeight(r.element, 1);
            // The net signal is curve 6's signal less curve 1's, both taken from what the record
            // itself holds.
            EXPECT_EQ(rec.netSignal[i], signal6 - signal1);
            EXPECT_GT(signal6, 0.0);
            // The window stored is that of the last curve as its search left it.
            EXPECT_GT(rec.windowCount[i], 50);
            const PeakStage st = r.kinds[6].stage;
            // Each stage after the first takes one point off the window count, so the index span
            // exceeds the count by 0, 1 or 2. For example, a rising window from 101 to 201 spans
            // 100, which is count 100 after stage 1 or count 99 after stage 2.
            const int lowered = st == PeakStage::GlobalExtrema ? 0 : (st == PeakStage::LocalMaxima ? 1 : 2);
            EXPECT_EQ(c.direction == 1 ? rec.windowLast[i] - rec.windowFirst[i]
                                       : rec.windowFirst[i] - rec.windowLast[i],
                      rec.windowCount[i] + lowered);
            EXPECT_EQ(rec.errorByHeight[i], r.results.errorByHeight[6]);
        }
        // The record ends pointing at the last element processed.
        EXPECT_EQ(rec.currentElement, 5);
        EXPECT_EQ(rec.processingMode, c.mode);
    }
}

// Zeroing the background stores 0 for Cd's curve 1, while the sample's peak keeps a positive
// height.
TEST(AutomaticProcessing, BackgroundZeroingStoresZeroForTheBackground) {
    kt::GeneratorOptions o;
    ProcessingSession s(kt::generateProtocol(fiveElements(), o));
    s.runAutomatic({2}, kSignalHeight, true);
    EXPECT_EQ(s.record().peakHeight(2, 1), 0.0);
    EXPECT_GT(s.record().peakHeight(2, 2), 0.0);
    // With the blank ignored, the sample's whole peak counts: more than the true cell concentration.
    EXPECT_GT(s.record().concByHeight[1], 0.02 * 1.1);
}

// Without a sample factor the concentration chain stops before its own zeroing; what is stored
// still holds a zero background and a net signal equal to the last curve's own signal.
TEST(AutomaticProcessing, ZeroedBackgroundIsStoredAsZeroWithoutASampleFactor) {
    // In both modes an initial amount of 0 removes the sample factor. Yet the stored background is
    // still 0, and the net signal equals curve 6's signal because nothing is subtracted from it.
    for (int mode : {kSignalHeight, kSignalArea}) {
        SCOPED_TRACE(mode);
        ProtocolRecord rec = kt::generateProtocol(fiveElements(), {});
        rec.initialAmount = 0;
        ProcessingSession s(rec);
        const auto reports = s.runAutomatic({2}, mode, true);
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_TRUE(reports[0].stored);
        const ProtocolRecord& out = s.record();
        const auto signal = [&](int kind) {
            return mode == kSignalArea ? out.peakArea(2, kind) : out.peakHeight(2, kind);
        };
        EXPECT_EQ(signal(1), 0.0);
        EXPECT_GT(signal(6), 0.0);
        EXPECT_EQ(out.netSignal[1], signal(6));
    }
}

// Only Pb's kinds 4 to 6 are flagged, both in its report and in its results, while Cd and Cu stay
// unflagged. The session afterwards reflects Cu, the last element processed.
TEST(AutomaticProcessing, PeaksClippedAtTheTopOfTheScaleAreMarked) {
    ProtocolRecord rec = kt::generateProtocol(kt::elementsWithClippedPb(), {});
    kt::holdAtTopOfScale(rec);
    ProcessingSession s(rec);
    const auto reports = s.runAutomatic({1, 2, 3}, kSignalHeight, false);
    ASSERT_EQ(reports.size(), 3u);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(reports[0].kinds[k].clipped);
        EXPECT_EQ(reports[1].kinds[k].clipped, k >= 4);
        EXPECT_EQ(reports[1].results.clipped[k], k >= 4);
        EXPECT_EQ(s.peakClipped(k), false) << "the session now holds the last element, Cu";
    }
    EXPECT_FALSE(reports[0].clipped());
    EXPECT_TRUE(reports[1].clipped());
    EXPECT_FALSE(reports[2].clipped());
    // Only kinds the result rests on count: a clipped sample makes every later result invalid, a
    // clipped background only while it is not zeroed.
    ProcessingResults r;
    r.clipped[1] = true;
    EXPECT_TRUE(r.resultClipped(3, false));
    EXPECT_FALSE(r.resultClipped(3, true));
    r.clipped[5] = true;
    EXPECT_FALSE(r.resultClipped(4, true));
    EXPECT_TRUE(r.resultClipped(5, true));
}

// Element 2's range is moved onto a plain slope, so its last curve gives no peak. The run must
// still store elements 1 and 3, with Pb within 2 % of 0.03, leave element 2's stored fields
// untouched and end with current element 3.
TEST(AutomaticProcessing, ElementWithoutPeakOnTheLastCurveDoesNotStopTheRun) {
    auto els = fiveElements();
    ProtocolRecord rec = kt::generateProtocol(els, {});
    // Element 2 looks where the curves are a plain sloping line.
    rec.rangeMin(2) = -0.85;
    rec.rangeMax(2) = -0.78;
    const ProtocolRecord before = rec;
    ProcessingSession s(rec);
    const auto reports = s.runAutomatic({1, 2, 3}, kSignalHeight, false);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].stored);
    EXPECT_FALSE(reports[1].stored);
    EXPECT_EQ(reports[1].reason, NotStoredReason::NoPeakOnLastCurve);
    EXPECT_EQ(reports[1].kinds[6].stage, PeakStage::None);
    EXPECT_TRUE(reports[2].stored);
    EXPECT_NEAR(s.record().concByHeight[2], 0.03, 0.02 * 0.03);
    // Nothing was written for element 2.
    EXPECT_EQ(s.record().concByHeight[1], before.concByHeight[1]);
    EXPECT_EQ(s.record().resultSymbols[1], before.resultSymbols[1]);
    EXPECT_EQ(s.record().currentElement, 3);
}

// With no addition, element 2's curves give equal signals and its concentration chain stops there.
// Element 2 is still stored, but with zeros, so element 1's nonzero results must not show up in
// its slots.
TEST(AutomaticProcessing, ResultsOfThePreviousElementAreNotStoredForTheNext) {
    auto els = fiveElements();
    els[1].additionConcentration = 0; // element 2: every curve shows the same peak
    kt::GeneratorOptions o;
    o.gaussian = true; // no tails of the other peaks reach element 2's range
    ProcessingSession s(kt::generateProtocol(els, o));
    const auto reports = s.runAutomatic({1, 2}, kSignalHeight, false);
    ASSERT_TRUE(reports[1].stored);
    EXPECT_EQ(reports[1].kinds[3].concentration, ConcentrationStop::EqualSignals);
    EXPECT_NE(s.record().concByHeight[0], 0.0);
    EXPECT_EQ(s.record().concByHeight[1], 0.0);
    EXPECT_EQ(s.record().errorByHeight[1], 0.0);
    EXPECT_EQ(s.record().fittedSignal[1], 0.0);
}

// With only two curves nothing is stored. Each report says TooFewCurves yet still has a peak found
// on curve 2, and the file stays byte for byte as read even though a protocol path was set.
TEST(AutomaticProcessing, TwoCurvesStoreNothingAndLeaveTheFileAsItWas) {
    kt::GeneratorOptions o;
    o.curveCount = 2;
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    const fs::path file = dir / "two.doc";
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, kt::generateProtocol(fiveElements(), o)));
    const auto bytes = ketra::common::readFileBytes(file);
    ketra::common::RecordingDialogs dialogs;
    ProtocolRecord rec;
    ketra::protocol::readProtocolFile(file, rec, dialogs);
    ASSERT_NE(rec.status, ketra::protocol::kStatusReadFailed);
    ProcessingSession s(rec);
    s.setProtocolPath(file);
    const auto reports = s.runAutomatic({1, 2, 3, 4, 5}, kSignalHeight, false);
    for (const auto& r : reports) {
        EXPECT_FALSE(r.stored);
        EXPECT_EQ(r.reason, NotStoredReason::TooFewCurves);
        EXPECT_NE(r.kinds[2].stage, PeakStage::None); // the curves were still processed
    }
    EXPECT_EQ(ketra::common::readFileBytes(file), bytes);
}

// The automatic run writes the protocol once, at its end, holding every element it stored; a write
// that fails leaves no element reported as stored.
TEST(AutomaticProcessing, RunWritesTheProtocolOnceAndAFailedWriteStoresNothing) {
    // Runs the same record twice: into a writable file, then into a folder that does not exist. On
    // success elements 1 and 3 are stored, one numbered dialog 13 follows per stored element, and
    // the file reads back with their concentrations and current element 3. On failure both report
    // WriteFailed with an error naming the file, no dialog is shown and no file appears.
    const ketra::testing::TempDir tmp;
    auto els = fiveElements();
    ProtocolRecord rec = kt::generateProtocol(els, {});
    rec.rangeMin(2) = -0.85; // element 2: no peak in its range
    rec.rangeMax(2) = -0.78;
    for (const bool writable : {true, false}) {
        const fs::path file = writable ? tmp / "run.doc" : tmp / "missing-folder" / "run.doc";
        ketra::common::RecordingDialogs dialogs;
        ProcessingSession s(rec, &dialogs);
        s.setProtocolPath(file);
        s.setStoreNotice(true);
        const auto reports = s.runAutomatic({1, 2, 3}, kSignalHeight, false);
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[1].reason, NotStoredReason::NoPeakOnLastCurve);
        if (writable) {
            EXPECT_TRUE(reports[0].stored);
            EXPECT_TRUE(reports[2].stored);
            EXPECT_EQ(dialogs.numbered, (std::vector<int>{13, 13})); // after the write, per element
            ProtocolRecord back;
            ketra::protocol::readProtocolFile(file, back, dialogs);
            EXPECT_NEAR(back.concByHeight[0], s.record().concByHeight[0], 1e-6);
            EXPECT_NEAR(back.concByHeight[2], s.record().concByHeight[2], 1e-6);
            EXPECT_NE(back.concByHeight[0], 0.0);
            EXPECT_EQ(back.currentElement, 3);
        } else {
            for (int i : {0, 2}) {
                EXPECT_FALSE(reports[std::size_t(i)].stored);
                EXPECT_EQ(reports[std::size_t(i)].reason, NotStoredReason::WriteFailed);
                EXPECT_NE(reports[std::size_t(i)].writeError.find("run.doc"), std::string::npos)
                    << reports[std::size_t(i)].writeError;
            }
            EXPECT_TRUE(dialogs.numbered.empty());
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

// Hand marking of Cd on three curves, with base clicks 60 mV either side of -0.65 and a top click
// at -0.65. After the third curve the results must reach the protocol file, the current protocol
// in the program folder and the element result file, and all of them must agree with what the
// session shows.
TEST(ProcessingWindowLogic, HandMarkingThroughStoringWritesAllFiles) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    const fs::path file = dir / "hand.doc";
    kt::GeneratorOptions o;
    o.curveCount = 3;
    const auto els = fiveElements();
    ProtocolRecord rec = kt::generateProtocol(els, o);
    ketra::common::RecordingDialogs dialogs;
    ProcessingSession s(rec, &dialogs);
    s.setProgramDir(dir);
    s.setProtocolPath(file);
    // kOneElement with only the second flag set makes Cd current and clears its element file.
    s.start(kOneElement, {false, true, false, false, false});
    EXPECT_EQ(s.currentElement(), 2);
    EXPECT_EQ(ReadElementFile(dir, 2), std::nullopt); // cleared on start
    s.setPeakMessages(true);
    // Base points at ±60 mV around the Cd peak, top at the peak: on every curve.
    for (int kind = 1; kind <= 3; ++kind) {
        s.selectKind(kind);
        EXPECT_TRUE(s.handClick(-0.71));
        EXPECT_TRUE(s.handClick(-0.59));
        EXPECT_TRUE(s.handClick(-0.65));
        EXPECT_FALSE(s.handClick(-0.60)); // a fourth click changes nothing
        EXPECT_EQ(s.marks().markCount, 3);
        // The top snaps to the first window point at or past the click.
        const double top = s.marks().mark(kind, 3).current;
        // Finds the first window point at or past -0.65 in this rising window: the point whose
        // current the top click must have taken.
        int pos = 1;
        while (s.window().potentials[pos] < -0.65)
            ++pos;
        EXPECT_EQ(top, double(s.window().currents[pos]));
    }
    // Each kind yields numbered dialog 17 then 18, once for each of the three curves.
    EXPECT_EQ(dialogs.numbered, (std::vector<int>{17, 18, 17, 18, 17, 18}));
    // The third curve is the last: results stored into both protocol files.
    ASSERT_TRUE(fs::exists(file));
    ProtocolRecord back;
    ketra::protocol::readProtocolFile(file, back, dialogs);
    EXPECT_NEAR(back.concByHeight[1], 0.02, 0.02 * 0.05);
    EXPECT_EQ(back.currentElement, 2);
    ProtocolRecord current;
    ketra::protocol::readCurrentProtocol(dir, current, dialogs);
    EXPECT_EQ(current.concByHeight[1], back.concByHeight[1]);
    // The element result file holds what the chart showed.
    const auto stored = ReadElementFile(dir, 2);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->kind, 3);
    EXPECT_EQ(stored->elementName, "Cd");
    // 15 significant digits in the file.
    EXPECT_NEAR(stored->results.cellByHeight[3], s.results().cellByHeight[3], 1e-15);
    EXPECT_NEAR(stored->marks.mark(3, 3).current, s.marks().mark(3, 3).current, 1e-12);
    EXPECT_NE(stored->marks.mark(3, 3).current, 0.0);
    // The chart rebuilt from the file must show the same concentration text as the session's own
    // chart.
    EXPECT_EQ(chartFromElementFile(*stored, " мг/Дм3").texts.concentration,
              s.concentrationChart()->texts.concentration);
}

// Elements 1, 3 and 5 are selected: start opens at 1, and each SelectNextElement skips the
// unselected elements, returns the new number, moves the context to it and leaves the kind at 1.
TEST(ProcessingWindowLogic, SelectNextElementWalksTheSelection) {
    ProcessingSession s(kt::generateProtocol(fiveElements(), {}));
    s.start(kSelectedElements, {true, false, true, false, true});
    EXPECT_EQ(s.currentElement(), 1);
    EXPECT_EQ(s.SelectNextElement(), 3);
    EXPECT_EQ(s.currentElement(), 3);
    EXPECT_EQ(s.SelectNextElement(), 5);
    EXPECT_EQ(s.context().name, "Bi");
    EXPECT_EQ(s.currentKind(), 1);
}

// "\"Фон\" = 0" chosen once holds for the protocol: for the next element, and when the protocol is
// processed again; taken back, it is gone for it too. Another protocol starts with the background.
TEST(ProcessingWindowLogic, BackgroundZeroIsRememberedForTheProtocol) {
    const ketra::testing::TempDir tmp;
    const fs::path file = tmp.path() / "zero.doc";
    const ProtocolRecord rec = kt::generateProtocol(fiveElements(), {});
    // Makes a fresh session for a path and starts it on elements 1 and 3, so each call sees only
    // what the earlier zero choice left for that path.
    const auto opened = [&](const fs::path& path) {
        auto s = std::make_unique<ProcessingSession>(rec);
        s->setProtocolPath(path);
        s->start(kSelectedElements, {true, false, true, false, false});
        return s;
    };
    auto first = opened(file);
    EXPECT_FALSE(first->backgroundZeroed());
    first->setBackgroundZeroed(true);
    // Moving to element 3 must keep the choice and report no write error.
    first->selectElement(3);
    EXPECT_TRUE(first->backgroundZeroed());
    EXPECT_TRUE(first->lastWriteError().empty()) << first->lastWriteError();

    auto again = opened(file);
    EXPECT_TRUE(again->backgroundZeroed());
    EXPECT_FALSE(opened(tmp.path() / "other.doc")->backgroundZeroed());
    again->setBackgroundZeroed(false);
    again->selectElement(3);
    EXPECT_FALSE(again->backgroundZeroed());
    EXPECT_FALSE(opened(file)->backgroundZeroed());
}

// Every field set here must read back equal. Clearing then leaves element 4's file holding only 0
// and a CRLF, which ReadElementFile treats as no data, like every element from 1 to 5.
TEST(ElementResultFile, WrittenReadBackAndCleared) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    ElementFileData d;
    d.fittedSignal = 12.5;
    d.signalMode = kSignalArea;
    d.kind = 5;
    d.currentAdded = 0.0295;
    d.sampleFactor = 2;
    d.marks.mark(4, 2) = {-0.61, 33.25};
    d.marks.markCount = 3;
    d.marks.markMode = 2;
    for (int k = 1; k <= 6; ++k) {
        d.results.height[k] = k * 1.5;
        d.results.area[k] = -k * 0.25;
    }
    d.results.singleEstimate[5] = 0.021;
    d.results.cellByArea[6] = 0.0205;
    d.results.errorByHeight[6] = 3.5;
    d.results.addedConcentration[6] = 0.0388;
    d.elementName = "Pb";
    ASSERT_TRUE(writeElementFile(dir, 4, d));
    const std::string text = elementFileText(d);
    // 3 + 25 + 3 covers "1" with its line end, then 12.5 written with 15 significant digits as
    // 1.25000000000000E+0001 behind a space (23 characters plus CRLF), then "2" with its line end.
    EXPECT_EQ(text.substr(0, 3 + 25 + 3), "1\r\n 1.25000000000000E+0001\r\n2\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 130);
    // The text ends with markCount 3, markMode 2 and the element name, each on its own CRLF line.
    EXPECT_TRUE(text.ends_with("3\r\n2\r\nPb\r\n"));

    const auto back = ReadElementFile(dir, 4);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->kind, 5);
    EXPECT_EQ(back->signalMode, kSignalArea);
    EXPECT_EQ(back->marks.mark(4, 2), (Mark{-0.61, 33.25}));
    EXPECT_EQ(back->results.height, d.results.height);
    EXPECT_EQ(back->results.area, d.results.area);
    EXPECT_EQ(back->results.singleEstimate, d.results.singleEstimate);
    EXPECT_EQ(back->results.cellByArea, d.results.cellByArea);
    EXPECT_EQ(back->results.errorByHeight, d.results.errorByHeight);
    EXPECT_EQ(back->results.addedConcentration, d.results.addedConcentration);
    EXPECT_EQ(back->marks.markMode, 2);
    EXPECT_EQ(back->elementName, "Pb");

    ASSERT_TRUE(ClearElementFiles(dir));
    EXPECT_EQ(ketra::common::readFileBytes(elementFilePath(dir, 4)), std::optional<std::string>("0\r\n"));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(ReadElementFile(dir, n), std::nullopt);
}
