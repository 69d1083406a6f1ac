// The rich-text reader of the method text editor, on any bytes. It never fails; what it read is
// written by our writer as RTF that reads back without a problem and with the same text, and from
// then on writing and reading change nothing.
#include "FuzzSupport.h"

#include "editor_lib/RtfCodec.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>
#include <string>

using namespace ketra;

namespace {
// Documents need fonts, and fonts need a GUI application.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "fuzz_rtf_reader";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static QGuiApplication app(argc, argv);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureApplication();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QTextDocument first;
    editor::readRtf(bytes, first);
    editor::readPlainText(bytes, first);
    editor::readRtf(bytes, first);

    const std::string written = editor::writeRtf(first);
    fuzz::check(editor::looksLikeRtf(written), "what we write is RTF");
    QTextDocument second;
    fuzz::check(editor::readRtf(written, second).ok(), "what we write reads without a problem");
    const std::string rewritten = editor::writeRtf(second);
    QTextDocument third;
    fuzz::check(editor::readRtf(rewritten, third).ok(), "what we rewrite reads without a problem");
    fuzz::check(third.toPlainText() == second.toPlainText(), "the text survives writing and reading");
    fuzz::check(third.blockCount() == second.blockCount(), "the paragraphs survive writing and reading");
    fuzz::check(editor::writeRtf(third) == rewritten, "writing what we read back changes nothing");
    return 0;
}
