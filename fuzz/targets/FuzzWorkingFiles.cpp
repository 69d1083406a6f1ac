// The working files the program reads back from disk: the prepared protocol image, processed run
// files, kind curve files, the curve clipboard, the all-curves files and the element result files.
// The first byte picks the reader, the rest is the file. Each reader must keep to its arrays and report what
// it promises.
#include "FuzzSupport.h"
#include "RecordConsumers.h"

#include "processing/ElementResultFile.h"
#include "protocol/WorkingFiles.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace ketra;

namespace {

void preparedProtocol(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(protocol::preparedProtocolPath(dir), data, size);
    auto record = std::make_unique<protocol::ProtocolRecord>();
    record->status = 77;
    const bool ok = protocol::readPreparedProtocol(dir, *record);
    fuzz::check(ok == (size == protocol::kImageSize), "only one whole image is taken");
    if (!ok) {
        fuzz::check(record->status == 77, "a refused image leaves the record unchanged");
        return;
    }
    // Bytes without meaning are written as 0, so the first image written is a fixed point.
    const auto image = record->toImage();
    fuzz::check(image.size() == protocol::kImageSize, "an image has its one size");
    auto again = std::make_unique<protocol::ProtocolRecord>();
    fuzz::check(again->fromImage(image) && again->toImage() == image,
                "an image we wrote reads back unchanged");
    fuzz::useRecord(*record);
}

void runCurve(const std::uint8_t* data, std::size_t size, protocol::RunFileMode mode) {
    const auto path = fuzz::scratchDir() / "run.dat";
    fuzz::putFile(path, data, size);
    // Arrays of one curve's size, so that longer files exercise the dropping of what does not fit;
    // a guard value after each array catches a write past its end.
    constexpr std::size_t kArray = protocol::kPoints;
    std::vector<double> currents(kArray + 1, -7.0), potentials(kArray + 1, -7.0);
    int count = -5;
    const auto r = protocol::readRunCurve(path, mode, std::span(currents.data(), kArray),
                                          std::span(potentials.data(), kArray), count);
    fuzz::check(r.opened, "an existing run file opens");
    fuzz::check(currents[kArray] == -7.0 && potentials[kArray] == -7.0, "run values stay inside the arrays");
    if (mode == protocol::RunFileMode::KindCurve)
        fuzz::check(count == protocol::kPoints, "a kind curve has 501 points");
    else
        fuzz::check(count >= 0 && count <= protocol::kMaxRunValues, "the run count is limited");
    fuzz::check(r.ok || !r.error.empty(), "a failed run read says why");
}

void curvesFile(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::scratchDir() / "curves.cva";
    fuzz::putFile(path, data, size);
    auto record = std::make_unique<protocol::ProtocolRecord>();
    const bool complete = protocol::readCurvesFile(path, *record);
    fuzz::useRecord(*record);
    if (!complete) return;
    // A file read to its end is saved and read again without change.
    const std::string text = protocol::curvesFileText(*record);
    fuzz::putFile(path, text);
    auto again = std::make_unique<protocol::ProtocolRecord>();
    fuzz::check(protocol::readCurvesFile(path, *again), "a curves file we wrote reads to its end");
    fuzz::check(protocol::curvesFileText(*again) == text, "a curves file we wrote reads back unchanged");
}

void clipboard(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(protocol::clipboardPath(dir), data, size);
    auto record = std::make_unique<protocol::ProtocolRecord>();
    const int kind = 1 + int(size % 6);
    const int count = protocol::pasteCurve(dir, *record, kind);
    fuzz::check(count >= kind, "pasting into a kind counts it");
}

void elementFile(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(processing::elementFilePath(dir, 3), data, size);
    const auto read = processing::ReadElementFile(dir, 3);
    if (!read) return;
    // What the processing window draws from it.
    processing::chartFromElementFile(*read, "мг/кг");
    processing::chartFromElementFile(*read, "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t which = data[0];
    ++data;
    --size;
    switch (which % 6) {
    case 0:
        preparedProtocol(data, size);
        break;
    case 1:
        runCurve(data, size, protocol::RunFileMode::WithCount);
        break;
    case 2:
        runCurve(data, size, protocol::RunFileMode::KindCurve);
        break;
    case 3:
        curvesFile(data, size);
        break;
    case 4:
        clipboard(data, size);
        break;
    default:
        elementFile(data, size);
        break;
    }
    return 0;
}
