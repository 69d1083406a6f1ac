/*
 * Checks the fixed binary image of ProtocolRecord. toImage must give exactly kImageSize bytes,
 * with each field at a set offset and unused gaps set to zero, and fromImage must read that image
 * back into an equal record. Offsets are checked on raw bytes, or by copying 8-byte reals and
 * 4-byte integers out of the image in host byte order. The tests also cover refusing a buffer of
 * the wrong size, capping stored lengths, cutting assigned strings, empty curves and the effective
 * processing mode. In builds with libstdc++ assertions, they check the range of the 1-based
 * accessors.
 */
#include "protocol/ProtocolRecord.h"
#include "RecordFixtures.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace ketra::protocol;

namespace {

// Copies through memcpy because an offset such as 328 need not be aligned for a double.
double realAt(const std::vector<std::uint8_t>& image, std::size_t offset) {
    double v;
    std::memcpy(&v, image.data() + offset, 8);
    return v;
}
std::int32_t intAt(const std::vector<std::uint8_t>& image, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, image.data() + offset, 4);
    return v;
}

} // namespace

TEST(ProtocolRecord, ClearedRecordIsAllZeroBytesAndBack) {
    ProtocolRecord r = fixtures::generatedRecord(1);
    r.clear();
    const auto image = r.toImage();
    ASSERT_EQ(image.size(), kImageSize);
    EXPECT_EQ(std::count(image.begin(), image.end(), 0), std::ptrdiff_t(kImageSize));
    ProtocolRecord back = fixtures::generatedRecord(2);
    ASSERT_TRUE(back.fromImage(image));
    // fromImage overwrote every stored field of the record generated from seed 2 but left its
    // filePath and tail, so these are reset before comparing with a default record.
    back.filePath = "";
    back.tail = {};
    EXPECT_EQ(back, ProtocolRecord{});
}

