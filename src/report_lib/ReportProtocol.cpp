/*
 * Reads a protocol file into a record for the reports, maps the protocol reader's outcomes onto
 * ReadOutcome, and gives the stored file name back in UTF-8.
 */
#include "report_lib/ReportProtocol.h"

#include "common/Translate.h"
#include "report_lib/ReportText.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "protocol/ProtocolFile.h"

namespace ketra::report {

ReadOutcome readReportProtocol(const std::filesystem::path& path, protocol::ProtocolRecord& record,
                               std::string* why) {
    auto file = protocol::readProtocolBytes(path);
    if (!file) {
        if (why) *why = file.reason;
        return ReadOutcome::NotOpened;
    }
    // The path is stored before parsing, so a Stopped or Incomplete record still names its file.
    // It is kept in Windows-1251, which protocolFileName converts back.
    record.filePath.assign(common::utf8ToCp1251(path.string()));
    std::string problem;
    switch (protocol::readProtocolTextUnchecked(std::move(*file.bytes), record, &problem)) {
    case protocol::UncheckedRead::Ok:
        return ReadOutcome::Ok;
    // A number out of range leaves `why` untouched.
    case protocol::UncheckedRead::NumberOutOfRange:
        return ReadOutcome::Stopped;
    case protocol::UncheckedRead::Truncated:
    case protocol::UncheckedRead::WrongEncoding:
        break;
    }
    if (why)
        *why = fillText(common::trText("ReportProtocol", "Файл %1: %2"), {path.filename().string(), problem});
    return ReadOutcome::Incomplete;
}

std::string protocolFileName(const protocol::ProtocolRecord& record) {
    const std::string_view path = record.filePath.view();
    const auto slash = path.find_last_of("/\\");
    return common::cp1251ToUtf8(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace ketra::report
