// "Sample contains" on each engine: through the trigram index over the sample names and without it,
// the rows are those whose name holds the text with letters in either case (Cyrillic too) and every
// other sign as itself; and the migration that brings an archive of the previous schema to the
// table of names and its index, keeping what was stored and its audit chain.
#include "ArchiveFixture.h"
#include "TestRecordings.h"
#include "archive/Archive.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace ketra::archive {
namespace {

using test::TestDatabase;

// Names as protocol files are named (a name cannot hold "/").
const char* const kNames[] = {
    "КО-1",    "ко-12",         "Ко-3 вода",  "Проба Ёжик", "проба ёжик 2", "проба ежик 3", "Water-A",
    "water_b", "50%",           "50_",        "a*b",        "a?b",          "[x]",          "кавычка \"в\" имени",
    "Zn",      "Почва 12-3",    "сЫр",        "abc",
};

// The text of each search, and whether the reference is checked for it (all are).
const char* const kSearches[] = {
    "ко-1", "КО",    "ко",  "к",   "ёж",  "ЁЖИК", "ежик", "water", "WATER_", "_",  "%",
    "0%",   "a*b",   "*",   "?",   "[x",  "]",    "\"в\"", "zn",    "Zn",     "q",  "проба ё",
    "ЫР",   "с",     "a",   "ABC", "bc",  "-1",   "12-3", "вода",  "о-",
};

std::vector<std::string> names(const std::vector<EvaluationRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.sampleName);
    std::sort(out.begin(), out.end());
    return out;
}

// What the window promises: the name holds the text, letters in either case.
std::vector<std::string> expected(const std::string& text) {
    std::vector<std::string> out;
    for (const char* name : kNames)
        if (QString::fromUtf8(name).contains(QString::fromStdString(text), Qt::CaseInsensitive)) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

// Every search of kSearches over an archive holding kNames, rows and count against the reference.
void expectEveryOutcome(Archive& archive, const char* how) {
    for (const char* text : kSearches) {
        EvaluationFilter f;
        f.sampleName = text;
        f.sampleNameContains = true;
        const auto rows = archive.query(f);
        ASSERT_TRUE(rows) << archive.lastError();
        EXPECT_EQ(names(*rows), expected(text)) << how << ": \"" << text << "\"";
        const auto n = archive.count(f);
        ASSERT_TRUE(n) << archive.lastError();
        EXPECT_EQ(*n, std::int64_t(expected(text).size())) << how << ": \"" << text << "\"";
    }
}

void recordNames(Archive& archive) {
    int n = 0;
    for (const char* name : kNames) {
        const Recording r = recordingOf(std::string("/lab/") + name + ".doc", "01.10.2026", "09:00:00",
                                        std::to_string(1 + n++ % 3), {{"Pb", 3, 0.01, 0.02, "надёжно"}});
        ASSERT_EQ(archive.record(r), RecordOutcome::Stored) << archive.lastError();
    }
}

class ArchiveSearch : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        KETRA_NEED_ENGINE(GetParam());
        m_db = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_db->ready()) << "cannot make a test database";
        std::string error;
        m_archive = Archive::open(m_db->url(), &error);
        ASSERT_TRUE(m_archive) << error;
    }
    void recordNames() { ketra::archive::recordNames(*m_archive); }
    void expectEveryOutcome(const char* how) { ketra::archive::expectEveryOutcome(*m_archive, how); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Archive> m_archive;
};

