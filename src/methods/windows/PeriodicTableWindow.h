#pragma once
// The element and method chooser TForm_Tab_Mendel. The table picture is drawn here in the picture
// pixels of CellAt/CellRect; clicks and buttons go to ElementChooser.
#include "methods/PeriodicTable.h"
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"

#include <QDialog>
#include <QWidget>

#include <filesystem>

class QCheckBox;
class QLabel;
class QToolButton;

namespace ketra::methods {

class TForm_Tab_Mendel;

// The picture: cells, symbols, red frames on elements with methods, the chosen method's cell filled.
class PeriodicPicture : public QWidget {
    Q_OBJECT
public:
    explicit PeriodicPicture(TForm_Tab_Mendel& owner);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TForm_Tab_Mendel& m_owner;
};

class TForm_Tab_Mendel : public QDialog {
    Q_OBJECT
public:
    TForm_Tab_Mendel(const std::filesystem::path& programDir, bool allowConfirm,
                     const protocol::ProtocolRecord& record, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

    ElementChooser& chooser() { return m_chooser; }
    PeriodicPicture* picture() const { return m_picture; }
    QToolButton* button(const QString& caption) const;
    QCheckBox* continuousBox() const { return m_continuous; }
    QString symbolText() const;
    QString nameText() const;
    QString chosenText() const;
    bool elementShown() const;

    // Picture-pixel input, as the picture forwards it.
    void pointAt(int x, int y);
    void clickAt(int x, int y);
    // "Загрузить".
    void importMethod();

private:
    void showElement(int position);
    void hideElement();
    bool develop(const std::string& symbol, const std::string& baseNumber);

    std::filesystem::path m_dir;
    dialogs::Dialogs& m_dialogs;
    ElementChooser m_chooser;
    PeriodicPicture* m_picture;
    QCheckBox* m_continuous;
    QLabel* m_symbol;
    QLabel* m_name;
    QLabel* m_mass;
    QLabel* m_number;
    QLabel* m_chosen;
    QWidget* m_buttons;
};

// Opens the chooser modally on a copy of `record`. A copy status of 1 replaces `record` by the copy;
// otherwise only the caller's status becomes 0.
void ChooseElementAndMethod(bool allowConfirm, protocol::ProtocolRecord& record,
                            const std::filesystem::path& programDir, dialogs::Dialogs& dialogs,
                            QWidget* parent = nullptr);

} // namespace ketra::methods
