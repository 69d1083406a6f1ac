// The archive window's pages in every order it offers, on each engine: a page read from the end in
// the reverse order, or sought from the key of the page before or after it, holds exactly the rows
// that stepping over every row before it gives, ties in the sort column and missing concentrations
// included; and the migration that adds the indexes of those orders to an archive of schema 4.
#include "ArchiveFixture.h"
#include "TestRecordings.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/windows/EvaluationTableModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace ketra::archive {
namespace {

using test::TestDatabase;
using windows::EvaluationTableModel;
using windows::PageNeighbours;
using windows::readPage;

constexpr std::int64_t kPage = EvaluationTableModel::kPageSize;

// 230 recordings of three elements (690 rows, four pages in all; the last one part full), all
// recorded at the same instant, measured on five days, of three methods and two workstations, with
// five concentrations and none: every order has long runs of equal values, and the element order
// nothing but.
std::vector<PreparedRecording> tiedRecordings() {
    std::vector<PreparedRecording> batch;
    const std::optional<double> values[] = {0.5, std::nullopt, 0.25, 1.0, 0.5, 0.125};
    for (int i = 0; i < 230; ++i) {
        const std::optional<double> value = values[i % 6];
        Recording r = recordingOf("/lab/проба-" + std::to_string(i % 7) + ".doc",
                                  "0" + std::to_string(1 + i % 5) + ".10.2026", "09:00:00", std::to_string(1 + i % 3),
                                  {{"Zn", 1, 0.1, value, "надёжно"},
                                   {"Cd", 2, 0.2, i % 4 == 0 ? std::nullopt : value, "проверьте"},
                                   {"Pb", 3, 0.3, value, ""}},
                                  i % 2 == 0 ? "ws-a" : "ws-b");
        r.protocolPath += "#" + std::to_string(i); // another protocol each time
        batch.push_back(prepareRecording(std::move(r)));
    }
    return batch;
}

std::vector<std::int64_t> ids(const std::vector<EvaluationRow>& rows) {
    std::vector<std::int64_t> out;
    for (const EvaluationRow& r : rows) out.push_back(r.id);
    return out;
}

class ArchiveOrder : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        KETRA_NEED_ENGINE(GetParam());
        m_db = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_db->ready()) << "cannot make a test database";
        std::string error;
        m_archive = Archive::open(m_db->url(), &error);
        ASSERT_TRUE(m_archive) << error;
        ASSERT_EQ(m_archive->recordBatch(tiedRecordings()), RecordOutcome::Stored) << m_archive->lastError();
    }

    // Each page of `filter` read every way the window reads it, against the rows of the whole order
    // read at once (what stepping over the rows before a page gives).
    void expectEveryPage(const EvaluationFilter& filter, const std::string& what) {
        const auto whole = m_archive->query(filter);
        ASSERT_TRUE(whole) << m_archive->lastError();
        const auto total = std::int64_t(whole->size());
        ASSERT_GT(total, 2 * kPage) << what;
        const bool keyed = rowKey(whole->front(), filter.sort).has_value();
        const std::vector<std::int64_t> every = ids(*whole);
        for (std::int64_t page = 0; page * kPage < total; ++page) {
            SCOPED_TRACE(what + ", page " + std::to_string(page));
            const std::int64_t start = page * kPage;
            const std::int64_t end = std::min(total, start + kPage);
            const std::vector<std::int64_t> want(every.begin() + start, every.begin() + end);
            const auto expectPage = [&](std::int64_t knownTotal, const PageNeighbours& n, const char* how) {
                const auto got = readPage(*m_archive, filter, page, knownTotal, n);
                ASSERT_TRUE(got) << how << ": " << m_archive->lastError();
                EXPECT_EQ(ids(*got), want) << how;
            };
            expectPage(total, {}, "by its place (the back half from the end)");
            expectPage(-1, {}, "before the count came");
            if (keyed && page > 0) expectPage(total, {rowKey((*whole)[std::size_t(start - 1)], filter.sort), {}}, "after the page before");
            if (keyed && end < total) expectPage(-1, {{}, rowKey((*whole)[std::size_t(end)], filter.sort)}, "before the page after");
        }
        // Past the end: nothing, not an error.
        const auto past = readPage(*m_archive, filter, (total + kPage - 1) / kPage, total);
        ASSERT_TRUE(past);
        EXPECT_TRUE(past->empty());
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Archive> m_archive;
};

