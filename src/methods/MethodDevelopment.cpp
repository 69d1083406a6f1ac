/*
 * Holds the state of the method-development window and carries out its actions against the method
 * library in the program directory. open must run first: it resets the labels, asks whether a base
 * method is edited or copied, fills the parameter grid, the five element slots and the method
 * list, and picks the number to write. The change methods, copyFromRow and setFilter then edit
 * that state, and write checks the grid, asks for confirmation and hands a DevelopedMethodWrite to
 * writeDevelopedMethod. Stored texts are Windows-1251; the shown methods and tabView produce
 * display forms.
 */
#include "methods/MethodDevelopment.h"

#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "methods/ElementTable.h"
#include "methods/TextArgs.h"

namespace ketra::methods {
namespace {

// Turns source or translated UTF-8 into the Windows-1251 that the labels, grid and method files
// keep.
std::string cp(std::string_view utf8) {
    return common::utf8ToCp1251(utf8);
}

// Each range text holds at most 15 characters.
std::string cut15(std::string_view text) {
    return std::string(text.substr(0, 15));
}

// Row 0 is the header; rows 1..9 hold number, symbol, name, unit and default value of each
// parameter. defaultGrid decides which cells are translated at run time.
constexpr const char* kGridUtf8[10][kGridColumns] = {
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "  №№ "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", " Параметр "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Наименование парметра              "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Ед. измер."),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Значение ")},
    {"  1  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Pн     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Потенциал накопления               "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   вольт  "), "-1.300   "},
    {"  2  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Tн     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Время накопления                   "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   сек    "), " 60      "},
    {"  3  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Ап     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Амплитуда переменного тока         "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   вольт  "), " 20      "},
    {"  4  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Vp     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Скорость развертки                 "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   мв/сек "), " 50      "},
    {"  5  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Ap     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Амплитуда развертки                "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   вольт  "), " 1.300   "},
    {"  6  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Dт     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Диапазон тока                      "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   ма     "), " 100     "},
    {"  7  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Рэхо   "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Потенциал электрохимическо очистки "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   вольт  "), " 0       "},
    {"  8  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Оя     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Обьем пробы в ячейке полярографа   "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   см3    "), " 20      "},
    {"  9  ", KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Нр     "),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "   Направление развертки  (+/-)       "), "    -     ",
     " [+]     "},
};

// Symbol and short name per parameter row 1..9, read at index row - 1 by parameterRowLabel.
constexpr const char* kRowLabelsUtf8[9][2] = {
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Pн"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Потенциал накопления")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Тн"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Время накопления")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Ап"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Амплитуда перемен. тока")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Vp"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Скорость развертки")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Ар"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Амплитуда развертки")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Dт"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Диапазон тока")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Рэхо"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Потенциал электрох.очис.")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Оя"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Обьем пробы в яч. поляр.")},
    {KETRA_TRANSLATE_NOOP("MethodDevelopment", "Hp"),
     KETRA_TRANSLATE_NOOP("MethodDevelopment", "Направление развертки")},
};

} // namespace

MethodDevelopment::MethodDevelopment(std::filesystem::path programDir) : m_dir(std::move(programDir)) {}

std::string& MethodDevelopment::heldMethodName() {
    // A function-local static shared by every MethodDevelopment, so the method name carries over
    // from one opening to the next; open copies it into m_name and reading a base replaces it.
    static std::string name;
    return name;
}

std::array<MethodDevelopment::GridRow, 10> MethodDevelopment::defaultGrid() {
    std::array<GridRow, 10> g;
    // The header row and columns 1..3 (symbol, name, unit) are translated; row numbers in column 0
    // and default values in column 4 are only converted, so values stay in file notation such as
    // "-1.300".
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            g[r][c] = r == 0 || (c >= 1 && c <= 3) ? cp(common::trText("MethodDevelopment", kGridUtf8[r][c]))
                                                   : cp(kGridUtf8[r][c]);
    return g;
}

