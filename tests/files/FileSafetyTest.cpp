// Readers that say whether they read the whole file, reads that refuse what is not a regular file,
// and writes that never replace a good file with a bad one.
#include "common/AtomicFile.h"
#include "common/MessageSink.h"
#include "document/DocumentSession.h"
#include "document/RecentList.h"
#include "methods/ImportCheck.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"
#include "report_lib/ReportProtocol.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace ketra;
namespace fs = std::filesystem;
namespace kt = ketra::testing;

namespace {

// Root of the shipped data tree, built from the KETRA_SOURCE_DIR build macro; the example protocol
// and the method folders below are all read from here.
const fs::path kData = fs::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr";
const fs::path kExample = kData / "Base" / "exm.dat";

std::string exampleText() {
    // Every protocol test cuts its inputs from these bytes, so the line and byte offsets in the
    // cases below are counted against this one file.
    return common::readFileBytes(kExample).value();
}

// The first `lines` lines of the text, each with its CR LF.
std::string firstLines(const std::string& text, int lines) {
    // For "a\r\nb\r\nc" and lines = 2, pos moves to 3 and then to 6, and the result is
    // "a\r\nb\r\n"; each step starts searching just past the previous newline.
    std::size_t pos = 0;
    for (int i = 0; i < lines; ++i)
        pos = text.find('\n', pos) + 1;
    return text.substr(0, pos);
}

// Each byte widened to two: the text as a UTF-16 editor saves it, with its byte order mark.
std::string utf16(const std::string& text) {
    // FF FE is the little-endian byte order mark; each byte is then followed by a zero, so "ab"
    // becomes FF FE 61 00 62 00.
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

void write(const fs::path& p, const std::string& bytes) {
    // Writes go through the atomic writer under test. A failed ASSERT here returns only from this
    // helper, not from the calling test.
    ASSERT_TRUE(common::writeFileAtomic(p, bytes));
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void makeOld(const fs::path& p, int minutes) {
    // Moves the time back by minutes * 60 seconds, so 60 minutes is 3600 seconds.
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) - minutes * 60;
    // utimes takes the access time first and the modification time second; both are set to the
    // same past moment.
    const timeval times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimes(p.c_str(), times), 0);
}

} // namespace

// ---- whole-file reads ----

