/*
 * Keeps a method's accuracy norms as a table of typed texts and turns that table back into checked
 * ranges. load() takes the method's element symbols and its norms file and fills the rows through
 * rowOf. The rows are then changed by the table page, or by addRange and clear. norms() reads
 * every row, checking its element, numbers and soundness, and checks it for overlap with the rows
 * above it. save() passes the result through the file text and the parser, writes it and shows it
 * again in file order. load() has to come first, because it sets the directory, number and element
 * list that the other methods use; addNormRange and clearNormRanges run that whole sequence on a
 * fresh editor.
 */
#include "methods/AccuracyNormsEditor.h"

#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "methods/TextArgs.h"

#include <algorithm>

namespace ketra::methods {
namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// A value in the table with the screen's separator (the norms file has its own, the comma).
std::string shown(double v) {
    std::string text = normNumberText(v);
    std::replace(text.begin(), text.end(), ',', common::screenSeparator());
    return text;
}

// One cell per column, in Column order. A missing R becomes an empty cell, which norms() reads
// back as no R.
AccuracyNormsEditor::Row rowOf(const NormRange& r) {
    return {r.element,      shown(r.from), shown(r.to),
            shown(r.delta), shown(r.r),    r.R ? shown(*r.R) : std::string()};
}

} // namespace

// The first four titles are marked for translation under the context "AccuracyNormsEditor" but are
// returned untranslated; r and R stay plain. A column outside 0..Columns-1 gets an empty title.
const char* AccuracyNormsEditor::columnTitle(int column) {
    static const char* titles[Columns] = {KETRA_TRANSLATE_NOOP("AccuracyNormsEditor", "Элемент"),
                                          KETRA_TRANSLATE_NOOP("AccuracyNormsEditor", "От"),
                                          KETRA_TRANSLATE_NOOP("AccuracyNormsEditor", "До"),
                                          KETRA_TRANSLATE_NOOP("AccuracyNormsEditor", "δ, % (P = 0,95)"),
                                          "r, %",
                                          "R, %"};
    return column >= 0 && column < Columns ? titles[column] : "";
}

std::string AccuracyNormsEditor::columnTitleShown(int column) {
    return common::trText("AccuracyNormsEditor", columnTitle(column));
}

bool AccuracyNormsEditor::load(const std::filesystem::path& programDir, std::string_view number,
                               std::string* error) {
    // The number is checked before any file is read. The members change only after both reads
    // succeed, so a failed load leaves the editor as it was.
    if (!isMethodNumber(number)) {
        setError(error,
                 fillArgs(common::trText("AccuracyNormsEditor", "Неверный номер методики \"%1\" (1-5 цифр)"),
                          {number}));
        return false;
    }
    const auto method = readMethod(programDir, number, error);
    if (!method) return false;
    const auto norms = readAccuracyNorms(programDir, number, error);
    if (!norms) return false;
    m_dir = programDir;
    m_number = removeBlanks(number);
    m_elements.clear();
    // Symbols come from the method in cp1251 and are kept in UTF-8 without blanks. Empty and "-"
    // symbols are left out, so they never count as elements of the method.
    const auto addElement = [&](const std::string& cp) {
        const std::string s = removeBlanks(common::cp1251ToUtf8(cp));
        if (!s.empty() && s != "-") m_elements.push_back(s);
    };
    // The main symbol goes first, because addRow takes m_elements.front() as its default.
    addElement(method->mainSymbol);
    for (const std::string& s : method->extraSymbols)
        addElement(s);
    m_rows.clear();
    for (const NormRange& r : norms->ranges)
        m_rows.push_back(rowOf(r));
    m_modified = false;
    return true;
}

int AccuracyNormsEditor::addRow(const std::string& element) {
    Row row;
    // An empty `element` falls back to the main element, or to an empty cell when the method names
    // none. The number cells stay empty, so norms() refuses this row until they are filled.
    row[Element] = !element.empty() ? element : m_elements.empty() ? std::string() : m_elements.front();
    m_rows.push_back(row);
    m_modified = true;
    return int(m_rows.size()) - 1;
}

void AccuracyNormsEditor::removeRow(int row) {
    if (row < 0 || row >= int(m_rows.size())) return;
    m_rows.erase(m_rows.begin() + row);
    m_modified = true;
}

void AccuracyNormsEditor::setCell(int row, int column, std::string text) {
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= Columns) return;
    // Retyping the same text leaves the editor unmodified.
    if (m_rows[std::size_t(row)][std::size_t(column)] == text) return;
    m_rows[std::size_t(row)][std::size_t(column)] = std::move(text);
    m_modified = true;
}

