/*
 * Google Test cases that drive the shell model without any window. The `Shell` helper pairs a
 * `ScriptedDialogs` with a `ShellModel` that has the method-list and parameter-entry hooks
 * installed. A test queues answers in the dialogs' lists (open and save paths, start choices,
 * numbered answers). It then calls model commands, which use up those answers. It checks what the
 * dialogs recorded (errors, boxes, numbered messages and questions, file choices, help topics) and
 * the files left on disk. Further groups cover the workspace shell script run through bash, the
 * registry of command owners, plugin library binding, and the message texts in both interface
 * languages.
 */
#include "Fixture.h"
#include "ModelStandIns.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "language/Language.h"
#include "messages/MessageTexts.h"
#include "plugins/PluginAbi.h"
#include "plugins/PluginLoader.h"
#include "protocol/ResultFreshness.h"
#include "support/EnglishInterface.h"
#include "support/ScriptedDialogs.h"
#include "report_lib/ReportRequest.h"
#include "shell/ShellModel.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ketra::shell {
namespace {

using document::ActivationDecision;
using testing::ProgramDir;
using testing::readBack;
using testing::sampleRecord;

struct Shell {
    explicit Shell(const ProgramDir& dir) : model(dir.path(), dialogs) {
        testing::installStandIns(model, 3);
        model.create();
    }
    // Opens a protocol the way the user would. It queues `path` as the answer to the next file
    // choice, lets `openProtocol` use it up, and activates any window that comes back. Activation
    // is what rereads the file and makes it the session's document record. A refused or unreadable
    // open returns nullptr and nothing is activated.
    document::DocumentWindow* open(const std::string& path) {
        dialogs.openPaths.push_back(path);
        auto* w = model.openProtocol();
        if (w) model.activate(w->id);
        return w;
    }
    // Declared before `model` because members are built in declaration order. The model's
    // constructor takes this object, so it must already exist when the model is built.
    ui::ScriptedDialogs dialogs;
    ShellModel model;
};

// With `ProgramDir(false)` no display settings file is present, so exactly one error is shown.
// Startup still goes on to the start dialog in mode 1.
TEST(ShellStartup, MissingSettingsFileShowsTheErrorBoxAndStillReachesTheStartDialog) {
    ProgramDir dir(false);
    Shell shell(dir);
    // The path is framed by doubled quote characters, exactly as the message prints it.
    const auto expected = "Файла: \"\"" + settings::displaySettingsPath(dir.path()).string() +
                          "\"\" Нет в данном каталоге. Возможно Вы его уничтожели!";
    ASSERT_EQ(shell.dialogs.errors.size(), 1u);
    EXPECT_EQ(shell.dialogs.errors[0], expected);
    EXPECT_EQ(shell.model.state().mode, 1);
    // No start choice is queued, so the start dialog is shown once and chooses nothing.
    shell.model.startStep();
    EXPECT_EQ(shell.dialogs.startDialogs, 1);
    EXPECT_TRUE(shell.model.session().windows().empty()); // no choice: no window, mode 1
    EXPECT_EQ(shell.model.state().mode, 1);
}

// The settings are written before the `Shell` is built, because the comparison right after
// construction expects the model to hold them already. The port number and the mark fill are
// changed from their defaults, so a model that fell back to defaults would fail.
TEST(ShellStartup, SettingsAreReadWhenPresent) {
    ProgramDir dir;
    auto display = settings::defaultDisplaySettings();
    display.portNumber = 3;
    display.mainMarkFill = settings::rgb(1, 2, 3);
    settings::writeDisplaySettings(dir.path(), display);
    Shell shell(dir);
    EXPECT_TRUE(shell.dialogs.errors.empty());
    EXPECT_EQ(shell.model.displaySettings(), display);
}

// In a fresh folder there is no current protocol, so continuing gives a window that is not bound
// to a file, plus at least one new box reporting the read failure.
TEST(ShellStartup, ContinuingWithAMissingCurrentDocShowsTheReadErrorInAnEmptyWindow) {
    ProgramDir dir;
    Shell shell(dir);
    const auto messagesBefore = shell.dialogs.boxes.size();
    shell.dialogs.startChoices.push_back(dialogs::kStartContinue);
    auto* w = shell.model.startStep();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->bound);
    EXPECT_GT(shell.dialogs.boxes.size(), messagesBefore);
    // Activating the empty window must not read (and complain) again.
    const auto after = shell.dialogs.boxes.size();
    // Activating an unbound window returns false and shows nothing, so the same failure is not
    // reported twice.
    EXPECT_FALSE(shell.model.activate(w->id));
    EXPECT_EQ(shell.dialogs.boxes.size(), after);
}

// A workspace that is nothing but a copy of the shipped skeleton starts without a word and continues
// with the example protocol as the current one.
TEST(ShellStartup, ACopyOfTheShippedSkeletonStartsCleanly) {
    ProgramDir dir(false);
    // `skip_existing` keeps whatever `ProgramDir(false)` already put in the folder and adds only
    // the shipped files.
    std::filesystem::copy(
        std::filesystem::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr", dir.path() / "Base_Pr",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    Shell shell(dir);
    EXPECT_TRUE(shell.dialogs.errors.empty());
    // Google Test evaluates the streamed `front()` only when the check fails, that is, only when
    // `boxes` is not empty.
    EXPECT_TRUE(shell.dialogs.boxes.empty()) << shell.dialogs.boxes.front();
    shell.dialogs.startChoices.push_back(dialogs::kStartContinue);
    auto* w = shell.model.startStep();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->bound);
    EXPECT_TRUE(shell.dialogs.boxes.empty());
    // The continued protocol is a byte-for-byte copy of the shipped example file.
    EXPECT_EQ(common::readFileBytes(dir.base() / "current.doc"),
              common::readFileBytes(dir.base() / "exm.dat"));
}

