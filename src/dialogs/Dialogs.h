#pragma once
// Everything the program asks of the user through the outside dialogs: numbered messages and
// questions, the application's error box, the start dialog, file choice, help and memory
// information. The program implements it with windows (QtDialogs), tests with scripted answers.
// Texts are UTF-8.
#include "common/MessageSink.h"
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::dialogs {

// Choices of the start dialog, left in `status` of the record it is given.
enum : std::uint8_t { kStartNew = 1, kStartContinue = 2, kStartOpenFile = 3 };

// Help topics the program uses.
enum HelpTopic : int {
    kHelpAbout = 0,
    kHelpGuide = 1,
    kHelpMeasurement = 20,
    kHelpDocument = 21,
    kHelpReport = 27,
};

struct FileChoice {
    std::string title;
    // Folder the dialog starts in; may name a file pattern such as ".../Base/*.DOC".
    std::filesystem::path start;
    // Pairs "caption|pattern|caption|pattern ...".
    std::string filter;
    std::string defaultSuffix; // without the dot, e.g. "DOC"
};

class Dialogs : public common::OutsideDialogs {
public:
    // Message `number` with `text` put where the message needs it.
    virtual void message(int number, std::string_view text) = 0;
    // Question `number`; answers 1 (yes), 2 (no) or 3 (cancel).
    virtual int ask(int number, std::string_view text) = 0;
    // The application's error box (failures such as a missing plug-in).
    virtual void errorBox(std::string_view text) = 0;

    // The start dialog: sets `status` to 1, 2 or 3 (3 with the chosen path in `filePath`), or
    // leaves it as it was when the dialog is closed without a choice.
    virtual void startDialog(protocol::ProtocolRecord& record) = 0;

    virtual std::optional<std::filesystem::path> chooseOpenFile(const FileChoice& choice) = 0;
    virtual std::optional<std::filesystem::path> chooseSaveFile(const FileChoice& choice) = 0;

    virtual void showHelp(const std::filesystem::path& programDir, int topic) = 0;
    virtual void showMemoryInfo() = 0;

    // The protocol tables of the "&Данные" menu. `fileName` is the protocol file's name without its
    // folder. The additions table and the comments leave `status` 1 in the record when the user
    // accepted a change; the two other tables only show the record.
    virtual void additionsTable(const std::filesystem::path& protocolPath, protocol::ProtocolRecord& record) = 0;
    virtual void parameterTable(std::string_view fileName, const protocol::ProtocolRecord& record) = 0;
    virtual void pointTable(std::string_view fileName, const protocol::ProtocolRecord& record) = 0;
    virtual void comments(protocol::ProtocolRecord& record, std::string_view fileName) = 0;
    // "Автоввод" of the parameter entry: fills the measurement date and time; `status` 1 when done.
    virtual void autoEntry(protocol::ProtocolRecord& record) = 0;

    void numberedMessage(int number) override { message(number, {}); }
    void numberedMessageWith(int number, std::string_view detail) override { message(number, detail); }
    int question(int number) override { return ask(number, {}); }
    int questionWith(int number, std::string_view detail) override { return ask(number, detail); }
};

} // namespace ketra::dialogs
