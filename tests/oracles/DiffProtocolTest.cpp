// The protocol file: the product's writer and readers against the second reading, which works on
// the record image by field offsets.
#include "Gen.h"
#include "OracleFiles.h"
#include "OracleText.h"

#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using ketra::protocol::ProtocolRecord;
namespace fs = std::filesystem;

// Checks the protocol file's writer and readers against an oracle that works on the record image
// by field offsets. Written texts must equal the oracle's byte for byte and hold 6308 CRLF lines.
// Written and randomly damaged files are read through a text, through a current.doc in a temporary
// folder, or through a file path. Each read starts from a second random record so untouched fields
// show, and must give the same messages, status and image bytes. Two more tests cover texts
// holding line breaks, and the path and tail handled by a file read. splitLines and
// firstDifference reduce a mismatch to its first differing line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < text.size()) {
        // Only CRLF splits lines; a lone CR or LF stays inside a line, so "a\rb\r\nc" gives "a\rb"
        // and "c".
        const std::size_t e = text.find("\r\n", p);
        // A last line without CRLF is still kept, but a trailing CRLF adds no empty line: "a\r\n"
        // gives just "a".
        if (e == std::string::npos) {
            out.push_back(text.substr(p));
            break;
        }
        out.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return out;
}

// Index of the first differing line, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
    const auto la = splitLines(a), lb = splitLines(b);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<none>", y = i < lb.size() ? lb[i] : "<none>";
        if (x != y) return "line " + std::to_string(i + 1) + ": product '" + x + "' oracle '" + y + "'";
    }
    // Reached when the split lines match but the bytes do not, e.g. "a\r\n" against "a", which
    // both split to the single line "a".
    return "same lines, different bytes";
}

TEST(DiffProtocolFile, WritersGiveIdenticalBytes) {
    oracle::Gen g(1101);
    ProtocolRecord cleared;
    // A default record comes first, then 30 random ones.
    EXPECT_EQ(ketra::protocol::protocolFileText(cleared), oracle::protocolText(cleared.toImage()));
    for (int n = 0; n < 30; ++n) {
        const ProtocolRecord r = g.record();
        const std::string got = ketra::protocol::protocolFileText(r);
        const std::string want = oracle::protocolText(r.toImage());
        // Sizes are checked first. The byte comparison uses ASSERT_TRUE so that gtest does not
        // print both whole files, only the first differing line.
        ASSERT_EQ(got.size(), want.size()) << "record #" << n << ", " << firstDifference(got, want);
        ASSERT_TRUE(got == want) << "record #" << n << ", " << firstDifference(got, want);
        // Every written file has this line count, whatever the record holds.
        ASSERT_EQ(splitLines(got).size(), 6308u) << "record #" << n;
    }
}