TEST_P(ArchiveSearch, ContainsTakesLettersInEitherCaseAndOtherSignsAsThemselves) {
    recordNames();
    ASSERT_TRUE(m_archive->status()->trigramIndex);
    expectEveryOutcome("with the trigram index");
    // Other conditions narrow it as before, and the exact name stays exact.
    EvaluationFilter f;
    f.sampleName = "ко-1";
    f.sampleNameContains = true;
    f.method = "1";
    EXPECT_EQ(names(*m_archive->query(f)), std::vector<std::string>{"КО-1"});
    f = {};
    f.sampleName = "ко-1";
    EXPECT_TRUE(m_archive->query(f)->empty());

    // The same rows where the engine has no trigram index.
    m_archive.reset();
    ASSERT_TRUE(m_db->exec(GetParam() == Engine::SQLite ? "DROP TABLE sample_names_fts" : "DROP INDEX sample_names_trgm"));
    m_archive = Archive::open(m_db->url());
    ASSERT_TRUE(m_archive);
    ASSERT_FALSE(m_archive->status()->trigramIndex);
    expectEveryOutcome("without the trigram index");
}

// An archive of the previous schema is brought up to date on opening: every name already stored is
// found, names recorded afterwards too, and the audit chain still verifies.
TEST_P(ArchiveSearch, AnArchiveOfThePreviousSchemaIsBroughtUpToDateWhole) {
    recordNames();
    m_archive.reset();
    ASSERT_TRUE(test::backToSchemaVersion2(*m_db, GetParam()));
    {
        std::string error;
        auto before = Archive::open(m_db->url(), &error, OpenMode::ExistingOnly);
        ASSERT_TRUE(before) << error;
    }
    m_archive = Archive::open(m_db->url());
    ASSERT_TRUE(m_archive);
    const auto st = m_archive->status();
    ASSERT_TRUE(st);
    EXPECT_EQ(st->schemaVersion, kSchemaVersion);
    EXPECT_TRUE(st->trigramIndex);
    EXPECT_EQ(m_archive->notice(), "");
    VerifyResult v = m_archive->verify();
    EXPECT_TRUE(v.ok) << v.message;
    expectEveryOutcome("after the migration");

    const Recording later = recordingOf("/lab/Новая проба.doc", "02.10.2026", "09:00:00", "1",
                                        {{"Cd", 2, 0.01, 0.02, "надёжно"}});
    ASSERT_EQ(m_archive->record(later), RecordOutcome::Stored) << m_archive->lastError();
    for (const char* text : {"НОВАЯ", "ая п", "ов"}) {
        EvaluationFilter f;
        f.sampleName = text;
        f.sampleNameContains = true;
        EXPECT_EQ(names(*m_archive->query(f)), std::vector<std::string>{"Новая проба"}) << text;
    }
    v = m_archive->verify();
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.entries, std::int64_t(std::size(kNames)) + 1);
}

// 30,000 more rows, written behind the program's back as a bulk load would: three names (one of
// them also "Вода…"), methods 1 to 3, measured on 28 days of October, recorded on 28 days of
// December, one in five to check; copied from the row of "КО-1".
bool addManyRows(TestDatabase& db, Engine engine) {
    const bool pg = engine == Engine::PostgreSQL;
    const std::string series = pg ? "generate_series(1, 30000) AS s(n)"
                                  : "(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 30000) "
                                    "SELECT n FROM c) AS s";
    const auto pad2 = [&](const std::string& e) {
        return pg ? "lpad((" + e + ")::text, 2, '0')" : "printf('%02d', " + e + ")";
    };
    return db.exec("INSERT INTO recordings (event_id, kind, protocol_path, protocol_sha256, operator, workstation, "
                   "recorded_at, program_version, source) SELECT 'bulk-' || s.n, r.kind, r.protocol_path, "
                   "r.protocol_sha256, r.operator, r.workstation, r.recorded_at, r.program_version, r.source FROM " +
                   series + " CROSS JOIN (SELECT * FROM recordings WHERE protocol_path = '/lab/КО-1.doc') AS r") &&
           db.exec("INSERT INTO evaluations (event_id, protocol_path, protocol_sha256, method_number, sample_name, "
                   "sample_comment, sample_kind, measurement_date, measurement_time, measured_at, element, slot, "
                   "signal_mode, cell_concentration, sample_concentration, pi, corrected_concentration, half_width95, "
                   "r_squared, verdict, reasons, clipped, unit, operator, workstation, recorded_at, program_version, "
                   "source) SELECT 'bulk-' || s.n, e.protocol_path, e.protocol_sha256, CAST(1 + s.n % 3 AS TEXT), "
                   "CASE s.n % 3 WHEN 0 THEN 'Ко-3 Вода' WHEN 1 THEN 'ко-12' ELSE 'Почва ко-5' END, "
                   "e.sample_comment, e.sample_kind, e.measurement_date, e.measurement_time, "
                   "'2026-10-' || " + pad2("1 + s.n % 28") + " || 'T09:00:00', e.element, e.slot, e.signal_mode, "
                   "e.cell_concentration, e.sample_concentration, e.pi, e.corrected_concentration, e.half_width95, "
                   "e.r_squared, CASE WHEN s.n % 5 = 0 THEN 'проверьте' ELSE 'надёжно' END, e.reasons, e.clipped, "
                   "e.unit, e.operator, CASE WHEN s.n % 4 = 0 THEN 'ws-b' ELSE e.workstation END, "
                   "'2026-12-' || " + pad2("1 + (s.n * 7) % 28") + " || 'T10:00:00.000Z', e.program_version, "
                   "e.source FROM " + series + " CROSS JOIN (SELECT * FROM evaluations WHERE sample_name = 'КО-1') AS e");
}