// Each field at the offset of the fixed layout, element-major arrays included.
TEST(ProtocolRecord, FieldsSitAtTheirOffsets) {
    ProtocolRecord r;
    r.status = 250;
    r.headerBytes = {1, 2, 3, 4};
    r.methodNumber = "123";
    r.measurementDate = "01.02.2024";
    r.accumulationPotential = -1.1;
    r.cellSampleVolume = 10.5;
    r.sweepDirection = "[+]";
    r.totalSampleVolume = 20.25;
    r.elementSymbol(5) = "Cu";
    r.elementLabel(1).assignUtf8("Цинк");
    r.extraSymbols[3] = "Pb";
    r.reductionPotential(2) = -0.6;
    r.additionVolume(3, 4) = 0.75;
    r.gain = 4;
    r.potential(1, 1) = -1.2;
    r.current(6, 501) = 77.5;
    r.commentLines[19] = "end";
    r.curveCount = 6;
    r.resultSymbols[4] = "Cd";
    r.concByHeight[0] = 0.5;
    r.errorByArea[4] = 12.5;
    r.peakArea(2, 3) = 9.0;
    r.peakHeight(5, 6) = 3.5;
    r.windowFirst[0] = 100;
    r.windowCount[4] = -7;
    r.auxByte = 9;
    r.currentElement = 3;
    r.processingMode = 2;
    r.auxLongs[5] = 123456;
    r.deltaConcentration(1, 3) = 0.125;
    r.deltaConcentration(5, 6) = 2.5;
    r.fittedSignal[4] = 8.25;
    const auto im = r.toImage();

    // Strings are stored as a length byte followed by their characters: methodNumber "123" puts 3
    // at byte 5 and its text from byte 6.
    EXPECT_EQ(im[0], 250);
    EXPECT_EQ(im[1], 1);
    EXPECT_EQ(im[4], 4);
    EXPECT_EQ(im[5], 3);
    EXPECT_EQ(std::memcmp(&im[6], "123", 3), 0);
    // 10 is the length byte of "01.02.2024".
    EXPECT_EQ(im[277], 10);
    EXPECT_EQ(realAt(im, 328), -1.1);
    EXPECT_EQ(realAt(im, 384), 10.5);
    EXPECT_EQ(im[392], 3);
    EXPECT_EQ(std::memcmp(&im[393], "[+]", 3), 0);
    EXPECT_EQ(realAt(im, 400), 20.25);
    // Element symbols take three bytes each (a length and two characters), so symbol 5 starts at
    // 416 + 4 * 3.
    EXPECT_EQ(im[416 + 4 * 3], 2);
    EXPECT_EQ(std::memcmp(&im[416 + 4 * 3 + 1], "Cu", 2), 0);
    EXPECT_EQ(im[431], 4); // four Windows-1251 letters
    EXPECT_EQ(im[432], 0xD6);
    EXPECT_EQ(std::memcmp(&im[511 + 3 * 3 + 1], "Pb", 2), 0);
    // Each element's range block is three reals (24 bytes) and the reduction potential is the
    // third of them, hence +24 for element 2 and +16 inside it.
    EXPECT_EQ(realAt(im, 528 + 24 + 16), -0.6);
    EXPECT_EQ(realAt(im, 648 + 80 + 32), 0.75);
    EXPECT_EQ(realAt(im, 848), 4.0);
    EXPECT_EQ(realAt(im, 856), -1.2);
    // Curves take 8016 bytes each, with potentials (4008 bytes) before currents, so curve 6 point
    // 501 lies past five curves, their potentials and 500 reals.
    EXPECT_EQ(realAt(im, 856 + 8016 * 5 + 4008 + 500 * 8), 77.5);
    // Comment lines are 256 bytes each, a length byte first.
    EXPECT_EQ(im[48952 + 19 * 256], 3);
    EXPECT_EQ(im[54072], 6);
    EXPECT_EQ(std::memcmp(&im[54073 + 4 * 3 + 1], "Cd", 2), 0);
    EXPECT_EQ(realAt(im, 54088), 0.5);
    EXPECT_EQ(realAt(im, 54288 + 32), 12.5);
    EXPECT_EQ(realAt(im, 54568 + 8 * 8), 9.0); // element 2, kind 3: the 9th real
    // peakHeight(5, 6) is real (5 - 1) * 6 + (6 - 1) = 29 of its element-major array.
    EXPECT_EQ(realAt(im, 54328 + 29 * 8), 3.5);
    EXPECT_EQ(intAt(im, 54808), 100);
    EXPECT_EQ(intAt(im, 54848 + 16), -7);
    EXPECT_EQ(im[54868], 9);
    EXPECT_EQ(im[54869], 3);
    EXPECT_EQ(im[54870], 2);
    EXPECT_EQ(intAt(im, 54872 + 20), 123456);
    // The second index of deltaConcentration starts at 2, with five reals per element: (1, 3) is
    // real 1 and (5, 6) is (5 - 1) * 5 + (6 - 2) = 24.
    EXPECT_EQ(realAt(im, 54896 + 8), 0.125);
    EXPECT_EQ(realAt(im, 54896 + 24 * 8), 2.5);
    EXPECT_EQ(realAt(im, 55096 + 32), 8.25);
}

TEST(ProtocolRecord, ImageRoundTripAndMeaninglessBytesWrittenAsZero) {
    ProtocolRecord r = fixtures::generatedRecord(7);
    r.methodNumber = "7";
    const auto image = r.toImage();
    EXPECT_EQ(image[5], 1);
    EXPECT_EQ(image[7], 0); // past the string's length
    // These bytes belong to no field and must come out zero whatever the record held.
    for (std::size_t gap : {325u, 326u, 327u, 396u, 399u, 523u, 527u, 54871u})
        EXPECT_EQ(image[gap], 0) << gap;
    // generatedRecord fills filePath and tail, yet their regions of the image stay zero because
    // toImage does not write them.
    for (std::size_t i = 21; i < 277; ++i)
        ASSERT_EQ(image[i], 0) << "filePath byte " << i;
    for (std::size_t i = 55136; i < kImageSize; ++i)
        ASSERT_EQ(image[i], 0) << "tail byte " << i;

    ProtocolRecord back;
    back.filePath = "kept";
    back.tail[0] = 42;
    // fromImage leaves filePath and tail as they were, so they are copied from r before comparing;
    // the second toImage then shows the image reproduces byte for byte.
    ASSERT_TRUE(back.fromImage(image));
    EXPECT_EQ(back.filePath.str(), "kept");
    EXPECT_EQ(back.tail[0], 42);
    back.filePath = r.filePath;
    back.tail = r.tail;
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.toImage(), image);
}

