/*
 * Stands in for the outside dialogs in tests. Each call that would wait for a person takes its
 * answer from a queue the test filled beforehand, and every call except autoEntry is recorded in a
 * public vector or counter for the test to check afterwards. When a queue runs dry nothing blocks:
 * ask returns defaultAnswer, the file choosers return nullopt as a cancel, and startDialog leaves
 * the record untouched. Tables that edit a record set kStatusAccepted only when the test supplied
 * an edit; otherwise the record stays as it was, as if the dialog was closed without a change.
 */
#pragma once
// Dialogs answered from a script and recorded: the test double of the outside dialogs.
#include "dialogs/Dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ketra::ui {

class ScriptedDialogs : public dialogs::Dialogs {
public:
    // Pairs a dialog's number with its text; the defaulted == lets a test compare whole vectors of
    // messages or questions at once.
    struct Numbered {
        int number;
        std::string text;
        friend bool operator==(const Numbered&, const Numbered&) = default;
    };

    void showMessage(std::string_view text) override { boxes.emplace_back(text); }
    void message(int number, std::string_view text) override { messages.push_back({number, std::string(text)}); }
    // The question is logged before the answer is taken. With answers empty the reply is
    // defaultAnswer, so an unscripted question never stalls a test.
    int ask(int number, std::string_view text) override {
        questions.push_back({number, std::string(text)});
        return take(answers, defaultAnswer);
    }
    void errorBox(std::string_view text) override { errors.emplace_back(text); }
    // Each call uses up one start choice. A path is taken only when that choice is kStartOpenFile
    // and a path is queued, so startPaths lines up with open-file choices alone: choices open,
    // other, open with paths a, b give a to the first call and b to the third.
    void startDialog(protocol::ProtocolRecord& record) override {
        ++startDialogs;
        if (startChoices.empty()) return;
        record.status = static_cast<std::uint8_t>(startChoices.front());
        startChoices.pop_front();
        if (record.status == dialogs::kStartOpenFile && !startPaths.empty()) {
            record.filePath = startPaths.front();
            startPaths.pop_front();
        }
    }
    // Both choosers log into the same fileChoices vector in call order but draw from separate
    // queues.
    std::optional<std::filesystem::path> chooseOpenFile(const dialogs::FileChoice& choice) override {
        fileChoices.push_back(choice);
        return takePath(openPaths);
    }
    std::optional<std::filesystem::path> chooseSaveFile(const dialogs::FileChoice& choice) override {
        fileChoices.push_back(choice);
        return takePath(savePaths);
    }
    void showHelp(const std::filesystem::path&, int topic) override { helpTopics.push_back(topic); }
    void showMemoryInfo() override { ++memoryInfos; }
    // status is set after the test's additions function runs, so it ends up accepted whatever that
    // function wrote to it.
    void additionsTable(const std::filesystem::path& path, protocol::ProtocolRecord& record) override {
        tables.push_back("additions " + path.string());
        if (additions) {
            additions(record);
            record.status = protocol::kStatusAccepted;
        }
    }
    void parameterTable(std::string_view fileName, const protocol::ProtocolRecord&) override {
        tables.push_back("parameters " + std::string(fileName));
    }
    void pointTable(std::string_view fileName, const protocol::ProtocolRecord&) override {
        tables.push_back("points " + std::string(fileName));
    }
    void comments(protocol::ProtocolRecord& record, std::string_view fileName) override {
        tables.push_back("comments " + std::string(fileName));
        if (commentText) {
            record.commentLines[0].assignUtf8(*commentText);
            record.status = protocol::kStatusAccepted;
        }
    }
    // Fixed date and time, always accepted, and nothing logged.
    void autoEntry(protocol::ProtocolRecord& record) override {
        record.measurementDate = "01.02.2026";
        record.measurementTime = "10:20:30";
        record.status = protocol::kStatusAccepted;
    }

    // Numbers only, in call order, for tests that check which messages came but not their wording.
    std::vector<int> messageNumbers() const {
        std::vector<int> out;
        for (const auto& m : messages) out.push_back(m.number);
        return out;
    }
    std::vector<int> questionNumbers() const {
        std::vector<int> out;
        for (const auto& q : questions) out.push_back(q.number);
        return out;
    }

    // Script.
    std::deque<int> answers;
    int defaultAnswer = 1;
    std::deque<int> startChoices;
    std::deque<std::string> startPaths; // cp1251, as the record stores them
    // An empty path stands for a cancelled dialog.
    std::deque<std::filesystem::path> openPaths;
    // Same rule as openPaths: an empty entry is one cancel.
    std::deque<std::filesystem::path> savePaths;
    // What the additions table enters when it is shown (none: it is closed without a change).
    std::function<void(protocol::ProtocolRecord&)> additions;
    // The first comment line the comments dialog enters (none: closed without a change).
    std::optional<std::string> commentText;

    // Record.
    std::vector<std::string> boxes;
    std::vector<Numbered> messages;
    std::vector<Numbered> questions;
    std::vector<std::string> errors;
    std::vector<dialogs::FileChoice> fileChoices;
    std::vector<int> helpTopics;
    std::vector<std::string> tables; // "additions PATH", "parameters NAME", "points NAME", "comments NAME"
    int startDialogs = 0;
    int memoryInfos = 0;

private:
    static int take(std::deque<int>& queue, int fallback) {
        if (queue.empty()) return fallback;
        const int v = queue.front();
        queue.pop_front();
        return v;
    }
    // An empty path is still popped, so it stands for a single cancel and later paths in the queue
    // still follow.
    static std::optional<std::filesystem::path> takePath(std::deque<std::filesystem::path>& queue) {
        if (queue.empty()) return std::nullopt;
        auto p = queue.front();
        queue.pop_front();
        if (p.empty()) return std::nullopt;
        return p;
    }
};

} // namespace ketra::ui