TEST(WholeFileRead, RefusesWhatIsNotARegularFileWithoutWaiting) {
    const kt::TempDir tmp;
    // A pipe, a folder and a 5000-byte file: each is a case a whole-file read must refuse without
    // blocking.
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    fs::create_directories(tmp / "folder");
    write(tmp / "big", std::string(5000, 'x'));
    struct Case {
        fs::path path;
        std::uintmax_t limit;
        common::ReadFailure failure;
        const char* says;
    };
    const Case cases[] = {
        {tmp / "pipe", common::kNoSizeLimit, common::ReadFailure::NotRegular, "именованный канал"},
        {tmp / "folder", common::kNoSizeLimit, common::ReadFailure::NotRegular, "папка"},
        {"/dev/zero", common::kNoSizeLimit, common::ReadFailure::NotRegular, "устройство"},
        {tmp / "none", common::kNoSizeLimit, common::ReadFailure::Missing, "не найден"},
        {tmp / "big", 4096, common::ReadFailure::TooLarge, "слишком велик: 5000 байт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = common::readRegularFile(c.path, c.limit);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_TRUE(contains(r.reason, c.says)) << r.reason;
        // Plain readFileBytes must refuse the same paths. For the size case the limit is not
        // kNoSizeLimit, so that row checks nothing here.
        EXPECT_FALSE(common::readFileBytes(c.path) && c.limit == common::kNoSizeLimit);
    }
    // A limit equal to the size (5000) still reads the file, so the limit is inclusive; 4096 above
    // is refused.
    EXPECT_EQ(common::readRegularFile(tmp / "big", 5000).bytes, std::string(5000, 'x'));
}

// ---- atomic writes ----

TEST(AtomicWrite, RefusesAReadOnlyFileAndLeavesIt) {
    const kt::TempDir tmp;
    const fs::path file = tmp / "kept.doc";
    write(file, "good");
    ::chmod(file.c_str(), 0444);
    std::string error;
    EXPECT_FALSE(common::writeFileAtomic(file, "replaced", &error));
    EXPECT_TRUE(contains(error, "только для чтения")) << error;
    // The refused write left both the contents and the 0444 mode as they were.
    EXPECT_EQ(common::readFileBytes(file).value(), "good");
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // A folder in the file's place is named as such.
    fs::create_directories(tmp / "dir.doc");
    EXPECT_FALSE(common::writeFileAtomic(tmp / "dir.doc", "x", &error));
    EXPECT_TRUE(contains(error, "папка")) << error;
}

TEST(AtomicWrite, RemovesOnlyItsOwnStaleTemporaries) {
    const kt::TempDir tmp;
    struct Case {
        const char* name;
        int ageMinutes;
        bool removed;
    };
    // By these rows, a removable temporary ends in ".tmp" plus exactly six letters or digits and
    // is more than 1 minute old (the 11-minute row is removed). It may belong to any file in the
    // folder.
    const Case cases[] = {
        {"a.doc.tmpAb12Cd", 60, true},      // a killed writer's, long ago
        {"other.doc.tmpZZ9900", 11, true},  // of another file in the same folder
        {"a.doc.tmpQw34Er", 1, false},      // perhaps a writer still at work
        {"a.doc.tmp12345", 60, false},      // not six characters
        {"a.doc.tmp-12345", 60, false},     // not letters and digits
        {"notes.tmp", 60, false},           // someone else's naming
        {"a.doc.tmpAB12CD.bak", 60, false}, // not at the end
    };
    for (const Case& c : cases) {
        write(tmp / c.name, "x");
        // Ageing comes after the write, because the write itself stamps the file with the current
        // time.
        makeOld(tmp / c.name, c.ageMinutes);
    }
    // "Folder" fits the six-character pattern and is aged past the limit, so only its being a
    // directory keeps it.
    fs::create_directories(tmp / "d.doc.tmpFolder");
    makeOld(tmp / "d.doc.tmpFolder", 60);
    // Cleanup runs as a side effect of this atomic write into the same folder; no other call
    // removes the temporaries.
    write(tmp / "a.doc", "new");
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(tmp / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(tmp / "d.doc.tmpFolder")); // only plain files are ever removed
}

TEST(AtomicWrite, FullDiskAndReadOnlyFolderKeepTheOldFile) {
    kt::SmallTmpfs disk(64);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    write(disk / "report.pdf", "good old report");
    std::string error;
    // 204800 bytes exceed the small disk. The write must fail on lack of space rather than
    // truncate the existing report.
    EXPECT_FALSE(common::writeFileAtomic(disk / "report.pdf", std::string(200 * 1024, 'n'), &error));
    EXPECT_TRUE(contains(error, "нет места на диске")) << error;
    EXPECT_EQ(common::readFileBytes(disk / "report.pdf").value(), "good old report");
    // A single entry left means the partly written temporary was removed after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1); // no temporary left

    // The callback puts p.doc in place first; the write that follows must then meet the read-only
    // folder.
    kt::SmallTmpfs locked(64, true, [](const fs::path& d) { write(d / "p.doc", "kept"); });
    // No skip here: the first mount succeeded, so mounting is possible and a failure now is a real
    // one.
    ASSERT_TRUE(locked.mounted());
    EXPECT_FALSE(common::writeFileAtomic(locked / "p.doc", "new", &error));
    EXPECT_TRUE(contains(error, "только для чтения")) << error;
    EXPECT_EQ(common::readFileBytes(locked / "p.doc").value(), "kept");
}

// ---- the protocol reader's verdict ----

TEST(ProtocolVerdict, ShippedProtocolsReadWhole) {
    for (const fs::path& p : {kExample, kData / "Base" / "current.doc"}) {
        SCOPED_TRACE(p);
        common::RecordingDialogs sink;
        protocol::ProtocolRecord r;
        protocol::readProtocolFile(p, r, sink);
        EXPECT_TRUE(sink.messages.empty());
        // Both readers must accept each shipped file: the protocol reader without messages or a
        // failed status, and the report reader with Ok.
        EXPECT_NE(r.status, protocol::kStatusReadFailed);
        protocol::ProtocolRecord viaReport;
        std::string why;
        EXPECT_EQ(report::readReportProtocol(p, viaReport, &why), report::ReadOutcome::Ok) << why;
    }
    // The last line is an empty one: a file without it is still whole.
    const std::string text = exampleText();
    common::RecordingDialogs sink;
    protocol::ProtocolRecord r;
    // kProtocolFileLines - 1 lines leaves off only the final empty line, and the reader must still
    // accept the text.
    protocol::readProtocolText(firstLines(text, protocol::kProtocolFileLines - 1), "a.doc", "a.doc", r, sink);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(ProtocolVerdict, ATruncatedFileIsRefusedSayingWhatIsMissing) {
    const std::string text = exampleText();
    struct Case {
        std::string bytes;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {firstLines(text, 50),
         {"обрывается на строке 51 из 6308", "части параметров, элементов и добавок, кривых 1–6, комментариев"}},
        {text.substr(0, 10240), {"нет части кривой 2 (Проба), кривых 3–6, комментариев, результатов обработки"}},
        {firstLines(text, 88 + 2 * 1004), {"строке 2097", "нет кривых 3–6, комментариев"}},
        {firstLines(text, 88 + 5 * 1004 + 3), {"нет части кривой 6 (Добавка №4), комментариев"}},
        {firstLines(text, 6112), {"строке 6113", "нет комментариев, результатов обработки"}},
        {firstLines(text, 6200), {"строке 6201", "нет результатов обработки"}},
        {firstLines(text, protocol::kProtocolFileLines - 2), {"строке 6307"}},
        {"", {"имеет неправильный формат!!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says.front());
        common::RecordingDialogs sink;
        protocol::ProtocolRecord r;
        // The preset gain must survive the read; a refused file copies none of its partly read
        // values into the record.
        r.gain = 7; // a half-read file hands nothing on
        protocol::readProtocolText(c.bytes, "cut.doc", "/p/cut.doc", r, sink);
        EXPECT_EQ(r.status, protocol::kStatusReadFailed);
        EXPECT_EQ(r.gain, 7.0);
        ASSERT_EQ(sink.messages.size(), 1u);
        for (const auto& part : c.says)
            EXPECT_TRUE(contains(sink.messages[0], part)) << sink.messages[0];
        // Empty input gets only the format message, so the file-name prefix and the report
        // reader's check are skipped for it.
        if (c.bytes.empty()) continue;
        // The message names the short name given, not the "/p/cut.doc" path, followed by CR.
        EXPECT_TRUE(sink.messages[0].starts_with("Файл: cut.doc\r")) << sink.messages[0];

        // The report's own reader gives the same verdict.
        const kt::TempDir tmp;
        write(tmp / "cut.doc", c.bytes);
        protocol::ProtocolRecord rr;
        std::string why;
        // The report reader calls a cut file Incomplete and names the same last missing part.
        EXPECT_EQ(report::readReportProtocol(tmp / "cut.doc", rr, &why), report::ReadOutcome::Incomplete);
        EXPECT_TRUE(contains(why, c.says.back())) << why;
    }
}

TEST(ProtocolVerdict, AUtf16ProtocolIsNamedAsSuch) {
    const kt::TempDir tmp;
    const std::string text = exampleText();
    // Both with and without the byte order mark, the wide text must be named as UTF-16, not merely
    // as a bad format.
    for (const std::string& bytes : {utf16(text), utf16(text).substr(2)}) {
        write(tmp / "wide.doc", bytes);
        common::RecordingDialogs sink;
        protocol::ProtocolRecord r;
        protocol::readProtocolFile(tmp / "wide.doc", r, sink);
        EXPECT_EQ(r.status, protocol::kStatusReadFailed);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_TRUE(contains(sink.messages[0], "UTF-16")) << sink.messages[0];
        std::string why;
        EXPECT_EQ(report::readReportProtocol(tmp / "wide.doc", r, &why), report::ReadOutcome::Incomplete);
        EXPECT_TRUE(contains(why, "UTF-16")) << why;
    }
}

// What cannot be read at all says why, not that the format is wrong; nothing blocks on a pipe.
TEST(ProtocolVerdict, UnreadablePathsSayTheRealReason) {
    const kt::TempDir tmp;
    ASSERT_EQ(::mkfifo((tmp / "pipe.doc").c_str(), 0600), 0);
    fs::create_directories(tmp / "folder.doc");
    const std::string text = exampleText();
    std::string huge = text;
    // Whole copies are appended until the size is strictly above kMaxProtocolFileBytes, so the
    // limit itself is exceeded.
    while (huge.size() <= protocol::kMaxProtocolFileBytes)
        huge += text;
    write(tmp / "huge.doc", huge);
    const std::pair<fs::path, const char*> cases[] = {
        {tmp / "pipe.doc", "именованный канал"},
        {tmp / "folder.doc", "папка"},
        {tmp / "huge.doc", "слишком велик"},
    };
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(path);
        common::RecordingDialogs sink;
        protocol::ProtocolRecord r;
        protocol::readProtocolFile(path, r, sink);
        EXPECT_EQ(r.status, protocol::kStatusReadFailed);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_TRUE(contains(sink.messages[0], says)) << sink.messages[0];
        // Each refusal must give the real cause; "неправильный формат" would hide it.
        EXPECT_FALSE(contains(sink.messages[0], "неправильный формат")) << sink.messages[0];
        std::string why;
        // Paths that cannot be opened get NotOpened from the report reader, apart from Incomplete
        // for files read but not whole.
        EXPECT_EQ(report::readReportProtocol(path, r, &why), report::ReadOutcome::NotOpened);
        EXPECT_TRUE(contains(why, says)) << why;
    }
}

// The document window's opening of a truncated protocol: refused, with the missing parts named.
TEST(ProtocolVerdict, TheDocumentWindowRefusesATruncatedProtocolWithAWarning) {
    const kt::TempProgramDir dir;
    fs::create_directories(dir / "Base_Pr" / "Base");
    const fs::path file = dir / "Base_Pr" / "Base" / "cut.doc";
    // These are the same first 10240 bytes as in the truncation case above, so the same missing
    // parts are expected in the warning.
    write(file, exampleText().substr(0, 10240));
    document::MainState main;
    main.programDir = dir.path();
    main.currentPath = file.string();
    // kOpenCurrentPath makes create() open main.currentPath; the window must stay unbound and show
    // exactly one box.
    main.openMode = document::kOpenCurrentPath;
    ui::ScriptedDialogs dialogs;
    document::RecentList recent(dir.path());
    document::DocumentSession session(main, dialogs, recent);
    const document::DocumentWindow& w = session.create();
    EXPECT_FALSE(w.bound);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(contains(dialogs.boxes[0], "cut.doc")) << dialogs.boxes[0];
    EXPECT_TRUE(contains(dialogs.boxes[0], "нет части кривой 2 (Проба), кривых 3–6")) << dialogs.boxes[0];
}

// ---- processing stores only what it really wrote ----

TEST(ProcessingStore, ADamagedCurveCountIsReportedAsNothingStored) {
    const kt::TempDir tmp;
    for (const int count : {6, 7, 9, 255}) {
        SCOPED_TRACE(count);
        common::RecordingDialogs sink;
        protocol::ProtocolRecord r;
        protocol::readProtocolFile(kExample, r, sink);
        ASSERT_TRUE(sink.messages.empty());
        // The record is read cleanly, then only its curve count is damaged and written back, so
        // the file on disk carries that count.
        r.curveCount = std::uint8_t(count);
        const fs::path file = tmp / "p.doc";
        ASSERT_TRUE(protocol::writeProtocolFile(file, r));
        const std::string before = common::readFileBytes(file).value();
        processing::ProcessingSession session(r);
        session.setProtocolPath(file);
        const auto reports = session.runAutomatic({1}, processing::kSignalHeight, false);
        ASSERT_EQ(reports.size(), 1u);
        // The example holds six curves, so only 6 matches the data and allows storing.
        const bool whole = count == 6;
        EXPECT_EQ(reports[0].stored, whole);
        EXPECT_EQ(reports[0].reason,
                  whole ? processing::NotStoredReason::None : processing::NotStoredReason::CurveCountMismatch);
        // The file's bytes must change exactly when the report says stored; a mismatched count
        // leaves them byte for byte as before.
        EXPECT_EQ(common::readFileBytes(file).value() == before, !whole); // stored exactly when written
    }
}

// ---- what a method import takes ----

TEST(MethodImportCheck, ShippedMethodFilesPass) {
    int seen = 0;
    for (const auto& e : fs::directory_iterator(kData / "Metod")) {
        SCOPED_TRACE(e.path());
        const auto problem = methods::checkImportedParameterFile(common::readFileBytes(e.path()).value(), "m");
        // The streamed *problem is evaluated only when the expectation fails, that is, when
        // problem holds a message.
        EXPECT_FALSE(problem) << *problem;
        ++seen;
    }
    for (const auto& e : fs::directory_iterator(kData / "Metodiki")) {
        SCOPED_TRACE(e.path());
        const auto problem = methods::checkImportedTextFile(common::readFileBytes(e.path()).value(), "t");
        EXPECT_FALSE(problem) << *problem;
        ++seen;
    }
    // More than six files seen keeps an empty or missing folder from passing without checking
    // anything.
    EXPECT_GT(seen, 6);
}

TEST(MethodImportCheck, RefusesWhatIsNoMethodFile) {
    const std::string params = common::readFileBytes(kData / "Metod" / "metod1.met").value();
    std::string longLine = params;
    // Prepending 300 characters makes the first line longer than the checker allows, while the
    // rest of the file stays valid.
    longLine.insert(0, std::string(300, 'x'));
    struct Case {
        const char* what;
        std::string bytes;
        bool parameterFile;
        const char* says;
    };
    // "\x7F" is closed before "ELF" so that E is not read as another hex digit. The explicit
    // length 10 keeps the embedded zero bytes.
    const Case cases[] = {
        {"a program", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10) + std::string(200, '\0'), true, "двоичные данные"},
        {"a protocol", exampleText().substr(0, 2000), true, "протокол измерений"},
        {"UTF-16 parameters", utf16(params), true, "UTF-16"},
        {"UTF-16 without a mark", utf16(params).substr(2), true, "UTF-16"},
        {"UTF-8 parameters", "1\r\nЦинк\r\nZn\r\n", true, "UTF-8"},
        {"too many lines", std::string(600, '\n') + params, true, "строк"},
        {"too long a line", longLine, true, "длиннее"},
        {"no element in line 3", "1\r\nx\r\nQq\r\n", true, "не знак химического элемента"},
        {"too large", std::string(methods::kMaxImportedParameterBytes + 1, 'a'), true, "слишком велик"},
        {"empty text", "", false, "пуст"},
        {"binary text", std::string("ab\0\x01\x02", 5), false, "двоичные данные"},
        {"UTF-16 text", utf16("{\\rtf1 x}"), false, "UTF-16"},
        {"huge text", std::string(methods::kMaxImportedTextBytes + 1, 'a'), false, "слишком велик"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row picks its checker by parameterFile; "F" is the file name given to the messages.
        const auto problem = c.parameterFile ? methods::checkImportedParameterFile(c.bytes, "F")
                                             : methods::checkImportedTextFile(c.bytes, "F");
        // ASSERT, not EXPECT, so that *problem below is never read from an empty result.
        ASSERT_TRUE(problem);
        EXPECT_TRUE(contains(*problem, c.says)) << *problem;
    }
}
