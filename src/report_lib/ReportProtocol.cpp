#include "report_lib/ReportProtocol.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "protocol/ProtocolFile.h"

namespace ketra::report {

ReadOutcome readReportProtocol(const std::filesystem::path& path, protocol::ProtocolRecord& record) {
    auto bytes = common::readFileBytes(path);
    if (!bytes) return ReadOutcome::NotOpened;
    record.filePath.assign(common::utf8ToCp1251(path.string()));
    return protocol::readProtocolTextUnchecked(std::move(*bytes), record) ? ReadOutcome::Ok
                                                                          : ReadOutcome::Stopped;
}

std::string protocolFileName(const protocol::ProtocolRecord& record) {
    const std::string_view path = record.filePath.view();
    const auto slash = path.find_last_of("/\\");
    return common::cp1251ToUtf8(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace ketra::report