std::string fileNumberText(std::string_view typed) {
    std::string text(typed);
    const auto comma = text.find(',');
    // Only the first comma is replaced, and only when common::parseTypedNumber accepts the text:
    // "0,150" becomes "0.150", while rejected text keeps its comma.
    if (comma != std::string::npos && common::parseTypedNumber(text)) text[comma] = '.';
    return text;
}

std::string MethodDevelopment::parameterRowLabel(int row) {
    // row must be 1..9, as the table is indexed at row - 1.
    return std::to_string(row) + " " + cp(common::trText("MethodDevelopment", kRowLabelsUtf8[row - 1][0])) +
           " - \"" + cp(common::trText("MethodDevelopment", kRowLabelsUtf8[row - 1][1])) + "\"";
}

std::vector<std::string> MethodDevelopment::parameterChoices(int row) {
    if (row == 6) return {"10", "100", "1000", "5000"};
    if (row == 9) return {"[+]", "[-]"};
    return {};
}

int MethodDevelopment::firstRejectedParameterRow() const {
    // Rows 1..8 must read as numbers; row 9, blanks removed, must be exactly "[+]" or "[-]". Only
    // the first failing row is returned, so write reports one row at a time.
    for (int row = 1; row <= 8; ++row)
        if (!readNumber(parameterValue(row))) return row;
    const std::string direction = removeBlanks(parameterValue(9));
    if (direction != "[-]" && direction != "[+]") return 9;
    return 0;
}

