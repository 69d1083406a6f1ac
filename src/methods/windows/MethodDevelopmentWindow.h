#pragma once
// The method development window TForm_CreatMetod. Every field forwards to MethodDevelopment, which
// holds the slots, the parameter grid, the list below and the writing.
#include "methods/MethodDevelopment.h"
#include "dialogs/Dialogs.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabBar;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace ketra::methods {

class TForm_CreatMetod : public QDialog {
    Q_OBJECT
public:
    TForm_CreatMetod(const std::filesystem::path& programDir, dialogs::Dialogs& dialogs,
                     QWidget* parent = nullptr);

    // Opens the core on `symbol` and `baseNumber` (" " or empty: no base) and fills the controls.
    MethodDevelopment::OpenResult open(const std::string& symbol, const std::string& baseNumber);

    MethodDevelopment& development() { return m_dev; }
    QToolButton* button(const QString& caption) const;
    QTabBar* tabs() const { return m_tabs; }
    QLineEdit* field(const QString& name) const;
    QTableWidget* parameterGrid() const { return m_params; }
    QTableWidget* listGrid() const { return m_list; }
    QComboBox* filterBox() const { return m_filter; }
    QString countText() const;
    QString numberText() const;

    // Shows tab t (0 main, 1..4 accompanying).
    void showTab(int tab);
    // "Ok", "Копировать методику из списка в новую ...", "Текст".
    void writeMethod();
    void copySelected();
    void openSelectedText();

private:
    // The parts of the window, top to bottom.
    void buildHeader(QVBoxLayout* v);
    void buildElementSlot(QVBoxLayout* v);
    void buildList(QVBoxLayout* v);
    void buildButtons(QVBoxLayout* v);
    void fillParameters();
    void fillList();
    void fieldEdited(int which);
    std::string selectedNumber() const;
    void callEditor(const std::string& number);

    std::filesystem::path m_dir;
    dialogs::Dialogs& m_dialogs;
    MethodDevelopment m_dev;
    bool m_filling = false;
    QLabel* m_number;
    QLabel* m_element;
    QLabel* m_count;
    QLineEdit* m_name;
    QTabBar* m_tabs;
    QLabel* m_slotName;
    QLineEdit* m_fields[4];
    QTableWidget* m_params;
    QTableWidget* m_list;
    QComboBox* m_filter;
    QLabel* m_listCount;
    QWidget* m_buttons;
    QProgressBar* m_progress;
};

// Opens development modally; `resultFlag` is the window's initial flag and receives its final one
// (1 after a method was written, 0 after "Выход", unchanged when closed by the frame).
void DevelopMethod(const std::string& symbol, const std::string& baseNumber,
                   const std::filesystem::path& programDir, int& resultFlag, dialogs::Dialogs& dialogs,
                   QWidget* parent = nullptr);

} // namespace ketra::methods
