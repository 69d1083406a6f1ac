// The exchange library's parser of the analyser's output: any byte stream, however damaged, is
// taken one byte at a time without fault. The values go to a sink as they would to the queue.
#include "exchange_lib/StreamParser.h"

#include <cstdint>
#include <vector>

namespace {

class Collect : public ketra::exchange::ValueSink {
public:
    void pushValue(float value) override { values.push_back(value); }
    std::vector<float> values;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Collect sink;
    ketra::exchange::StreamParser parser(sink);
    parser.feed(data, size);
    return 0;
}
