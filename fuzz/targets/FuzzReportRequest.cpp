// The report request NDoc.txt: a path line, five flags and the selected element. Any text gives a
// request (flags fall back to the main element alone, the element to none); a request we write
// reads back as itself.
#include "FuzzSupport.h"

#include "report_lib/ReportRequest.h"

#include <string_view>

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto request = report::parseReportRequest(text);
    fuzz::check(request.protocolPath.size() <= report::kRequestPathLength,
                "the path is at most 255 characters");
    fuzz::check(request.element >= 0 && request.element <= 5, "the element is none or a slot 1 to 5");

    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(report::reportRequestPath(dir), data, size);
    fuzz::check(report::readReportRequest(dir) == request, "reading the file is parsing its text");
    request.protocolFile();

    fuzz::check(report::writeReportRequest(dir, request), "the request is written");
    fuzz::check(report::readReportRequest(dir) == request, "a request we wrote reads back as itself");
    return 0;
}