// One damage to a written file.
std::string mutate(oracle::Gen& g, const std::string& text) {
    std::vector<std::string> lines = splitLines(text);
    const auto pick = [&] {
        return static_cast<std::size_t>(g.uniform(0, static_cast<int>(lines.size()) - 1));
    };
    static const char* const kTokens[] = {"1e999",  "-1e400", "2147483648", "-2147483649", "abc",   "",
                                          " ",      "0x1F",   ".5",         "5.",          "12 34", "1e-400",
                                          "\t-7\t", "+",      "NAN",        "-INF",        "300",   "-1"};
    // Ten damage kinds with equal odds; values 7 to 9 all fall to the byte-level default.
    switch (g.uniform(0, 9)) {
    case 0:
        // Removing or inserting a line shifts every later field by one line.
        lines.erase(lines.begin() + static_cast<long>(pick()));
        break;
    case 1:
        lines.insert(lines.begin() + static_cast<long>(pick()), "");
        break;
    case 2:
        lines[pick()] = kTokens[g.uniform(0, static_cast<int>(std::size(kTokens)) - 1)];
        break;
    case 3: { // the status, the bytes, the counts, the element and mode lines
        // These are one-based line numbers, hence the minus one below.
        static const std::size_t kLines[] = {3, 4, 7, 8, 6246, 6258, 6264, 6265, 6266, 6271};
        lines[kLines[g.uniform(0, 9)] - 1] = kTokens[g.uniform(0, static_cast<int>(std::size(kTokens)) - 1)];
        break;
    }
    case 4: {
        static const char* const kFirst[] = {"DOCPL2 ", "docpl2", " DOCPL2", "DOCPL", "DOCPL2\r", ""};
        // Variants of the first line: a trailing or leading blank, lower case, cut short, a stray
        // CR, or empty.
        lines[0] = kFirst[g.uniform(0, 5)];
        break;
    }
    case 5: { // a text line with trailing matter, a lone CR or a long value
        // This damage only picks among the first 51 lines.
        std::string& l = lines[static_cast<std::size_t>(g.uniform(0, 50))];
        l += g.chance(50) ? std::string("\rtail") : std::string(300, 'W');
        break;
    }
    case 6:
        // Cuts the file after a random number of lines.
        lines.resize(pick());
        break;
    default: {
        // The default damages bytes, so it joins the text itself and returns it directly instead
        // of rejoining below.
        std::string out;
        for (const auto& l : lines)
            out += l + "\r\n";
        // Flip bytes, or end lines with LF alone.
        for (int i = g.uniform(1, 5); i > 0; --i) {
            const std::size_t at = static_cast<std::size_t>(g.uniform(0, static_cast<int>(out.size()) - 1));
            // Half the flips write an LF, which can split a line or leave one ended by LF alone.
            out[at] = g.chance(50) ? static_cast<char>(g.uniform(0, 255)) : '\n';
        }
        return out;
    }
    }
    // The other kinds rejoin the lines, each ended by CRLF.
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

void compareRead(const std::string& text, const ProtocolRecord& start, bool currentDoc,
                 const std::string& what) {
    // The read starts from a copy of start, and the oracle is given start's image, so both begin
    // from the same values.
    ProtocolRecord got = start;
    ketra::common::RecordingDialogs sink;
    if (currentDoc) {
        // The folder name carries the process id. readCurrentProtocol is given the folder and
        // finds the text at Base_Pr/Base/current.doc inside it.
        const fs::path dir = fs::temp_directory_path() / ("ketra_oracle_cur_" + std::to_string(::getpid()));
        fs::create_directories(dir / "Base_Pr" / "Base");
        std::ofstream(dir / "Base_Pr" / "Base" / "current.doc", std::ios::binary) << text;
        ketra::protocol::readCurrentProtocol(dir, got, sink);
        fs::remove_all(dir);
    } else {
        ketra::protocol::readProtocolText(text, "p.doc", "/w/Base_Pr/Base/p.doc", got, sink);
    }
    oracle::Image want = start.toImage();
    std::vector<std::string> wantMessages;
    // The oracle gets the same current.doc flag, name and path, because the file name can appear
    // in messages, as the missing-file test shows.
    oracle::readProtocol(text, want, {currentDoc, "p.doc", "/w/Base_Pr/Base/p.doc"}, wantMessages);
    ASSERT_EQ(sink.messages, wantMessages) << what;
    // In the oracle's image, byte 0 holds the status.
    ASSERT_EQ(got.status, want[0]) << what;
    if (got.status == 13) return; // the rest of a failed read is not to be used
    const auto image = got.toImage();
    for (std::size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(image[i], want[i]) << what << ": image byte " << i;
    // tail is compared apart from the image and must stay as start had it.
    EXPECT_EQ(got.tail, start.tail) << what;
}

TEST(DiffProtocolFile, ReadersAgreeOnWrittenAndDamagedFiles) {
    oracle::Gen g(2202);
    for (int n = 0; n < 150; ++n) {
        ProtocolRecord written = g.record();
        // For n = 5, 18, 31 and so on, the written record already carries status 13.
        if (n % 13 == 5) written.status = 13;
        const ProtocolRecord start = g.record();
        const std::string text = ketra::protocol::protocolFileText(written);
        // Every tenth file is read undamaged; of the rest, those with n divisible by 3 are damaged
        // twice. For example, n = 3 is damaged twice and, since 3 % 7 == 3, read as current.doc,
        // while n = 30 is read undamaged from text.
        const std::string damaged = n % 10 == 0 ? text : mutate(g, n % 3 == 0 ? mutate(g, text) : text);
        ASSERT_NO_FATAL_FAILURE(compareRead(damaged, start, n % 7 == 3, "file #" + std::to_string(n)));
    }
}

TEST(DiffProtocolFile, LineBreaksInsideTextsDoNotShiftTheFile) {
    // A sample kind or comment holding CR or LF (from an image or an outside library) must not move
    // the curves and results that follow it.
    oracle::Gen g(44);
    ProtocolRecord r = g.record();
    r.status = 0;
    r.processingMode = 2;
    r.currentElement = 2;
    r.sampleKind = std::string("a\r\nb");
    r.commentLines[3] = std::string("line\none");
    r.elementSymbol(1) = std::string("\n");
    // Filling 501 points of element 2 puts 250.5 at the last one, which is checked after the read.
    for (int i = 1; i <= 501; ++i)
        r.current(2, i) = i * 0.5;
    r.concByHeight[4] = 12.25;
    const std::string text = ketra::protocol::protocolFileText(r);
    // The line count is unchanged, so the embedded breaks added no lines.
    EXPECT_EQ(splitLines(text).size(), 6308u);
    ProtocolRecord back;
    ketra::common::RecordingDialogs sink;
    ketra::protocol::readProtocolText(text, "p.doc", "p.doc", back, sink);
    EXPECT_TRUE(sink.messages.empty());
    // Each CR and each LF becomes one space, so "a\r\nb" reads back as "a  b".
    EXPECT_EQ(back.sampleKind.str(), "a  b");
    EXPECT_EQ(back.commentLines[3].str(), "line one");
    EXPECT_EQ(back.current(2, 501), 250.5);
    EXPECT_EQ(back.concByHeight[4], 12.25);
    EXPECT_EQ(back.processingMode, 2);
}

TEST(DiffProtocolFile, ReadFileSetsThePathAndKeepsTheTail) {
    oracle::Gen g(33);
    const fs::path dir = fs::temp_directory_path() / ("ketra_oracle_path_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A non-ASCII file name checks that the path comes back as UTF-8.
    const fs::path file = dir / "Проба 1.doc";
    const ProtocolRecord written = g.record();
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, written));
    // got is another random record, so its tail is a known value to compare after the read.
    ProtocolRecord got = g.record();
    const auto tail = got.tail;
    ketra::common::RecordingDialogs sink;
    ketra::protocol::readProtocolFile(file, got, sink);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(got.filePath.utf8(), file.string());
    EXPECT_EQ(got.tail, tail);

    // A missing file reads as a bad first line.
    ProtocolRecord missing = written;
    ketra::protocol::readProtocolFile(dir / "нет.doc", missing, sink);
    // The sink is reused. It held no messages after the first read, so the single message here
    // belongs to this read.
    ASSERT_EQ(sink.messages.size(), 1u);
    // The message names the file without its folder and puts a CR between its two parts.
    EXPECT_EQ(sink.messages[0], "Файл: нет.doc\rимеет неправильный формат!!!");
    // The status becomes 13, as for any failed read.
    EXPECT_EQ(missing.status, 13);
    fs::remove_all(dir);
}

} // namespace
