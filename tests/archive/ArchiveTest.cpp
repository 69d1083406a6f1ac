// The archive on each engine: what a recording leaves, every filter, the audit chain and its check,
// the schema guard, trends, and the spool when the database is out of reach.
#include "ArchiveFixture.h"
#include "TestRecordings.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/Recorder.h"
#include "archive/Spool.h"
#include "protocol/ProtocolFile.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <fstream>
#include <functional>
#include <memory>

namespace ketra::archive {
namespace {

using test::TestDatabase;

class ArchiveEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        KETRA_NEED_ENGINE(GetParam());
        m_db = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_db->ready()) << "cannot make a test database";
        std::string error;
        m_archive = Archive::open(m_db->url(), &error);
        ASSERT_TRUE(m_archive) << error;
    }
    void record(const Recording& r) { ASSERT_EQ(m_archive->record(r), RecordOutcome::Stored) << m_archive->lastError(); }
    std::vector<EvaluationRow> rows(const EvaluationFilter& f) {
        auto result = m_archive->query(f);
        EXPECT_TRUE(result) << m_archive->lastError();
        return result ? *result : std::vector<EvaluationRow>{};
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Archive> m_archive;
};

// Three analyses of two clients: the rows carry every field, and each filter picks what it should.
TEST_P(ArchiveEngines, RecordsEveryElementAndEachFilterPicksItsRows) {
    const Recording first = recordingOf("/lab/Клиент1.doc", "01.10.2026", "09:00:00", "1",
                                        {{"Pb", 3, 0.010, 0.020, "надёжно"},
                                         {"Cd", 2, 0.001, 0.002, "проверьте", {"R² 0.962", "пик обрезан"}, true}});
    const Recording second =
        recordingOf("/lab/Клиент2.doc", "15.11.2026", "14:30:00", "2", {{"Pb", 3, 0.030, std::nullopt, "надёжно"}}, "ws-b");
    const Recording third =
        recordingOf("/lab/Клиент1.doc", "20.12.2026", "08:00:00", "1", {{"Pb", 3, 0.012, 0.024, ""}});
    record(first);
    record(second);
    record(third);

    // Every field of the checked Cd row, and the protocol bytes behind it.
    EvaluationFilter cd;
    cd.element = "Cd";
    const auto cdRows = rows(cd);
    ASSERT_EQ(cdRows.size(), 1u);
    const EvaluationRow& r = cdRows[0];
    EXPECT_EQ(r.eventId, first.eventId);
    EXPECT_EQ(r.protocolPath, "/lab/Клиент1.doc");
    EXPECT_EQ(r.protocolHash, sha256Hex(first.protocolBytes));
    EXPECT_EQ(r.methodNumber, "1");
    EXPECT_EQ(r.sampleName, "Клиент1");
    EXPECT_EQ(r.sampleComment, "партия 12\nпроверка");
    EXPECT_EQ(r.sampleKind, "Жидкая");
    EXPECT_EQ(r.measurementDate, "01.10.2026");
    EXPECT_EQ(r.measuredAt, "2026-10-01T09:00:00");
    EXPECT_EQ(r.slot, 2);
    EXPECT_DOUBLE_EQ(r.cellConcentration, 0.001);
    EXPECT_EQ(r.sampleConcentration, 0.002);
    EXPECT_EQ(r.pi, 1.5);
    EXPECT_EQ(r.rSquared, 0.9995);
    EXPECT_EQ(r.verdict, "проверьте");
    EXPECT_EQ(r.reasons, (std::vector<std::string>{"R² 0.962", "пик обрезан"}));
    EXPECT_TRUE(r.clipped);
    EXPECT_EQ(r.unit, " мг/Дм3");
    EXPECT_EQ(r.operatorName, "лаборант");
    EXPECT_EQ(r.workstation, "ws-a");
    EXPECT_EQ(r.source, "ketra-cli process");
    const auto bytes = m_archive->protocolBytes(r.protocolHash);
    ASSERT_TRUE(bytes) << m_archive->lastError();
    EXPECT_EQ(*bytes, first.protocolBytes);

    // A value the processing did not have stays absent, not 0.
    EvaluationFilter ws;
    ws.workstation = "ws-b";
    const auto wsRows = rows(ws);
    ASSERT_EQ(wsRows.size(), 1u);
    EXPECT_FALSE(wsRows[0].sampleConcentration.has_value());
    EXPECT_FALSE(wsRows[0].halfWidth95.has_value());

    struct Case {
        const char* what;
        EvaluationFilter filter;
        std::vector<std::string> expected; // "sample/element" in recording order
    };
    const auto filter = [](auto set) {
        EvaluationFilter f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {"element", filter([](auto& f) { f.element = "Pb"; }), {"Клиент1/Pb", "Клиент2/Pb", "Клиент1/Pb"}},
        {"from a date", filter([](auto& f) { f.dateFrom = "2026-11-01"; }), {"Клиент2/Pb", "Клиент1/Pb"}},
        {"a bare end date takes its whole day",
         filter([](auto& f) { f.dateFrom = "2026-11-15"; f.dateTo = "2026-11-15"; }), {"Клиент2/Pb"}},
        {"by recording time", filter([](auto& f) { f.dateField = DateField::Recorded; f.dateTo = "2026-12-12"; }), {}},
        {"sample", filter([](auto& f) { f.sampleName = "Клиент1"; }), {"Клиент1/Pb", "Клиент1/Cd", "Клиент1/Pb"}},
        {"sample contains", filter([](auto& f) { f.sampleName = "иент2"; f.sampleNameContains = true; }), {"Клиент2/Pb"}},
        {"a wildcard in the name is a plain sign",
         filter([](auto& f) { f.sampleName = "%"; f.sampleNameContains = true; }), {}},
        {"method", filter([](auto& f) { f.method = "2"; }), {"Клиент2/Pb"}},
        {"verdict check", filter([](auto& f) { f.verdict = VerdictFilter::Check; }), {"Клиент1/Cd"}},
        {"verdict reliable", filter([](auto& f) { f.verdict = VerdictFilter::Reliable; }), {"Клиент1/Pb", "Клиент2/Pb"}},
        {"no verdict", filter([](auto& f) { f.verdict = VerdictFilter::None; }), {"Клиент1/Pb"}},
        {"hash", filter([&](auto& f) { f.protocolHash = sha256Hex(second.protocolBytes); }), {"Клиент2/Pb"}},
        {"sorted by measurement, newest first, paged",
         filter([](auto& f) { f.element = "Pb"; f.sort = SortField::MeasuredAt; f.descending = true; f.offset = 1; f.limit = 1; }),
         {"Клиент2/Pb"}},
        {"an offset without a limit",
         filter([](auto& f) { f.element = "Pb"; f.offset = 2; }), {"Клиент1/Pb"}},
        {"conditions together", filter([](auto& f) { f.element = "Pb"; f.method = "1"; f.dateTo = "2026-10-31"; }),
         {"Клиент1/Pb"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const auto& row : rows(c.filter)) got.push_back(row.sampleName + "/" + row.element);
        // Recording order within one recording follows the slots as recorded.
        EXPECT_EQ(got, c.expected) << c.what;
        EvaluationFilter unpaged = c.filter;
        unpaged.offset = 0;
        unpaged.limit = 0;
        const auto all = m_archive->count(unpaged);
        ASSERT_TRUE(all) << m_archive->lastError();
        if (c.filter.limit == 0 && c.filter.offset == 0) {
            EXPECT_EQ(*all, std::int64_t(got.size())) << c.what;
        }
    }
    const auto elements = m_archive->distinctValues(SortField::Element);
    ASSERT_TRUE(elements);
    EXPECT_EQ(*elements, (std::vector<std::string>{"Cd", "Pb"}));
}

TEST_P(ArchiveEngines, ARecordingSentTwiceIsStoredOnce) {
    const Recording r = recordingOf("/lab/a.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.01, 0.02, "надёжно"}});
    record(r);
    EXPECT_EQ(m_archive->record(r), RecordOutcome::AlreadyThere);
    // The same bytes under a new recording: one protocol image, two evaluations.
    Recording again = r;
    again.eventId = newId();
    record(again);
    const auto st = m_archive->status();
    ASSERT_TRUE(st) << m_archive->lastError();
    EXPECT_EQ(st->evaluations, 2);
    EXPECT_EQ(st->recordings, 2);
    EXPECT_EQ(st->protocols, 1);
    EXPECT_EQ(st->auditEntries, 2);
    EXPECT_EQ(st->schemaVersion, kSchemaVersion);
}

// New results of the same analysis: the audit trail says what they were and what they are.
TEST_P(ArchiveEngines, NewResultsOfAnAnalysisAreLoggedWithOldAndNewValues) {
    const std::string path = "/lab/Клиент1.doc";
    record(recordingOf(path, "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.010, 0.020, "надёжно"}}));
    record(recordingOf(path, "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.011, 0.022, "надёжно"}}));
    // Another analysis under the same file name is no change of the first.
    record(recordingOf(path, "02.10.2026", "09:00:00", "1", {{"Pb", 3, 0.5, 1.0, "надёжно"}}));
    AuditFilter f;
    f.protocolPath = path;
    const auto entries = m_archive->audit(f);
    ASSERT_TRUE(entries) << m_archive->lastError();
    std::vector<std::string> kinds;
    for (const auto& e : *entries) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{kAuditResultsStored, kAuditResultsStored, kAuditResultsChanged,
                                               kAuditResultsStored}));
    EXPECT_EQ((*entries)[2].detail, "Pb: 0.02 → 0.022");
    EXPECT_NE((*entries)[0].detail.find("Pb = 0.02 мг/Дм3 (надёжно)"), std::string::npos) << (*entries)[0].detail;
    const VerifyResult v = m_archive->verify();
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.entries, 4);
}

// The entries of one kind, in their order, with their details as stored: the sample results issued
// are read back this way for the control of repeatability.
TEST_P(ArchiveEngines, EntriesOfOneKindComeInTheirOrder) {
    record(recordingOf("/lab/a.doc", "01.10.2026", "09:00:00", "1", {{"Zn", 1, 0.02, 0.041, "надёжно"}}));
    const auto issued = [&](const std::string& sample) {
        Recording r = recordingOf("/lab/a.doc", "01.10.2026", "09:00:00", "1", {});
        r.kind = protocol::ArchiveEventKind::SampleResultIssued;
        r.results.clear();
        r.detail = "{\"sample\": \"" + sample + "\", \"method\": \"1\"}";
        record(r);
    };
    issued("Вода 17");
    record(recordingOf("/lab/b.doc", "01.10.2026", "10:00:00", "1", {{"Zn", 1, 0.02, 0.0446, "надёжно"}}));
    issued("Вода 18");
    const auto results = m_archive->auditOfKind(kAuditSampleResult);
    ASSERT_TRUE(results) << m_archive->lastError();
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ((*results)[0].seq, 2);
    EXPECT_EQ((*results)[1].seq, 4);
    EXPECT_EQ((*results)[0].detail.rfind("{\"sample\": \"Вода 17\", \"method\": \"1\"}; источник", 0), 0u)
        << (*results)[0].detail;
    EXPECT_EQ((*results)[1].kind, kAuditSampleResult);
    const auto stored = m_archive->auditOfKind(kAuditResultsStored);
    ASSERT_TRUE(stored) << m_archive->lastError();
    EXPECT_EQ(stored->size(), 2u);
    const auto none = m_archive->auditOfKind(kAuditCurveDeleted);
    ASSERT_TRUE(none) << m_archive->lastError();
    EXPECT_TRUE(none->empty());
}

// Editing the trail behind the program's back is found and the entry named: a changed field, a
// changed field with its hash made anew, a removed entry.
TEST_P(ArchiveEngines, VerifyNamesTheFirstAlteredOrRemovedEntry) {
    struct Case {
        const char* what;
        std::function<std::string(Archive&)> sql;
        std::int64_t broken;
        const char* says;
    };
    const auto fixed = [](std::string sql) { return [sql](Archive&) { return sql; }; };
    const Case cases[] = {
        {"detail changed", fixed("UPDATE audit_entries SET detail = 'Pb = 0.001' WHERE seq = 2"), 2,
         "audit entry 2 (results-stored, /lab/1.doc) was altered"},
        {"detail changed and its hash made anew",
         [](Archive& a) {
             AuditFilter f;
             f.protocolPath = "/lab/1.doc";
             AuditEntry e = a.audit(f)->at(0);
             e.detail = "Pb = 0.001";
             return "UPDATE audit_entries SET detail = 'Pb = 0.001', hash = '" + auditEntryHash(e) + "' WHERE seq = 2";
         },
         2, "audit entry 2 (results-stored, /lab/1.doc) does not carry a valid signature"},
        {"entry removed", fixed("DELETE FROM audit_entries WHERE seq = 2"), 2, "audit entry 2 is missing"},
        {"last entry's time changed", fixed("UPDATE audit_entries SET recorded_at = '2020-01-01' WHERE seq = 3"), 3,
         "audit entry 3 (results-stored, /lab/2.doc) was altered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db(GetParam());
        ASSERT_TRUE(db.ready());
        auto archive = Archive::open(db.url());
        ASSERT_TRUE(archive);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(archive->record(recordingOf("/lab/" + std::to_string(i) + ".doc", "01.10.2026", "09:00:00", "1",
                                                  {{"Pb", 3, 0.01 * (i + 1), 0.02, "надёжно"}})),
                      RecordOutcome::Stored);
        ASSERT_TRUE(archive->verify().ok);
        ASSERT_TRUE(db.exec(c.sql(*archive)));
        const VerifyResult v = archive->verify();
        EXPECT_FALSE(v.ok);
        EXPECT_EQ(v.brokenSeq, c.broken);
        EXPECT_NE(v.message.find(c.says), std::string::npos) << v.message;
    }
}

TEST_P(ArchiveEngines, ADatabaseOfANewerProgramIsRefusedAndLeftAlone) {
    m_archive.reset();
    ASSERT_TRUE(m_db->exec("UPDATE schema_info SET version = 99"));
    std::string error;
    EXPECT_FALSE(Archive::open(m_db->url(), &error));
    EXPECT_NE(error.find("schema version 99, newer than this program knows"), std::string::npos) << error;
    // Refused, not downgraded: the next attempt sees the same version.
    error.clear();
    EXPECT_FALSE(Archive::open(m_db->url(), &error));
    EXPECT_NE(error.find("99"), std::string::npos) << error;
}

TEST_P(ArchiveEngines, TrendTakesTheLatestResultOfEachAnalysisInTimeOrder) {
    // Recorded out of time order; the first analysis processed twice.
    record(recordingOf("/lab/КС.doc", "20.12.2026", "08:00:00", "1", {{"Pb", 3, 0.012, 0.024, "надёжно"}}));
    record(recordingOf("/lab/КС.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.010, 0.020, "надёжно"}}));
    record(recordingOf("/lab/КС.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.011, 0.022, "проверьте"}}));
    record(recordingOf("/lab/Другой.doc", "05.10.2026", "09:00:00", "1", {{"Pb", 3, 0.9, 1.8, "надёжно"}}));
    TrendRequest t;
    t.element = "Pb";
    t.sampleName = "КС";
    const auto points = m_archive->trend(t);
    ASSERT_TRUE(points) << m_archive->lastError();
    ASSERT_EQ(points->size(), 2u);
    EXPECT_EQ((*points)[0].measuredAt, "2026-10-01T09:00:00");
    EXPECT_DOUBLE_EQ((*points)[0].value, 0.022);
    EXPECT_EQ((*points)[0].verdict, "проверьте");
    EXPECT_EQ((*points)[0].unit, " мг/Дм3");
    EXPECT_DOUBLE_EQ((*points)[1].value, 0.024);
    t.latestPerAnalysis = false;
    t.value = TrendValue::CorrectedConcentration;
    const auto all = m_archive->trend(t);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_DOUBLE_EQ((*all)[0].value, 0.020 * 0.99);
    EXPECT_EQ((*all)[0].halfWidth95, 0.0004);
    TrendRequest byMethod;
    byMethod.element = "Pb";
    byMethod.method = "1";
    EXPECT_EQ(m_archive->trend(byMethod)->size(), 3u);
}

// The points as the archive's rows say they should be: of each analysis (path, date and time,
// method, slot) the row recorded last (recording time, then id), the analyses in the order of their
// first recording, then stably by time. Worked out here from every row the filter matches.
std::vector<TrendPoint> trendOfRows(const std::vector<EvaluationRow>& rows, const TrendRequest& t) {
    std::vector<const EvaluationRow*> chosen;
    std::map<std::tuple<std::string, std::string, std::string, int>, std::size_t> latest;
    std::vector<const EvaluationRow*> ordered;
    for (const EvaluationRow& r : rows) ordered.push_back(&r);
    std::stable_sort(ordered.begin(), ordered.end(), [](const EvaluationRow* a, const EvaluationRow* b) {
        return std::tie(a->recordedAt, a->id) < std::tie(b->recordedAt, b->id);
    });
    for (const EvaluationRow* r : ordered) {
        if (!t.latestPerAnalysis) {
            chosen.push_back(r);
            continue;
        }
        const auto key = std::make_tuple(r->protocolPath, r->measurementDate + " " + r->measurementTime, r->methodNumber,
                                         r->slot);
        const auto [it, inserted] = latest.emplace(key, chosen.size());
        if (inserted)
            chosen.push_back(r);
        else
            chosen[it->second] = r;
    }
    std::vector<TrendPoint> points;
    for (const EvaluationRow* r : chosen) {
        TrendPoint p;
        std::optional<double> value;
        switch (t.value) {
        case TrendValue::SampleConcentration:
            value = r->sampleConcentration ? r->sampleConcentration : std::optional<double>(r->cellConcentration);
            p.unit = r->sampleConcentration ? r->unit : " мг/Дм3";
            break;
        case TrendValue::CorrectedConcentration:
            value = r->correctedConcentration;
            p.halfWidth95 = r->halfWidth95;
            p.unit = r->unit;
            break;
        case TrendValue::CellConcentration:
            value = r->cellConcentration;
            p.unit = " мг/Дм3";
            break;
        }
        if (!value || !std::isfinite(*value)) continue;
        p.evaluationId = r->id;
        p.measuredAt = r->measuredAt;
        p.recordedAt = r->recordedAt;
        p.value = *value;
        p.verdict = r->verdict;
        p.clipped = r->clipped;
        p.protocolHash = r->protocolHash;
        p.protocolPath = r->protocolPath;
        p.sampleName = r->sampleName;
        p.methodNumber = r->methodNumber;
        p.workstation = r->workstation;
        points.push_back(p);
    }
    const auto timeOf = [](const TrendPoint& p) { return p.measuredAt.empty() ? p.recordedAt : p.measuredAt; };
    std::stable_sort(points.begin(), points.end(),
                     [&](const TrendPoint& a, const TrendPoint& b) { return timeOf(a) < timeOf(b); });
    return points;
}

std::string pointText(const TrendPoint& p) {
    return std::to_string(p.evaluationId) + " " + p.measuredAt + " " + p.recordedAt + " " + std::to_string(p.value) +
           " ±" + (p.halfWidth95 ? std::to_string(*p.halfWidth95) : "-") + " [" + p.unit + "] " + p.verdict +
           (p.clipped ? " clipped " : " ") + p.protocolHash.substr(0, 8) + " " + p.protocolPath + " " + p.sampleName +
           " m" + p.methodNumber + " " + p.workstation;
}

// The database chooses the latest recording of each analysis: the same points as choosing among all
// the rows, over recordings made out of time order, ties of recording time, a protocol measured
// by two methods, dates that do not read, a latest recording without the value asked for, and
// clipped peaks.
TEST_P(ArchiveEngines, TrendChoosesAsAllTheRowsSay) {
    const auto at = [](Recording r, const std::string& recordedAt) {
        r.recordedAt = recordedAt;
        return r;
    };
    // analysis A: three recordings, the last of them recorded first by id but latest in time
    record(at(recordingOf("/lab/A.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.010, 0.020, "надёжно"}}),
              "2026-12-01T10:00:00.000Z"));
    record(at(recordingOf("/lab/A.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.011, 0.021, "проверьте"}}),
              "2026-12-03T10:00:00.000Z"));
    record(at(recordingOf("/lab/A.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.012, 0.022, ""}}),
              "2026-12-02T10:00:00.000Z"));
    // the same protocol by another method: another analysis; then recorded again at the same time
    record(at(recordingOf("/lab/A.doc", "01.10.2026", "09:00:00", "2", {{"Pb", 3, 0.013, 0.023, "надёжно"}}),
              "2026-12-01T10:00:00.000Z"));
    record(at(recordingOf("/lab/A.doc", "01.10.2026", "09:00:00", "2",
                          {{"Pb", 3, 0.014, 0.024, "надёжно", {"пик обрезан"}, true}}),
              "2026-12-01T10:00:00.000Z"));
    // dates that do not read: ordered by recording time, two of them recorded at the same time
    record(at(recordingOf("/lab/B.doc", "", "", "1", {{"Pb", 3, 0.015, 0.025, "надёжно"}}), "2026-12-05T10:00:00.000Z"));
    record(at(recordingOf("/lab/C.doc", "??", "", "1", {{"Pb", 3, 0.016, 0.026, "надёжно"}}), "2026-12-05T10:00:00.000Z"));
    record(at(recordingOf("/lab/D.doc", "xx", "", "1", {{"Pb", 3, 0.017, 0.027, "надёжно"}}), "2026-12-04T10:00:00.000Z"));
    // the latest recording has no sample concentration: the cell's, and no corrected value at all
    record(at(recordingOf("/lab/E.doc", "02.10.2026", "09:00:00", "1", {{"Pb", 3, 0.018, 0.028, "надёжно"}}),
              "2026-12-01T10:00:00.000Z"));
    record(at(recordingOf("/lab/E.doc", "02.10.2026", "09:00:00", "1", {{"Pb", 3, 0.019, std::nullopt, "проверьте"}}),
              "2026-12-06T10:00:00.000Z"));
    // two analyses measured at the same moment, the later one recorded first
    record(at(recordingOf("/lab/F.doc", "03.10.2026", "09:00:00", "1", {{"Pb", 3, 0.020, 0.030, "надёжно"}}, "ws-b"),
              "2026-12-07T10:00:00.000Z"));
    record(at(recordingOf("/lab/G.doc", "03.10.2026", "09:00:00", "1", {{"Pb", 3, 0.021, 0.031, "надёжно"}}, "ws-b"),
              "2026-12-01T10:00:00.000Z"));
    // another element in the same protocols
    record(at(recordingOf("/lab/A.doc", "01.10.2026", "09:00:00", "1", {{"Cd", 2, 0.5, 1.0, "надёжно"}}),
              "2026-12-09T10:00:00.000Z"));
    // recorded again later on another workstation: the latest of the rows a filter keeps is chosen,
    // not the latest of the analysis (ws-a keeps its own row, so does a recording period before it)
    record(at(recordingOf("/lab/H.doc", "04.10.2026", "09:00:00", "1", {{"Pb", 3, 0.022, 0.032, "надёжно"}}),
              "2026-12-02T10:00:00.000Z"));
    record(at(recordingOf("/lab/H.doc", "04.10.2026", "09:00:00", "1", {{"Pb", 3, 0.023, 0.033, "проверьте"}}, "ws-b"),
              "2026-12-10T10:00:00.000Z"));
    // date and time that differ apart but read the same joined by a space: one analysis
    record(at(recordingOf("/lab/J.doc", "05.10.2026 x", "09:00:00", "1", {{"Pb", 3, 0.024, 0.034, "надёжно"}}),
              "2026-12-02T10:00:00.000Z"));
    record(at(recordingOf("/lab/J.doc", "05.10.2026", "x 09:00:00", "1", {{"Pb", 3, 0.025, 0.035, "надёжно"}}),
              "2026-12-03T10:00:00.000Z"));

    std::vector<std::pair<std::string, TrendRequest>> requests;
    for (const bool latest : {true, false})
        for (const TrendValue value :
             {TrendValue::SampleConcentration, TrendValue::CorrectedConcentration, TrendValue::CellConcentration}) {
            TrendRequest t;
            t.element = "Pb";
            t.value = value;
            t.latestPerAnalysis = latest;
            requests.emplace_back("Pb, value " + std::to_string(int(value)) + (latest ? ", latest" : ", all"), t);
        }
    {
        TrendRequest t;
        t.element = "Pb";
        t.method = "1";
        t.dateFrom = "2026-10-02";
        requests.emplace_back("Pb, method 1, from 2026-10-02", t);
        t = {};
        t.element = "Pb";
        t.sampleName = "A";
        requests.emplace_back("Pb, sample A", t);
        t.workstation = "ws-b";
        t.sampleName.clear();
        requests.emplace_back("Pb, ws-b", t);
        t = {};
        t.element = "Pb";
        t.dateField = DateField::Recorded;
        t.dateFrom = "2026-12-03";
        requests.emplace_back("Pb, recorded from 2026-12-03", t);
        t.dateFrom.clear();
        t.dateTo = "2026-12-05";
        requests.emplace_back("Pb, recorded to 2026-12-05", t);
        t = {};
        t.element = "Pb";
        t.workstation = "ws-a";
        requests.emplace_back("Pb, ws-a", t);
        t.method = "1";
        t.dateFrom = "2026-10-04";
        t.dateTo = "2026-10-04";
        requests.emplace_back("Pb, ws-a, method 1, measured 2026-10-04", t);
    }
    for (const auto& [what, t] : requests) {
        SCOPED_TRACE(what);
        EvaluationFilter f;
        f.element = t.element;
        f.method = t.method;
        f.sampleName = t.sampleName;
        f.workstation = t.workstation;
        f.dateFrom = t.dateFrom;
        f.dateTo = t.dateTo;
        f.dateField = t.dateField;
        const std::vector<TrendPoint> expected = trendOfRows(rows(f), t);
        const auto points = m_archive->trend(t);
        ASSERT_TRUE(points) << m_archive->lastError();
        std::vector<std::string> got;
        std::vector<std::string> want;
        for (const TrendPoint& p : *points) got.push_back(pointText(p));
        for (const TrendPoint& p : expected) want.push_back(pointText(p));
        EXPECT_EQ(got, want);
    }
    // What the fixture is there for: a choice among recordings, points without the value asked for.
    TrendRequest pb;
    pb.element = "Pb";
    EXPECT_EQ(m_archive->trend(pb)->size(), 10u);
    pb.latestPerAnalysis = false;
    EXPECT_EQ(m_archive->trend(pb)->size(), 16u);
    pb.latestPerAnalysis = true;
    pb.value = TrendValue::CorrectedConcentration;
    EXPECT_EQ(m_archive->trend(pb)->size(), 9u);
    // Analysis H at ws-a alone: its own recording, not the later one of ws-b.
    pb = {};
    pb.element = "Pb";
    pb.workstation = "ws-a";
    pb.dateFrom = "2026-10-04";
    pb.dateTo = "2026-10-04";
    const auto h = m_archive->trend(pb);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->size(), 1u);
    EXPECT_DOUBLE_EQ(h->front().value, 0.032);
    EXPECT_EQ(h->front().workstation, "ws-a");
}

// An archive of schema 4 is brought to 5 on opening: the charts' two indexes carry the columns that
// name an analysis, the audit chain still verifies, and trends by method, by sample and by
// workstation (the last through no carrying index) give what the rows say, before and after a
// recording made since.
TEST_P(ArchiveEngines, AnArchiveOfSchema4GetsTheChartIndexesThatChooseAlone) {
    const auto at = [](Recording r, const std::string& recordedAt) {
        r.recordedAt = recordedAt;
        return r;
    };
    record(at(recordingOf("/lab/КО-1.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.010, 0.020, "надёжно"}}),
              "2026-12-02T10:00:00.000Z"));
    record(at(recordingOf("/lab/КО-1.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.011, 0.021, "надёжно"}}, "ws-b"),
              "2026-12-01T10:00:00.000Z"));
    record(at(recordingOf("/lab/КО-1.doc", "02.10.2026", "09:00:00", "2", {{"Pb", 3, 0.012, 0.022, "надёжно"}}),
              "2026-12-03T10:00:00.000Z"));
    record(at(recordingOf("/lab/КО-2.doc", "02.10.2026", "10:00:00", "1", {{"Pb", 3, 0.013, 0.023, "проверьте"}}),
              "2026-12-03T11:00:00.000Z"));
    m_archive.reset();
    ASSERT_TRUE(test::backToSchemaVersion4(*m_db));
    const Engine engine = GetParam();
    EXPECT_EQ(test::indexShape(*m_db, engine, "evaluations_element_method").find("protocol_path"), std::string::npos);
    std::string error;
    m_archive = Archive::open(m_db->url(), &error);
    ASSERT_TRUE(m_archive) << error;
    EXPECT_EQ(m_archive->status()->schemaVersion, 5);
    for (const char* index : {"evaluations_element_method", "evaluations_element_sample"}) {
        const std::string shape = test::indexShape(*m_db, engine, index);
        // the sample's index carries the method too: it names the analysis
        const bool byMethod = index == std::string("evaluations_element_method");
        const std::string key = byMethod ? "method_number" : "sample_name";
        if (engine == Engine::SQLite)
            EXPECT_EQ(shape, "element," + key + ",measured_at,protocol_path,measurement_date,measurement_time," +
                                 (byMethod ? "" : "method_number,") + "slot,recorded_at");
        else
            EXPECT_NE(shape.find("(element, " + key + ", measured_at) INCLUDE (protocol_path, measurement_date, "
                                 "measurement_time, " + (byMethod ? "" : "method_number, ") + "slot, recorded_at, id)"),
                      std::string::npos)
                << shape;
    }
    VerifyResult v = m_archive->verify();
    EXPECT_TRUE(v.ok) << v.message;
    const std::int64_t entriesBefore = v.entries;

    const auto expectTrends = [&](const std::string& when) {
        std::vector<std::pair<std::string, TrendRequest>> requests;
        TrendRequest t;
        t.element = "Pb";
        t.method = "1";
        requests.emplace_back("method 1", t);
        t.method.clear();
        t.sampleName = "КО-1";
        requests.emplace_back("sample КО-1", t);
        t.sampleName.clear();
        t.workstation = "ws-b";
        requests.emplace_back("ws-b", t);
        for (const auto& [what, request] : requests) {
            SCOPED_TRACE(when + ", " + what);
            EvaluationFilter f;
            f.element = request.element;
            f.method = request.method;
            f.sampleName = request.sampleName;
            f.workstation = request.workstation;
            const auto points = m_archive->trend(request);
            ASSERT_TRUE(points) << m_archive->lastError();
            std::vector<std::string> got;
            std::vector<std::string> want;
            for (const TrendPoint& p : *points) got.push_back(pointText(p));
            for (const TrendPoint& p : trendOfRows(rows(f), request)) want.push_back(pointText(p));
            EXPECT_EQ(got, want);
        }
    };
    expectTrends("after the migration");
    TrendRequest byMethod;
    byMethod.element = "Pb";
    byMethod.method = "1";
    ASSERT_EQ(m_archive->trend(byMethod)->size(), 2u);
    record(at(recordingOf("/lab/КО-2.doc", "02.10.2026", "10:00:00", "1", {{"Pb", 3, 0.014, 0.024, "надёжно"}}, "ws-b"),
              "2026-12-04T10:00:00.000Z"));
    expectTrends("after a recording since");
    const auto again = m_archive->trend(byMethod);
    ASSERT_EQ(again->size(), 2u);
    EXPECT_DOUBLE_EQ(again->back().value, 0.024);
    v = m_archive->verify();
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_GT(v.entries, entriesBefore); // the recording since, checked with the rest
}

// A database out of reach: the recordings wait in the spool, in order, and go once it is back;
// sending them again stores nothing twice.
TEST_P(ArchiveEngines, TheSpoolKeepsWhatCouldNotBeSentAndSendsItOnce) {
    m_archive.reset();
    ASSERT_TRUE(m_db->setReachable(false));
    const auto spoolFile = m_db->dir() / "Base_Pr" / "archive-spool.jsonl";
    std::vector<Recording> made;
    {
        Recorder recorder(m_db->url(), spoolFile, "test");
        for (int i = 0; i < 3; ++i) {
            made.push_back(recordingOf("/lab/s" + std::to_string(i) + ".doc", "01.10.2026", "09:00:00", "1",
                                       {{"Pb", 3, 0.01 + i, 0.02, "надёжно"}}));
            ASSERT_TRUE(recorder.submit(made.back()));
        }
        ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
        const RecorderState st = recorder.state();
        EXPECT_FALSE(st.reachable);
        EXPECT_EQ(st.pending, 3u);
        EXPECT_FALSE(st.lastError.empty());
        EXPECT_EQ(statusText(st), "Архив результатов недоступен, ждут отправки: 3");
    }
    ASSERT_TRUE(m_db->setReachable(true));
    std::string error;
    m_archive = Archive::open(m_db->url(), &error);
    ASSERT_TRUE(m_archive) << error;
    // A write cut short by a crash leaves a broken last line: it is set aside, not sent, not blocking.
    {
        std::ofstream out(spoolFile, std::ios::app);
        out << "{\"eventId\":\"cut-sh";
    }
    Spool spool(spoolFile);
    EXPECT_EQ(spool.pending(), 4u);
    const SyncReport first = syncSpool(spool, *m_archive);
    EXPECT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(first.sent, 3u);
    EXPECT_EQ(first.rejected, 1u);
    EXPECT_EQ(first.remaining, 0u);
    EXPECT_FALSE(std::filesystem::exists(spoolFile));
    EXPECT_TRUE(std::filesystem::exists(spoolFile.string() + ".rejected"));
    // In the order they were made: the audit chain follows it.
    std::vector<std::string> order;
    for (const auto& row : rows({})) order.push_back(row.eventId);
    EXPECT_EQ(order, (std::vector<std::string>{made[0].eventId, made[1].eventId, made[2].eventId}));

    // The same recordings spooled again (another process had sent them): stored once.
    for (const auto& r : made) ASSERT_TRUE(spool.append(r));
    const SyncReport second = syncSpool(spool, *m_archive);
    EXPECT_EQ(second.sent, 0u);
    EXPECT_EQ(second.alreadyThere, 3u);
    EXPECT_EQ(*m_archive->count({}), 3);
}

// The recorder as a program installs it: results stored by the processing reach the database.
TEST_P(ArchiveEngines, TheRecorderStoresWhatTheCoreTellsIt) {
    Recorder recorder(m_db->url(), m_db->dir() / "Base_Pr" / "archive-spool.jsonl", "ketra-cli process");
    const Recording sample = recordingOf("", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.01, 0.02, "надёжно"}});
    const auto file = m_db->dir() / "Проба 7.doc";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(sample.protocolBytes.data()), std::streamsize(sample.protocolBytes.size()));
    }
    protocol::ArchiveEvent event;
    event.kind = protocol::ArchiveEventKind::ResultsStored;
    event.protocolPath = file;
    event.detail = "Все пики";
    event.results = sample.results;
    protocol::installArchiveObserver(&recorder);
    protocol::notifyArchive(event);
    protocol::installArchiveObserver(nullptr);
    ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
    EXPECT_TRUE(recorder.state().reachable) << recorder.state().lastError;
    EXPECT_EQ(recorder.state().pending, 0u);
    EXPECT_EQ(statusText(recorder.state()), "");
    const auto found = rows({});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sampleName, "Проба 7");
    EXPECT_EQ(found[0].protocolPath, file.string());
    EXPECT_EQ(found[0].protocolHash, sha256Hex(sample.protocolBytes));
    EXPECT_EQ(found[0].source, "ketra-cli process");
    EXPECT_FALSE(found[0].operatorName.empty());
    EXPECT_FALSE(found[0].workstation.empty());
    EXPECT_EQ(found[0].recordedAt.back(), 'Z');
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveEngines, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         test::engineName);

} // namespace
} // namespace ketra::archive