// The workspace script adds the shipped current protocol only where the user has none, in any spelling.
TEST(ShellStartup, WorkspaceScriptAddsTheCurrentProtocolOnlyWhenMissing) {
    const std::string script = std::string(KETRA_SOURCE_DIR) + "/scripts/workspace.sh";
    // Runs the workspace script on `ws`, with `/nonexistent` as its second argument and stderr
    // folded into stdout. Only the exit code is kept.
    const auto run = [&](const std::filesystem::path& ws) {
        return ketra::test::runCommand("bash " + script + " '" + ws.string() + "' /nonexistent 2>&1")
            .exitCode;
    };
    const auto shipped = common::readFileBytes(std::filesystem::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr" /
                                               "Base" / "current.doc");
    ASSERT_TRUE(shipped.has_value());

    // A fresh workspace receives the shipped current protocol.
    ProgramDir fresh(false);
    ASSERT_EQ(run(fresh.path()), 0);
    EXPECT_EQ(common::readFileBytes(fresh.base() / "current.doc"), shipped);

    // An existing `current.doc` is left exactly as the user wrote it.
    ProgramDir own(false);
    ASSERT_TRUE(common::writeFileAtomic(own.base() / "current.doc", "mine\r\n"));
    ASSERT_EQ(run(own.path()), 0);
    EXPECT_EQ(common::readFileBytes(own.base() / "current.doc"), std::optional<std::string>("mine\r\n"));

    // A current protocol spelled in other letter case counts as present. No lowercase twin is
    // added and the user's file is not touched.
    ProgramDir spelled(false);
    ASSERT_TRUE(common::writeFileAtomic(spelled.base() / "Current.DOC", "processed\r\n"));
    ASSERT_EQ(run(spelled.path()), 0);
    EXPECT_FALSE(std::filesystem::exists(spelled.base() / "current.doc"));
    EXPECT_EQ(common::readFileBytes(spelled.base() / "Current.DOC"),
              std::optional<std::string>("processed\r\n"));
    // A second run changes nothing either.
    ASSERT_EQ(run(spelled.path()), 0);
    EXPECT_FALSE(std::filesystem::exists(spelled.base() / "current.doc"));
}

// The English help pages come with the skeleton, also into a workspace made before they existed.
TEST(ShellStartup, WorkspaceScriptBringsTheEnglishHelpPages) {
    const std::string script = std::string(KETRA_SOURCE_DIR) + "/scripts/workspace.sh";
    const std::filesystem::path shipped =
        std::filesystem::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr" / "Help";
    const auto run = [&](const std::filesystem::path& ws) {
        return ketra::test::runCommand("bash " + script + " '" + ws.string() + "' /nonexistent 2>&1")
            .exitCode;
    };
    // `fresh` is made entirely by the script. `older` already has a help folder holding its own
    // Russian page before the script runs.
    ProgramDir fresh(false);
    ASSERT_EQ(run(fresh.path()), 0);
    ProgramDir older(false);
    const std::filesystem::path olderHelp = older.path() / "Base_Pr" / "Help";
    std::filesystem::create_directories(olderHelp);
    ASSERT_TRUE(common::writeFileAtomic(olderHelp / "topic25.htm", "<html>own</html>"));
    ASSERT_EQ(run(older.path()), 0);
    // Each listed English page must exist in the shipped tree. It must also reach both workspaces
    // byte for byte, including the one whose help folder existed before.
    for (const char* page :
         {"topic0.htm", "topic1.htm", "topic20.htm", "topic21.htm", "topic25.htm", "topic30.htm"}) {
        const auto english = common::readFileBytes(shipped / "en" / page);
        ASSERT_TRUE(english.has_value()) << page;
        EXPECT_EQ(common::readFileBytes(fresh.path() / "Base_Pr" / "Help" / "en" / page), english) << page;
        EXPECT_EQ(common::readFileBytes(olderHelp / "en" / page), english) << page;
    }
    // The workspace's own Russian page stays.
    EXPECT_EQ(common::readFileBytes(olderHelp / "topic25.htm"),
              std::optional<std::string>("<html>own</html>"));
}

// Under English the main window's messages and its closing question come in English; in Russian the
// same ones as ever (the tests above).
TEST(ShellStartup, TheMessagesFollowTheInterfaceLanguage) {
    // Kept alive to the end of the test. Its `ok` and `error` report whether the switch to English
    // worked.
    const ketra::test::EnglishInterface english;
    ASSERT_TRUE(english.ok) << english.error;
    ProgramDir dir(false);
    Shell shell(dir);
    ASSERT_EQ(shell.dialogs.errors.size(), 1u);
    EXPECT_EQ(shell.dialogs.errors[0], "The file \"\"" + settings::displaySettingsPath(dir.path()).string() +
                                           "\"\" is not in this folder. Perhaps you deleted it!");
    // With a run under way, closing asks the run-specific question. Answer 2 keeps the program
    // open.
    shell.model.setRunUnderWay(true);
    shell.dialogs.answers = {2};
    EXPECT_FALSE(shell.model.closeQuery());
    ASSERT_EQ(shell.dialogs.questions.size(), 1u);
    EXPECT_TRUE(shell.dialogs.questions[0].text.starts_with("A voltammogram is being measured."))
        << shell.dialogs.questions[0].text;
    // The file choice of "Open": its title and the types in English, the patterns as they were.
    shell.model.openProtocol();
    ASSERT_EQ(shell.dialogs.fileChoices.size(), 1u);
    EXPECT_EQ(shell.dialogs.fileChoices[0].title,
              "Loading measurement protocol files (Files of type :*.DOC)");
    EXPECT_EQ(
        shell.dialogs.fileChoices[0].filter,
        "Measurement protocol (*.DOC)|*.DOC|(*DCC)|*.DCC|Curve copy file (*CVA)|*.CVA|All files (*.*)|*");
}

TEST(ShellStartup, OpeningAFileFromTheStartDialog) {
    ProgramDir dir;
    const auto path = dir.writeProtocol("exm.doc", sampleRecord(4));
    Shell shell(dir);
    shell.dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    // The start dialog hands paths back in code page 1251, so the scripted answer is converted
    // from UTF-8 first.
    shell.dialogs.startPaths.push_back(common::utf8ToCp1251(path));
    auto* w = shell.model.startStep();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->bound);
    EXPECT_EQ(w->documentPath, path);
    // `rfind(prefix, 0) == 0` is a starts-with test. The caption begins with the file name, then
    // the protocol description, and ends with ')'.
    EXPECT_EQ(w->caption.rfind("exm.doc - Протокол измерения (Методика №12 Zn Cd Zn", 0), 0u) << w->caption;
    EXPECT_EQ(w->caption.back(), ')');
    // The curve counter and the tool title follow the document just opened: 4 curves from
    // `sampleRecord(4)`.
    EXPECT_EQ(shell.model.state().curveCounter, 4);
    EXPECT_EQ(shell.model.state().toolTitle, "Документ: exm.doc");
}