MethodDevelopment::OpenResult MethodDevelopment::open(std::string_view symbol, std::string_view baseNumber,
                                                      common::OutsideDialogs& dialogs, std::string* error) {
    // Labels, grid and list fields are reset so a reopened object keeps nothing of its last
    // opening; m_name is left alone and is refilled from heldMethodName only when the symbol has a
    // lookup entry.
    m_mode = 1;
    m_base = removeBlanks(baseNumber);
    // A base number of blanks, such as " ", counts as no base.
    m_hasBase = !m_base.empty();
    m_symbol = removeBlanks(symbol);
    m_elementSymbol.clear();
    m_caption = cp(common::trText("MethodDevelopment", " Разработка методики"));
    m_numberLabel = cp(" № =");
    m_elementLabel = cp(" ОЭ");
    m_countLabel = cp(common::trText("MethodDevelopment", " кол = "));
    m_listCount = cp(common::trText("MethodDevelopment", "Количество методик : "));
    m_filterBoxText = allMethodsText();
    m_grid = {};
    m_editorRequested = false;
    m_rejectedLabel.clear();

    if (m_hasBase) {
        // Answer 3 cancels before anything is read, 2 edits the base itself (mode 2), and any
        // other answer keeps mode 1, a new method derived from the base.
        const int answer = dialogs.question(15);
        if (answer == 3) return OpenResult::Cancelled;
        if (answer == 2) m_mode = 2;
        m_filterBoxText = m_symbol;
    }
    if (!SortMethodIndex(m_dir, error)) return OpenResult::Failed;

    std::optional<MethodRecord> base;
    // An exact lookup match is needed; without one the element label stays bare, the grid stays
    // empty and no base is read, so the slots take the no-base defaults below.
    if (const LookupEntry* entry = findInLookup(m_symbol)) {
        m_elementLabel += " " + entry->symbol + "-" + entry->name;
        m_elementSymbol = entry->symbol;
        m_elementName = entry->name;
        if (m_hasBase) {
            base = readMethod(m_dir, m_base, error);
            if (!base) return OpenResult::Failed;
            // The base's name, cut to kNameWidth, replaces the held name for this and later
            // openings.
            heldMethodName() = base->name.substr(0, kNameWidth);
        } else {
            // With the index line count appended below this reads, for 42 lines, " кол =  0\42".
            m_countLabel += " 0\\";
        }
        m_grid = defaultGrid();
        if (base)
            for (int row = 1; row <= 9; ++row)
                setParameterValue(row, base->parameters[std::size_t(row - 1)]);
        m_name = heldMethodName();
    }

    if (!rebuildList(error)) return OpenResult::Failed;
    if (m_hasBase) {
        // With a base the label shows list count and index line count, e.g. " кол = 3\42".
        m_countLabel += std::to_string(m_list.count()) + "\\" + std::to_string(m_list.indexLines);
        // Mode 1 numbers the new method with the next free number; mode 2 keeps the base's number.
        // numberToWrite later reads the number back from this label.
        if (m_mode == 1) {
            auto next = NextFreeMethodNumber(m_dir, error);
            if (!next) return OpenResult::Failed;
            m_caption +=
                "   " + fillArgs(cp(common::trText("MethodDevelopment",
                                                   "(Разработка новой методики на основе методики №%1)")),
                                 {m_base});
            m_numberLabel += " " + *next;
        } else {
            m_numberLabel += " " + m_base;
            m_caption +=
                "   " +
                fillArgs(cp(common::trText("MethodDevelopment", "(Редактирование методики №%1)")), {m_base});
        }
    } else {
        auto next = NextFreeMethodNumber(m_dir, error);
        if (!next) return OpenResult::Failed;
        m_countLabel += std::to_string(m_list.indexLines);
        m_numberLabel += " " + *next;
        m_caption += "   " + cp(common::trText("MethodDevelopment",
                                               "(Разработка новой методики для нового элемента)"));
    }

    auto items = readElementList(m_dir, error);
    if (!items) return OpenResult::Failed;
    m_filterItems = *items;

    if (base) {
        // Slot 0 takes the base's main symbol and slots 1..4 its four accompanying symbols, each
        // with the three range texts of its 1-based slot number cut to 15 characters.
        m_slots[0].symbol = base->mainSymbol;
        for (int k = 0; k < 4; ++k)
            m_slots[std::size_t(k + 1)].symbol = base->extraSymbols[std::size_t(k)];
        for (int s = 1; s <= kSlots; ++s) {
            Slot& slot = m_slots[std::size_t(s - 1)];
            slot.dmin = cut15(base->range(s, 0));
            slot.dmax = cut15(base->range(s, 1));
            slot.pv = cut15(base->range(s, 2));
        }
        m_slots[0].name = m_elementName;
        // Names are looked up after lowering, removing blanks and upperFirst, so a stored symbol
        // in any case finds its entry; an unknown symbol gets an empty name.
        for (int s = 2; s <= kSlots; ++s) {
            const LookupEntry* e =
                findInLookup(upperFirst(lowerCase(removeBlanks(m_slots[std::size_t(s - 1)].symbol))));
            m_slots[std::size_t(s - 1)].name = e ? e->name : std::string();
        }
    } else {
        // Without a base all five slots start as the main element, with its lower-cased symbol and
        // " 0.000" for each range.
        for (auto& slot : m_slots) {
            slot.name = m_elementName;
            slot.symbol = lowerCase(m_symbol);
            slot.dmin = slot.dmax = slot.pv = " 0.000";
        }
    }
    return OpenResult::Opened;
}

bool MethodDevelopment::rebuildList(std::string* error) {
    // The index is reread on each rebuild, so the list follows the file as well as the filter; the
    // count text replaces the placeholder open set.
    auto lines = readMethodIndex(m_dir, error);
    if (!lines) return false;
    m_list = buildMethodList(*lines, m_filterBoxText);
    m_listCount = m_list.developmentCountText();
    return true;
}

bool MethodDevelopment::setFilter(std::string text, std::string* error) {
    m_filterBoxText = std::move(text);
    return rebuildList(error);
}

std::string MethodDevelopment::shownNumberLabel() const {
    const std::string prefix = cp(" № =");
    // Before open the label is empty and is returned as is; otherwise only the stored Russian
    // prefix is swapped for its translation and the number is kept.
    if (!m_numberLabel.starts_with(prefix)) return m_numberLabel;
    return cp(common::trText("MethodDevelopment", " № =")) + m_numberLabel.substr(prefix.size());
}

