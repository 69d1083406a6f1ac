#pragma once
// The page "Показатели точности" of a method: its accuracy norms as a table, one concentration range
// a row. The window shows the rows of an AccuracyNormsEditor and forwards what is typed; the editor
// checks and writes.
#include "dialogs/Dialogs.h"
#include "methods/AccuracyNormsEditor.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QTableWidget;
class QLabel;

namespace ketra::methods {

class AccuracyNormsWindow : public QDialog {
    Q_OBJECT
public:
    AccuracyNormsWindow(const std::filesystem::path& programDir, dialogs::Dialogs& dialogs,
                        QWidget* parent = nullptr);

    // Reads the method's norms; false (and the reason shown) when the method or its file cannot be read.
    bool open(const std::string& number);

    AccuracyNormsEditor& editor() { return m_editor; }
    QTableWidget* table() const { return m_table; }
    // "Добавить диапазон", "Удалить строку", "Записать".
    void addRow();
    void removeSelectedRow();
    bool save();

private:
    void fill();

    std::filesystem::path m_dir;
    dialogs::Dialogs& m_dialogs;
    AccuracyNormsEditor m_editor;
    QTableWidget* m_table;
    QLabel* m_elements;
    bool m_filling = false;
};

// Opens the page of method `number` modally.
void EditAccuracyNorms(const std::string& number, const std::filesystem::path& programDir,
                       dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

} // namespace ketra::methods