TEST(DocumentWindows, EachActivationRereadsItsFileAndNamesItInNDoc) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(1));
    const auto b = dir.writeProtocol("b.doc", sampleRecord(2));
    Shell shell(dir);
    auto* wa = shell.open(a);
    auto* wb = shell.open(b);
    ASSERT_TRUE(wa && wb);
    // The record shown belongs to the last window activated (b, with 2 curves), and the report
    // request names its file.
    EXPECT_EQ(shell.model.session().documentRecord.curveCount, 2);
    EXPECT_EQ(report::readReportRequest(dir.path()).protocolPath, b);

    // Someone else writes a.doc meanwhile: switching back shows what is on disk.
    protocol::writeProtocolFile(a, sampleRecord(5));
    ASSERT_TRUE(shell.model.activate(wa->id));
    EXPECT_EQ(shell.model.session().documentRecord.curveCount, 5);
    EXPECT_EQ(wa->shownCount, 5);
    EXPECT_EQ(report::readReportRequest(dir.path()).protocolPath, a);

    // "Убрать\Показать все В/А" is ticked while the active document shows all of its curves.
    EXPECT_TRUE(shell.model.checked(Cmd::ToggleAllKinds));
    shell.model.session().toggleAllKinds(*wa);
    EXPECT_EQ(wa->shownCount, 0);
    EXPECT_FALSE(shell.model.checked(Cmd::ToggleAllKinds));
    shell.model.session().toggleAllKinds(*wa);
    EXPECT_TRUE(shell.model.checked(Cmd::ToggleAllKinds));
    shell.model.session().hideLastKind(*wa);
    EXPECT_FALSE(shell.model.checked(Cmd::ToggleAllKinds));
}

TEST(DocumentWindows, NewProtocolsAreNoNameOneAndTwoAndSavingAsksForANameThenWritesInPlace) {
    ProgramDir dir;
    Shell shell(dir);
    // Each new protocol takes the next NoName number, so two calls give NoName1 and NoName2.
    auto* w1 = shell.model.newProtocol();
    auto* w2 = shell.model.newProtocol();
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(document::fileNameOf(w1->documentPath), "NoName1.doc");
    EXPECT_EQ(document::fileNameOf(w2->documentPath), "NoName2.doc");
    // A new protocol keeps the prepared parameters but no curves.
    const auto stored = readBack(w2->documentPath);
    EXPECT_EQ(stored.curveCount, 0);
    EXPECT_EQ(stored.elementSymbol(2).view(), "Cd");

    shell.model.activate(w2->id);
    const auto chosen = (dir.base() / "mine.doc").string();
    // Saving a NoName window asks for a name once. The window is rebound to the chosen path and
    // its caption changes. The chosen path goes to the top of the recent list, and the NoName file
    // is not deleted.
    shell.dialogs.savePaths.push_back(chosen);
    shell.model.session().save(*w2);
    ASSERT_EQ(shell.dialogs.fileChoices.size(), 1u);
    EXPECT_EQ(shell.dialogs.fileChoices[0].title, " Запись протокола измерений в *.DOC файл");
    EXPECT_EQ(w2->documentPath, chosen);
    EXPECT_EQ(w2->caption.rfind("mine.doc - Протокол измерения", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_TRUE(std::filesystem::exists(dir.base() / "NoName2.doc")); // the old file stays
    document::RecentList recent(dir.path());
    recent.load();
    EXPECT_EQ(recent.entry(1), chosen);

    // Bound to a real name now: Save writes in place without a dialog.
    shell.model.session().documentRecord.accumulationTime = 77;
    shell.model.session().save(*w2);
    EXPECT_EQ(shell.dialogs.fileChoices.size(), 1u);
    EXPECT_EQ(readBack(chosen).accumulationTime, 77);
}

TEST(DocumentWindows, DuplicateKeepsTheCurves) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(3));
    Shell shell(dir);
    shell.open(a);
    // `duplicate` copies the active window into the next NoName file with all of its curves.
    // Comparing a single current sample is a spot check of the curve data.
    auto* copy = shell.model.duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(document::fileNameOf(copy->documentPath), "NoName1.doc");
    EXPECT_EQ(readBack(copy->documentPath).curveCount, 3);
    EXPECT_EQ(readBack(copy->documentPath).current(3, 10), readBack(a).current(3, 10));
}

TEST(DocumentWindows, ANewProtocolHasNoCommentsAndADeclinedNoNameFileGoes) {
    ProgramDir dir;
    // The example carries a comment and a result, so the new protocol can be checked for dropping
    // both.
    auto example = sampleRecord(3);
    example.commentLines[0].assignUtf8("Пример протокола");
    example.resultSymbols[0] = "Zn";
    example.concByHeight[0] = 0.0125;
    const auto a = dir.writeProtocol("a.doc", example);
    Shell shell(dir);
    shell.open(a); // becomes the prepared protocol
    auto* fresh = shell.model.newProtocol();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(readBack(fresh->documentPath).commentLines[0].utf8(), "");
    EXPECT_EQ(readBack(fresh->documentPath).curveCount, 0);
    // The result symbol slot of the new protocol is blank, meaning empty or only spaces.
    EXPECT_EQ(readBack(fresh->documentPath).resultSymbols[0].view().find_first_not_of(' '), std::string_view::npos);
    EXPECT_EQ(readBack(fresh->documentPath).concByHeight[0], 0);
    EXPECT_EQ(readBack(fresh->documentPath).elementSymbol(2).view(), "Cd"); // parameters carry over
    shell.model.activate(fresh->id);
    const std::string freshPath = fresh->documentPath;
    auto* copy = shell.model.duplicate();
    ASSERT_NE(copy, nullptr);
    const std::string copyPath = copy->documentPath;
    ASSERT_TRUE(std::filesystem::exists(copyPath));

    // "Нет" to saving the duplicate: its NoName file leaves the disk and the recent list.
    shell.model.activate(copy->id);
    // Answer 2 is "Нет". For a NoName file the model made itself, that removes the file and every
    // recent-list entry of it. The source protocol and the other NoName file stay.
    shell.dialogs.answers = {2};
    ASSERT_TRUE(shell.model.closeDocument(copy->id));
    EXPECT_FALSE(std::filesystem::exists(copyPath));
    document::RecentList recent(dir.path());
    ASSERT_TRUE(recent.load());
    for (int n = 1; n <= document::RecentList::kEntries; ++n)
        EXPECT_NE(recent.entry(n), copyPath) << n;
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(freshPath));
    bool aListed = false;
    for (int n = 1; n <= document::RecentList::kEntries; ++n)
        aListed = aListed || recent.entry(n) == a;
    EXPECT_TRUE(aListed);

    // A NoName file opened from disk is the user's own: "Нет" closes it and leaves it alone.
    const auto kept = dir.writeProtocol("NoName7.doc", sampleRecord(1));
    auto* w = shell.open(kept);
    ASSERT_NE(w, nullptr);
    shell.dialogs.answers = {2};
    ASSERT_TRUE(shell.model.closeDocument(w->id));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

