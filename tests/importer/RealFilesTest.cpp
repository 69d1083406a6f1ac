// Real files of other instruments (tests/importer/field, see SOURCES.md there): every curve the
// importer reads equals, point for point, what a few lines of plain parsing here read from the same
// bytes, and what the instrument flagged and wrote in its header reaches the protocol.
#include "importer/ProtocolBuilder.h"
#include "importer/Readers.h"
#include "processing/ClippedPeaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ketra::importer;
namespace fs = std::filesystem;

namespace {

const fs::path kField = KETRA_FIELD_FILES;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- The independent readings: plain string work, nothing of the importer. ---

double number(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return std::strtod(text.c_str(), nullptr);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

std::vector<std::string> tabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\t', start);
        out.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

struct Plain {
    std::vector<double> x, y; // volts, amperes
    int flagged = 0;
};

// A session: UTF-16LE whose JSON numbers are ASCII; the first curve's "v" values in order.
Plain plainSession(const std::string& bytes, double yScale, const char* flaggedStatus) {
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] == 0 ? bytes[i] : '?';
    Plain p;
    for (const auto& [axis, out] : {std::pair{"xaxisdataarray", &p.x}, std::pair{"yaxisdataarray", &p.y}}) {
        std::size_t at = text.find("\"datavalues\":[", text.find(axis));
        const std::size_t end = text.find(']', at);
        while ((at = text.find("\"v\":", at)) < end) {
            at += 4;
            out->push_back(std::strtod(text.c_str() + at, nullptr) * (out == &p.y ? yScale : 1));
        }
    }
    const std::size_t y = text.find("yaxisdataarray");
    for (std::size_t at = y; (at = text.find(flaggedStatus, at)) < text.find(']', text.find("\"datavalues\":[", y)); ++at)
        ++p.flagged;
    return p;
}

// A DTA table: the first "NAME\tTABLE" block holding both columns; Over cells with a letter other
// than 'a' counted.
Plain plainDta(const std::string& bytes, const std::string& vName, const std::string& iName) {
    const auto ls = lines(bytes);
    Plain p;
    for (std::size_t i = 0; i + 2 < ls.size(); ++i) {
        const auto key = tabs(ls[i]);
        if (key.size() < 2 || key[1] != "TABLE") continue;
        const auto names = tabs(ls[i + 1]);
        int v = -1, c = -1, over = -1;
        for (int k = 0; k < int(names.size()); ++k) {
            if (names[std::size_t(k)] == vName) v = k;
            if (names[std::size_t(k)] == iName) c = k;
            if (names[std::size_t(k)] == "Over") over = k;
        }
        if (v < 0 || c < 0) continue;
        for (std::size_t j = i + 3; j < ls.size() && !ls[j].empty() && ls[j][0] == '\t'; ++j) {
            const auto cells = tabs(ls[j]);
            p.x.push_back(number(cells[std::size_t(v)]));
            p.y.push_back(number(cells[std::size_t(c)]));
            if (over >= 0 && cells[std::size_t(over)].find_first_not_of(".a") != std::string::npos) ++p.flagged;
        }
        return p;
    }
    return p;
}

// An EC-Lab text file: the titles on line "Nb header lines", Ewe/V and <I>/mA (I/mA where the
// file records the current itself rather than its mean).
Plain plainMpt(const std::string& bytes) {
    const auto ls = lines(bytes);
    const int header = std::atoi(ls[1].substr(ls[1].find(':') + 1).c_str());
    const auto titles = tabs(ls[std::size_t(header - 1)]);
    int v = -1, c = -1;
    for (int k = 0; k < int(titles.size()); ++k) {
        if (titles[std::size_t(k)] == "Ewe/V") v = k;
        if (titles[std::size_t(k)] == "<I>/mA" || titles[std::size_t(k)] == "I/mA") c = k;
    }
    Plain p;
    for (std::size_t j = std::size_t(header); j < ls.size() && !ls[j].empty(); ++j) {
        const auto cells = tabs(ls[j]);
        p.x.push_back(number(cells[std::size_t(v)]));
        p.y.push_back(number(cells[std::size_t(c)]) * 1e-3);
    }
    return p;
}

// A CH Instruments export: the rows under "Potential/V, Current/A".
Plain plainChi(const std::string& bytes) {
    const auto ls = lines(bytes);
    Plain p;
    std::size_t j = 0;
    while (j < ls.size() && ls[j].rfind("Potential/V", 0) != 0) ++j;
    for (++j; j < ls.size(); ++j) {
        const std::size_t comma = ls[j].find(',');
        if (comma == std::string::npos) continue;
        p.x.push_back(number(ls[j].substr(0, comma)));
        p.y.push_back(number(ls[j].substr(comma + 1)));
    }
    return p;
}

// A PalmSens CSV export: UTF-16LE, the scans side by side in pairs under "V,µA,…"; scan `scan`.
Plain plainPalmSensCsv(const std::string& bytes, std::size_t scan) {
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += bytes[i + 1] == 0 && static_cast<unsigned char>(bytes[i]) < 0x80 ? bytes[i] : '?';
    const auto ls = lines(text);
    std::size_t j = 0;
    while (j < ls.size() && ls[j].rfind("V,?A", 0) != 0) ++j;
    Plain p;
    for (++j; j < ls.size() && !ls[j].empty(); ++j) {
        std::vector<std::string> cells;
        std::istringstream row(ls[j]);
        for (std::string c; std::getline(row, c, ',');) cells.push_back(c);
        if (cells.size() <= 2 * scan + 1 || cells[2 * scan].empty()) break;
        p.x.push_back(number(cells[2 * scan]));
        p.y.push_back(number(cells[2 * scan + 1]) * 1e-6);
    }
    return p;
}

void expectSame(const Curve& c, const Plain& p, const std::string& what) {
    ASSERT_GE(p.x.size(), 3u) << what;
    ASSERT_EQ(c.potential.size(), p.x.size()) << what;
    ASSERT_EQ(c.current.size(), p.y.size()) << what;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        EXPECT_NEAR(c.potential[i].scaled(0), p.x[i], 1e-12 * std::max(1.0, std::fabs(p.x[i]))) << what << " " << i;
        EXPECT_NEAR(c.current[i].scaled(0), p.y[i], 1e-12 * std::fabs(p.y[i]) + 1e-30) << what << " " << i;
    }
    EXPECT_EQ(flagCounts(c).total(), p.flagged) << what;
}