std::string MethodDevelopment::shownElementLabel() const {
    std::string label = cp(common::trText("MethodDevelopment", " ОЭ"));
    if (!m_elementSymbol.empty())
        label += " " + m_elementSymbol + "-" + cp(shownElementName(m_elementSymbol));
    return label;
}

std::string MethodDevelopment::numberToWrite() const {
    const std::string t = removeBlanks(m_numberLabel);
    // After blanks are removed the label starts with "№=", two single-byte Windows-1251 characters
    // that are skipped; at most five characters follow. Example: " № = 123" gives "123". A label
    // of two characters or fewer yields an empty number.
    return t.size() > 2 ? removeBlanks(t.substr(2, 5)) : std::string();
}

MethodDevelopment::TabView MethodDevelopment::tabView(int tab) const {
    // tab is 0-based here (0 main, 1..4 accompanying), while slot() takes 1..5.
    const Slot& s = m_slots[std::size_t(tab)];
    TabView v;
    if (tab == 0) {
        v.elementName = m_elementName;
        v.shownName =
            m_elementSymbol.empty() ? common::cp1251ToUtf8(m_elementName) : shownElementName(m_elementSymbol);
        // Appended, not " " + string: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
        v.symbol = std::string(1, ' ').append(upperFirst(removeBlanks(s.symbol)));
    } else {
        const LookupEntry* e = findInLookup(upperFirst(lowerCase(removeBlanks(s.symbol))));
        v.elementName = e ? e->name : s.name;
        v.shownName = !e                 ? common::cp1251ToUtf8(v.elementName)
                      : e->symbol == "-" ? common::trText("MethodDevelopment", "Нет")
                                         : shownElementName(e->symbol);
        v.symbol = " " + s.symbol;
    }
    v.dmin = s.dmin;
    v.dmax = s.dmax;
    v.pv = s.pv;
    return v;
}

bool MethodDevelopment::changeSymbol(int tab, std::string_view text) {
    // The main symbol is fixed by open; typing into tab 0 is accepted and ignored.
    if (tab == 0) return true;
    const std::string candidate = removeBlanks(lowerCase(text));
    const LookupEntry* e = findInLookup(upperFirst(candidate));
    if (!e) return false;
    Slot& s = m_slots[std::size_t(tab)];
    // Stored lower-cased without blanks, so "ZN " is kept as "zn".
    s.symbol = candidate;
    s.name = e->name;
    return true;
}

bool MethodDevelopment::changeDmin(int tab, std::string_view text) {
    return changeRange(tab, text, 0);
}
bool MethodDevelopment::changeDmax(int tab, std::string_view text) {
    return changeRange(tab, text, 1);
}
bool MethodDevelopment::changePv(int tab, std::string_view text) {
    return changeRange(tab, text, 2);
}

bool MethodDevelopment::changeRange(int tab, std::string_view typed, int which) {
    // A decimal comma is turned into a point first; text that then fails readNumber is refused and
    // no slot changes.
    const std::string text = fileNumberText(typed);
    if (!readNumber(text)) return false;
    Slot& s = m_slots[std::size_t(tab)];
    const std::string value = cut15(text);
    if (which == 2) {
        s.pv = value;
    } else {
        (which == 0 ? s.dmin : s.dmax) = value;
        // Changing either bound recomputes pv as their midpoint with three decimals; an unreadable
        // bound counts as 0. Example: dmin "0.1" and dmax "0.5" give pv "0.300".
        const double mid = (readNumber(s.dmin).value_or(0) + readNumber(s.dmax).value_or(0)) / 2;
        s.pv = removeBlanks(common::formatFixed(mid, 6, 3));
    }
    // Slots whose symbol text equals this one's exactly receive the changed field and those after
    // it: a dmin change copies dmin, dmax and pv, a dmax change dmax and pv, a pv change pv only.
    for (auto& other : m_slots) {
        if (&other == &s || other.symbol != s.symbol) continue;
        if (which == 0) other.dmin = s.dmin;
        if (which <= 1) other.dmax = s.dmax;
        other.pv = s.pv;
    }
    return true;
}

