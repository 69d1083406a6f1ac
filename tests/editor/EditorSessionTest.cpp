#include "editor_lib/EditorSession.h"
#include "editor_lib/Ruler.h"
#include "support/ScriptedDialogs.h"
#include "support/FileBytes.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace ketra::editor;
namespace fs = std::filesystem;

namespace {

using ketra::testing::readAll;
using ketra::testing::writeAll;

class EditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/ketra-edsession-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
        fs::create_directories(dir / "Base_Pr" / "Metodiki");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A session on method `number` whose text file holds `bytes` (none when empty).
    void startOn(const std::string& number, const std::string& bytes = "\r\n") {
        if (!bytes.empty())
            writeAll(dir / "Base_Pr" / "Metodiki" /
                         ("Met" + std::string(5 - number.size(), '0') + number + ".txt"),
                     bytes);
        session.start(number, dir);
        session.loadMethodText();
    }
    void type(const QString& text) { QTextCursor(&doc).insertText(text); }

    fs::path dir;
    QTextDocument doc;
    ketra::ui::ScriptedDialogs dialogs;
    EditorSession session{doc, dialogs};
};

} // namespace

TEST_F(EditorSessionTest, MethodNumberNamesTheTextFile) {
    startOn("12");
    EXPECT_EQ(fs::path(session.documentName().toStdString()).filename(), "Met00012.txt");
    EXPECT_TRUE(session.titleStrip().startsWith(QString(55, u' ') + QString::fromStdString(dir.string())));
    EXPECT_TRUE(session.caption().endsWith(QStringLiteral("Файл - Met00012.txt")));
    EXPECT_TRUE(doc.isEmpty()); // the one empty line of a new method
    EXPECT_FALSE(doc.isModified());

    for (const char* number : {"", "123456"}) {
        SCOPED_TRACE(number);
        session.start(number, dir);
        session.loadMethodText();
        EXPECT_EQ(session.documentName(), QStringLiteral("NoName"));
        EXPECT_EQ(session.titleStrip(), QString(55, u' '));
        EXPECT_EQ(session.methodNumber(), QString::fromUtf8(number));
        EXPECT_TRUE(doc.isEmpty());
    }
    // A text file that cannot be read: the error, and an unnamed text that cannot replace it.
    fs::create_directories(dir / "Base_Pr" / "Metodiki" / "Met00009.txt");
    session.start("9", dir);
    session.loadMethodText();
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(session.unnamed());
    EXPECT_TRUE(doc.isEmpty());
    dialogs.errors.clear();

    // A method without a text file yet starts empty under its path; saving creates the file.
    session.start("7", dir);
    session.loadMethodText();
    EXPECT_TRUE(dialogs.errors.empty());
    type(QStringLiteral("Свинец"));
    EXPECT_TRUE(session.save());
    EXPECT_EQ(readAll(dir / "Base_Pr" / "Metodiki" / "Met00007.txt").substr(0, 5), "{\\rtf");
}

TEST_F(EditorSessionTest, SavingAnUnnamedTextGoesThroughSaveAs) {
    startOn("");
    type(QStringLiteral("Цинк"));
    const fs::path target = dir / "new.txt";

    // Name dialog cancelled; then a name with an answer other than yes: nothing is written.
    dialogs.savePaths = {fs::path(), target};
    dialogs.answers = {2};
    EXPECT_FALSE(session.save());
    EXPECT_FALSE(session.save());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(session.documentName(), QStringLiteral("NoName"));
    // The question is asked about the chosen name although no such file exists.
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], (ketra::ui::ScriptedDialogs::Numbered{1, target.string()}));
    ASSERT_EQ(dialogs.fileChoices.size(), 2u);
    EXPECT_EQ(dialogs.fileChoices[0].filter, kSaveFilter);
    EXPECT_EQ(dialogs.fileChoices[0].start, dir / "Base_Pr" / "Metodiki");

    dialogs.savePaths = {target};
    dialogs.answers = {1};
    EXPECT_TRUE(session.save());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(session.documentName(), QString::fromStdString(target.string()));
    EXPECT_EQ(readAll(target).substr(0, 5), "{\\rtf");
    // Named now: Save writes without asking.
    type(QStringLiteral("!"));
    EXPECT_TRUE(session.save());
    EXPECT_EQ(dialogs.questions.size(), 2u);
}