// Results overtaken by a later measurement stay out of date in every copy of the protocol.
TEST(DocumentWindows, SaveAsAndDuplicateCarryTheOutOfDateMark) {
    ProgramDir dir;
    auto processed = sampleRecord(3);
    processed.resultSymbols[0] = "Zn";
    processed.concByHeight[0] = 0.0125;
    const auto a = dir.writeProtocol("a.doc", processed);
    // The results are marked out of date on disk before opening. Both the duplicate and the Save
    // As target must carry the mark, and the source keeps its own.
    ASSERT_TRUE(protocol::markResultsOutOfDate(a, readBack(a)));
    Shell shell(dir);
    auto* w = shell.open(a);
    ASSERT_NE(w, nullptr);
    auto* copy = shell.model.duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(protocol::resultsOutOfDate(copy->documentPath, readBack(copy->documentPath), 1));

    shell.model.activate(w->id);
    const auto b = (dir.base() / "b.doc").string();
    shell.dialogs.savePaths.push_back(b);
    ASSERT_TRUE(shell.model.session().saveAs(*w));
    EXPECT_EQ(w->documentPath, b);
    EXPECT_TRUE(protocol::resultsOutOfDate(b, readBack(b), 1));
    EXPECT_TRUE(protocol::resultsOutOfDate(a, readBack(a), 1)); // the original keeps its own
}

TEST(DocumentWindows, SaveAsOntoAnExistingFileWritesACopyAndKeepsTheBinding) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(2));
    const auto other = dir.writeProtocol("other.doc", sampleRecord(6));
    Shell shell(dir);
    auto* w = shell.open(a);
    const auto caption = w->caption;
    // Save As onto an existing file asks question 1 with the bare file name. Answer 1 writes a
    // copy there, but the window stays bound to `a` with an unchanged caption.
    shell.dialogs.savePaths.push_back(other);
    shell.dialogs.answers = {1};
    shell.model.session().saveAs(*w);
    ASSERT_EQ(shell.dialogs.questions.size(), 1u);
    EXPECT_EQ(shell.dialogs.questions[0], (ui::ScriptedDialogs::Numbered{1, "other.doc"}));
    EXPECT_EQ(readBack(other).curveCount, 2);
    EXPECT_EQ(w->documentPath, a);
    EXPECT_EQ(w->caption, caption);

    // Answering no leaves the existing file alone.
    protocol::writeProtocolFile(other, sampleRecord(6));
    shell.dialogs.savePaths.push_back(other);
    shell.dialogs.answers = {2};
    shell.model.session().saveAs(*w);
    EXPECT_EQ(readBack(other).curveCount, 6);
}

TEST(DocumentWindows, ClosingRules) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("my file.doc", sampleRecord(2));
    Shell shell(dir);
    auto* w = shell.open(a);
    // The processed document stays open with message 56 (file name without blanks).
    shell.model.state().processingDocumentPath = a;
    EXPECT_FALSE(shell.model.closeDocument(w->id));
    ASSERT_EQ(shell.dialogs.messages.size(), 1u);
    EXPECT_EQ(shell.dialogs.messages[0], (ui::ScriptedDialogs::Numbered{56, "myfile.doc"}));
    EXPECT_NE(shell.model.session().find(w->id), nullptr);

    // Closing the measured document takes the main window out of measurement mode.
    shell.model.state().processingDocumentPath.clear();
    // Measurement mode binds the active document. Closing that document clears the binding and the
    // measurement flag and returns to mode 1.
    shell.model.toggleMeasurementMode();
    ASSERT_EQ(shell.model.state().measurementDocumentPath, a);
    EXPECT_TRUE(shell.model.closeDocument(w->id));
    EXPECT_TRUE(shell.model.state().measurementDocumentPath.empty());
    EXPECT_FALSE(shell.model.state().measurementOn);
    EXPECT_EQ(shell.model.state().mode, 1);

    // A NoName window asks question 16: cancel keeps it, no closes it without saving.
    auto* n = shell.model.newProtocol();
    shell.model.activate(n->id);
    const auto choicesBefore = shell.dialogs.fileChoices.size();
    // Two answers for two closes. The first close gets 3, which keeps the window. The second gets
    // 2, which closes it without a save dialog.
    shell.dialogs.answers = {3, 2};
    EXPECT_FALSE(shell.model.closeDocument(n->id));
    EXPECT_TRUE(shell.model.closeDocument(n->id));
    EXPECT_EQ(shell.dialogs.questionNumbers(), (std::vector<int>{16, 16}));
    EXPECT_EQ(shell.dialogs.fileChoices.size(), choicesBefore); // answer 2 saves nothing
}

