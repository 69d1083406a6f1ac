// The sample result controller without a window: determinations taken from the protocol images the
// archive stores (the files themselves gone), the worked results, the refusals, and the recording of
// an issued result that traces it back to the determinations.
#include "SampleFixture.h"

#include "archive/results/SampleResultController.h"
#include "protocol/ResultFreshness.h"
#include "support/TempDir.h"

#include <QPdfWriter>

namespace kt = ketra::testing;
namespace fs = std::filesystem;
using namespace ketra;
using archive::results::SampleResultController;

namespace {

// Returns the first element report with that symbol, or nullptr, so the callers assert before
// dereferencing.
const report::ElementReport* elementOf(const report::SampleReport& rep, const std::string& symbol) {
    for (const report::ElementReport& e : rep.elements)
        if (e.result.element == symbol) return &e;
    return nullptr;
}

// A protocol's image as the archive keeps it: its path, hash and bytes.
struct Image {
    std::string path;
    std::string hash;
    std::vector<std::uint8_t> bytes;
};

// The hash is computed from the bytes just read, giving the path, hash and bytes triple as the
// archive would store it. The forged case further down changes the bytes after this.
Image imageOf(const fs::path& file) {
    Image i{file.string(), {}, kt::bytesOf(file)};
    i.hash = archive::sha256Hex(i.bytes);
    return i;
}

bool addImage(SampleResultController& c, const Image& i, std::string* error = nullptr) {
    return c.addStored(i.path, i.hash, i.bytes, error);
}

} // namespace

