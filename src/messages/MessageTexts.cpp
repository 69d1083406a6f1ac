/*
 * Maps message and question numbers to Russian source texts kept in two function-static tables
 * that are built on first use and never changed. A text is put into the interface's language only
 * when it is looked up. composeMessage and composeQuestion build the final string in one of three
 * ways. A known text gets the caller's argument in its "%1", or after it on a new line when it has
 * no "%1". A number without a text gets a translated numbered heading followed by the argument.
 */
#include "messages/MessageTexts.h"

#include "common/Translate.h"

#include <map>

namespace ketra::messages {
namespace {

// The numbers are sparse (there is no 2, 4 or 11, for instance), and any number missing here
// yields an empty text from lookup. Every entry names the context "MessageTexts", the same context
// lookup passes to trText.
const std::map<int, const char*>& messages() {
    static const std::map<int, const char*> texts = {
        {1, KETRA_TRANSLATE_NOOP("MessageTexts", "Для этого элемента в библиотеке нет методик.")},
        {3, KETRA_TRANSLATE_NOOP(
                "MessageTexts",
                "Методика уже выбрана. Чтобы выбрать методику другого элемента, сначала отмените выбор "
                "щелчком по элементу выбранной методики.")},
        {5, KETRA_TRANSLATE_NOOP("MessageTexts", "Методика не выбрана: номер методики пуст.")},
        {6, KETRA_TRANSLATE_NOOP("MessageTexts", "Выберите методику в списке.")},
        {7,
         KETRA_TRANSLATE_NOOP("MessageTexts",
                              "Разработка методики: щёлкните по элементу, для которого создаётся методика.")},
        {8, KETRA_TRANSLATE_NOOP("MessageTexts", "Выберите файл параметров методики (*.MET).")},
        {9, KETRA_TRANSLATE_NOOP("MessageTexts", "Выберите файл текста методики (*.TXT).")},
        {10, KETRA_TRANSLATE_NOOP("MessageTexts", "Файл не найден: %1")},
        {13, KETRA_TRANSLATE_NOOP("MessageTexts", "Результаты обработки записаны в протокол.")},
        {14, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "Кривая не доходит до конца диапазона элемента: обработка ведётся по имеющимся точкам.")},
        {15, KETRA_TRANSLATE_NOOP("MessageTexts", "Маркеры пика будут найдены заново автоматически.")},
        {16, KETRA_TRANSLATE_NOOP("MessageTexts", "Пик не найден: маркеры сняты.")},
        {17,
         KETRA_TRANSLATE_NOOP("MessageTexts",
                              "Первый маркер установлен. Установите второй маркер (другая граница пика).")},
        {18, KETRA_TRANSLATE_NOOP("MessageTexts",
                                  "Второй маркер установлен. Установите третий маркер (вершина пика).")},
        {19, KETRA_TRANSLATE_NOOP("MessageTexts", "Неверное значение параметра: %1")},
        {27, KETRA_TRANSLATE_NOOP("MessageTexts", "Измеряемый вид кривой пропускает ещё не измеренные.")},
        {31, KETRA_TRANSLATE_NOOP("MessageTexts", "На графике остались измерения другого вида кривой.")},
        {33, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "Другой документ уже находится в режиме измерения. Документ %1 не переведён в режим "
                 "измерения.")},
        {34,
         KETRA_TRANSLATE_NOOP(
             "MessageTexts", "Протокол уже обрабатывается. Завершите обработку, прежде чем начать новую.%1")},
        {36, KETRA_TRANSLATE_NOOP("MessageTexts",
                                  "Открыто 10 окон документов. Закройте одно из них, чтобы открыть новое.")},
        {39, KETRA_TRANSLATE_NOOP("MessageTexts", "Порт соединения COM%1 открыт.")},
        {40, KETRA_TRANSLATE_NOOP("MessageTexts", "Не удалось открыть порт соединения COM%1.")},
        {42, KETRA_TRANSLATE_NOOP("MessageTexts", "Анализатор не принял команду пуска измерения.")},
        {43, KETRA_TRANSLATE_NOOP("MessageTexts", "Данные анализатора приняты.")},
        {44, KETRA_TRANSLATE_NOOP("MessageTexts", "Данные анализатора недоступны.")},
        {45, KETRA_TRANSLATE_NOOP("MessageTexts", "Файл Port.dat не найден: выбран порт соединения COM2.")},
        {46,
         KETRA_TRANSLATE_NOOP("MessageTexts",
                              "Выполнено больше 10 измерений: новое измерение займёт место измерения №10.")},
        {47, KETRA_TRANSLATE_NOOP("MessageTexts", "Измерение В/А завершено.")},
        {49, KETRA_TRANSLATE_NOOP("MessageTexts", "Все циклы измерения завершены.")},
        {53, KETRA_TRANSLATE_NOOP("MessageTexts", "Принудительная очистка завершена.")},
        {54, KETRA_TRANSLATE_NOOP("MessageTexts", "Обработка завершена. Элементы: %1")},
        {55, KETRA_TRANSLATE_NOOP("MessageTexts", "Вид кривой не выбран: кривая не записана.")},
        {56, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "Документ %1 открыт в окне обработки. Завершите обработку, прежде чем закрыть его.")},
        {58, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "Документ находится в режиме измерения. Выйдите из режима измерения, прежде чем создать "
                 "или открыть протокол.")},
    };
    return texts;
}

