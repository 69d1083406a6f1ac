/*
 * Tests the curve editing commands of a document window through the files they leave on disk. Each
 * test builds an Editing fixture, which writes a protocol into a fresh program folder, opens it
 * and activates its window. The test then runs copy, paste, cut, delete, restore or file commands
 * through model.editing() and reads the protocol back from disk. One ScriptedDialogs object is
 * shared by the model and the test: the test queues answers, open paths and save paths before a
 * command, and afterwards reads the questions, boxes and file choices that were recorded. Refused
 * or undone commands are checked by comparing the file's bytes.
 */
#include "Fixture.h"
#include "ModelStandIns.h"

#include "common/AtomicFile.h"
#include "support/ScriptedDialogs.h"
#include "processing/Smoothing.h"
#include "protocol/ResultFreshness.h"
#include "protocol/WorkingFiles.h"
#include "shell/ShellModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace ketra::shell {
namespace {

using document::CurveEditing;
using document::DocumentWindow;
using testing::ProgramDir;
using testing::readBack;
using testing::sampleRecord;

// Currents with three decimals: what the protocol file keeps and the 6.2 undo format does not.
protocol::ProtocolRecord measuredRecord(int curves) {
    // Each point gets its own value, so a pasted or restored curve cannot match another curve by
    // chance: curve 2, point 5 is 20 + 0.005 + 0.007 = 20.012.
    auto r = sampleRecord(curves);
    for (int k = 1; k <= curves; ++k)
        for (int i = 1; i <= protocol::kPoints; ++i)
            r.current(k, i) = 10.0 * k + i / 1000.0 + 0.007;
    return r;
}

// Compares the count and then every curve's current and potential exactly, so a redo has to bring
// back the same values, not near ones.
bool sameCurves(const protocol::ProtocolRecord& a, const protocol::ProtocolRecord& b) {
    if (a.curveCount != b.curveCount) return false;
    for (std::size_t k = 0; k < a.curves.size(); ++k)
        if (a.curves[k].current != b.curves[k].current || a.curves[k].potential != b.curves[k].potential)
            return false;
    return true;
}

// An unreadable file gives the placeholder text, so comparing it with real bytes shows a
// difference instead of failing on an empty optional.
std::string bytesOf(const std::filesystem::path& p) {
    return common::readFileBytes(p).value_or("<missing>");
}

// Element 1 processed on the measured curves.
protocol::ProtocolRecord processedRecord(int curves) {
    // Starts from the measured currents, so only the changes below set a processed record apart
    // from a measured one.
    auto r = measuredRecord(curves);
    // Adding 0.5 on every odd point of curve 2 gives smoothing something to change. The stored
    // symbol, concentration and peak height make hasStoredResults true for element 1.
    for (int i = 1; i <= protocol::kPoints; i += 2)
        r.current(2, i) += 0.5; // noise that smoothing takes off
    r.resultSymbols[0] = "Zn";
    r.concByHeight[0] = 0.0125;
    r.peakHeight(1, 3) = 42.5;
    return r;
}

struct Editing {
    // dialogs is declared before model, so it is built before model receives it here; swapping the
    // two members would pass an object that has not been built yet.
    explicit Editing(const ProgramDir& dir, int curves = 3, bool processed = false) : model(dir.path(), dialogs) {
        testing::installStandIns(model, 0);
        model.create();
        path = dir.writeProtocol("a.doc", processed ? processedRecord(curves) : measuredRecord(curves));
        dialogs.openPaths.push_back(path);
        w = model.openProtocol();
        model.activate(w->id);
    }
    CurveEditing& e() { return model.editing(); }
    // This is the session's in-memory record, which the tests compare against what readBack finds
    // on disk.
    const protocol::ProtocolRecord& doc() { return model.session().documentRecord; }
    ui::ScriptedDialogs dialogs;
    ShellModel model;
    std::string path;
    DocumentWindow* w = nullptr;
};

// With two curves on file, pasting kind 2 as kind 3 raises the count to 3, and every 50th point of
// the new curve equals the sample.
TEST(CurveEditing, CopyASampleAndPasteItAsAdditionOneGivesTheSameCurrentsInTheFile) {
    ProgramDir dir;
    Editing ed(dir, 2);
    ed.e().copyKind(*ed.w, 2);
    ed.e().pasteKind(*ed.w, 3);
    const auto back = readBack(ed.path);
    EXPECT_EQ(back.curveCount, 3);
    for (int i = 1; i <= protocol::kPoints; i += 50)
        EXPECT_EQ(back.current(3, i), back.current(2, i)) << i;
    EXPECT_EQ(ed.w->shownCount, 3);
    EXPECT_EQ(ed.model.state().curveCounter, 3);
}

// Each case starts from a fresh three-curve file. The first restore must bring back the exact
// bytes and a shown count of 3. The second restore must give the edited curves again.
TEST(CurveEditing, EachDestructiveCommandIsUndoneByRestoreToTheByteAndRestoreAgainRedoesIt) {
    struct Case {
        const char* name;
        std::function<void(Editing&)> run;
        int countAfter;
    };
    const std::vector<Case> cases = {
        {"cut", [](Editing& ed) { ed.e().cut(*ed.w); }, 2},
        {"delete", [](Editing& ed) { ed.e().deleteLast(*ed.w); }, 2},
        {"delete all", [](Editing& ed) { ed.e().deleteAll(*ed.w); }, 0},
        {"paste over addition 1",
         [](Editing& ed) {
             ed.e().copyKind(*ed.w, 1);
             ed.e().pasteKind(*ed.w, 3);
         },
         3},
        {"paste all from a missing clipboard", [](Editing& ed) { ed.e().pasteAll(*ed.w); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDir dir;
        Editing ed(dir);
        const std::string before = bytesOf(ed.path);
        c.run(ed);
        const std::string after = bytesOf(ed.path);
        const auto afterCurves = readBack(ed.path);
        EXPECT_TRUE(after != before);
        EXPECT_EQ(readBack(ed.path).curveCount, c.countAfter);
        ed.e().restore(*ed.w);
        EXPECT_TRUE(bytesOf(ed.path) == before) << "the file changed";
        EXPECT_EQ(ed.w->shownCount, 3);
        ed.e().restore(*ed.w);
        // Only the curves are compared after the redo, not the bytes.
        EXPECT_TRUE(sameCurves(readBack(ed.path), afterCurves));
    }
}

// Results processed on curves that an edit replaced no longer belong to the curves: every edit that
// changes the stored points marks them as a new measurement does, and nothing else does.
TEST(CurveEditing, EditsThatChangeTheCurvesMarkTheStoredResultsOutOfDate) {
    struct Case {
        const char* name;
        std::function<void(Editing&)> run;
        bool outOfDate;
    };
    // Smooths a copy of the document, requires applySmoothing to report more than zero changes,
    // then stores the copy and saves it through the session.
    const auto smoothed = [](Editing& ed) {
        // What "Сглаживание" does on the document window: the smoothed copy is written.
        processing::SmoothingOptions o;
        o.kinds[1] = true;
        auto copy = ed.doc();
        ASSERT_GT(processing::applySmoothing(copy, o), 0);
        ed.model.session().documentRecord = copy;
        ed.model.session().saveAfterChange(*ed.w);
    };
    const std::vector<Case> cases = {
        {"cut", [](Editing& ed) { ed.e().cut(*ed.w); }, true},
        {"delete", [](Editing& ed) { ed.e().deleteLast(*ed.w); }, true},
        {"delete all", [](Editing& ed) { ed.e().deleteAll(*ed.w); }, true},
        {"paste over addition 1",
         [](Editing& ed) {
             ed.e().copyKind(*ed.w, 1);
             ed.e().pasteKind(*ed.w, 3);
         },
         true},
        {"paste all",
         [](Editing& ed) {
             ed.e().copyKind(*ed.w, 1);
             ed.e().copyAll(*ed.w);
             ed.e().deleteAll(*ed.w);
             // deleteAll has already marked the results stale, so the mark is removed to let the
             // check see only what pasteAll does.
             std::filesystem::remove(protocol::staleMarkPath(ed.path));
             ed.e().pasteAll(*ed.w);
         },
         true},
        {"restore",
         [](Editing& ed) {
             ed.e().deleteLast(*ed.w);
             // Same reason: the mark left by deleteLast is removed, so only restore can set it
             // again.
             std::filesystem::remove(protocol::staleMarkPath(ed.path));
             ed.e().restore(*ed.w);
         },
         true},
        {"smoothing", smoothed, true},
        // No stored point changes: the results stay as they are.
        {"copy, hide and show", [](Editing& ed) {
             ed.e().copyKind(*ed.w, 2);
             ed.model.session().hideLastKind(*ed.w);
             ed.model.session().showNextKind(*ed.w);
         }, false},
        {"paste a curve over itself",
         [](Editing& ed) {
             ed.e().copyKind(*ed.w, 2);
             // Pasting kind 2 over itself writes identical points, so the results must stay
             // current.
             ed.e().pasteKind(*ed.w, 2);
         },
         false},
        {"save", [](Editing& ed) { ed.model.session().writeDocument(*ed.w); }, false},
        {"delete answered no",
         [](Editing& ed) {
             // Answer 2 refuses the delete, so the curves are unchanged.
             ed.dialogs.answers = {2};
             ed.e().deleteLast(*ed.w);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDir dir;
        // Passing true writes stored results for element 1, and the check before the command makes
        // sure they start out current.
        Editing ed(dir, 3, true);
        ASSERT_FALSE(protocol::resultsOutOfDate(ed.path, readBack(ed.path), 1));
        c.run(ed);
        const auto back = readBack(ed.path);
        // Every edit must keep the results in the file; an edit marks them stale but never removes
        // them.
        ASSERT_TRUE(protocol::hasStoredResults(back, 1));
        EXPECT_EQ(protocol::resultsOutOfDate(ed.path, back, 1), c.outOfDate);
        // No box raised by any case may contain the "не записан" text.
        for (const auto& box : ed.dialogs.boxes)
            EXPECT_EQ(box.find("не записан"), std::string::npos) << box;
    }
}

TEST(CurveEditing, DeleteAsksQuestion30WithTheKindAndOnlyYesLowersCurveCount) {
    struct Case {
        int answer;
        int countAfter;
    };
    // Only answer 1 lowers the count from 3 to 2. Answers 2 and 3 keep 3 curves and the same
    // bytes.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.answer);
        ProgramDir dir;
        Editing ed(dir);
        const std::string before = bytesOf(ed.path);
        ed.dialogs.answers = {c.answer};
        ed.e().deleteLast(*ed.w);
        ASSERT_EQ(ed.dialogs.questions.size(), 1u);
        // With three curves shown, the last shown kind is addition 1, and its name goes into
        // question 30.
        EXPECT_EQ(ed.dialogs.questions[0], (ui::ScriptedDialogs::Numbered{30, "В/А \"Добавка №1\""}));
        EXPECT_EQ(readBack(ed.path).curveCount, c.countAfter);
        EXPECT_EQ(ed.w->shownCount, c.countAfter);
        if (c.answer != 1) {
            EXPECT_TRUE(bytesOf(ed.path) == before) << "the file changed";
        }
    }
}

// Four curves with two kinds hidden: the delete names the sample, the last shown kind. It removes
// kinds 2 to 4 and leaves one curve, after which addShownEnabled is false.
TEST(CurveEditing, DeleteWithFewerKindsShownRemovesEveryKindFromTheLastShownOn) {
    ProgramDir dir;
    Editing ed(dir, 4);
    ed.model.session().hideLastKind(*ed.w);
    ed.model.session().hideLastKind(*ed.w); // kinds 1 and 2 shown
    ed.e().deleteLast(*ed.w);
    EXPECT_EQ(ed.dialogs.questions.back().text, "В/А \"Проба\"");
    EXPECT_EQ(readBack(ed.path).curveCount, 1);
    EXPECT_FALSE(ed.model.state().addShownEnabled);
}

TEST(CurveEditing, CurvesWrittenToACvaFileComeBackIntoANoNameWindow) {
    ProgramDir dir;
    Editing ed(dir, 4);
    // The Copy folder under Base_Pr is where the four curves are written.
    const auto cva = dir.path() / "Base_Pr" / "Copy" / "four.CVA";
    ed.dialogs.savePaths.push_back(cva);
    ed.e().writeToFile(*ed.w);
    EXPECT_EQ(ed.dialogs.fileChoices.back().title, " Копировать В/А протокола в *.CVA файл");
    EXPECT_TRUE(ed.dialogs.questions.empty()) << "a new file is written without a question";
    // The source is taken from the first window after writing, so its curves text can be compared
    // with what the no-name window reads.
    const auto source = ed.doc();

    auto* noName = ed.model.newProtocol();
    ASSERT_NE(noName, nullptr);
    ed.model.activate(noName->id);
    // A new no-name window starts with no curves, so every curve checked after the read came from
    // the file.
    EXPECT_EQ(ed.doc().curveCount, 0);

    ed.dialogs.openPaths.push_back(cva);
    ed.e().readFromFile(*noName);
    EXPECT_EQ(ed.dialogs.fileChoices.back().title, "Загрузка В/А в протокол из Файла типа :*.CVA)");
    EXPECT_EQ(ed.dialogs.fileChoices.back().filter,
              "Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC|Файл копирования В/А(*CVA)|*.CVA");
    const auto back = readBack(noName->documentPath);
    EXPECT_EQ(back.curveCount, 4);
    // Equal curves texts show that the four curves came back as they were written.
    EXPECT_EQ(protocol::curvesFileText(back), protocol::curvesFileText(source));
    EXPECT_EQ(ed.model.state().curveCounter, 4);

    // Onto the existing file: question 1; "no" leaves it as it was.
    ed.dialogs.savePaths.push_back(cva);
    ed.dialogs.answers = {2};
    const std::string cvaBefore = bytesOf(cva);
    ed.e().deleteAll(*noName);
    ed.e().writeToFile(*noName);
    // The file exists now, so writing again asks question 1. Its "no" must leave the file's bytes
    // as they were.
    EXPECT_EQ(ed.dialogs.questions.back().number, 1);
    EXPECT_TRUE(bytesOf(cva) == cvaBefore) << "the file changed";
}

TEST(CurveEditing, AFileThatIsNotACurvesFileChangesNothing) {
    ProgramDir dir;
    Editing ed(dir);
    const std::string before = bytesOf(ed.path);
    const auto bad = dir.path() / "bad.CVA";
    // Two numbers followed by a line that is not a number; the read must reject the whole file.
    common::writeFileAtomic(bad, "12.5\r\n-0.3\r\nnot a number\r\n");
    ed.dialogs.openPaths.push_back(bad);
    ed.e().readFromFile(*ed.w);
    EXPECT_TRUE(bytesOf(ed.path) == before) << "the file changed";
    // The in-memory record keeps its three curves as well as the file keeping its bytes.
    EXPECT_EQ(ed.doc().curveCount, 3);
    ASSERT_FALSE(ed.dialogs.boxes.empty());
    EXPECT_NE(ed.dialogs.boxes.back().find("не является файлом копирования В/А"), std::string::npos);
}

TEST(CurveEditing, AnUnwritableUndoCopyAsksAndNoLeavesTheProtocolFileUntouched) {
    const std::vector<std::pair<const char*, std::function<void(Editing&)>>> commands = {
        {"cut", [](Editing& ed) { ed.e().cut(*ed.w); }},
        {"paste", [](Editing& ed) { ed.e().pasteKind(*ed.w, 2); }},
        {"paste all", [](Editing& ed) { ed.e().pasteAll(*ed.w); }},
        {"delete", [](Editing& ed) { ed.e().deleteLast(*ed.w); }},
        {"delete all", [](Editing& ed) { ed.e().deleteAll(*ed.w); }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        ProgramDir dir;
        Editing ed(dir);
        // A file where the Copy folder should be: nothing can be written under it.
        common::writeFileAtomic(dir.path() / "Base_Pr" / "Copy", "x");
        const std::string before = bytesOf(ed.path);
        // Answer 2 declines to go on without an undo copy.
        ed.dialogs.answers = {2};
        run(ed);
        ASSERT_FALSE(ed.dialogs.questions.empty());
        // Each command asks only the no-undo question before it stops, and the file and the
        // in-memory count stay as they were.
        EXPECT_EQ(ed.dialogs.questions[0].number, document::kQuestionNoUndo);
        EXPECT_EQ(ed.dialogs.questions.size(), 1u);
        EXPECT_TRUE(bytesOf(ed.path) == before) << "the file changed";
        EXPECT_EQ(ed.doc().curveCount, 3);
    }
}

TEST(CurveEditing, UndoAfterTwoCommandsReturnsToTheStateBeforeTheSecond) {
    ProgramDir dir;
    Editing ed(dir, 4);
    ed.e().deleteLast(*ed.w);
    const std::string afterFirst = bytesOf(ed.path);
    ed.e().deleteAll(*ed.w);
    // Only one step is undone: the restore goes back to the three curves left by deleteLast, not
    // to the original four.
    ed.e().restore(*ed.w);
    EXPECT_TRUE(bytesOf(ed.path) == afterFirst) << "the file changed";
    EXPECT_EQ(ed.doc().curveCount, 3);
}

// Stands in for the measurement run buffer. It starts on kind 2 with no runs, and removing a run
// stops at zero.
struct FakeRuns : document::RunBuffer {
    int kind = 2, runs = 0;
    void setCurrentKind(int k) override { kind = k; }
    int currentKind() const override { return kind; }
    int runNumber() const override { return runs; }
    void loadRuns(int count) override { runs = count; }
    void loadOneMoreRun() override { ++runs; }
    void removeLastRun() override { runs = std::max(0, runs - 1); }
    void removeAllRuns() override { runs = 0; }
};

TEST(CurveEditing, BufferItemsDriveTheMeasurementsRunsAndItsKindFollowsShownCount) {
    ProgramDir dir;
    Editing ed(dir, 4);
    ed.e().loadAllRuns(*ed.w);
    // With no run buffer set, loadAllRuns only shows a box.
    ASSERT_FALSE(ed.dialogs.boxes.empty()) << "outside measurement mode the items say why they do nothing";

    FakeRuns runs;
    ed.e().setRunBuffer(&runs);
    int askedFor = 0;
    // The hook receives the current kind (2). It sets the kind to 3 and returns 3, so the buffer
    // ends up on kind 3 with three runs.
    ed.e().hooks.loadBuffer = [&](int& kind) {
        askedFor = kind;
        kind = 3;
        return 3;
    };
    ed.e().loadAllRuns(*ed.w);
    EXPECT_EQ(askedFor, 2);
    EXPECT_EQ(runs.kind, 3);
    EXPECT_EQ(runs.runs, 3);
    ed.e().removeLastRun(*ed.w);
    // From 3 runs, one removal and two more loads give 4.
    ed.e().loadOneMoreRun(*ed.w);
    ed.e().loadOneMoreRun(*ed.w);
    EXPECT_EQ(runs.runs, 4);
    // A result of -1 must leave the 4 runs as they are.
    ed.e().hooks.loadBuffer = [](int&) { return -1; };
    ed.e().loadAllRuns(*ed.w);
    EXPECT_EQ(runs.runs, 4) << "a closed loader changes nothing";
    ed.e().removeAllRuns(*ed.w);
    EXPECT_EQ(runs.runs, 0);

    // The run buffer's kind follows the shown count: 4 curves become 3 after deleteLast, so kind
    // 3; after deleteAll, kind 0; restore brings back 3.
    ed.e().deleteLast(*ed.w);
    EXPECT_EQ(runs.kind, 3);
    ed.e().deleteAll(*ed.w);
    EXPECT_EQ(runs.kind, 0);
    ed.e().restore(*ed.w);
    EXPECT_EQ(runs.kind, 3);
}

} // namespace
} // namespace ketra::shell
