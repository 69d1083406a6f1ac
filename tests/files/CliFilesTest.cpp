// ketra-cli meets damaged, short, wrongly coded, non-regular and read-only files, a full disk and a
// read-only folder: never an exit 0 after a partial read or a failed write, never a hang, never a
// good file replaced.
#include "common/AtomicFile.h"
#include "protocol/ProtocolFile.h"
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ketra;
namespace fs = std::filesystem;
namespace kt = ketra::testing;

namespace {

// Tests that let a command write into the method base first copy this tree into a temporary folder
// and pass it with --base. Other tests only read from here.
const fs::path kData = fs::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr";
const fs::path kExample = kData / "Base" / "exm.dat";

// A hang is a failure too: every run is cut off after a while.
test::CommandRun cli(const std::string& args) {
    // The offscreen platform lets Qt run with no display. timeout ends a run that goes past 60 s
    // with exit code 124, which the tests check for separately. stderr is merged into the output
    // so messages can be searched, and stdin comes from /dev/null so no prompt can wait for input.
    return test::runCommand("QT_QPA_PLATFORM=offscreen timeout 60 " + std::string(KETRA_CLI) + " " + args +
                            " 2>&1 </dev/null");
}

std::string q(const fs::path& p) {
    // Single quotes keep a path with spaces as one shell argument.
    return "'" + p.string() + "'";
}

std::string bytesOf(const fs::path& p) {
    // A missing or unreadable file gives a marker string, so a comparison with real content fails
    // instead of throwing.
    return common::readFileBytes(p).value_or("<unreadable>");
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Adds the FF FE byte order mark, then puts a zero after each byte. "ab" becomes FF FE 61 00 62
// 00. This is true UTF-16LE only for ASCII bytes.
std::string utf16(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

} // namespace

// Every command that reads a protocol refuses one that is not whole or not a file, with the reason,
// and writes nothing.
TEST(CliFiles, EveryCommandRefusesAProtocolThatIsNotWhole) {
    const kt::TempDir tmp;
    const std::string text = bytesOf(kExample);
    // Only the first 10240 bytes are kept. The check at the end of the test expects this file byte
    // for byte as written, so no command may rewrite it.
    ASSERT_TRUE(common::writeFileAtomic(tmp / "cut.doc", text.substr(0, 10240)));
    ASSERT_TRUE(common::writeFileAtomic(tmp / "wide.doc", utf16(text)));
    std::string huge;
    // The loop stops only once the size is strictly above kMaxProtocolFileBytes, so the file is at
    // least one byte over the limit.
    while (huge.size() <= protocol::kMaxProtocolFileBytes)
        huge += text;
    ASSERT_TRUE(common::writeFileAtomic(tmp / "huge.doc", huge));
    // Opening a FIFO for reading blocks until a writer opens it, and this one has none. A reader
    // that opened it would hang, and the exit-code-124 check catches that.
    ASSERT_EQ(::mkfifo((tmp / "pipe.doc").c_str(), 0600), 0);
    fs::create_directories(tmp / "folder.doc");
    const std::pair<const char*, const char*> inputs[] = {
        {"cut.doc", "обрывается на строке"},
        {"wide.doc", "UTF-16"},
        {"huge.doc", "слишком велик"},
        {"pipe.doc", "именованный канал"},
        {"folder.doc", "папка"},
    };
    const std::string out = (tmp / "out").string();
    // Each command holds "IN" once, and all outputs go to tmp/out with different extensions, so
    // the final check covers every command.
    const std::string commands[] = {"show IN", "process IN", "convert IN " + out + ".doc",
                                    "report IN --pdf " + out + ".pdf", "report IN --png " + out + "-png",
                                    "measure IN --port 7 --kinds 1"};
    for (const auto& [name, says] : inputs) {
        for (std::string command : commands) {
            // The placeholder comes before the output path, so the first match is the placeholder
            // even if the temporary path contains "IN".
            command.replace(command.find("IN"), 2, q(tmp / name));
            SCOPED_TRACE(command);
            const auto run = cli(command);
            EXPECT_NE(run.exitCode, 0) << run.output;
            EXPECT_NE(run.exitCode, 124) << "timed out";
            EXPECT_TRUE(contains(run.output, says)) << run.output;
            // The generic format message must not appear, so each refusal has to give its own
            // reason.
            EXPECT_FALSE(contains(run.output, "неправильный формат")) << run.output;
        }
    }
    // Each of the five inputs is run through all six commands, 30 runs in total, and none may
    // leave an output behind.
    for (const char* written : {"out.doc", "out.pdf", "out-png"})
        EXPECT_FALSE(fs::exists(tmp / written)) << written;
    EXPECT_EQ(bytesOf(tmp / "cut.doc"), text.substr(0, 10240));
}

// A file its user may not read says so, for a user who is not root (root reads anything).
TEST(CliFiles, AnUnreadableProtocolSaysSo) {
    // Root can read a 0600 file, so the commands run as nobody through runuser, which needs root
    // to start.
    if (::geteuid() != 0 || ::access("/usr/sbin/runuser", X_OK) != 0) GTEST_SKIP() << "needs root to act as nobody";
    const kt::TempDir tmp;
    ::chmod(tmp.path().c_str(), 0755);
    fs::copy_file(kExample, tmp / "secret.doc");
    ::chmod((tmp / "secret.doc").c_str(), 0600);
    for (const char* command : {"process", "show"}) {
        SCOPED_TRACE(command);
        const auto run = test::runCommand("runuser -u nobody -- " + std::string(KETRA_CLI) + " " + command + " " +
                                          q(tmp / "secret.doc") + " 2>&1");
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(contains(run.output, "Нет прав на чтение")) << run.output;
        EXPECT_FALSE(contains(run.output, "неправильный формат")) << run.output;
    }
}

// convert's other inputs: an all-curves file or a run file cut short is refused too.
TEST(CliFiles, ConvertRefusesCutCurveAndRunFiles) {
    const kt::TempDir tmp;
    // The all-curves file is made from the example protocol, and cut.cva keeps the first half of
    // its bytes.
    ASSERT_EQ(cli("convert " + q(kExample) + " " + q(tmp / "whole.cva")).exitCode, 0);
    const std::string curves = bytesOf(tmp / "whole.cva");
    ASSERT_TRUE(common::writeFileAtomic(tmp / "cut.cva", curves.substr(0, curves.size() / 2)));
    ASSERT_TRUE(common::writeFileAtomic(tmp / "cut.dat", "5\r\n1.5\r\n2.5\r\n"));
    const std::pair<fs::path, const char*> cases[] = {{tmp / "cut.cva", "not a whole all-curves file"},
                                                      {tmp / "cut.dat", "cut short"}};
    for (const auto& [in, says] : cases) {
        SCOPED_TRACE(in);
        const auto run = cli("convert " + q(in) + " " + q(tmp / "out.doc") + " --kind 2");
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(contains(run.output, says)) << run.output;
        EXPECT_FALSE(fs::exists(tmp / "out.doc"));
    }
    // The uncut file still converts, so the refusals come from the damage and not from the route
    // through convert.
    EXPECT_EQ(cli("convert " + q(tmp / "whole.cva") + " " + q(tmp / "out.doc")).exitCode, 0);
}

// A curve count no protocol can hold (a damaged header): nothing is stored, and process says so.
TEST(CliFiles, ProcessSaysNothingWasStoredForADamagedCurveCount) {
    const kt::TempDir tmp;
    std::string text = bytesOf(kExample);
    const std::size_t line3 = text.find('\n', text.find('\n') + 1) + 1;
    const std::size_t line4 = text.find('\n', line3) + 1;
    ASSERT_EQ(text.substr(line3, line4 - line3), "6\r\n");
    // The new value has the same length as the old one, so no other part of the file moves.
    text.replace(line3, line4 - line3, "9\r\n"); // line 3: the curve count
    ASSERT_TRUE(common::writeFileAtomic(tmp / "p.doc", text));
    // Both the text and the JSON output must deny storing and keep the file unchanged.
    for (const char* json : {"", " --json"}) {
        const auto run = cli("process " + q(tmp / "p.doc") + " --elements 1" + json);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_FALSE(contains(run.output, ": stored")) << run.output;
        EXPECT_FALSE(contains(run.output, "\"stored\":true")) << run.output;
        EXPECT_TRUE(contains(run.output, "nothing stored")) << run.output;
        EXPECT_EQ(bytesOf(tmp / "p.doc"), text);
    }
}

// A read-only protocol is refused by every command that would replace it, and stays as it was.
TEST(CliFiles, AReadOnlyProtocolIsNeverReplaced) {
    const kt::TempDir tmp;
    fs::create_directories(tmp / "Base_Pr");
    // The "new" command gets this copy as its base, so it only writes inside tmp.
    fs::copy(kData, tmp / "Base_Pr", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path file = tmp / "locked.doc";
    fs::copy_file(kExample, file);
    ::chmod(file.c_str(), 0444);
    const std::string commands[] = {"process " + q(file), "convert " + q(kExample) + " " + q(file) + " --force",
                                    "new " + q(file) + " --method 1 --force --base " + q(tmp.path())};
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const auto run = cli(command);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(contains(run.output, "только для чтения")) << run.output;
        // Checking the mode as well as the bytes also catches the file being replaced by a new one
        // with the same content.
        EXPECT_EQ(bytesOf(file), bytesOf(kExample));
        struct stat st{};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
    }
}

// Reports on a disk that fills up: an error, and the earlier good report stays whole.
TEST(CliFiles, AReportOnAFullDiskKeepsTheEarlierOne) {
    const kt::TempDir tmp;
    ASSERT_TRUE(cli("report " + q(kExample) + " --pdf " + q(tmp / "good.pdf")).exitCode == 0);
    ASSERT_TRUE(cli("report " + q(kExample) + " --report 1 --png " + q(tmp / "png")).exitCode == 0);
    const std::string goodPdf = bytesOf(tmp / "good.pdf");
    const std::string goodPng = bytesOf(tmp / "png" / "report-1.png");
    // The disk below is sized from these two files: with a 30000-byte PDF and a 10000-byte PNG,
    // 40000/1024 = 39, plus 24, gives 63 KB.
    ASSERT_GT(goodPdf.size(), 20000u);

    // Room for the old files and a few kilobytes more, not for a new report beside them.
    const int kilobytes = int((goodPdf.size() + goodPng.size()) / 1024) + 24;
    // The good files are written into the small file system when it is set up, before any report
    // run.
    kt::SmallTmpfs disk(kilobytes, false, [&](const fs::path& d) {
        ASSERT_TRUE(common::writeFileAtomic(d / "r.pdf", goodPdf));
        fs::create_directories(d / "png");
        ASSERT_TRUE(common::writeFileAtomic(d / "png" / "report-1.png", goodPng));
    });
    // When this mount fails the test ends here, so the ASSERT on the second mount is reached only
    // when mounting already worked.
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    const std::pair<std::string, fs::path> runs[] = {
        {"--pdf " + q(disk / "r.pdf"), disk / "r.pdf"},
        {"--report 1 --png " + q(disk / "png"), disk / "png" / "report-1.png"},
    };
    for (const auto& [options, kept] : runs) {
        SCOPED_TRACE(options);
        const auto run = cli("report " + q(kExample) + " " + options);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(contains(run.output, "нет места на диске")) << run.output;
    }
    EXPECT_EQ(bytesOf(disk / "r.pdf"), goodPdf);
    EXPECT_EQ(bytesOf(disk / "png" / "report-1.png"), goodPng);
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(disk.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the two old files and their folder may be left, so a failed write must not leave a
    // temporary or partial file.
    EXPECT_EQ(names, (std::vector<std::string>{"png", "r.pdf", "report-1.png"})); // nothing half-written left

    // The run on this mount is expected to report a read-only file system and must not show raw
    // QPainter text.
    kt::SmallTmpfs locked(64, true);
    ASSERT_TRUE(locked.mounted());
    const auto run = cli("report " + q(kExample) + " --pdf " + q(locked / "r.pdf"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(contains(run.output, "только для чтения")) << run.output;
    EXPECT_FALSE(contains(run.output, "QPainter")) << run.output;
}

// methods import checks both files before anything is written: the library stays as it was.
TEST(CliFiles, MethodsImportRefusesWhatIsNoMethodFile) {
    const kt::TempDir tmp;
    fs::create_directories(tmp / "Base_Pr");
    fs::copy(kData, tmp / "Base_Pr", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path src = tmp / "src";
    fs::create_directories(src);
    const fs::path params = kData / "Metod" / "metod1.met";
    const fs::path text = kData / "Metodiki" / "Met00001.txt";
    // The literal is split after "\x7F" because a hex escape takes every hex digit that follows
    // it, and E and F are hex digits. The explicit length 10 keeps the zero bytes.
    ASSERT_TRUE(common::writeFileAtomic(src / "prog", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10) +
                                                          std::string(4000, '\0')));
    ASSERT_TRUE(common::writeFileAtomic(src / "huge", ""));
    // truncate sets the size to 200 MiB without writing any content.
    ASSERT_EQ(::truncate((src / "huge").c_str(), 200L * 1024 * 1024), 0); // 200 MB, never read
    ASSERT_TRUE(common::writeFileAtomic(src / "wide.met", utf16(bytesOf(params))));
    ASSERT_TRUE(common::writeFileAtomic(src / "empty.txt", ""));
    // The first 3000 bytes of a protocol, which must be named as a measurement protocol and not a
    // method file.
    ASSERT_TRUE(common::writeFileAtomic(src / "proto.doc", bytesOf(kExample).substr(0, 3000)));
    ASSERT_EQ(::mkfifo((src / "pipe").c_str(), 0600), 0);
    // The first five cases pass a bad parameters file with a good text. The other five pass good
    // parameters with a bad text, and the last one passes the folder itself.
    const std::pair<std::string, const char*> cases[] = {
        {q(src / "prog") + " " + q(text), "двоичные данные"},
        {q(src / "huge") + " " + q(text), "слишком велик"},
        {q(src / "proto.doc") + " " + q(text), "протокол измерений"},
        {q(src / "wide.met") + " " + q(text), "UTF-16"},
        {q(src / "pipe") + " " + q(text), "именованный канал"},
        {q(params) + " " + q(src / "empty.txt"), "пуст"},
        {q(params) + " " + q(src / "prog"), "двоичные данные"},
        {q(params) + " " + q(src / "huge"), "слишком велик"},
        {q(params) + " " + q(src / "pipe"), "именованный канал"},
        {q(params) + " " + q(src), "папка"},
    };
    const std::string index = bytesOf(tmp / "Base_Pr" / "metodiki.dat");
    const std::string elements = bytesOf(tmp / "Base_Pr" / "spelem.dat");
    // Counts every entry under Base_Pr, folders included, so an added file anywhere in it is
    // noticed.
    const auto files = [&] {
        return std::distance(fs::recursive_directory_iterator(tmp / "Base_Pr"), fs::recursive_directory_iterator());
    };
    const auto before = files();
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(args);
        const auto run = cli("methods import " + args + " --base " + q(tmp.path()));
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.exitCode, 124) << "timed out";
        EXPECT_TRUE(contains(run.output, says)) << run.output;
    }
    EXPECT_EQ(bytesOf(tmp / "Base_Pr" / "metodiki.dat"), index);
    EXPECT_EQ(bytesOf(tmp / "Base_Pr" / "spelem.dat"), elements);
    // All ten refusals together must leave both index files and the entry count exactly as they
    // were.
    EXPECT_EQ(files(), before);
    // The shipped files themselves import.
    const auto good = cli("methods import " + q(params) + " " + q(text) + " --base " + q(tmp.path()));
    EXPECT_EQ(good.exitCode, 0) << good.output;
    // A good import changes the index, which shows that the --base path used above is one the
    // command really writes to.
    EXPECT_NE(bytesOf(tmp / "Base_Pr" / "metodiki.dat"), index);
}
