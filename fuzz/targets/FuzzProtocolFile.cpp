// The protocol file text. Whatever a file holds, reading it must not fault; and a record that reads
// without complaint must survive being saved and opened again: the text we write for it reads back
// cleanly and writes the same text once more.
#include "FuzzSupport.h"
#include "RecordConsumers.h"

#include "protocol/ProtocolFile.h"

#include <memory>

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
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