// Question numbers form a space separate from message numbers: 1 or 3 name different texts here
// than in messages(). Entries 16 and 31 hold several lines separated by "\n".
const std::map<int, const char*>& questions() {
    static const std::map<int, const char*> texts = {
        {1, KETRA_TRANSLATE_NOOP("MessageTexts", "Файл %1 уже существует. Записать поверх него?")},
        {3, KETRA_TRANSLATE_NOOP("MessageTexts", "Завершить работу программы?")},
        {5, KETRA_TRANSLATE_NOOP("MessageTexts", "Записать методику с номером %1?")},
        {7, KETRA_TRANSLATE_NOOP("MessageTexts", "Открыть текст методики %1 для редактирования?")},
        {8, KETRA_TRANSLATE_NOOP("MessageTexts", "Удалить выбранную методику?")},
        {10, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "Просмотреть методику перед загрузкой в библиотеку?\n(Нет — загрузить без просмотра)")},
        {12, KETRA_TRANSLATE_NOOP("MessageTexts", "Кривые сглажены. Записать изменения в протокол %1?")},
        {15, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "Создать новую методику на основе выбранной?\n(Нет — изменить выбранную методику)")},
        {16, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "Протокол %1 не записан под своим именем. Записать его?\n"
                 "(Нет — не записывать: новый протокол, созданный после запуска программы, удаляется "
                 "вместе с его кривыми; Отмена — не закрывать)")},
        {27,
         KETRA_TRANSLATE_NOOP("MessageTexts",
                              "Измеряемый вид кривой пропускает ещё не измеренные. Продолжить измерение?")},
        {30, KETRA_TRANSLATE_NOOP("MessageTexts", "Удалить с экрана %1?")},
        {31, KETRA_TRANSLATE_NOOP(
                 "MessageTexts",
                 "На графике остались измерения другого вида кривой. Усреднить их?\n"
                 "(Нет — не усреднять: кривая протокола остаётся прежней, измерения уходят с графика и "
                 "остаются только в буфере; Отмена — не начинать измерение)")},
        {60,
         KETRA_TRANSLATE_NOOP("MessageTexts", "Копия кривых для команды \"Восстановить\" не записана: %1\n"
                                              "Продолжить без возможности восстановить кривые?")},
    };
    return texts;
}

// The table keeps the Russian source; the text is put into the interface's language when it is asked for.
std::string lookup(const std::map<int, const char*>& texts, int number) {
    const auto it = texts.find(number);
    // An unknown number gives an empty string, which compose reads as "no text of its own".
    return it == texts.end() ? std::string() : common::trText("MessageTexts", it->second);
}

// Only the first "%1" is replaced, and the search runs once, so a "%1" inside the argument is not
// replaced again. Example: "Файл не найден: %1" with "a.txt" becomes "Файл не найден: a.txt"; a
// text without "%1" comes back unchanged.
std::string putArgument(std::string text, std::string_view argument) {
    const auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

std::string compose(const std::string& text, std::string numbered, std::string_view argument) {
    std::string out;
    // No text: the numbered heading, plus ": " and the argument when the argument is not empty.
    // Example: composeMessage(2, "x") gives the heading for 2 followed by ": x".
    if (text.empty()) {
        out = std::move(numbered);
        if (!argument.empty()) out += ": " + std::string(argument);
        return out;
    }
    if (text.find("%1") == std::string::npos) {
        out = text;
        // A message without a place for the argument still shows what the caller passed.
        if (!argument.empty() && argument.find_first_not_of(' ') != std::string_view::npos)
            out += "\n" + std::string(argument);
        return out;
    }
    return putArgument(text, argument);
}

} // namespace

std::string messageText(int number) {
    return lookup(messages(), number);
}
std::string questionText(int number) {
    return lookup(questions(), number);
}

std::string composeMessage(int number, std::string_view argument) {
    // The numbered heading is translated and built even when the message has its own text, and is
    // then discarded by compose.
    return compose(messageText(number),
                   putArgument(common::trText("MessageTexts", "Сообщение №%1"), std::to_string(number)),
                   argument);
}

std::string composeQuestion(int number, std::string_view argument) {
    // The same as composeMessage, with the question table and the question heading.
    return compose(questionText(number),
                   putArgument(common::trText("MessageTexts", "Вопрос №%1"), std::to_string(number)),
                   argument);
}

} // namespace ketra::messages