std::optional<AccuracyNorms> AccuracyNormsEditor::norms(std::string* error) const {
    AccuracyNorms out;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // Returns std::nullopt so that each check can end norms() with `return bad(...)`. Rows are
        // numbered from 1 in the message.
        const auto bad = [&](const std::string& why) {
            setError(error, fillArgs(common::trText("AccuracyNormsEditor", "Строка %1: %2"),
                                     {std::to_string(i + 1), why}));
            return std::nullopt;
        };
        NormRange r;
        r.element = removeBlanks(row[Element]);
        bool known = false;
        for (const std::string& e : m_elements)
            known = known || sameElement(e, r.element);
        if (!known)
            return bad(fillArgs(common::trText("AccuracyNormsEditor", "в методике нет элемента \"%1\""),
                                {r.element}));
        // Indexed by column minus From, so the order From, To, Delta, R in the Column enum must
        // match this array.
        double* targets[] = {&r.from, &r.to, &r.delta, &r.r};
        for (int c = From; c <= R; ++c) {
            const auto v = common::parseTypedNumber(row[std::size_t(c)]);
            if (!v)
                return bad(fillArgs(common::trText("AccuracyNormsEditor", "%1: не число \"%2\""),
                                    {columnTitleShown(c), row[std::size_t(c)]}));
            *targets[c - From] = *v;
        }
        // R is optional: a cell that is empty or holds only blanks leaves r.R unset.
        if (!removeBlanks(row[Reproducibility]).empty()) {
            const auto v = common::parseTypedNumber(row[Reproducibility]);
            if (!v)
                return bad(fillArgs(common::trText("AccuracyNormsEditor", "%1: не число \"%2\""),
                                    {"R, %", row[Reproducibility]}));
            r.R = *v;
        }
        if (auto why = rangeProblem(r)) return bad(*why);
        // Only the rows above are in `out`, so the message names the earlier range. Zn 0,1 – 1 on
        // row 1 and Zn 0,5 – 2 on row 2 give "Строка 2: диапазон пересекается с диапазоном 0,1 – 1
        // элемента Zn", whereas 0,1 – 1 and 1 – 2 share only a point and pass.
        if (auto other = overlappingRange(out, r))
            return bad(fillArgs(common::trText("AccuracyNormsEditor",
                                               "диапазон пересекается с диапазоном %1 – %2 элемента %3"),
                                {normNumberText(other->from), normNumberText(other->to), other->element}));
        out.ranges.push_back(r);
    }
    return out;
}

bool AccuracyNormsEditor::addRange(const NormRange& range, std::string* error) {
    // The range is checked as a row of the whole table, so it goes through the same text form and
    // checks as a typed row. On refusal it is taken off again and the table is as before.
    m_rows.push_back(rowOf(range));
    std::string why;
    if (!norms(&why)) {
        m_rows.pop_back();
        // The "Строка N: " prefix is cut at the first ": ", so the caller gets, for example,
        // "Диапазон не добавлен: в методике нет элемента …" without a row number.
        const std::size_t colon = why.find(": ");
        setError(error, fillArgs(common::trText("AccuracyNormsEditor", "Диапазон не добавлен: %1"),
                                 {colon == std::string::npos ? why : why.substr(colon + 2)}));
        return false;
    }
    m_modified = true;
    return true;
}

int AccuracyNormsEditor::clear(std::string_view element) {
    const std::size_t before = m_rows.size();
    // An empty `element` matches every row; otherwise rows are compared by sameElement, ignoring
    // blanks and case.
    std::erase_if(m_rows, [&](const Row& r) { return element.empty() || sameElement(r[Element], element); });
    const int removed = int(before - m_rows.size());
    // Only an actual removal marks the editor modified.
    if (removed > 0) m_modified = true;
    return removed;
}

bool AccuracyNormsEditor::save(std::string* error) {
    const auto n = norms(error);
    if (!n) return false;
    // Read back as the file will be: the element's ranges together and lowest first, whatever order
    // they were typed in.
    const auto sorted = parseAccuracyNorms(accuracyNormsText(*n), accuracyNormsPath(m_dir, m_number).string(), error);
    if (!sorted) return false;
    // If writing fails, the rows stay as typed and m_modified stays set.
    if (!writeAccuracyNorms(m_dir, m_number, *sorted, error)) return false;
    // The rows are rebuilt from what was written, so the table now shows the file order and the
    // numbers in normNumberText form.
    m_rows.clear();
    for (const NormRange& r : sorted->ranges)
        m_rows.push_back(rowOf(r));
    m_modified = false;
    return true;
}

bool addNormRange(const std::filesystem::path& programDir, std::string_view number, const NormRange& range,
                  std::string* error) {
    AccuracyNormsEditor editor;
    // The calls short-circuit: nothing is saved unless the method loaded and the range was
    // accepted.
    return editor.load(programDir, number, error) && editor.addRange(range, error) && editor.save(error);
}

std::optional<int> clearNormRanges(const std::filesystem::path& programDir, std::string_view number,
                                   std::string_view element, std::string* error) {
    AccuracyNormsEditor editor;
    if (!editor.load(programDir, number, error)) return std::nullopt;
    const int removed = editor.clear(element);
    // When nothing matched, the file is not rewritten and 0 is returned.
    if (removed > 0 && !editor.save(error)) return std::nullopt;
    return removed;
}

} // namespace ketra::methods
