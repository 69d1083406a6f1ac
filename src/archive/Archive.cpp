#include "archive/Archive.h"

namespace ketra::archive {

struct Archive::Impl {
    DatabaseUrl url;
    std::string lastError = "the archive is not built yet";
};

Archive::Archive(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Archive::~Archive() = default;

std::unique_ptr<Archive> Archive::open(const DatabaseUrl&, std::string* error) {
    if (error) *error = "the archive is not built yet";
    return nullptr;
}

std::unique_ptr<Archive> Archive::open(std::string_view text, std::string* error) {
    const auto url = parseDatabaseUrl(text, error);
    if (!url) return nullptr;
    return open(*url, error);
}

const DatabaseUrl& Archive::url() const { return m_impl->url; }
const std::string& Archive::lastError() const { return m_impl->lastError; }
std::optional<ArchiveStatus> Archive::status() { return std::nullopt; }
std::optional<std::vector<EvaluationRow>> Archive::query(const EvaluationFilter&) { return std::nullopt; }
std::optional<std::int64_t> Archive::count(const EvaluationFilter&) { return std::nullopt; }
std::optional<std::vector<std::string>> Archive::distinctValues(SortField) { return std::nullopt; }
std::optional<std::vector<TrendPoint>> Archive::trend(const TrendRequest&) { return std::nullopt; }
std::optional<std::vector<AuditEntry>> Archive::audit(const AuditFilter&) { return std::nullopt; }
VerifyResult Archive::verify() { return {}; }
std::optional<std::vector<std::uint8_t>> Archive::protocolBytes(std::string_view) { return std::nullopt; }
std::optional<bool> Archive::hasProtocol(std::string_view) { return std::nullopt; }
RecordOutcome Archive::record(const Recording&) { return RecordOutcome::Failed; }

} // namespace ketra::archive
