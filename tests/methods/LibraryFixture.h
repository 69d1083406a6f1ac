/*
 * A gtest fixture that builds a throw-away program tree: Base_Pr/Metod, Base_Pr/Metodiki, an empty
 * method index metodiki.dat and an empty element list spelem.dat. addMethod puts a whole sample
 * method in through the library's own write and index functions. Other helpers read files back as
 * bytes or as split lines, so tests compare exact file contents.
 */
#pragma once
// A throw-away program directory with a method library in it.
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "methods/MethodLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace ketra::methods::test {

inline std::string cp(std::string_view utf8) {
    return common::utf8ToCp1251(utf8);
}

// A missing file reads as "<missing>", so a comparison against expected text fails visibly instead
// of matching an empty string.
inline std::string fileText(const std::filesystem::path& p) {
    return common::readFileBytes(p).value_or("<missing>");
}

// A method record with the given number, main symbol and Dmin of the main element.
inline MethodRecord sampleMethod(const std::string& number, const std::string& symbol,
                                 const std::string& dmin = "-0.9") {
    // Every range starts as "0.000"; only row 1, the main element, gets Dmin, Dmax and Pвос, which
    // the CLI import check prints as -0.9, -0.5 and -0.7.
    MethodRecord m;
    m.number = number;
    m.elementName = cp("Цинк       ");
    m.mainSymbol = symbol;
    m.extraSymbols = {"cd", "pb", "-", "-"};
    for (auto& r : m.ranges)
        r = "0.000";
    m.range(1, 0) = dmin;
    m.range(1, 1) = "-0.5";
    m.range(1, 2) = "-0.7";
    // parameters[0] is read back as an accumulation potential of -1.3, and the last entry " [+]"
    // is listed as the sweep direction.
    m.parameters = {"-1.300", " 60", " 20", " 50", " 1.300", " 100", " 0", " 20", " [+]"};
    m.name = cp("Методика ") + number;
    return m;
}

class LibraryDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // A random number from random_device gives each test its own directory name under the
        // system temp path.
        dir = std::filesystem::temp_directory_path() / ("ketra-methods-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "Base_Pr" / "Metod");
        std::filesystem::create_directories(dir / "Base_Pr" / "Metodiki");
        // Empty files are written so that the library calls in addMethod find both the index and
        // the element list.
        setIndex({});
        setElementList({});
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void setIndex(const std::vector<std::string>& lines) {
        ASSERT_TRUE(common::writeFileAtomic(dir / "Base_Pr" / "metodiki.dat", joinLines(lines)));
    }
    void setElementList(const std::vector<std::string>& lines) {
        ASSERT_TRUE(common::writeFileAtomic(dir / "Base_Pr" / "spelem.dat", joinLines(lines)));
    }
    // Puts a whole method in: parameter file, text, index line and element list line.
    void addMethod(const MethodRecord& m, const std::string& text = "text\r\n") {
        ASSERT_TRUE(common::writeFileAtomic(methodParameterPath(dir, m.number), methodParameterFileText(m)));
        ASSERT_TRUE(common::writeFileAtomic(methodTextPath(dir, m.number), text));
        std::string error;
        ASSERT_TRUE(AddToMethodIndex(dir, methodIndexLine(m), m.number, IndexMode::New, &error)) << error;
        // The element list line always joins the main symbol with "Цинк", whatever the symbol, so
        // sampleMethod("2", "Cd") gets "Cd-Цинк".
        ASSERT_TRUE(AddToElementList(dir, elementListLine(m.mainSymbol + "-" + cp("Цинк"), m.number),
                                     m.number, &error))
            << error;
    }
    std::vector<std::string> indexLines() { return splitLines(fileText(dir / "Base_Pr" / "metodiki.dat")); }
    std::vector<std::string> elementLines() { return splitLines(fileText(dir / "Base_Pr" / "spelem.dat")); }
    // Only the number field of each index line is kept, so tests can check which methods exist and
    // in what order.
    std::vector<std::string> indexNumbers() {
        std::vector<std::string> out;
        for (const auto& l : indexLines())
            out.push_back(indexLineNumberText(l));
        return out;
    }

    std::filesystem::path dir;
};

} // namespace ketra::methods::test
