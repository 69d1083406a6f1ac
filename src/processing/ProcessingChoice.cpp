/*
 * Turns the processing-kind dialog's choice into the tool-line text, a starting selection, a
 * selection fitted to the kind, and the reason processing cannot start. normalizedChoice clears
 * every slot that elementInUse rejects. So a choice it returns never fails choiceProblem's check
 * for a selected element missing from the protocol.
 */
#include "processing/ProcessingChoice.h"

#include "common/Translate.h"
#include "processing/ElementRanges.h"

namespace ketra::processing {

std::string processingKindText(int kind) {
    switch (kind) {
    case 1:
        return common::trText("ProcessingChoice", " Одноэлементная обработка файла : ");
    case 2:
        return common::trText("ProcessingChoice", " Выборочная обработка файла : ");
    default:
        return common::trText("ProcessingChoice", " Полная обработка элементов файла : ");
    }
}

ProcessingChoice defaultChoice(const protocol::ProtocolRecord& record) {
    ProcessingChoice c;
    c.kind = 3;
    for (int e = 1; e <= protocol::kElements; ++e)
        c.selected[e - 1] = elementInUse(record, e);
    return c;
}

ProcessingChoice normalizedChoice(const protocol::ProtocolRecord& record, ProcessingChoice c) {
    // An out-of-range kind falls back to 3. The loop below then selects every element in use.
    if (c.kind < 1 || c.kind > 3) c.kind = 3;
    bool first = true;
    for (int e = 1; e <= protocol::kElements; ++e) {
        bool& s = c.selected[e - 1];
        if (!elementInUse(record, e))
            s = false;
        else if (c.kind == 3)
            s = true;
        // For kind 1 only the first selected slot in use stays selected. With slots 2 and 4
        // selected, slot 2 keeps true and clears `first`, and slot 4 becomes false. Kind 2 keeps
        // the caller's selection of in-use slots as it is.
        if (c.kind == 1 && s) {
            s = first;
            first = false;
        }
    }
    return c;
}

std::string choiceProblem(const protocol::ProtocolRecord& record, const ProcessingChoice& c) {
    if (c.kind < 1 || c.kind > 3) return common::trText("ProcessingChoice", "Выберите вид обработки.");
    int n = 0;
    for (int e = 1; e <= protocol::kElements; ++e) {
        if (!c.selected[e - 1]) continue;
        if (!elementInUse(record, e))
            return common::trText("ProcessingChoice", "Выбран элемент, которого нет в протоколе.");
        ++n;
    }
    // The checks run in a fixed order. An empty selection is reported before the one-element
    // count, and both are reported before a protocol with no curves.
    if (n == 0) return common::trText("ProcessingChoice", "Не выбрано ни одного элемента для обработки.");
    if (c.kind == 1 && n != 1)
        return common::trText("ProcessingChoice", "Для одноэлементной обработки выберите один элемент.");
    if (record.curveCount < 1) return common::trText("ProcessingChoice", "В протоколе нет кривых В/А.");
    return {};
}

} // namespace ketra::processing
