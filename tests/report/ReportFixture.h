/*
 * Builds the scratch program directory each report test works in. It copies the example protocol
 * in, raw or after automatic processing, builds a report request pointing at that copy, and turns
 * a written PDF into layout text. A test creates a ReportDir, asks it for a protocol, then passes
 * the returned path to requestFor. The whole tree is removed when the ReportDir goes out of scope.
 */
#pragma once
// A program directory holding the example protocol, processed for its four elements as the
// processing window stores it, and the report document over it.
#include "common/MessageSink.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"
#include "report_lib/pages/ReportDocument.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace ketra::testing {

inline std::filesystem::path exampleProtocol() {
    return std::filesystem::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat";
}

class ReportDir {
public:
    explicit ReportDir(const std::string& name) {
        // The process id in the name keeps two test processes using the same name apart, and
        // remove_all clears anything already at that path before the tree is built.
        m_path = std::filesystem::temp_directory_path() /
                 ("ketra_report_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path / "Base_Pr" / "Base");
    }
    ~ReportDir() {
        // The error_code overload keeps a failing removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

    // The example protocol copied in; processed by peak height when asked.
    std::filesystem::path protocol(bool processed, const std::string& name = "exm.doc") {
        const auto file = m_path / "Base_Pr" / "Base" / name;
        // The example is read afresh on each call and must load without any message; otherwise a
        // test would start from a damaged record.
        common::RecordingDialogs sink;
        protocol::ProtocolRecord record;
        protocol::readProtocolFile(exampleProtocol(), record, sink);
        EXPECT_TRUE(sink.messages.empty());
        if (processed) {
            // Elements 1 to 4 are processed by peak height, and the session's record replaces the
            // read one, so the written file carries the stored results.
            processing::ProcessingSession session(record);
            session.runAutomatic({1, 2, 3, 4}, processing::kSignalHeight, false);
            record = session.record();
        }
        EXPECT_TRUE(protocol::writeProtocolFile(file, record));
        return file;
    }

private:
    std::filesystem::path m_path;
};

inline report::ReportRequest requestFor(const std::filesystem::path& file,
                                        std::array<std::uint8_t, 5> flags) {
    report::ReportRequest r;
    // The request holds the path in CP1251, so the UTF-8 path is converted before it is stored.
    r.protocolPath = common::utf8ToCp1251(file.string());
    r.flags = flags;
    return r;
}

// pdftotext -layout of a file.
inline std::string pdfText(const std::filesystem::path& pdf) {
    // The text goes to standard output through '-' and errors are discarded. A nonzero exit adds a
    // test failure, but whatever output there was is still returned.
    const auto run = test::runCommand("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_EQ(run.exitCode, 0) << "pdftotext failed on " << pdf;
    return run.output;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace ketra::testing