TEST(DocumentWindows, RecentListOrderAndPathsWithBlanksReopen) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(1));
    const auto b = dir.writeProtocol("b with blanks.doc", sampleRecord(2));
    Shell shell(dir);
    // Before any open, entry 1 shows the empty-slot caption.
    EXPECT_EQ(shell.model.recentCaption(1), "1.Файл: Нет");
    shell.open(a);
    shell.open(b);
    // Reopening `a` adds a fresh top entry and leaves the older one in place, so the list reads a,
    // b, a. `reloadRecent` is what makes the captions reflect the file.
    shell.open(a);
    shell.model.reloadRecent();
    EXPECT_EQ(shell.model.recentCaption(1), a);
    EXPECT_EQ(shell.model.recentCaption(2), b);
    EXPECT_EQ(shell.model.recentCaption(3), a);
    auto* w = shell.model.openRecent(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->bound);
    EXPECT_EQ(w->documentPath, b);
    EXPECT_EQ(shell.model.session().documentRecord.curveCount, 2);
}

TEST(DocumentWindows, ActivationModeTable) {
    using M = ActivationDecision::Measurement;
    using P = ActivationDecision::Processing;
    // `d` is the document being activated and `o` another one. The two columns are the measured
    // and the processed document's paths, and `none` means no document. The first field of a
    // decision is the mode number. It is 3 exactly in the rows where the measured document is `d`,
    // for example {d, o} gives 3 with measurement enabled and processing disabled.
    const std::string d = "/d.doc", o = "/o.doc", none;
    struct Row {
        std::string meas, proc;
        ActivationDecision expected;
    };
    const Row rows[] = {
        {none, none, {2, M::Reset, P::Keep}},
        {none, d, {2, M::Keep, P::Enable}},
        {none, o, {2, M::Keep, P::Disable}},
        {d, none, {3, M::Enable, P::Keep}},
        {o, none, {2, M::Disable, P::Keep}},
        {d, d, {3, M::Enable, P::Enable}},
        {d, o, {3, M::Enable, P::Disable}},
        {o, d, {2, M::Keep, P::Enable}},
        {o, o, {2, M::Disable, P::Disable}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(document::activationDecision(d, r.meas, r.proc), r.expected) << r.meas << " | " << r.proc;
}

TEST(MainWindowCommands, EnablingFollowsStagesAndModes) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(2));
    Shell shell(dir);
    auto& m = shell.model;
    // S0, mode 1.
    EXPECT_EQ(m.stage(), Stage::S0);
    for (Cmd c : {Cmd::Close, Cmd::Save, Cmd::SaveAs, Cmd::Repers, Cmd::Stop, Cmd::Settings, Cmd::Report,
                  Cmd::MeasurementMode, Cmd::Calculator})
        EXPECT_FALSE(m.enabled(c)) << static_cast<int>(c);
    EXPECT_TRUE(m.enabled(Cmd::New));
    EXPECT_FALSE(m.toolButtonEnabled("Измерение"));
    EXPECT_FALSE(m.chartButtonsEnabled());
    for (Cmd c : {Cmd::BufferLoadAll, Cmd::BufferLoad, Cmd::BufferDelete, Cmd::BufferDeleteAll})
        EXPECT_FALSE(m.enabled(c)) << static_cast<int>(c);
    // S1, mode 2.
    shell.open(a);
    EXPECT_EQ(m.stage(), Stage::S1);
    EXPECT_EQ(m.state().mode, 2);
    for (Cmd c : {Cmd::BufferLoadAll, Cmd::BufferLoad, Cmd::BufferDelete, Cmd::BufferDeleteAll})
        EXPECT_TRUE(m.enabled(c)) << static_cast<int>(c);
    for (Cmd c : {Cmd::Close, Cmd::Save, Cmd::Repers, Cmd::MoveRepers, Cmd::Settings, Cmd::MeasurementMode})
        EXPECT_TRUE(m.enabled(c)) << static_cast<int>(c);
    // In plain document mode (S1) the commands that need measurement mode, and the manual command,
    // stay disabled.
    for (Cmd c : {Cmd::MeasureKind, Cmd::Stop, Cmd::ForcedCleaning, Cmd::Averaging, Cmd::Smoothing, Cmd::Manual})
        EXPECT_FALSE(m.enabled(c)) << static_cast<int>(c);
    // S2, mode 3.
    m.toggleMeasurementMode();
    EXPECT_EQ(m.stage(), Stage::S2);
    EXPECT_EQ(m.state().mode, 3);
    EXPECT_TRUE(m.state().measurementButtonDown);
    for (Cmd c : {Cmd::MeasureKind, Cmd::Stop, Cmd::ForcedCleaning, Cmd::Averaging, Cmd::Smoothing})
        EXPECT_TRUE(m.enabled(c)) << static_cast<int>(c);
    EXPECT_FALSE(m.enabled(Cmd::Manual));
    // While a run is under way the mode cannot be left.
    m.setRunUnderWay(true);
    m.toggleMeasurementMode();
    EXPECT_TRUE(m.state().measurementOn);
    m.setRunUnderWay(false);
    // New and open are refused in measurement mode.
    EXPECT_EQ(m.newProtocol(), nullptr);
    EXPECT_EQ(m.openProtocol(), nullptr);
    EXPECT_EQ(shell.dialogs.messageNumbers(), (std::vector<int>{58, 58}));
    m.toggleMeasurementMode();
    // S3, mode 4 and 5.
    m.state().processingDocumentPath = a;
    m.setMode(4);
    EXPECT_EQ(m.stage(), Stage::S3);
    EXPECT_TRUE(m.enabled(Cmd::Manual));
    EXPECT_TRUE(m.enabled(Cmd::Smoothing));
    EXPECT_FALSE(m.enabled(Cmd::Settings));
    EXPECT_FALSE(m.chartButtonsEnabled());
    // The run buffer draws on a document window's chart: not while the processing window is active.
    EXPECT_FALSE(m.enabled(Cmd::BufferLoadAll));
    m.setMode(5);
    EXPECT_TRUE(m.enabled(Cmd::BufferLoadAll));
    EXPECT_FALSE(m.enabled(Cmd::Manual));
    EXPECT_FALSE(m.enabled(Cmd::ProcessingMode));
    EXPECT_TRUE(m.enabled(Cmd::RestorePeak));
    EXPECT_FALSE(m.toolButtonEnabled("Обработка"));
}