CurveFile read(const fs::path& p, ReadOptions options = {}) {
    auto r = readCurveFile(p, options);
    if (!r) throw std::runtime_error(r.error.text(p.filename().string()));
    return *r.file;
}

} // namespace

TEST(RealFiles, EveryCurveEqualsAnIndependentReading) {
    struct Case {
        const char* file;
        Format format;
        Plain plain;
        ReadOptions options;
    };
    ReadOptions forward;
    forward.pulseCurrent = ReadOptions::PulseCurrent::Forward;
    const fs::path ps = kField / "pssession", dta = kField / "gamry", mpt = kField / "eclab";
    const std::vector<Case> cases = {
        {"pssession/DPV_example.pssession", Format::PsSession, plainSession(bytesOf(ps / "DPV_example.pssession"), 1e-6, "\"s\":1"), {}},
        {"pssession/PSDiffPulse.pssession", Format::PsSession, plainSession(bytesOf(ps / "PSDiffPulse.pssession"), 1e-6, "\"s\":1"), {}},
        // Underloaded readings: status 2.
        {"pssession/PSNoiseTest.pssession", Format::PsSession, plainSession(bytesOf(ps / "PSNoiseTest.pssession"), 1e-6, "\"s\":2"), {}},
        {"gamry/squarewave_data.dta", Format::GamryDta, plainDta(bytesOf(dta / "squarewave_data.dta"), "Vstep", "Idif"), {}},
        {"gamry/squarewave_data.dta", Format::GamryDta, plainDta(bytesOf(dta / "squarewave_data.dta"), "Vstep", "Ifwd"), forward},
        {"gamry/ocvcurve_data.dta", Format::GamryDta, plainDta(bytesOf(dta / "ocvcurve_data.dta"), "Vf", "Im"), {}},
        {"gamry/gamry_cv.DTA", Format::GamryDta, plainDta(bytesOf(dta / "gamry_cv.DTA"), "Vf", "Im"), {}},
        {"eclab/eclab_cv.mpt", Format::EcLabText, plainMpt(bytesOf(mpt / "eclab_cv.mpt")), {}},
        {"eclab/eclab_ca.mpt", Format::EcLabText, plainMpt(bytesOf(mpt / "eclab_ca.mpt")), {}},
    };
    for (const Case& c : cases) {
        const CurveFile f = read(kField / c.file, c.options);
        EXPECT_EQ(f.format, c.format) << c.file;
        ASSERT_EQ(f.curves.size(), 1u) << c.file;
        expectSame(f.curves[0], c.plain, c.file);
    }
    for (const char* file : {"chi/cycle10_cv05_17_07_15.txt", "chi/CV_microelectrode.csv"}) {
        const CurveFile f = read(kField / file);
        EXPECT_EQ(f.format, Format::ChiText) << file;
        ASSERT_EQ(f.curves.size(), 1u) << file;
        expectSame(f.curves[0], plainChi(bytesOf(kField / file)), file);
    }
    // The CSV exports of PalmSens software, in UTF-16: one sweep, and five scans side by side.
    for (const auto& [file, scans] : {std::pair{"palmsens_csv/PS241105-13_1.csv", 1}, std::pair{"palmsens_csv/PS241105-3_1.csv", 5}}) {
        const CurveFile f = read(kField / file);
        EXPECT_EQ(f.format, Format::Delimited) << file;
        ASSERT_EQ(f.curves.size(), std::size_t(scans)) << file;
        for (int k = 0; k < scans; ++k)
            expectSame(f.curves[std::size_t(k)], plainPalmSensCsv(bytesOf(kField / file), std::size_t(k)),
                       std::string(file) + " scan " + std::to_string(k + 1));
    }
}

