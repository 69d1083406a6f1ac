// The importer's texts in the interface's language: what a window or ketra-cli shows goes through the
// translation hook and finds its English in the translation file under the context it was written
// with; what goes into the protocol stays Russian, byte for byte, whatever the language.
#include "common/Translate.h"
#include "importer/ImportController.h"
#include "importer/ProtocolBuilder.h"
#include "importer/Readers.h"
#include "importer/ShownText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace ketra::importer;
namespace fs = std::filesystem;

namespace {

const fs::path kFiles = KETRA_IMPORT_FILES;

std::string unescape(std::string s) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : kEntities)
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::strlen(to))
            s.replace(at, std::strlen(from), to);
    return s;
}

// The finished translations of translations/importer_en.ts, by context and source.
std::map<std::pair<std::string, std::string>, std::string> readTranslations() {
    std::ifstream in(KETRA_IMPORTER_TS);
    std::stringstream text;
    text << in.rdbuf();
    const std::string ts = text.str();
    std::map<std::pair<std::string, std::string>, std::string> out;
    const std::regex context("<context>\\s*<name>([^<]*)</name>([\\s\\S]*?)</context>");
    const std::regex message("<source>([^<]*)</source>\\s*<translation>([^<]*)</translation>");
    for (std::sregex_iterator c(ts.begin(), ts.end(), context), end; c != end; ++c) {
        const std::string body = (*c)[2];
        for (std::sregex_iterator m(body.begin(), body.end(), message); m != end; ++m)
            out[{unescape((*c)[1]), unescape((*m)[1])}] = unescape((*m)[2]);
    }
    return out;
}

std::map<std::pair<std::string, std::string>, std::string> g_english;
std::set<std::pair<std::string, std::string>> g_missed;

// The hook as the program installs it, backed by the translation file; a text it has no English for
// is noted (the program would show it in Russian).
std::string english(const char* context, const char* source) {
    const auto it = g_english.find({context, source});
    if (it != g_english.end()) return it->second;
    g_missed.insert({context, source});
    return source;
}

struct EnglishInterface {
    EnglishInterface() {
        g_english = readTranslations();
        g_missed.clear();
        ketra::common::setTextTranslator(&english);
    }
    ~EnglishInterface() { ketra::common::setTextTranslator(nullptr); }
};

bool hasCyrillic(const std::string& utf8) {
    // Cyrillic letters are U+0400..U+04FF: lead bytes 0xD0..0xD3 in UTF-8.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0xD0 && static_cast<unsigned char>(c) <= 0xD3) return true;
    return false;
}

std::string missed() {
    std::string out;
    for (const auto& [context, source] : g_missed)
        out += "  " + context + ": " + source + "\n";
    return out;
}

// A sample with its peak pointing down and a background far below it: the build warns of both.
std::vector<CurveFile> downwardSampleAndSmallBackground() {
    CurveFile f;
    f.name = "g.csv";
    for (const auto& [height, scale] : {std::pair{-40.0, 0}, std::pair{0.0, -4}}) {
        Curve c;
        c.label = "g";
        for (int i = 0; i < 201; ++i) {
            const double e = -1000 + 1000.0 * i / 200;
            const double current = 51 + height * std::exp(-std::pow((e + 600) / 25, 2));
            c.potential.push_back(*parseDecimal(std::to_string(e) + "e-3"));
            c.current.push_back(*parseDecimal(std::to_string(current) + "e" + std::to_string(scale - 6)));
        }
        f.curves.push_back(std::move(c));
    }
    f.info.sweepRate = 50;
    f.info.accumulationPotential = -1.1;
    return {f};
}

ImportRequest sampleWithBackground() {
    ImportRequest req;
    req.kinds[0] = {2};
    req.kinds[1] = {1};
    req.elements = {{"Cd", -0.7, -0.5}};
    return req;
}

std::vector<std::string> comments(const ketra::protocol::ProtocolRecord& r) {
    std::vector<std::string> out;
    for (const auto& line : r.commentLines)
        out.push_back(line.utf8());
    return out;
}

} // namespace

TEST(ShownText, ValuesFillTheirMarkersOnce) {
    EXPECT_EQ(fillArgs("%1 и %2, снова %1", {"a", "b"}), "a и b, снова a");
    // A value holding a marker is not read again; a marker without a value stays.
    EXPECT_EQ(fillArgs("%1: %2 %3", {"%2", "x"}), "%2: x %3");
    EXPECT_EQ(fillArgs("100 % и %", {"a"}), "100 % и %");
}

