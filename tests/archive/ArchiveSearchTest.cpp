// "Sample contains" on each engine: through the trigram index over the sample names and without it,
// the rows are those whose name holds the text with letters in either case (Cyrillic too) and every
// other sign as itself; and the migration that brings an archive of the previous schema to the
// table of names and its index, keeping what was stored and its audit chain.
#include "ArchiveFixture.h"
#include "TestRecordings.h"
#include "archive/Archive.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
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
        auto before = Archive::open(m_db->url(), nullptr, OpenMode::ExistingOnly);
        ASSERT_TRUE(before);
    }
    m_archive = Archive::open(m_db->url());
    ASSERT_TRUE(m_archive);
    const auto st = m_archive->status();
    ASSERT_TRUE(st);
    EXPECT_EQ(st->schemaVersion, 3);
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

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveSearch, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         test::engineName);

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