// Within r: X̄ = (0,041 + 0,0446)/2 = 0,0428, and r·X̄ = 0,18·0,0428 = 0,00770 ≥ 0,0036, so the
// pair is accepted. Δ = 0,2·0,0428 = 0,00856 is rounded to 0,009, and X̄ to 0,043. Beyond r: X̄ =
// 0,0505 and 0,18·0,0505 = 0,00909 < 0,019. Lead is the same in both cases: X̄ = 0,0274 and Δ =
// 0,1·0,0274 = 0,0027.
TEST(SampleResultController, StoredImagesGiveTheWorkedResultsWithTheFilesGone) {
    const struct {
        const char* what;
        double zn1, zn2;
        const char* znResult;
        const char* znCheck;
    } cases[] = {
        // X̄ 0,0428, r·X̄ = 0,0077 ≥ 0,0036: Δ = 0,2·0,0428 = 0,00856 → 0,009, X̄ to its place.
        {"within r", 0.0410, 0.0446, "0,043 ± 0,009 мг/дм³ (P = 0,95)",
         "|X1 − X2| = 0,00360 ≤ r = 0,00770 (r = 18 %): принято"},
        // X̄ 0,0505, r·X̄ = 0,00909 < 0,019: two more are needed, no X ± Δ.
        {"beyond r", 0.0410, 0.0600, "нет результата: нужны ещё два параллельных определения",
         "|X1 − X2| = 0,0190 > r = 0,00909 (r = 18 %): нужны ещё два параллельных определения"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh directory, so files and norms from one case cannot leak into the
        // next.
        kt::ReportDir dir("controller");
        kt::writeNorms(dir.path());
        const Image a = imageOf(kt::determination(dir, "p-a.doc", c.zn1, 0.0272));
        const Image b = imageOf(kt::determination(dir, "p-b.doc", c.zn2, 0.0276));
        // Another workstation: the protocol files are not there, only the archive's images.
        fs::remove(a.path);
        fs::remove(b.path);

        // The controller is given the program directory where writeNorms put the method's norms.
        SampleResultController controller(dir.path());
        std::string error;
        ASSERT_TRUE(addImage(controller, a, &error)) << error;
        ASSERT_TRUE(addImage(controller, b, &error)) << error;
        controller.setReportDate("14.12.2026");
        ASSERT_TRUE(controller.evaluate(&error)) << c.what << ": " << error;
        const report::SampleReport& rep = controller.report();
        // The sample name is the first determination's file name without its extension.
        EXPECT_EQ(rep.sample, "p-a") << c.what;
        const report::ElementReport* zn = elementOf(rep, "Zn");
        const report::ElementReport* pb = elementOf(rep, "Pb");
        ASSERT_TRUE(zn && pb) << c.what;
        // The values are sample concentrations. determination() stored half of each in the cell
        // with factor 2, and the result brings back the numbers given.
        EXPECT_EQ(zn->result.values, (std::vector<double>{c.zn1, c.zn2})) << c.what;
        EXPECT_EQ(zn->sources, (std::vector<std::string>{"p-a.doc", "p-b.doc"})) << c.what;
        EXPECT_EQ(report::reportResultLine(rep, *zn), c.znResult) << c.what;
        EXPECT_EQ(zn->result.checkText, c.znCheck) << c.what;
        // The lead pair is the same in both cases, so its line never changes.
        EXPECT_EQ(report::reportResultLine(rep, *pb), "0,0274 ± 0,0027 мг/дм³ (P = 0,95)") << c.what;
        // Beyond r is no refusal: the report is issued and says that two more are needed.
        EXPECT_EQ(controller.refusal(), "") << c.what;
        const fs::path pdf = dir.path() / "r.pdf";
        // The PDF is written in both cases, because beyond r is not a refusal.
        ASSERT_TRUE(controller.writePdf(pdf, &error)) << error;
        const std::string text = kt::pdfText(pdf);
        EXPECT_TRUE(kt::contains(text, "Протокол результатов анализа")) << text;
        EXPECT_TRUE(kt::contains(text, "Дата протокола: 14.12.2026")) << text;
    }
}

TEST(SampleResultController, AnOutOfDateOrClippedDeterminationIsRefusedAndNoReportIssued) {
    const struct {
        const char* what;
        // Spoils the protocol file; the image is taken after.
        void (*spoil)(protocol::ProtocolRecord&, const fs::path&);
        const char* reason;
    } cases[] = {
        // The mark lies beside the file the image was stored from: it is read where the file is.
        {"out of date",
         [](protocol::ProtocolRecord& r, const fs::path& f) { ASSERT_TRUE(protocol::markResultsOutOfDate(f, r)); },
         "spoilt.doc: результат устарел"},
        {"clipped",
         [](protocol::ProtocolRecord& r, const fs::path&) {
             // Every point of curve 2 is set to 2040. The controller reports that curve as a
             // clipped peak.
             for (int p = 1; p <= protocol::kPoints; ++p) r.current(2, p) = 2040;
         },
         "spoilt.doc: результат недействителен: пик обрезан"},
    };
    for (const auto& c : cases) {
        kt::ReportDir dir("refused");
        kt::writeNorms(dir.path());
        // Image a is taken from an untouched file. The spoilt file's image is taken only after
        // spoiling and rewriting, so its hash matches the spoilt bytes.
        const Image a = imageOf(kt::determination(dir, "a.doc", 0.0410, 0.0272));
        const fs::path file = kt::determination(dir, "spoilt.doc", 0.0446, 0.0276);
        common::RecordingDialogs sink;
        auto r = std::make_unique<protocol::ProtocolRecord>();
        protocol::readProtocolFile(file, *r, sink);
        // The file stays in place: for "out of date", the mark is read beside the file's path.
        c.spoil(*r, file);
        ASSERT_TRUE(protocol::writeProtocolFile(file, *r));
        const Image spoilt = imageOf(file);

        SampleResultController controller(dir.path());
        std::string error;
        ASSERT_TRUE(addImage(controller, a, &error) && addImage(controller, spoilt, &error)) << error;
        // evaluate still succeeds. The refusal lands in the element's list and in refusal(), not
        // in evaluate's result.
        ASSERT_TRUE(controller.evaluate(&error)) << error;
        const report::ElementReport* zn = elementOf(controller.report(), "Zn");
        ASSERT_NE(zn, nullptr);
        ASSERT_EQ(zn->refusals.size(), 1u) << c.what;
        EXPECT_TRUE(kt::contains(zn->refusals[0], c.reason)) << c.what << ": " << zn->refusals[0];
        EXPECT_EQ(controller.refusal(), "протокол результатов не выпущен: есть непринятые определения") << c.what;
        ASSERT_FALSE(controller.refusedLines().empty());
        EXPECT_TRUE(kt::contains(controller.refusedLines()[0], std::string("Zn, ") + c.reason))
            << controller.refusedLines()[0];
        // With a refusal in force, writePdf and print both return false, and no file is created.
        const fs::path pdf = dir.path() / "refused.pdf";
        EXPECT_FALSE(controller.writePdf(pdf, &error)) << c.what;
        EXPECT_FALSE(fs::exists(pdf)) << c.what;
        QPdfWriter printer(QString::fromStdString((dir.path() / "printed.pdf").string()));
        EXPECT_FALSE(controller.print(printer, &error)) << c.what;
    }
}

// An empty "says" means the chosen images form a sample and evaluate succeeds. Otherwise evaluate
// fails and its error must contain the text.
TEST(SampleResultController, ImagesOfDifferentMethodsSamplesOrOneAnalysisAreNoSample) {
    kt::ReportDir dir("nosample");
    kt::writeNorms(dir.path());
    const Image a = imageOf(kt::determination(dir, "a.doc", 0.0410, 0.0272));
    const Image b = imageOf(kt::determination(dir, "b.doc", 0.0446, 0.0276));
    const Image method2 = imageOf(kt::determination(dir, "m2.doc", 0.0446, 0.0276, "2"));
    const Image solid = imageOf(kt::determination(dir, "solid.doc", 0.0446, 0.0276, "1", "Твердая"));
    const struct {
        const char* what;
        std::vector<const Image*> chosen;
        const char* says; // "" for a sample
    } cases[] = {
        {"a sample", {&a, &b}, ""},
        {"two methods", {&a, &method2}, "определения выполнены по разным методикам: №1 (a.doc) и №2 (m2.doc)"},
        {"two kinds of sample", {&a, &solid}, "на пробах разного вида: «Жидкая» (a.doc) и «Твердая» (solid.doc)"},
        {"one analysis twice", {&a, &b, &a}, "определение a.doc (измерено"},
    };
    for (const auto& c : cases) {
        SampleResultController controller(dir.path());
        std::string error;
        // addStored accepts every image, including a repeated one. The mismatch is found only by
        // evaluate.
        for (const Image* i : c.chosen) ASSERT_TRUE(addImage(controller, *i, &error)) << error;
        const bool evaluated = controller.evaluate(&error);
        EXPECT_EQ(evaluated, std::string(c.says).empty()) << c.what << ": " << error;
        if (!evaluated) {
            EXPECT_TRUE(kt::contains(error, c.says)) << c.what << ": " << error;
        }
    }

    // Bytes that are not those of their hash are no determination.
    SampleResultController controller(dir.path());
    std::string error;
    Image forged = a;
    // Flipping the lowest bit of the last byte breaks the match with the hash. addStored refuses
    // it, and nothing is added to chosen().
    forged.bytes.back() ^= 1;
    EXPECT_FALSE(addImage(controller, forged, &error));
    EXPECT_TRUE(kt::contains(error, "не совпадают с его контрольной суммой")) << error;
    EXPECT_TRUE(controller.chosen().empty());
}

TEST(SampleResultController, TheIssuedResultIsTracedAndRecordedWithItsImageAndNorms) {
    kt::ReportDir dir("traced");
    kt::writeNorms(dir.path());
    const fs::path fa = kt::determination(dir, "t-a.doc", 0.0410, 0.0272);
    const fs::path fb = kt::determination(dir, "t-b.doc", 0.0446, 0.0276);
    const std::string url = "sqlite:" + (dir.path() / "archive.sqlite").string();
    std::string error;
    auto a = archive::Archive::open(url, &error);
    ASSERT_TRUE(a) << error;
    // Each call records a Zn row and a Pb row, so t-a takes records 1 and 2 and t-b takes 3 and 4.
    // The returned hash is that of the protocol bytes.
    const std::string ha = kt::recordResults(*a, fa, 0.0410, 0.0272, "2026-12-14T09:00:00.000Z");
    const std::string hb = kt::recordResults(*a, fb, 0.0446, 0.0276, "2026-12-14T09:30:00.000Z");
    // The image is taken after recording, from the same bytes the archive holds, and then the file
    // is removed.
    const Image ia = imageOf(fa);
    fs::remove(fa);

    SampleResultController controller(dir.path());
    ASSERT_TRUE(addImage(controller, ia, &error)) << error;
    // An added file and a stored image are evaluated together as one sample.
    ASSERT_TRUE(controller.addFile(fb, &error)) << error; // a file and an image mix
    ASSERT_TRUE(controller.evaluate(&error)) << error;
    ASSERT_TRUE(controller.trace(*a, &error)) << error;
    const auto& entries = controller.report().archiveEntries;
    ASSERT_EQ(entries.size(), 2u);
    // Each trace line gives the record numbers and the first 16 hex characters of the hash,
    // followed by "…".
    EXPECT_EQ(entries[0], "t-a.doc: записи № 1, 2, SHA-256 " + ha.substr(0, 16) + "…");
    EXPECT_EQ(entries[1], "t-b.doc: записи № 3, 4, SHA-256 " + hb.substr(0, 16) + "…");

    // The recording carries the first determination's stored image, though its file is gone.
    const archive::Recording rec = controller.issuedRecording("ketra");
    EXPECT_EQ(rec.kind, protocol::ArchiveEventKind::SampleResultIssued);
    EXPECT_EQ(rec.protocolPath, fa.string());
    EXPECT_EQ(rec.protocolBytes, ia.bytes);
    ASSERT_EQ(a->record(rec), archive::RecordOutcome::Stored) << a->lastError();
    const auto issued = a->auditOfKind(archive::kAuditSampleResult);
    ASSERT_TRUE(issued) << a->lastError();
    ASSERT_EQ(issued->size(), 1u);
    const std::string& detail = issued->front().detail;
    // The sources are the SHA-256 of both determinations. R 25 is the optional value that
    // writeNorms gives the Zn range 0,01–1.
    for (const std::string& part :
         {"\"sha256\": \"" + ha + "\", \"events\": [\"results-t-a.doc\"]",
          "\"element\": \"Zn\", \"values\": [0.041, 0.0446], \"sources\": [\"" + ha + "\", \"" + hb + "\"]",
          std::string("\"norm\": {\"from\": 0.01, \"to\": 1, \"delta\": 20, \"r\": 18, \"R\": 25}"),
          std::string("\"result\": \"0,043 ± 0,009 мг/дм³ (P = 0,95)\"")})
        EXPECT_TRUE(kt::contains(detail, part)) << part << "\n" << detail;
    // Other kinds are not listed.
    const auto stored = a->auditOfKind(archive::kAuditResultsStored);
    ASSERT_TRUE(stored);
    // The two results recordings are counted here. The issued result is a kind of its own and is
    // left out.
    EXPECT_EQ(stored->size(), 2u);
    EXPECT_TRUE(a->verify().ok) << a->verify().message;
}

TEST(SampleResultController, TheArchiveRefusesADeterminationWhoseCurvesChangedAfterItsResults) {
    const struct {
        const char* what;
        bool curveAfterResults;
    } cases[] = {{"curve edited before the results were stored", false},
                 {"curve edited after the results were stored", true}};
    for (const auto& c : cases) {
        kt::ReportDir dir("overtaken");
        kt::writeNorms(dir.path());
        const fs::path fa = kt::determination(dir, "o-a.doc", 0.0410, 0.0272);
        const fs::path fb = kt::determination(dir, "o-b.doc", 0.0446, 0.0276);
        std::string error;
        auto a = archive::Archive::open("sqlite:" + (dir.path() / "archive.sqlite").string(), &error);
        ASSERT_TRUE(a) << error;
        // Records a curve edit of o-b with its current bytes. Each eventId is made unique by its
        // time.
        const auto curveEdited = [&](const std::string& at) {
            archive::Recording r;
            r.eventId = "curve-" + at;
            r.kind = protocol::ArchiveEventKind::CurveEdited;
            r.curveKind = 1;
            r.protocolPath = fb.string();
            r.protocolBytes = kt::bytesOf(fb);
            r.recordedAt = at;
            ASSERT_EQ(a->record(r), archive::RecordOutcome::Stored) << a->lastError();
        };
        kt::recordResults(*a, fa, 0.0410, 0.0272, "2026-12-14T09:00:00.000Z");
        // When the edit comes after, o-a's rows take 1 and 2 and o-b's rows start at 3, which is
        // the record the refusal cites.
        if (!c.curveAfterResults) curveEdited("2026-12-14T09:10:00.000Z");
        kt::recordResults(*a, fb, 0.0446, 0.0276, "2026-12-14T09:30:00.000Z");
        if (c.curveAfterResults) curveEdited("2026-12-14T09:40:00.000Z");
        // The file is not on this workstation: only the archive can tell.
        const Image ia = imageOf(fa), ib = imageOf(fb);
        fs::remove(fa);
        fs::remove(fb);

        SampleResultController controller(dir.path());
        ASSERT_TRUE(addImage(controller, ia, &error) && addImage(controller, ib, &error)) << error;
        ASSERT_TRUE(controller.evaluate(&error)) << error;
        // With the files gone, nothing is refused until trace asks the archive.
        EXPECT_EQ(controller.refusal(), "") << c.what; // before the archive is asked
        ASSERT_TRUE(controller.trace(*a, &error)) << error;
        const report::ElementReport* zn = elementOf(controller.report(), "Zn");
        ASSERT_NE(zn, nullptr);
        if (!c.curveAfterResults) {
            EXPECT_TRUE(zn->refusals.empty()) << c.what << ": " << zn->refusals.front();
            EXPECT_EQ(controller.refusal(), "") << c.what;
            EXPECT_EQ(controller.report().archiveEntries.size(), 2u);
            continue;
        }
        ASSERT_EQ(zn->refusals.size(), 1u) << c.what;
        EXPECT_TRUE(kt::contains(zn->refusals[0], "o-b.doc: результат устарел: кривые протокола изменены после "
                                                  "записи результата в архив (Архив: запись № 3 · "))
            << zn->refusals[0];
        // The first determination, o-a, is not marked as overtaken. Only o-b's refusal comes from
        // the archive.
        EXPECT_EQ(controller.chosen()[0].overtaken, "");
        EXPECT_NE(controller.refusal(), "");
        // The report still lists the archive's rows of both.
        EXPECT_EQ(controller.report().archiveEntries.size(), 2u);
    }
}
