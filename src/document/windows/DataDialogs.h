#pragma once
// The program's own protocol data dialogs: the measurement parameter entry TForm_LVpar (through
// Vvod_PAR), the one-parameter entry TForm_Par of the measurement labels and the curve kind chooser
// TForm_ViborVidaVA.
#include "protocol/ProtocolDataEntry.h"
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QPushButton;

namespace ketra::document {

class TForm_LVpar : public QDialog {
    Q_OBJECT
public:
    TForm_LVpar(const protocol::ProtocolRecord& record, const std::string& fileName, dialogs::Dialogs& dialogs,
                QWidget* parent = nullptr);

    const protocol::ProtocolRecord& record() const { return m_record; }
    QTableWidget* grid() const { return m_grid; }
    QString headingText() const;
    QString statusText() const;
    // The logical column headed " Значение".
    int valueColumn() const;
    void setValue(int row, const QString& text);
    QString value(int row) const;
    QComboBox* list(int row) const;
    // A click on a value cell: shows the row's list over it, or hides every list.
    void cellClicked(int row);
    // "Ok", "Отмена", "Автоввод".
    void ok();
    void cancel();
    void autoEntry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void hideLists();
    void applyRow14(const QString& kind, bool strict);

    protocol::ProtocolRecord m_record;
    std::string m_baseDir;
    dialogs::Dialogs& m_dialogs;
    QLabel* m_heading;
    QTableWidget* m_grid;
    QLabel* m_status;
    std::array<QComboBox*, protocol::kEntryRows + 1> m_lists{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help;
};

// The measurement parameter entry: on "Ok" the record is overwritten (status 1) and, when a file
// name is given, the protocol is written to <base directory>\Base_Pr\Base\<file name>; the base
// directory is taken from the record's filePath.
void Vvod_PAR(protocol::ProtocolRecord& record, const std::string& fileName, dialogs::Dialogs& dialogs,
              QWidget* parent = nullptr);

// Vvod_PAR as the program exports it: `image` is a protocol record's 55,176-byte image, read and,
// on acceptance, overwritten; `fileName` a length-prefixed Windows-1251 name (or null, or empty).
// A record without a base directory of its own takes the current directory. Nothing is thrown.
void Vvod_PAR_image(unsigned char* image, const unsigned char* fileName, dialogs::Dialogs& dialogs,
                    QWidget* parent = nullptr);

// One measurement label. On a change the label holds its prefix and the new value.
class TForm_Par : public QDialog {
    Q_OBJECT
public:
    TForm_Par(char code, QLabel* label, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    QComboBox* list() const { return m_list; }
    // "OK" / Enter: false when the typed value is refused.
    bool confirm();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const protocol::OneParameter* m_param;
    QLabel* m_label;
    dialogs::Dialogs& m_dialogs;
    QString m_prefix;
    QString m_old;
    QLineEdit* m_edit;
    QComboBox* m_list;
};

// True when the label was changed.
bool editMeasurementLabel(char code, QLabel* label, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

// The curve kind chooser; one instance lives as long as the program and is shown and hidden.
class TForm_ViborVidaVA : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ViborVidaVA(dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    int confirmedKind() const { return m_confirmed; }
    int selectedKind() const { return m_selected; }
    QComboBox* list() const { return m_list; }
    void confirm();
    void cancel();

signals:
    // "ОК" or "Отмена": the current curve kind of measurement and processing becomes `kind`.
    void kindChosen(int kind);

private:
    dialogs::Dialogs& m_dialogs;
    int m_confirmed = 1;
    int m_selected = 1;
    QComboBox* m_list;
    QLabel* m_number;
};

} // namespace ketra::document