// A second window on the same file would overwrite the first one's mark moves on disk; a file that
// is not a protocol must not leave an empty window behind.
TEST(DocumentWindows, OpeningAnOpenFileActivatesItsWindowAndAnUnreadableFileLeavesNone) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(1));
    const auto b = dir.writeProtocol("b.doc", sampleRecord(2));
    Shell shell(dir);
    auto* wa = shell.open(a);
    ASSERT_NE(wa, nullptr);
    ASSERT_NE(shell.open(b), nullptr);
    // Window ids count from 1, so the second window opened has id 2.
    EXPECT_EQ(shell.model.activeId(), 2);
    // The same file, also spelled another way.
    const std::string spelled = (dir.base() / "." / "a.doc").string();
    for (const std::string& path : {a, spelled}) {
        EXPECT_EQ(shell.open(path), wa) << path;
        EXPECT_EQ(shell.model.activeId(), wa->id);
        EXPECT_EQ(shell.model.session().documentRecord.curveCount, 1);
    }
    shell.model.reloadRecent();
    // The recent list keeps the path as it was last given, spelled form included. Opening that
    // entry still lands on the existing window.
    EXPECT_EQ(shell.model.recentCaption(1), spelled);
    EXPECT_EQ(shell.model.openRecent(1), wa);
    EXPECT_EQ(shell.model.session().windows().size(), 2u);

    const auto text = dir.base() / "notes.txt";
    ASSERT_TRUE(common::writeFileAtomic(text, "not a protocol\r\n"));
    // Boxes and numbered messages are counted together, so whichever one the format error uses,
    // exactly one must appear.
    const auto shown = [&] { return shell.dialogs.boxes.size() + shell.dialogs.messages.size(); };
    const auto before = shown();
    EXPECT_EQ(shell.open(text.string()), nullptr);
    EXPECT_EQ(shown(), before + 1); // the format message, once
    EXPECT_EQ(shell.model.session().windows().size(), 2u);
    EXPECT_EQ(shell.model.activeId(), wa->id);
}

TEST(MainWindowCommands, TenChildWindowsRefuseAnEleventhWithMessage36) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(1));
    Shell shell(dir);
    // Ten windows are the limit. Opening or creating an eleventh is refused with message 36 each
    // time, and the window count stays at ten.
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(shell.open(dir.writeProtocol("p" + std::to_string(i) + ".doc", sampleRecord(1))), nullptr);
    shell.dialogs.openPaths.push_back(a);
    EXPECT_EQ(shell.model.openProtocol(), nullptr);
    EXPECT_EQ(shell.model.newProtocol(), nullptr);
    EXPECT_EQ(shell.dialogs.messageNumbers(), (std::vector<int>{36, 36}));
    EXPECT_EQ(shell.model.session().windows().size(), 10u);
}

TEST(MainWindowCommands, ClosingAsksQuestionThreeAndClosesThePortOnlyWhenLeaving) {
    ProgramDir dir;
    Shell shell(dir);
    int closed = 0;
    shell.model.hooks.closePort = [&] { ++closed; };
    // Answers are used in order: 2 ("Нет") for the first question and 1 for the second. The port
    // is closed only on the leaving answer.
    shell.dialogs.answers = {2, 1};
    // "Нет": the program stays, and so does its port (a measurement goes on with it).
    EXPECT_FALSE(shell.model.closeQuery());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(shell.model.closeQuery());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shell.dialogs.questionNumbers(), (std::vector<int>{3, 3}));
    // While a protocol is processed the program closes without asking.
    shell.model.state().processingDocumentPath = "/x.doc";
    EXPECT_TRUE(shell.model.closeQuery());
    EXPECT_FALSE(shell.model.exitCommand());
    EXPECT_EQ(shell.dialogs.questions.size(), 2u);
    // "&Выход" leaves the question to the closing itself, so it is asked once.
    shell.model.state().processingDocumentPath.clear();
    // `exitCommand` returns true without asking question 3 itself, so the question count stays at
    // 2.
    EXPECT_TRUE(shell.model.exitCommand());
    EXPECT_EQ(shell.dialogs.questions.size(), 2u);
}

TEST(MainWindowCommands, QuittingDuringARunSaysSoAndStopsTheRunOnlyWhenLeaving) {
    ProgramDir dir;
    Shell shell(dir);
    std::vector<std::string> steps;
    shell.model.hooks.closePort = [&] { steps.push_back("port"); };
    shell.model.hooks.stopRun = [&] { steps.push_back("stop"); };
    shell.model.setRunUnderWay(true);
    // "Нет": the run goes on, its port stays open.
    shell.dialogs.answers = {2, 1};
    EXPECT_FALSE(shell.model.closeQuery());
    ASSERT_EQ(shell.dialogs.questions.size(), 1u);
    EXPECT_EQ(shell.dialogs.questions[0].number, 3);
    EXPECT_EQ(shell.dialogs.questions[0].text, std::string(kRunUnderWayOnExit));
    EXPECT_TRUE(steps.empty());
    // "Да": the run is stopped first, then the port closes.
    EXPECT_TRUE(shell.model.closeQuery());
    // The run is stopped before the port closes, and neither happens on the refusing answer.
    EXPECT_EQ(steps, (std::vector<std::string>{"stop", "port"}));
    // The question as the user reads it names the run and what becomes of it.
    const std::string shown = messages::composeQuestion(3, kRunUnderWayOnExit);
    EXPECT_NE(shown.find("Завершить работу программы?"), std::string::npos);
    EXPECT_NE(shown.find("Идёт измерение"), std::string::npos);
    EXPECT_NE(shown.find("не будет записана"), std::string::npos);
}

TEST(MainWindowCommands, ClosingTheProcessingWindowEntersProcessingEnded) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(3));
    Shell shell(dir);
    auto& m = shell.model;
    shell.open(a);
    m.state().processingDocumentPath = a;
    m.state().processingWindowOpen = true;
    m.setMode(4);
    // The help button with the processing window active opens the processing topic.
    m.helpButton();
    // Ending processing gives mode 5, clears the processed path and the open flag, keeps the
    // processing button down and turns the chart buttons on.
    m.processingEnded();
    EXPECT_EQ(m.state().mode, 5);
    EXPECT_TRUE(m.state().processingDocumentPath.empty());
    EXPECT_FALSE(m.state().processingWindowOpen);
    EXPECT_FALSE(m.toolButtonEnabled("Обработка"));
    EXPECT_TRUE(m.state().processingButtonDown);
    EXPECT_FALSE(m.enabled(Cmd::ProcessingMode));
    EXPECT_TRUE(m.chartButtonsEnabled());
    // The document window that becomes active next sets plain document mode again.
    ASSERT_TRUE(m.activate(m.activeId()));
    EXPECT_EQ(m.state().mode, 2);
    EXPECT_TRUE(m.toolButtonEnabled("Обработка"));
    // Without any document left, processing ends in mode 1.
    m.state().processingWindowOpen = true;
    m.setMode(4);
    m.documentClosed(m.activeId());
    m.processingEnded();
    EXPECT_EQ(m.state().mode, 1);
    m.helpButton();
    EXPECT_EQ(shell.dialogs.helpTopics, (std::vector<int>{kHelpProcessing, dialogs::kHelpGuide}));
}