// Files that fail in each reader, and builds that are refused: under English every message comes
// out whole in English (no Russian piece glued in), under Russian as before.
TEST(ImporterLanguage, ReadingAndBuildingMessagesFollowTheInterface) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* russian; // the message under Russian, as before
    };
    const Case cases[] = {
        {"bad.csv", "E/V;I/uA\n-0,5;1\n-0,4;?\n-0,3;2\n", "Файл bad.csv, строка 3, столбец 2: не число: «?»"},
        {"two.csv", "E/V;I/uA\n-0,5;1\n-0,4;2\n-0,3;3\n\n1;2\n3;4\n5;6\n",
         "Файл two.csv, строка 6, столбец 1: в файле вторая таблица (первая — строки 2–4): читается одна "
         "таблица на "
         "файл, разделите его"},
        {"none.txt", "nothing here\n",
         "Файл none.txt: в файле нет таблицы чисел (столбцы через запятую, точку с "
         "запятой или табуляцию)"},
        {"nul.txt", std::string("a\0b", 3), "Файл nul.txt: файл не текстовый (в нём есть нулевые байты)"},
        {"s.pssession",
         "{\"measurements\":[{\"curves\":[{\"xaxisdataarray\":{\"unit\":{\"s\":\"V\"},\"datavalues\":[]},"
         "\"yaxisdataarray\":{\"unit\":{\"s\":\"A\"},\"datavalues\":[{\"v\":1}]}}]}]}",
         nullptr},
        {"g.DTA", "EXPLAIN\nCURVE\tTABLE\n\tPt\tT\n\t#\ts\n\t0\t1\n", nullptr},
        {"e.mpt", "EC-Lab ASCII FILE\nNb header lines : 3\ntime/s\tx\n1\t2\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto russian = readCurveBytes(c.bytes, c.name, {});
        ASSERT_FALSE(russian);
        const std::string ru = russian.error.text(c.name);
        if (c.russian) {
            EXPECT_EQ(ru, c.russian);
        }
        EXPECT_TRUE(hasCyrillic(ru)) << ru;
        EnglishInterface en;
        const auto shown = readCurveBytes(c.bytes, c.name, {});
        const std::string text = shown.error.text(c.name);
        EXPECT_FALSE(hasCyrillic(text)) << text;
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        EXPECT_TRUE(g_missed.empty()) << missed();
    }
    {
        EnglishInterface en;
        const auto bad = readCurveBytes(cases[0].bytes, "bad.csv", {});
        EXPECT_EQ(bad.error.text("bad.csv"), "File bad.csv, line 3, column 2: not a number: «?»");
    }

    // Refused builds: the kinds out of order, a curve that is not there, a range beyond the sweep.
    const auto files = downwardSampleAndSmallBackground();
    std::vector<ImportRequest> refused(3, sampleWithBackground());
    refused[0].kinds[3] = {1};
    refused[0].kinds[1] = {2};
    refused[0].kinds[0] = {};
    refused[1].kinds[1] = {7};
    refused[2].elements = {{"Cd", -1.5, -0.5}};
    for (const ImportRequest& req : refused) {
        const BuildResult ru = buildProtocol(files, req);
        ASSERT_FALSE(ru.record);
        EXPECT_TRUE(hasCyrillic(ru.error)) << ru.error;
        EnglishInterface en;
        const BuildResult shown = buildProtocol(files, req);
        ASSERT_FALSE(shown.record);
        EXPECT_FALSE(hasCyrillic(shown.error)) << shown.error;
        EXPECT_TRUE(g_missed.empty()) << missed();
    }
}

// The warnings are shown in the interface's language and kept in the protocol's comment in Russian:
// the protocol written under English is the one written under Russian, byte for byte.
TEST(ImporterLanguage, TheProtocolKeepsRussianWhileTheWarningsAreShownInEnglish) {
    const auto files = downwardSampleAndSmallBackground();
    const BuildResult ru = buildProtocol(files, sampleWithBackground());
    ASSERT_TRUE(ru.record) << ru.error;
    ASSERT_EQ(ru.warnings.size(), 2u);
    EXPECT_NE(ru.warnings[0].find("Пики пробы направлены вниз"), std::string::npos) << ru.warnings[0];
    EXPECT_NE(ru.warnings[1].find("«Фон»: наибольший ток"), std::string::npos) << ru.warnings[1];

    EnglishInterface en;
    const BuildResult shown = buildProtocol(files, sampleWithBackground());
    ASSERT_TRUE(shown.record) << shown.error;
    EXPECT_EQ(shown.record->toImage(), ru.record->toImage());
    EXPECT_EQ(comments(*shown.record), comments(*ru.record));
    ASSERT_EQ(shown.warnings.size(), 2u);
    EXPECT_EQ(shown.warnings[1].rfind("«Background»: the highest current is", 0), 0u) << shown.warnings[1];
    EXPECT_NE(shown.warnings[0].find("turn on «Invert current sign» (--invert-current)"), std::string::npos)
        << shown.warnings[0];
    for (const auto& w : shown.warnings)
        EXPECT_FALSE(hasCyrillic(w)) << w;
    EXPECT_TRUE(g_missed.empty()) << missed();
}

// What `ketra-cli import --list` prints and the window's curve list show: the formats, the flagged
// readings and the measurement's parameters in English, with the separator asked for.
TEST(ImporterLanguage, TheListingOfTheFilesFollowsTheInterface) {
    ketra::testing::TempDir dir;
    ImportController controller(dir.path());
    std::string error;
    // Files whose own texts (titles, labels) hold no Cyrillic: what is left is the listing's own words.
    for (const char* name : {"chi_swv.txt"})
        ASSERT_TRUE(controller.addFile(kFiles / name, &error)) << error;
    const std::string russian = controller.listing();
    EXPECT_TRUE(hasCyrillic(russian));
    FlagCounts counts{3, 2, 1};
    EXPECT_EQ(flagSummary(counts), "перегрузка 3, недогрузка 2, близко к перегрузке 1");
    MeasurementInfo info;
    info.sweepRate = 12.5;
    info.accumulationTime = 60;

    EnglishInterface en;
    const std::string english = controller.listing('.');
    EXPECT_FALSE(hasCyrillic(english)) << english;
    EXPECT_NE(english.find("CH Instruments text export"), std::string::npos) << english;
    EXPECT_EQ(shownFlagSummary(counts), "overload 3, underload 2, near overload 1");
    EXPECT_EQ(info.shownText('.'), "scan rate 12.5 mV/s, deposition 60 s");
    // What the protocol's comment takes stays Russian, with its decimal comma.
    EXPECT_EQ(flagSummary(counts), "перегрузка 3, недогрузка 2, близко к перегрузке 1");
    EXPECT_EQ(info.text(), "скорость развертки 12,5 мВ/с, накопление 60 с");
    EXPECT_EQ(std::string(formatName(Format::GamryDta)), "таблица DTA Gamry");
    EXPECT_TRUE(g_missed.empty()) << missed();
}