TEST(ProtocolRecord, WrongImageSizeIsRefusedAndOverlongLengthIsCapped) {
    ProtocolRecord r = fixtures::generatedRecord(3);
    const ProtocolRecord before = r;
    std::vector<std::uint8_t> image(kImageSize - 1, 0);
    EXPECT_FALSE(r.fromImage(image));
    image.resize(kImageSize + 1);
    EXPECT_FALSE(r.fromImage(image));
    // A refused image leaves the record exactly as it was.
    EXPECT_EQ(r, before);

    image.assign(kImageSize, 'x');
    image[5] = 200; // methodNumber claims 200 characters in a field of 3
    ASSERT_TRUE(r.fromImage(image));
    // The length read is capped at the field's width of 3, so three 'x' bytes are taken.
    EXPECT_EQ(r.methodNumber.str(), "xxx");
}

TEST(ProtocolRecord, AssignmentCutsToTheDeclaredLength) {
    ProtocolRecord r;
    r.elementSymbol(1) = "Znn";
    r.sweepDirection = "[+]";
    r.elementLabel(2).assignUtf8("Кадмий-очень-длинное");
    // Assignment keeps only as many characters as the field holds: "Znn" becomes "Zn", and the
    // UTF-8 label is cut to 15 Windows-1251 characters.
    EXPECT_EQ(r.elementSymbol(1).str(), "Zn");
    EXPECT_EQ(r.sweepDirection.str(), "[+]");
    EXPECT_EQ(r.elementLabel(2).size(), 15u);
    EXPECT_EQ(r.elementLabel(2).utf8(), "Кадмий-очень-дл");
}

TEST(ProtocolRecord, EmptyCurvesAndProcessingMode) {
    ProtocolRecord r;
    r.curveCount = 3;
    r.potential(2, 10) = -0.5; // potentials alone do not make a curve
    EXPECT_TRUE(r.curveIsEmpty(2));
    // One nonzero current is enough to make the curve non-empty.
    r.current(2, 501) = 0.001;
    EXPECT_FALSE(r.curveIsEmpty(2));
    // Only a stored 2 stays 2; 0, 1, 3 and 255 all give mode 1.
    for (auto [stored, effective] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 1}, {255, 1}}) {
        r.processingMode = std::uint8_t(stored);
        EXPECT_EQ(r.effectiveProcessingMode(), effective) << stored;
    }
}

#ifdef _GLIBCXX_ASSERTIONS
// The dev build stops at a 1-based number out of its range instead of reading a neighbouring field.
TEST(ProtocolRecordDeathTest, OneBasedAccessorsCheckTheirRangeInTheDevBuild) {
    ProtocolRecord r;
    // Each call goes one past an end, by index 0 or a count plus one; the second index of
    // deltaConcentration starts at 2, so 1 is already out of range.
    EXPECT_DEATH(r.potential(0, 1), "");
    EXPECT_DEATH(r.current(kCurveKinds + 1, 1), "");
    EXPECT_DEATH(r.current(1, kPoints + 1), "");
    EXPECT_DEATH(r.rangeMax(kElements + 1), "");
    EXPECT_DEATH(r.additionVolume(1, 5), "");
    EXPECT_DEATH(r.peakArea(1, 0), "");
    EXPECT_DEATH(r.deltaConcentration(1, 1), "");
    // The last valid indices still read normally.
    EXPECT_EQ(r.current(kCurveKinds, kPoints), 0.0);
    EXPECT_EQ(r.deltaConcentration(kElements, 6), 0.0);
}
#endif
