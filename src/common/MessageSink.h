#pragma once
// How the Qt-free core reaches the user. The program shows boxes, the command-line tool prints,
// the tests record.
#include <string>
#include <string_view>
#include <vector>

namespace ketra::common {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A message box with a fixed text (UTF-8).
    virtual void showMessage(std::string_view text) = 0;
};

// Numbered messages and questions of the message and question libraries.
class OutsideDialogs : public MessageSink {
public:
    // Message number n with its OK button.
    virtual void numberedMessage(int number) = 0;
    // Message number n that carries a detail in its text (a port number, a file name).
    virtual void numberedMessageWith(int number, std::string_view detail) {
        (void)detail;
        numberedMessage(number);
    }
    // Message number n that only says a step went as planned (the port opened, a run ended): the
    // program may show it where it does not stop the work, in its status line. A box by default.
    virtual void notice(int number, std::string_view detail = {}) {
        if (detail.empty())
            numberedMessage(number);
        else
            numberedMessageWith(number, detail);
    }
    // Question number n; answers 1 (yes), 2 (no) or 3 (cancel).
    virtual int question(int number) = 0;
    // Question number n that names what it asks about (a method number, a file path).
    virtual int questionWith(int number, std::string_view detail) {
        (void)detail;
        return question(number);
    }
};

// Records everything; questions answer from a script (default 1).
class RecordingDialogs : public OutsideDialogs {
public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void numberedMessage(int number) override { numbered.push_back(number); }
    void numberedMessageWith(int number, std::string_view detail) override {
        numbered.push_back(number);
        details.emplace_back(detail);
    }
    void notice(int number, std::string_view detail = {}) override {
        notices.push_back(number);
        OutsideDialogs::notice(number, detail);
    }
    int question(int number) override {
        questions.push_back(number);
        if (nextAnswer < answers.size()) return answers[nextAnswer++];
        return defaultAnswer;
    }
    int questionWith(int number, std::string_view detail) override {
        questionDetails.emplace_back(detail);
        return question(number);
    }
    std::vector<std::string> messages;
    std::vector<int> numbered;
    std::vector<std::string> details; // details of numberedMessageWith, in order
    std::vector<int> notices;         // numbers given as notices (also in `numbered`)
    std::vector<int> questions;
    std::vector<std::string> questionDetails; // details of questionWith, in order
    std::vector<int> answers;
    std::size_t nextAnswer = 0;
    int defaultAnswer = 1;
};

} // namespace ketra::common
