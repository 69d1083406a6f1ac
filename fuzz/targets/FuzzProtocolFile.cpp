// The protocol file text. Whatever a file holds, reading it must not fault; and a record that reads
// without complaint must survive being saved and opened again: the text we write for it reads back
// cleanly and writes the same text once more. Each line's first word that reads as a number reads
// as the correctly rounded double (the C library's conversion), and the line read as a number gives
// the same, however the reader gets there.
#include "FuzzSupport.h"
#include "RecordConsumers.h"

#include "common/TextReader.h"
#include "protocol/ProtocolFile.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <memory>

using namespace ketra;

namespace {

void checkNumbers(const std::string& text) {
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    common::TextReader reader(text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= 32) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) > 32 && pos - start < 64) ++pos;
        const std::string token = text.substr(start, pos - start);
        while (pos < text.size() && text[pos] != '\n') ++pos;
        bool outOfRange = false;
        const auto value = common::parseReal(token, &outOfRange);
        const double read = reader.readReal();
        fuzz::check(std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(value.value_or(0.0)),
                    "a line read as a number gives what its first word gives");
        if (!value) {
            fuzz::check(!outOfRange || std::isinf(::strtod_l(token.c_str(), nullptr, cLocale)),
                        "a number out of range is one beyond the largest double");
            continue;
        }
        const double want = ::strtod_l(token.c_str(), nullptr, cLocale);
        fuzz::check(std::bit_cast<std::uint64_t>(*value) == std::bit_cast<std::uint64_t>(want),
                    "a number reads as the correctly rounded double");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkNumbers(text);
    fuzz::QuietSink sink;
    // The record is large; keep it off the stack.
    auto record = std::make_unique<protocol::ProtocolRecord>();
    protocol::readProtocolText(text, "fuzz.dat", "/fuzz/fuzz.dat", *record, sink);
    if (record->status == protocol::kStatusReadFailed) {
        fuzz::check(sink.messages > 0, "a failed read says why");
        return 0;
    }
    fuzz::useRecord(*record);

    const std::string written = protocol::protocolFileText(*record);
    auto again = std::make_unique<protocol::ProtocolRecord>();
    fuzz::QuietSink sink2;
    protocol::readProtocolText(written, "fuzz.dat", "/fuzz/fuzz.dat", *again, sink2);
    fuzz::check(again->status != protocol::kStatusReadFailed && sink2.messages == 0,
                "a protocol we wrote reads back");
    fuzz::check(protocol::protocolFileText(*again) == written, "a protocol we wrote reads back unchanged");
    return 0;
}