// A handler that records what it ran; `over` is what it takes over from other owners.
struct RecordingHandler : CommandHandler {
    RecordingHandler(std::vector<Cmd> mine, std::vector<Cmd> others = {}) : owned(std::move(mine)), over(std::move(others)) {}
    std::vector<Cmd> commands() const override { return owned; }
    void run(Cmd cmd, int param) override { ran.emplace_back(cmd, param); }
    bool takesOver(Cmd cmd) const override { return active && std::ranges::count(over, cmd) > 0; }
    std::vector<Cmd> owned, over;
    bool active = false;
    std::vector<std::pair<Cmd, int>> ran;
};

TEST(CommandHandlers, EachCommandHasOneOwnerAndAnActiveWindowMayTakeItOver) {
    CommandHandlers handlers;
    RecordingHandler files({Cmd::New, Cmd::Save, Cmd::Recent});
    // The processing handler owns only ProcessingMode but may take Save over from `files`.
    RecordingHandler processing({Cmd::ProcessingMode}, {Cmd::Save});
    handlers.add(files);
    handlers.add(processing);
    // A second owner of a command is refused, and nothing of it is registered.
    RecordingHandler clash({Cmd::Open, Cmd::Save});
    // A clashing `add` throws and registers none of its commands, so Open stays unowned even
    // though it was listed first.
    EXPECT_THROW(handlers.add(clash), std::logic_error);
    EXPECT_EQ(handlers.owner(Cmd::Open), nullptr);
    EXPECT_EQ(handlers.owner(Cmd::Save), &files);
    // Every command of the table not listed is reported once, in table order.
    const std::vector<Cmd> missing = handlers.withoutOwner();
    EXPECT_EQ(std::ranges::count(missing, Cmd::Open), 1);
    EXPECT_EQ(std::ranges::count(missing, Cmd::CopyKind), 1); // six items in the table
    for (Cmd c : {Cmd::New, Cmd::Save, Cmd::Recent, Cmd::ProcessingMode}) EXPECT_EQ(std::ranges::count(missing, c), 0);
    EXPECT_EQ(missing.front(), Cmd::Open);
    // Commands go to their owner with their parameter; an unowned one is an error, not silence.
    handlers.run(Cmd::Recent, 3);
    handlers.run(Cmd::Save, 0);
    // Running a command with no owner throws instead of doing nothing.
    EXPECT_THROW(handlers.run(Cmd::Open, 0), std::logic_error);
    // While its window is active the processing handler carries out "Save" in place of its owner.
    processing.active = true;
    // With `processing` active, Save goes to the processing handler and not to its owner, while
    // New still reaches `files`.
    handlers.run(Cmd::Save, 0);
    handlers.run(Cmd::New, 0);
    EXPECT_EQ(files.ran, (std::vector<std::pair<Cmd, int>>{{Cmd::Recent, 3}, {Cmd::Save, 0}, {Cmd::New, 0}}));
    EXPECT_EQ(processing.ran, (std::vector<std::pair<Cmd, int>>{{Cmd::Save, 0}}));
}

TEST(PluginBinding, MissingLibraryGivesTheExactErrorText) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(1));
    Shell shell(dir);
    shell.open(a);
    // No library exists in the folder, so both commands fail. Each records the fixed first line
    // with code 2, then a line naming the missing file and its folder.
    shell.model.reportCommand();
    shell.model.editorCommand();
    ASSERT_EQ(shell.dialogs.errors.size(), 2u);
    // The fixed first line, and a second naming the file looked for and its folder.
    const std::string folder = (dir.path() / "Base_Pr" / "DLLKTR").string();
    EXPECT_EQ(shell.dialogs.errors[0],
              "DLL не загрузилась !!!2\nНе найден файл \"Repvant.so\" в папке \"" + folder + "\"");
    EXPECT_EQ(shell.dialogs.errors[1],
              "DLL не загрузилась !!!2\nНе найден файл \"Edvira.so\" в папке \"" + folder + "\"");
    // The report request was written before the library was asked for.
    EXPECT_EQ(report::readReportRequest(dir.path()).protocolPath, a);
}

// The report request carries what the archive says of the protocol being reported, asked of the
// file the request names; without an archive to ask, none.
TEST(PluginBinding, ReportRequestCarriesTheArchiveAnchorOfItsProtocol) {
    ProgramDir dir;
    const auto a = dir.writeProtocol("a.doc", sampleRecord(1));
    Shell shell(dir);
    shell.open(a);
    shell.model.reportCommand();
    // With no archive hook, the anchor in the report request is an empty string.
    EXPECT_EQ(report::readReportRequest(dir.path()).archiveAnchor, "");

    std::vector<std::filesystem::path> asked;
    // The hook is asked once, with the protocol's path, and its answer is written into the request
    // unchanged.
    shell.model.hooks.archiveAnchor = [&asked](const std::filesystem::path& file) {
        asked.push_back(file);
        return std::string("Архив: запись № 7 · abcdef…");
    };
    shell.model.reportCommand();
    EXPECT_EQ(asked, (std::vector<std::filesystem::path>{a}));
    const report::ReportRequest request = report::readReportRequest(dir.path());
    EXPECT_EQ(request.protocolPath, a);
    EXPECT_EQ(request.archiveAnchor, "Архив: запись № 7 · abcdef…");
}