TEST_P(ArchiveOrder, EveryPageOfEveryOrderIsTheSameHoweverItIsRead) {
    const std::pair<SortField, const char*> orders[] = {
        {SortField::RecordedAt, "recorded"}, {SortField::MeasuredAt, "measured"}, {SortField::Element, "element"},
        {SortField::SampleName, "sample"},   {SortField::Method, "method"},       {SortField::Concentration, "concentration"},
        {SortField::Workstation, "workstation"}};
    for (const auto& [field, name] : orders) {
        for (const bool descending : {false, true}) {
            EvaluationFilter all;
            all.sort = field;
            all.descending = descending;
            expectEveryPage(all, std::string(name) + (descending ? " descending" : " ascending"));
        }
    }
    // With a filter as the window sets it (sample "contains", a workstation).
    EvaluationFilter some;
    some.sampleName = "ПРОБА";
    some.sampleNameContains = true;
    some.sort = SortField::Method;
    some.descending = true;
    expectEveryPage(some, "sample contains, by method");
    some.element = "Cd";
    some.sort = SortField::Concentration;
    some.descending = false;
    some.sampleName = "проба-";
    // 230 rows: a page and a part, then the rest.
    const auto rows = m_archive->query(some);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 230u);
    const auto last = readPage(*m_archive, some, 1, 230);
    ASSERT_TRUE(last);
    const std::vector<std::int64_t> all = ids(*rows);
    EXPECT_EQ(ids(*last), std::vector<std::int64_t>(all.begin() + kPage, all.end()));
}

// A key names a place in an order of text values and ids; the concentration may be missing and
// has none, so a key with that order is refused rather than answered wrong.
TEST_P(ArchiveOrder, AKeyInTheConcentrationOrderIsRefused) {
    EvaluationFilter f;
    f.sort = SortField::Concentration;
    f.after = RowKey{"0.5", 10};
    EXPECT_FALSE(m_archive->query(f));
    EXPECT_NE(m_archive->lastError(), "");
    f.sort = SortField::Element;
    const auto rows = m_archive->query(f);
    ASSERT_TRUE(rows) << m_archive->lastError();
    // Every row after ("0.5", 10) in the element order: all of them, as every symbol sorts after "0".
    EXPECT_EQ(rows->size(), 690u);
    f.after = RowKey{"Pb", 10};
    const auto later = m_archive->query(f);
    ASSERT_TRUE(later) << m_archive->lastError();
    EXPECT_EQ(later->size(), 230u + 230u - 3u); // the Pb rows but the first three (ids 3, 6, 9), and Zn
    for (const EvaluationRow& r : *later) EXPECT_TRUE(r.element > "Pb" || (r.element == "Pb" && r.id > 10));
}

// An archive of schema 4 gets the orders' indexes on opening (each of them is there to be dropped
// again), what was stored stays as it was and its audit chain verifies; the sample results issued
// are read through their partial index as before.
TEST_P(ArchiveOrder, AnArchiveOfSchema4IsBroughtUpToDateWithItsChainWhole) {
    Recording issued = recordingOf("/lab/проба-1.doc", "01.10.2026", "09:00:00", "1", {});
    issued.kind = protocol::ArchiveEventKind::SampleResultIssued;
    issued.detail = "результат пробы";
    ASSERT_EQ(m_archive->record(issued), RecordOutcome::Stored) << m_archive->lastError();
    EvaluationFilter byMethod;
    byMethod.sort = SortField::Method;
    const auto before = m_archive->query(byMethod);
    ASSERT_TRUE(before);
    const VerifyResult chainBefore = m_archive->verify();
    ASSERT_TRUE(chainBefore.ok) << chainBefore.message;
    m_archive.reset();

    ASSERT_TRUE(test::backToSchemaVersion4(*m_db));
    std::string error;
    m_archive = Archive::open(m_db->url(), &error);
    ASSERT_TRUE(m_archive) << error;
    EXPECT_EQ(m_archive->status()->schemaVersion, kSchemaVersion);
    const VerifyResult chain = m_archive->verify();
    EXPECT_TRUE(chain.ok) << chain.message;
    EXPECT_EQ(chain.entries, chainBefore.entries);
    EXPECT_EQ(chain.headHash, chainBefore.headHash);
    const auto after = m_archive->query(byMethod);
    ASSERT_TRUE(after);
    EXPECT_EQ(ids(*after), ids(*before));
    const auto results = m_archive->auditOfKind(kAuditSampleResult);
    ASSERT_TRUE(results) << m_archive->lastError();
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().eventId, issued.eventId);
    // A kind that is not one of the program's words is bound, never written into the statement.
    const auto odd = m_archive->auditOfKind("sample-result' OR '1' = '1");
    ASSERT_TRUE(odd) << m_archive->lastError();
    EXPECT_TRUE(odd->empty());
    m_archive.reset();
    if (GetParam() == Engine::PostgreSQL) {
        // PostgreSQL's index of the recording time holds the id after the time.
        EXPECT_TRUE(m_db->exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_indexes WHERE indexname = "
                               "'evaluations_recorded' AND indexdef LIKE '%(recorded_at, id)') THEN "
                               "RAISE EXCEPTION 'evaluations_recorded without the id'; END IF; END $$"));
    }
    EXPECT_TRUE(test::backToSchemaVersion4(*m_db)); // fails where an index was not made
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveOrder, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         test::engineName);

} // namespace
} // namespace ketra::archive
