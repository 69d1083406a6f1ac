/*
 * Checks the method library shipped under the source tree's data directory. It must pass the
 * library's own reader, with ascending method numbers, an element list parallel to the index, and
 * index lines the writer rebuilds exactly from each parameter file. The periodic table must frame
 * elements found only as accompanying elements. writeShippedLibrary must regenerate every file
 * byte for byte into a temporary directory. Each method must also agree with the analyser
 * simulator: its peaks must lie inside the method's ranges, and its residual current must suit the
 * method's current range. Only the regeneration test writes, and only under the temporary
 * directory.
 */
#include "LibraryFixture.h"
#include "methods/ElementTable.h"
#include "methods/MethodList.h"
#include "methods/PeriodicTable.h"
#include "methods/ShippedMethods.h"
#include "simulator/AnalyserSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ketra::methods::test {
namespace {

const std::filesystem::path kShippedDir = std::filesystem::path(KETRA_SOURCE_DIR) / "data";

TEST(ShippedLibrary, PassesOurReader) {
    const std::string raw = fileText(kShippedDir / "Base_Pr" / "metodiki.dat");
    // A file that fileText cannot read comes back as "<missing>", which must not happen for the
    // index.
    ASSERT_NE(raw, "<missing>");
    const auto rawLines = splitLines(raw);
    std::string error;
    const auto index = readMethodIndex(kShippedDir, &error);
    ASSERT_TRUE(index) << error;
    ASSERT_GE(index->size(), 6u);
    // Every raw line must be an index entry, so the file has no blank or extra lines.
    EXPECT_EQ(rawLines.size(), index->size()); // no other lines
    long long previous = 0;
    for (const auto& line : *index) {
        EXPECT_EQ(line.size(), kIndexLineWidth);
        const std::string number = indexLineNumberText(line);
        // previous starts at 0, so numbers must be positive and strictly ascending, with no
        // duplicates.
        EXPECT_GT(fieldNumber(number), previous) << "numbers ascend";
        previous = fieldNumber(number);
        EXPECT_TRUE(std::filesystem::exists(methodParameterPath(kShippedDir, number))) << number;
        const std::string text = fileText(methodTextPath(kShippedDir, number));
        EXPECT_GT(text.size(), 500u) << number;
        // The stored index line is what our writer builds from the parameter file.
        auto m = readMethod(kShippedDir, number);
        ASSERT_TRUE(m) << number;
        // The index line rebuilt from the parsed parameter file must equal the stored line
        // exactly.
        EXPECT_EQ(methodIndexLine(*m), line);
    }
    const auto elements = readElementList(kShippedDir, &error);
    ASSERT_TRUE(elements) << error;
    // The element list is parallel to the index. Entry i must carry the same method number, and
    // its third character is '-'.
    ASSERT_EQ(elements->size(), index->size());
    for (std::size_t i = 0; i < elements->size(); ++i) {
        EXPECT_EQ(elementListNumberText((*elements)[i]), indexLineNumberText((*index)[i]));
        EXPECT_EQ((*elements)[i][2], '-');
    }
    // The first '\n' must come right after the first "\r", so lines end in CRLF. With no "\r\n" at
    // all, npos + 1 wraps to 0 and the check fails.
    EXPECT_EQ(raw.find('\n'), raw.find("\r\n") + 1);
}

// Lead and copper are determined only as accompanying elements of the shipped methods (1 and 2 for
// lead): the periodic table frames them and lists those methods.
TEST(ShippedLibrary, ThePeriodicTableOffersTheMethodsOfAccompanyingElements) {
    const auto index = readMethodIndex(kShippedDir);
    ASSERT_TRUE(index);
    const auto framed = positionsWithMethods(methodSummaries(*index));
    for (const char* symbol : {"Zn", "Cd", "Cu", "Hg", "As", "Pb"})
        EXPECT_NE(std::find(framed.begin(), framed.end(), *findElement(symbol)), framed.end()) << symbol;
    // true includes methods where the element is only accompanying. Without it lead gets none, as
    // the last check shows.
    const MethodList lead = buildMethodList(*index, "Pb", true);
    ASSERT_EQ(lead.count(), 2);
    // Rows hold padded text, so blanks are removed before comparing the method numbers.
    EXPECT_EQ(removeBlanks(lead.rows[0][0]), "1");
    EXPECT_EQ(removeBlanks(lead.rows[1][0]), "2");
    EXPECT_EQ(buildMethodList(*index, "Pb").count(), 0);
}

TEST(ShippedLibrary, RegeneratesByteForByte) {
    std::random_device rd;
    // random_device gives each run its own directory name, so parallel or leftover runs do not
    // collide.
    const auto tmp = std::filesystem::temp_directory_path() / ("ketra-shipped-" + std::to_string(rd()));
    std::string error;
    ASSERT_TRUE(writeShippedLibrary(tmp, &error)) << error;
    const auto index = readMethodIndex(tmp);
    ASSERT_TRUE(index);
    // The index written must hold exactly as many methods as the generator reports.
    EXPECT_EQ(int(index->size()), shippedMethodCount());
    EXPECT_EQ(fileText(tmp / "Base_Pr" / "metodiki.dat"), fileText(kShippedDir / "Base_Pr" / "metodiki.dat"));
    EXPECT_EQ(fileText(tmp / "Base_Pr" / "spelem.dat"), fileText(kShippedDir / "Base_Pr" / "spelem.dat"));
    for (const auto& line : *index) {
        const std::string n = indexLineNumberText(line);
        EXPECT_EQ(fileText(methodParameterPath(tmp, n)), fileText(methodParameterPath(kShippedDir, n))) << n;
        EXPECT_EQ(fileText(methodTextPath(tmp, n)), fileText(methodTextPath(kShippedDir, n))) << n;
    }
    std::filesystem::remove_all(tmp);
}

// Every shipped method catches the peaks the simulated analyser produces for its elements.
TEST(ShippedLibrary, MethodsAreChemicallyConsistent) {
    const auto index = readMethodIndex(kShippedDir);
    ASSERT_TRUE(index);
    std::vector<std::string> mains;
    for (const auto& line : *index) {
        const std::string number = indexLineNumberText(line);
        auto r = std::make_unique<protocol::ProtocolRecord>();
        ASSERT_TRUE(ApplyMethodToProtocol(kShippedDir, number, *r)) << number;
        // Every shipped method must sweep in the "[+]" direction.
        EXPECT_EQ(r->sweepDirection.str(), "[+]") << number;
        EXPECT_GE(r->accumulationTime, 30);
        EXPECT_LE(r->accumulationTime, 120);
        // Potentials are in volts. The sweep runs from the accumulation potential up by the
        // amplitude, and later both ends are scaled by 1000 for the simulator's mV fields.
        const double sweepEnd = r->accumulationPotential + r->sweepAmplitude;
        int elements = 0;
        // Element slots 1 to 5 are scanned; an empty symbol marks an unused slot.
        for (int e = 1; e <= 5; ++e) {
            const std::string symbol = r->elementSymbol(e).str();
            if (symbol.empty()) continue;
            ++elements;
            // The analyser simulator's peak must lie inside the method's range, clear of its edges.
            const auto* peak = simulator::findElementLine(symbol);
            ASSERT_NE(peak, nullptr) << number << " " << symbol;
            // The peak's half-width, in mV, is turned into volts so the range must clear the peak
            // by that much on each side.
            const double margin = peak->halfWidthMv / 1000.0;
            EXPECT_LT(r->rangeMin(e), peak->potentialV - margin) << number << " " << symbol;
            EXPECT_GT(r->rangeMax(e), peak->potentialV + margin) << number << " " << symbol;
            EXPECT_GT(r->reductionPotential(e), r->rangeMin(e));
            EXPECT_LT(r->reductionPotential(e), r->rangeMax(e));
            EXPECT_LT(r->accumulationPotential, r->rangeMin(e)) << number << " " << symbol;
            // The sweep end must reach each range maximum. The 1e-9 tolerance absorbs rounding in
            // the sum.
            EXPECT_GE(sweepEnd, r->rangeMax(e) - 1e-9) << number << " " << symbol;
        }
        EXPECT_GE(elements, 1);
        // On the method's current range the analyser's residual current must leave room for the
        // peaks: well below full scale (2048 units), yet above the noise.
        simulator::SimMeasurement m;
        m.startMv = r->accumulationPotential * 1000;
        m.endMv = sweepEnd * 1000;
        m.rateMvS = r->sweepRate;
        m.accumulationS = r->accumulationTime;
        m.range = int(r->currentRange);
        m.gain = 1;
        double highest = 0;
        // No elements are passed, so the simulated sweep gives only the residual current, taken
        // from the second column of each point.
        for (const auto& point : simulator::simulateSweep(m, {}, 1, 0.0))
            highest = std::max(highest, point[1]);
        // The residual must stay below a quarter of the 2048-unit full scale.
        EXPECT_LT(highest, 2048 / 4) << number;
        EXPECT_GT(highest, 10) << number;
        EXPECT_TRUE(r->currentRange == 10 || r->currentRange == 100 || r->currentRange == 1000 ||
                    r->currentRange == 5000);
        // Slot 1 holds each method's main element, collected for the check after the loop.
        mains.push_back(r->elementSymbol(1).str());
        if (number == "1") {
            EXPECT_EQ(elements, 4);
        }
    }
    // Each of these five elements must be the main element of at least one shipped method.
    for (const char* s : {"Zn", "Cd", "Cu", "Hg", "As"})
        EXPECT_NE(std::find(mains.begin(), mains.end(), s), mains.end()) << s;
}

} // namespace
} // namespace ketra::methods::test
