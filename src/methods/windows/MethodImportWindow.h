#pragma once
// The method loader TForm_LoadSowMet: before a method from disk enters the library the user sees the
// number it will get, its elements with their ranges, its measurement parameters, its text and what
// looks wrong in it, and confirms; the import itself is the library's ImportMethod.
#include "methods/MethodLibrary.h"
#include "dialogs/Dialogs.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace ketra::methods {

class TForm_LoadSowMet : public QDialog {
    Q_OBJECT
public:
    TForm_LoadSowMet(const std::filesystem::path& programDir, const ImportPreview& preview,
                     const std::filesystem::path& parameterFile, const std::filesystem::path& textFile,
                     dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* numberLabel() const { return m_numberLabel; }
    QLabel* warningLabel() const { return m_warnings; }
    QTableWidget* elementTable() const { return m_elements; }
    QTableWidget* parameterTable() const { return m_parameters; }
    QTextEdit* textView() const { return m_text; }
    QPushButton* loadButton() const { return m_load; }

    // "Загрузить": imports the method; the window closes accepted when it is in the library.
    void load();
    // Number the method was written under; empty until loaded.
    const std::string& loadedNumber() const { return m_loaded; }

private:
    std::filesystem::path m_dir, m_parameterFile, m_textFile;
    dialogs::Dialogs& m_dialogs;
    std::string m_loaded;
    QLabel* m_numberLabel;
    QLabel* m_warnings;
    QTableWidget* m_elements;
    QTableWidget* m_parameters;
    QTextEdit* m_text;
    QPushButton* m_load;
};

// The loader for the chosen files: 1 when the method was loaded (its number in `number`), 0 when the
// user cancelled or the files could not be imported (the reason in the error box; nothing written).
std::uint8_t LoadSowMet(const std::filesystem::path& programDir, const std::filesystem::path& parameterFile,
                        const std::filesystem::path& textFile, dialogs::Dialogs& dialogs, QWidget* parent = nullptr,
                        std::string* number = nullptr);

} // namespace ketra::methods