TEST(RealFiles, FlagsAndHeadersAsTheInstrumentsWroteThem) {
    // The open-circuit table before the voltammogram is skipped; two readings where the current
    // range was switched carry current overload letters ("....ih..i..").
    const CurveFile ocv = read(kField / "gamry" / "ocvcurve_data.dta");
    EXPECT_EQ(ocv.curves[0].label, "CURVE1");
    EXPECT_EQ(flagCounts(ocv.curves[0]).overload, 2);
    EXPECT_EQ(ocv.info.date, "15.08.2019");
    // The auxiliary channel's letter on every reading of this file flags nothing.
    EXPECT_EQ(flagCounts(read(kField / "gamry" / "gamry_cv.DTA").curves[0]).total(), 0);
    EXPECT_EQ(flagCounts(read(kField / "pssession" / "PSNoiseTest.pssession").curves[0]).underload, 197);

    struct Case {
        const char* file;
        std::string date, time;
        std::optional<double> sweepRate, pulseAmplitude, accumulationTime, accumulationPotential;
    };
    const std::vector<Case> cases = {
        {"pssession/DPV_example.pssession", "", "", std::nullopt, 25, 60, -1.1},
        {"pssession/PSDiffPulse.pssession", "10.02.2017", "13:14:24", 25, 25, std::nullopt, std::nullopt},
        {"gamry/squarewave_data.dta", "31.12.2021", "12:00:00", std::nullopt, 25, std::nullopt, std::nullopt},
        {"gamry/gamry_cv.DTA", "20.04.2023", "15:26:16", 49.9999, std::nullopt, std::nullopt, std::nullopt},
        {"eclab/eclab_cv.mpt", "05.04.2022", "09:23:57", 50, std::nullopt, std::nullopt, std::nullopt},
        {"chi/cycle10_cv05_17_07_15.txt", "25.06.2024", "17:10:05", 10, std::nullopt, std::nullopt, std::nullopt},
        // The measurement's own date, not the export's ("Date and time:" above it).
        {"palmsens_csv/PS241105-13_1.csv", "29.10.2024", "08:19:10", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const MeasurementInfo info = read(kField / c.file).info;
        EXPECT_EQ(info.date, c.date) << c.file;
        EXPECT_EQ(info.time, c.time) << c.file;
        EXPECT_EQ(info.sweepRate, c.sweepRate) << c.file;
        EXPECT_EQ(info.pulseAmplitude, c.pulseAmplitude) << c.file;
        EXPECT_EQ(info.accumulationTime, c.accumulationTime) << c.file;
        EXPECT_EQ(info.accumulationPotential, c.accumulationPotential) << c.file;
    }
}

// The stripping run on Cd and Pb becomes a protocol whose header fields are the instrument's.
TEST(RealFiles, AStrippingRunBecomesAProtocolWithTheInstrumentsParameters) {
    ImportRequest req;
    req.kinds[1] = {1};
    req.elements = {{"Cd", -0.75, -0.55}, {"Pb", -0.5, -0.35}};
    const auto built = buildProtocol({read(kField / "pssession" / "DPV_example.pssession")}, req);
    ASSERT_TRUE(built.record) << built.error;
    const auto& r = *built.record;
    EXPECT_DOUBLE_EQ(r.accumulationTime, 60);
    EXPECT_DOUBLE_EQ(r.accumulationPotential, -1.1);
    EXPECT_DOUBLE_EQ(r.acAmplitude, 25);
    EXPECT_EQ(r.potential(2, 1), -1.0);
    EXPECT_EQ(r.potential(2, 201), 0.0 + 0.0); // the last point is 0 V itself
    EXPECT_EQ(r.sweepDirection.view(), "[+]");
    EXPECT_TRUE(built.warnings.empty());
}
