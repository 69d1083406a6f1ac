#pragma once
// The method list window TForm_SpisokMet, its column settings TForm_SpisokNastr and the method view
// TForm_Metodika. The windows render MethodListController and forward the buttons to it.
#include "methods/MethodList.h"
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace ketra::methods {

class TForm_SpisokMet : public QDialog {
    Q_OBJECT
public:
    // `filter` and `caller` are UTF-8 ("Все методики" or a symbol; "Выбор", "Мендел" or "Все").
    TForm_SpisokMet(const std::filesystem::path& programDir, const std::string& filter,
                    const std::string& caller, const protocol::ProtocolRecord& record, dialogs::Dialogs& dialogs,
                    QWidget* parent = nullptr);

    MethodListController& controller() { return m_controller; }
    QTableWidget* grid() const { return m_grid; }
    QComboBox* filterBox() const { return m_filter; }
    QToolButton* button(const QString& caption) const;
    QString statusText() const;
    QString countText() const;
    // Selects the data row (0-based) whose number, blanks removed, is `number`.
    bool selectNumber(const QString& number);
    ColumnFlags& flags() { return m_flags; }

protected:
    // Enter chooses the selected method, as "Ok" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void fill();
    int selectedRow() const;
    QString selectedNumber() const;
    void ok();
    void remove();
    void view();
    void text();
    void settings();

    std::filesystem::path m_dir;
    dialogs::Dialogs& m_dialogs;
    MethodListController m_controller;
    ColumnFlags m_flags = defaultColumnFlags();
    QComboBox* m_filter;
    QLineEdit* m_count;
    QTableWidget* m_grid;
    QLabel* m_status;
    QWidget* m_buttons;
};

class TForm_SpisokNastr : public QDialog {
    Q_OBJECT
public:
    explicit TForm_SpisokNastr(const ColumnFlags& flags, dialogs::Dialogs& dialogs,
                               const std::filesystem::path& programDir, QWidget* parent = nullptr);
    const ColumnFlags& flags() const { return m_flags; }
    QCheckBox* box(int k) const { return m_boxes[std::size_t(k - 1)]; }

private:
    void setBoxes(int from, int to, bool on);
    dialogs::Dialogs& m_dialogs;
    ColumnFlags m_flags;
    std::array<QCheckBox*, kColumnFlags> m_boxes{};
};

class TForm_Metodika : public QDialog {
    Q_OBJECT
public:
    TForm_Metodika(const std::string& suffix, const std::string& number,
                   const std::filesystem::path& programDir, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    QTableWidget* table() const { return m_table; }
    QString numberText() const;
    // "Зп.как".
    void saveAs();

private:
    std::string m_number;
    std::filesystem::path m_dir;
    dialogs::Dialogs& m_dialogs;
    QTableWidget* m_table;
    QLineEdit* m_numberBox;
};

struct MethodChoice {
    std::string description; // UTF-8
    std::string number;      // empty or "0" when no method was chosen
};

// Opens the method list modally; the record copy comes back into `record` in every case, its status
// 1 when a method was chosen and applied.
MethodChoice ChooseMethodFromList(const std::string& filter, const std::filesystem::path& programDir,
                                  protocol::ProtocolRecord& record, const std::string& caller,
                                  dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
// Opens the column settings modally; the flags come back as the boxes left them.
void ChooseListColumns(ColumnFlags& flags, dialogs::Dialogs& dialogs, const std::filesystem::path& programDir,
                       QWidget* parent = nullptr);
// Opens the method view modally.
void ShowMethod(const std::string& suffix, const std::string& number, const std::filesystem::path& programDir,
                dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

} // namespace ketra::methods