bool MethodDevelopment::copyFromRow(int row, common::OutsideDialogs& dialogs, std::string* error) {
    // row is 0-based over the list's data rows; an out-of-range row or an empty number cell shows
    // message 5 and changes nothing.
    const std::string number =
        row >= 0 && row < m_list.count() ? removeBlanks(m_list.rows[std::size_t(row)][0]) : std::string();
    if (number.empty()) {
        dialogs.numberedMessage(5);
        return false;
    }
    auto m = readMethod(m_dir, number, error);
    if (!m) return false;
    // Only slots 2..5 are copied; the main slot keeps its symbol and ranges.
    for (int s = 2; s <= kSlots; ++s) {
        Slot& slot = m_slots[std::size_t(s - 1)];
        slot.symbol = m->extraSymbols[std::size_t(s - 2)];
        slot.dmin = cut15(m->range(s, 0));
        slot.dmax = cut15(m->range(s, 1));
        slot.pv = cut15(m->range(s, 2));
        const LookupEntry* e = findInLookup(upperFirst(lowerCase(removeBlanks(slot.symbol))));
        slot.name = e ? e->name : std::string();
    }
    // An empty header cell means open never filled the grid, so defaults are laid down before the
    // values are set.
    if (m_grid[0][0].empty()) m_grid = defaultGrid();
    for (int r = 1; r <= 9; ++r)
        setParameterValue(r, m->parameters[std::size_t(r - 1)]);
    return true;
}

MethodDevelopment::WriteResult MethodDevelopment::write(common::OutsideDialogs& dialogs, std::string* error) {
    // Cleared first so a rejected or failed write does not leave an earlier editor request
    // standing.
    m_editorRequested = false;
    if (const int row = firstRejectedParameterRow()) {
        m_rejectedLabel = parameterRowLabel(row);
        dialogs.numberedMessageWith(19, common::cp1251ToUtf8(m_rejectedLabel));
        return WriteResult::Rejected;
    }
    m_rejectedLabel.clear();
    const std::string number = numberToWrite();
    // Any answer other than 1 stops before the progress sink hears anything.
    if (dialogs.questionWith(5, common::cp1251ToUtf8(number)) != 1) return WriteResult::NotConfirmed;
    auto progress = [this](int value) {
        if (m_progress) m_progress(value);
    };
    progress(kWriteProgressFull);

    DevelopedMethodWrite w;
    MethodRecord& m = w.method;
    m.number = number;
    m.elementName = m_elementName;
    m.mainSymbol = m_slots[0].symbol;
    for (int k = 0; k < 4; ++k)
        m.extraSymbols[std::size_t(k)] = m_slots[std::size_t(k + 1)].symbol;
    for (int s = 1; s <= kSlots; ++s) {
        m.range(s, 0) = m_slots[std::size_t(s - 1)].dmin;
        m.range(s, 1) = m_slots[std::size_t(s - 1)].dmax;
        m.range(s, 2) = m_slots[std::size_t(s - 1)].pv;
    }
    for (int r = 1; r <= 9; ++r)
        m.parameters[std::size_t(r - 1)] = parameterValue(r);
    m.name = m_name.substr(0, kNameWidth);
    // Removing blanks and the leading "ОЭ" leaves symbol, dash and name; a label without an
    // element entry leaves nothing, so the field is empty.
    const std::string label = removeBlanks(m_elementLabel);
    w.symbolDashName = label.size() > 2 ? label.substr(2) : std::string();
    w.hasBase = m_hasBase;
    w.editBase = m_mode == 2;
    w.baseNumber = m_base;
    const bool written = writeDevelopedMethod(m_dir, w, error);
    // Progress is reset whether or not the write succeeded.
    progress(0);
    if (!written) return WriteResult::Failed;

    // Question 7 names the new method's text file; answer 1 asks the caller to open the editor.
    m_editorRequested = dialogs.questionWith(7, methodTextPath(m_dir, number).string()) == 1;
    m_result = 1;
    return WriteResult::Written;
}

} // namespace ketra::methods