// Whether the row passes the filter, worked out here (sort, offset and limit aside).
bool passes(const EvaluationRow& r, const EvaluationFilter& f) {
    const QString name = QString::fromStdString(r.sampleName);
    if (!f.sampleName.empty() &&
        !(f.sampleNameContains ? name.contains(QString::fromStdString(f.sampleName), Qt::CaseInsensitive)
                               : r.sampleName == f.sampleName))
        return false;
    const std::string to = f.dateTo.size() == 10 ? f.dateTo + "T99" : f.dateTo;
    return (f.element.empty() || r.element == f.element) && (f.method.empty() || r.methodNumber == f.method) &&
           (f.workstation.empty() || r.workstation == f.workstation) &&
           (f.dateFrom.empty() || r.measuredAt >= f.dateFrom) && (to.empty() || r.measuredAt <= to) &&
           (f.verdict == VerdictFilter::Any || (f.verdict == VerdictFilter::Check && r.verdict == "проверьте") ||
            (f.verdict == VerdictFilter::Reliable && r.verdict == "надёжно"));
}

// The first page and the count of each filter against the rows they should take, however the query
// is led: "sample contains" of a few thousand rows (read through the names), of tens of thousands
// (read on the way of another index, or of the order), alone (counted from the names) or with other
// conditions; over an archive migrated from schema 3, and after rows were renamed and removed.
TEST_P(ArchiveSearch, EveryFilterTakesItsRowsHoweverItIsLed) {
    recordNames();
    ASSERT_TRUE(addManyRows(*m_db, GetParam()));
    m_archive.reset();
    ASSERT_TRUE(test::backToSchemaVersion3(*m_db, GetParam()));
    std::string error;
    m_archive = Archive::open(m_db->url(), &error);
    ASSERT_TRUE(m_archive) << error;
    EXPECT_EQ(m_archive->status()->schemaVersion, kSchemaVersion);

    struct Case {
        const char* what;
        EvaluationFilter filter;
    };
    const auto make = [](auto set) {
        EvaluationFilter f;
        f.sort = SortField::RecordedAt;
        f.descending = true;
        set(f);
        return f;
    };
    const auto contains = [](const char* text) {
        return [text](EvaluationFilter& f) {
            f.sampleName = text;
            f.sampleNameContains = true;
        };
    };
    const std::vector<Case> cases = {
        {"contains, 30,000 rows", make(contains("ко-"))},
        {"contains, 30,000 rows, and a method", make([&](EvaluationFilter& f) { contains("ко-")(f); f.method = "2"; })},
        {"contains, 30,000 rows, and dates", make([&](EvaluationFilter& f) {
             contains("ко-")(f);
             f.dateFrom = "2026-10-05";
             f.dateTo = "2026-10-09";
         })},
        {"contains, 30,000 rows, and a verdict",
         make([&](EvaluationFilter& f) { contains("КО-")(f); f.verdict = VerdictFilter::Check; })},
        {"contains, 30,000 rows, by name",
         make([&](EvaluationFilter& f) { contains("ко-")(f); f.sort = SortField::SampleName; f.descending = false; })},
        {"contains, 30,000 rows, an element and dates", make([&](EvaluationFilter& f) {
             contains("ко-")(f);
             f.element = "Pb";
             f.dateFrom = "2026-10-03";
             f.dateTo = "2026-10-20";
         })},
        {"contains, 10,000 rows, and a method", make([&](EvaluationFilter& f) { contains("вода")(f); f.method = "1"; })},
        {"contains two letters, and a workstation",
         make([&](EvaluationFilter& f) { contains("о-")(f); f.workstation = "ws-b"; })},
        {"contains one letter, and a verdict",
         make([&](EvaluationFilter& f) { contains("о")(f); f.verdict = VerdictFilter::Reliable; })},
        {"contains, no row", make([&](EvaluationFilter& f) { contains("нет такой")(f); f.method = "1"; })},
        {"one name", make([](EvaluationFilter& f) { f.sampleName = "ко-12"; })},
        {"one name and a method", make([](EvaluationFilter& f) { f.sampleName = "ко-12"; f.method = "3"; })},
        {"a name not stored", make([](EvaluationFilter& f) { f.sampleName = "ко-1"; })},
    };
    const auto check = [&](const char* when) {
        std::map<std::pair<SortField, bool>, std::vector<EvaluationRow>> everyRow; // in each order
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.what);
            auto& every = everyRow[{c.filter.sort, c.filter.descending}];
            if (every.empty()) {
                EvaluationFilter all;
                all.sort = c.filter.sort;
                all.descending = c.filter.descending;
                const auto read = m_archive->query(all);
                ASSERT_TRUE(read) << m_archive->lastError();
                every = *read;
            }
            std::vector<std::int64_t> want;
            for (const EvaluationRow& r : every)
                if (passes(r, c.filter)) want.push_back(r.id);
            const auto n = m_archive->count(c.filter);
            ASSERT_TRUE(n) << m_archive->lastError();
            EXPECT_EQ(*n, std::int64_t(want.size()));
            EvaluationFilter page = c.filter;
            page.limit = 200;
            page.offset = 100;
            const auto rows = m_archive->query(page);
            ASSERT_TRUE(rows) << m_archive->lastError();
            std::vector<std::int64_t> got;
            for (const EvaluationRow& r : *rows) got.push_back(r.id);
            want.erase(want.begin(), want.begin() + std::min<std::ptrdiff_t>(100, std::ptrdiff_t(want.size())));
            want.resize(std::min<std::size_t>(want.size(), 200));
            EXPECT_EQ(got, want);
        }
    };
    check("migrated");
    // Renamed and removed behind the program's back: the names' numbers follow.
    ASSERT_TRUE(m_db->exec("UPDATE evaluations SET sample_name = 'Новое имя' WHERE id % 7 = 0"));
    ASSERT_TRUE(m_db->exec("UPDATE evaluations SET sample_name = 'ко-12' WHERE id % 11 = 0"));
    ASSERT_TRUE(m_db->exec("DELETE FROM evaluations WHERE id % 13 = 0"));
    check("renamed and removed");
    EvaluationFilter renamed;
    renamed.sampleName = "новое";
    renamed.sampleNameContains = true;
    EXPECT_GT(*m_archive->count(renamed), 3000);
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveSearch, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         test::engineName);