TEST_F(EditorSessionTest, ClosingAndNewFollowTheAnswers) {
    const fs::path file = dir / "Base_Pr" / "Metodiki" / "Met00003.txt";
    struct Case {
        const char* name;
        bool leave;
        int answer;
        bool closes;
        bool written;
    };
    const std::vector<Case> cases = {
        {"Выход", true, 1, true, false},
        {"yes", false, 1, true, true},
        {"no", false, 2, true, false},
        {"cancel", false, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOn("3", "old\r\n");
        dialogs.questions.clear();
        type(QStringLiteral("new "));
        if (c.leave) session.leaveWithoutSaving();
        dialogs.answers = {c.answer};
        EXPECT_EQ(session.closeQuery(), c.closes);
        EXPECT_EQ(dialogs.questions.size(), c.leave ? 0u : 1u);
        EXPECT_EQ(readAll(file) != "old\r\n", c.written);
    }
    // A fresh start forgets "Выход".
    startOn("3", "old\r\n");
    EXPECT_FALSE(session.leavingWithoutSaving());

    // New discards changes without a question.
    dialogs.questions.clear();
    type(QStringLiteral("x"));
    session.newDocument();
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(session.documentName(), QStringLiteral("NoName"));
    EXPECT_TRUE(dialogs.questions.empty());

    // An unnamed text whose name dialog is cancelled inside the closing check keeps the window open.
    type(QStringLiteral("y"));
    dialogs.answers = {1};
    dialogs.savePaths = {fs::path()};
    EXPECT_FALSE(session.closeQuery());
    // A failed write keeps it open too, with the error shown.
    dialogs.answers = {1, 1};
    dialogs.savePaths = {dir / "no-such-folder" / "x.txt"};
    EXPECT_FALSE(session.closeQuery());
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(EditorSessionTest, OpeningAndDroppingFiles) {
    startOn("1", "first\r\n");
    const fs::path a = dir / "a.txt", b = dir / "b.txt", broken = dir / "broken.rtf";
    writeAll(a, "\xc0\r\n");
    writeAll(b, "{\\rtf1 b}");
    writeAll(broken, "{\\rtf1 {\\b part");

    dialogs.openPaths = {a};
    EXPECT_TRUE(session.open());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("А"));
    EXPECT_EQ(session.documentName(), QString::fromStdString(a.string()));
    EXPECT_EQ(dialogs.fileChoices.back().filter, kOpenFilter);

    // Unsaved changes and the answer cancel: nothing is opened.
    type(QStringLiteral("x"));
    dialogs.answers = {3};
    dialogs.openPaths = {b};
    EXPECT_FALSE(session.open());
    EXPECT_EQ(dialogs.openPaths.size(), 1u);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("xА"));

    // A file that cannot be read: the error, and the text and name stay.
    dialogs.answers = {2};
    EXPECT_FALSE(session.openFile(dir / "missing.txt"));
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("xА"));
    EXPECT_EQ(session.documentName(), QString::fromStdString(a.string()));

    // Of three dropped files only the first is opened.
    dialogs.answers = {2};
    EXPECT_TRUE(session.dropFiles({b, a, broken}));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("b"));
    EXPECT_EQ(session.documentName(), QString::fromStdString(b.string()));

    // Malformed RTF opens with what could be read and a message.
    EXPECT_TRUE(session.dropFiles({broken}));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("part"));
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_FALSE(doc.isModified());
}

TEST(EditorRules, AlignmentButtons) {
    EXPECT_EQ(alignmentFromButtons(false, false, false), Qt::AlignLeft);
    EXPECT_EQ(alignmentFromButtons(true, false, false), Qt::AlignLeft);
    EXPECT_EQ(alignmentFromButtons(false, true, false), Qt::AlignHCenter);
    EXPECT_EQ(alignmentFromButtons(false, false, true), Qt::AlignRight);
}

TEST(EditorRules, RulerMarkersAndIndents) {
    struct Case {
        Indents indents;
        int width;
        MarkerEdges edges;
    };
    // Edges: Trunc(first*4/3)+2, Trunc((left+first)*4/3)+2, (width-6)-Trunc((right+6)*4/3).
    const std::vector<Case> cases = {
        {{0, 0, 0}, 500, {2, 2, 486}},
        {{30, 15, 12}, 500, {42, 62, 470}},
        {{10, -10, 0}, 300, {15, 2, 286}},
        {{7, 1, 1}, 400, {11, 12, 385}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markerEdges(c.indents, c.width), c.edges);
        QTextBlockFormat f;
        setIndents(f, c.indents);
        EXPECT_EQ(indentsOf(f), c.indents);
        // The document's margins: all lines from first+left, the first line back to first.
        EXPECT_DOUBLE_EQ(f.leftMargin() + f.textIndent(), c.indents.first * 4.0 / 3.0);
    }
    // Releasing a marker held in its middle (grab 5).
    EXPECT_EQ(firstIndentFromMarker(42, 5), 30);       // Trunc(41*3/4)
    EXPECT_EQ(leftIndentFromMarker(62, 5, 30), 15);    // Trunc(61*3/4) - 30
    EXPECT_EQ(rightIndentFromMarker(470, 5, 500), 12); // Trunc(33*3/4) - 12
    EXPECT_EQ(firstIndentFromMarker(-3, 5), -3);       // cut towards zero
}
