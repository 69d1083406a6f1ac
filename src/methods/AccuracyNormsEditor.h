#pragma once
// Editing a method's accuracy norms as a table: the page "Показатели точности" of the method windows
// shows its rows and forwards what is typed; ketra-cli methods norms adds and clears ranges through
// it too. Rows hold the texts as typed (a point or a comma); nothing is written until save(), which
// checks every row first and replaces the file atomically.
#include "methods/AccuracyNorms.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ketra::methods {

class AccuracyNormsEditor {
public:
    enum Column { Element, From, To, Delta, R, Reproducibility, Columns };
    using Row = std::array<std::string, Columns>;

    // Reads the method (its elements) and its norms. False and `error` when either cannot be read.
    bool load(const std::filesystem::path& programDir, std::string_view number, std::string* error = nullptr);

    const std::string& number() const { return m_number; }
    // The method's element symbols, main first (UTF-8).
    const std::vector<std::string>& elements() const { return m_elements; }
    const std::vector<Row>& rows() const { return m_rows; }
    bool modified() const { return m_modified; }

    // A new row, of the main element when `element` is empty; its index.
    int addRow(const std::string& element = {});
    void removeRow(int row);
    void setCell(int row, int column, std::string text);
    // Adds a whole range as a row, refused (false, `error`) when it is unsound, names no element of
    // the method or overlaps a range of its element.
    bool addRange(const NormRange& range, std::string* error = nullptr);
    // Removes the rows of one element (every row when `element` is empty); the number removed.
    int clear(std::string_view element);

    // The rows read as ranges, or the first problem: "Строка N: ...".
    std::optional<AccuracyNorms> norms(std::string* error = nullptr) const;
    // Checks and writes; nothing is written when a row is wrong.
    bool save(std::string* error = nullptr);

    static const char* columnTitle(int column);
    // The title in the interface's language.
    static std::string columnTitleShown(int column);

private:
    std::filesystem::path m_dir;
    std::string m_number;
    std::vector<std::string> m_elements;
    std::vector<Row> m_rows;
    bool m_modified = false;
};

} // namespace ketra::methods
