// The method library files: a method's parameter file, the index "metodiki.dat" and the element
// list "spelem.dat". The first byte picks the file, the rest is its content. Besides not faulting,
// a parameter file we write reads back to the same text, index lines keep their width and the
// index sort keeps every line.
#include "FuzzSupport.h"
#include "RecordConsumers.h"

#include "methods/MethodLibrary.h"
#include "methods/MethodList.h"

#include <algorithm>
#include <memory>
#include <string_view>

using namespace ketra;

namespace {

void parameterFile(std::string_view bytes) {
    const auto method = methods::parseMethodParameterFile(bytes);
    const std::string text = methods::methodParameterFileText(method);
    fuzz::check(methods::methodParameterFileText(methods::parseMethodParameterFile(text)) == text,
                "a parameter file we wrote reads back unchanged");
    const std::string line = methods::methodIndexLine(method);
    fuzz::check(line.size() == methods::kIndexLineWidth, "an index line has its width");
    methods::splitIndexLine(line);

    // Choosing the method fills a protocol from it.
    auto record = std::make_unique<protocol::ProtocolRecord>();
    methods::applyMethodRecord(method, *record);
    fuzz::useRecord(*record);

    // The same file as the library holds it.
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(methods::methodParameterPath(dir, "7"), bytes);
    const auto read = methods::readMethod(dir, "7");
    fuzz::check(read.has_value() &&
                    methods::methodParameterFileText(*read) == methods::methodParameterFileText(method),
                "reading the library file is parsing its bytes");
}

void indexFile(std::string_view bytes) {
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(methods::methodIndexPath(dir), bytes);
    const auto lines = methods::readMethodIndex(dir);
    fuzz::check(lines.has_value(), "an existing index is read");

    methods::nextFreeNumber(*lines);
    auto sorted = *lines;
    methods::sortIndexLines(sorted);
    fuzz::check(std::is_permutation(sorted.begin(), sorted.end(), lines->begin(), lines->end()),
                "sorting keeps every index line");
    for (std::size_t i = 1; i < sorted.size(); ++i)
        fuzz::check(methods::fieldNumber(methods::indexLineNumberText(sorted[i - 1])) <=
                        methods::fieldNumber(methods::indexLineNumberText(sorted[i])),
                    "the index sorts by number");

    // The lists the windows show: every method, then one element's.
    methods::ColumnFlags all;
    all.fill(true);
    for (const std::string& filter :
         {methods::allMethodsText(),
          lines->empty() ? std::string("Zn") : methods::splitIndexLine((*lines)[0])[1]}) {
        const auto list = methods::buildMethodList(*lines, methods::listFilter(filter));
        list.developmentCountText();
        list.listCountText();
        methods::layoutListColumns(list, all);
        methods::layoutListColumns(list, methods::defaultColumnFlags());
    }

    fuzz::check(methods::SortMethodIndex(dir), "the index is sorted in place");
    const auto after = methods::readMethodIndex(dir);
    fuzz::check(after && *after == sorted, "the sorted index on disk is the sorted lines");
}

void elementList(std::string_view bytes) {
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(methods::elementListPath(dir), bytes);
    const auto lines = methods::readElementList(dir);
    fuzz::check(lines.has_value(), "an existing element list is read");
    for (const auto& line : *lines) {
        methods::fieldNumber(methods::elementListNumberText(line));
        methods::listFilter(line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t which = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (which % 3) {
    case 0:
        parameterFile(bytes);
        break;
    case 1:
        indexFile(bytes);
        break;
    default:
        elementList(bytes);
        break;
    }
    return 0;
}