// The first column of the first row of `sql` on the SQLite file, read from a connection of its
// own; -1 when the statement fails.
std::int64_t sqliteScalar(const std::filesystem::path& file, const QString& sql) {
    std::int64_t out = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ketra-test-scalar");
        db.setDatabaseName(QString::fromStdString(file.string()));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) out = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase("ketra-test-scalar");
    return out;
}

// SQLite's planner takes an index without statistics for the narrowest of all: where statistics were
// gathered (sqlite_stat1), the migration to schema 4 gathers them for the indexes it adds; where
// nobody gathered any, it starts none.
TEST(ArchiveSearchSQLite, TheIndexesAddedGetStatisticsWhereThePlannerHasThem) {
    for (const bool analyzed : {true, false}) {
        SCOPED_TRACE(analyzed ? "statistics gathered" : "never gathered");
        TestDatabase db(Engine::SQLite);
        {
            auto archive = Archive::open(db.url());
            ASSERT_TRUE(archive);
            recordNames(*archive);
        }
        if (analyzed) {
            ASSERT_TRUE(db.exec("ANALYZE"));
        }
        ASSERT_TRUE(test::backToSchemaVersion3(db, Engine::SQLite));
        const auto file = db.dir() / "Base_Pr" / "archive.sqlite";
        const QString stats = "SELECT COUNT(*) FROM sqlite_stat1 WHERE idx IN ('evaluations_element_sample', "
                              "'evaluations_element_method')";
        ASSERT_EQ(sqliteScalar(file, stats), analyzed ? 0 : -1);
        {
            auto archive = Archive::open(db.url());
            ASSERT_TRUE(archive);
        }
        EXPECT_EQ(sqliteScalar(file, stats), analyzed ? 2 : -1);
    }
}