TEST(PluginBinding, LoadsByAbsolutePathPassesShortStringsAndReportsAMissingExport) {
    ProgramDir dir;
    const auto dllDir = dir.path() / "Base_Pr" / "DLLKTR";
    // One fake library is copied in under both names: as the editor, and as a library to probe for
    // a missing export.
    std::filesystem::copy_file(KETRA_FAKE_PLUGIN, dllDir / "Edvira.so");
    std::filesystem::copy_file(KETRA_FAKE_PLUGIN, dllDir / "Tunvik.so");
    Shell shell(dir);
    shell.model.mainRecord().methodNumber = "7";
    shell.model.editorCommand();
    EXPECT_TRUE(shell.dialogs.errors.empty());
    const auto seen = common::readFileBytes(dir.path() / "redit-call.txt");
    ASSERT_TRUE(seen.has_value());
    // Method number, program directory, and the current directory during the call.
    EXPECT_EQ(*seen, "7|" + dir.path().string() + "|" + dir.path().string());

    try {
        plugins::PluginLibrary lib(dir.path(), "Tunvik");
        lib.symbol("Tunvikka");
        FAIL() << "the export does not exist";
    } catch (const plugins::PluginError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Адресс не присвоен !!!", 0), 0u);
        // `what()` is the fixed text followed by the error code. `boxText()` adds a line naming
        // the library, its folder and the missing function.
        EXPECT_EQ(e.what(), "Адресс не присвоен !!!" + std::to_string(e.code()));
        EXPECT_EQ(e.boxText(), std::string(e.what()) + "\nВ библиотеке \"Tunvik.so\" (папка \"" +
                                   dllDir.string() + "\") нет функции \"Tunvikka\"");
    }
}

TEST(PluginBinding, APluginOfAnotherInterfaceVersionIsRefusedBeforeAnyCall) {
    // A version one below the current one stands for a plugin built against another interface.
    const int oldVersion = plugins::kPluginAbiVersion - 1;
    struct Case {
        const char* file;
        std::optional<int> found;
        std::string reason;
    };
    const std::vector<Case> cases{
        {KETRA_FAKE_PLUGIN_OLD_ABI, oldVersion,
         " собран для другой версии программы (версия интерфейса модулей " + std::to_string(oldVersion) +
             ", нужна " + std::to_string(plugins::kPluginAbiVersion) +
             "): установите модуль из того же выпуска, что и программа"},
        {KETRA_FAKE_PLUGIN_NO_ABI, std::nullopt,
         " не является модулем этой программы: в нём нет функции \"KetraPluginAbi\""},
    };
    // Each case gets a fresh folder with the bad library installed as the editor. Loading must
    // stop at the version check, so no call file appears.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ProgramDir dir;
        const auto dllDir = dir.path() / "Base_Pr" / "DLLKTR";
        std::filesystem::copy_file(c.file, dllDir / "Edvira.so");
        Shell shell(dir);
        shell.model.mainRecord().methodNumber = "7";
        shell.model.editorCommand();
        // The stand-in's REdit would have written its call down.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "redit-call.txt"));
        ASSERT_EQ(shell.dialogs.errors.size(), 1u);
        // Both cases report `ENOEXEC` as the code, with the file and folder, followed by the
        // case's reason.
        EXPECT_EQ(shell.dialogs.errors[0], "DLL не загрузилась !!!" + std::to_string(ENOEXEC) +
                                               "\nФайл \"Edvira.so\" в папке \"" + dllDir.string() + "\"" +
                                               c.reason);
        try {
            plugins::PluginLibrary lib(dir.path(), "Edvira");
            ADD_FAILURE() << "the library loaded";
        } catch (const plugins::PluginError& e) {
            // Loading the same library directly throws an interface mismatch. It carries the
            // version found, or none when the library has no version export.
            EXPECT_TRUE(e.isAbiMismatch());
            EXPECT_EQ(e.abiFound(), c.found);
            EXPECT_EQ(e.code(), ENOEXEC);
        }
    }
}

TEST(MessageTexts, EveryNumberInUseHasItsOwnTextAndTakesItsArgument) {
    // Every message and question number the program uses must have non-empty text.
    for (int n : {1, 3, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 27, 31, 33, 34, 36, 39, 40, 42, 43, 44, 45,
                  46, 47, 49, 53, 54, 55, 56, 58})
        EXPECT_FALSE(messages::messageText(n).empty()) << "message " << n;
    for (int n : {1, 3, 5, 7, 8, 10, 12, 15, 16, 27, 30, 31}) EXPECT_FALSE(messages::questionText(n).empty()) << "question " << n;
    EXPECT_EQ(messages::composeMessage(40, "3"), "Не удалось открыть порт соединения COM3.");
    // An unknown number still yields text that contains the number. For a known message, the
    // argument is added to its text.
    EXPECT_NE(messages::composeMessage(99, "x").find("99"), std::string::npos);
    EXPECT_NE(messages::composeMessage(13, "extra").find("extra"), std::string::npos);
}

// The messages and questions come in the interface's language, the argument put into the
// translation's place; the generic text of an unknown number too. Russian comes back unchanged.
TEST(MessageTexts, ComeInTheInterfacesLanguage) {
    std::string error;
    // The English texts are collected first and Russian is restored before anything is compared,
    // so a failed comparison cannot leave English set for later tests.
    ASSERT_TRUE(language::applyLanguage(language::Language::English, &error)) << error;
    const std::vector<std::string> english = {
        messages::composeMessage(40, "3"),     messages::composeQuestion(30, "Pb"), messages::composeMessage(99, "x"),
        messages::composeQuestion(98, ""),     messages::composeMessage(13, "extra"),
        messages::messageText(47),
    };
    ASSERT_TRUE(language::applyLanguage(language::Language::Russian, &error)) << error;
    EXPECT_EQ(english, (std::vector<std::string>{"Could not open connection port COM3.", "Remove Pb from the screen?",
                                                 "Message No. 99: x", "Question No. 98",
                                                 "The processing results have been written to the protocol.\nextra",
                                                 "Voltammetric measurement finished."}));
    // After switching back, the Russian texts come out as before, including the generic text for
    // an unknown number.
    EXPECT_EQ(messages::composeQuestion(30, "Pb"), "Удалить с экрана Pb?");
    EXPECT_EQ(messages::composeMessage(99, "x"), "Сообщение №99: x");
    EXPECT_EQ(messages::messageText(47), "Измерение В/А завершено.");
}

} // namespace
} // namespace ketra::shell