// A database whose ctype knows Cyrillic letters (as a lab's server would have) lets ILIKE narrow
// the names through the index; the rows are the same.
TEST(ArchiveSearchPostgreSQL, AUtf8DatabaseFindsTheSameRows) {
    KETRA_NEED_ENGINE(Engine::PostgreSQL);
    TestDatabase db(Engine::PostgreSQL, "TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'");
    ASSERT_TRUE(db.ready());
    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    recordNames(*archive);
    expectEveryOutcome(*archive, "ctype C.UTF-8");
}

// A role that may not create extensions in its database still gets its archive: without the trigram
// index, said once on the opening that made the schema, and searched rightly.
TEST(ArchiveSearchPostgreSQL, WithoutTheRightToAddPgTrgmTheArchiveWorksAndSaysSo) {
    KETRA_NEED_ENGINE(Engine::PostgreSQL);
    const std::string role = "ketra_plain_" + newId().substr(0, 8);
    auto db = std::make_unique<TestDatabase>(Engine::PostgreSQL);
    ASSERT_TRUE(db->ready());
    ASSERT_TRUE(db->exec("CREATE ROLE " + role + " LOGIN"));
    ASSERT_TRUE(db->exec("GRANT CREATE, USAGE ON SCHEMA public TO " + role));
    auto url = parseDatabaseUrl(db->url());
    ASSERT_TRUE(url);
    url->user = role;
    {
        std::string error;
        auto archive = Archive::open(*url, &error);
        ASSERT_TRUE(archive) << error;
        EXPECT_NE(archive->notice().find("without a trigram index"), std::string::npos) << archive->notice();
        EXPECT_FALSE(archive->status()->trigramIndex);
        const Recording r = recordingOf("/lab/Проба Ёжик.doc", "01.10.2026", "09:00:00", "1",
                                        {{"Pb", 3, 0.01, 0.02, "надёжно"}});
        ASSERT_EQ(archive->record(r), RecordOutcome::Stored) << archive->lastError();
        EvaluationFilter f;
        f.sampleName = "ёжик";
        f.sampleNameContains = true;
        EXPECT_EQ(names(*archive->query(f)), std::vector<std::string>{"Проба Ёжик"});
    }
    {
        // Said once: the next opening finds the schema made.
        auto archive = Archive::open(*url);
        ASSERT_TRUE(archive);
        EXPECT_EQ(archive->notice(), "");
    }
    db.reset();
    TestDatabase other(Engine::PostgreSQL);
    EXPECT_TRUE(other.exec("DROP ROLE " + role));
}

} // namespace
} // namespace ketra::archive
