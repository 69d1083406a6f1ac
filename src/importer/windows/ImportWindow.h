#pragma once
// "Импорт кривых": files are added one after another, every curve is drawn, the user selects curves
// (in the list or by clicking them on the chart) and gives them a kind with the kind buttons, names
// the method or the elements, fills the usual additions table and creates the protocol. All of it
// goes through the import session (importer::ImportController), as `ketra-cli import` does. The
// columns of the potential and the current, the pulse table's current, the current's sign and the
// common grid are the command's options (--potential-column, --current-column, --pulse-current,
// --invert-current, --common-grid); the list shows the readings each curve's instrument flagged, and
// what the build warns of is shown before the protocol is saved.
#include "importer/ImportController.h"
#include "dialogs/Dialogs.h"

#include <QDialog>

#include <filesystem>
#include <optional>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace ketra::importer {

class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ImportWindow(ImportController& controller, dialogs::Dialogs& dialogs, std::filesystem::path programDir,
                 QWidget* parent = nullptr);

    // The protocol written when the window was closed with "Создать протокол".
    const std::optional<std::filesystem::path>& createdProtocol() const { return m_created; }

    // The steps behind the buttons, also for tests.
    void addFile();
    void giveKind(int kind); // to the curves selected in the list
    void selectCurve(int number, bool add);
    void editAdditions();
    bool createProtocol();

private:
    void refresh();
    void redraw();
    void unitsChanged();
    // The columns, the pulse current: how files are read; every file is read again.
    void readingChanged();
    // The method or elements and the cell volume typed in the window into the request; false (and
    // the status says why) when they cannot be read.
    bool takeFields();
    void say(const QString& text, bool problem);

    ImportController& m_controller;
    dialogs::Dialogs& m_dialogs;
    std::filesystem::path m_programDir;
    std::optional<std::filesystem::path> m_created;
    QComboBox* m_potentialUnit = nullptr;
    QComboBox* m_currentUnit = nullptr;
    QComboBox* m_potentialColumn = nullptr;
    QComboBox* m_currentColumn = nullptr;
    QComboBox* m_pulseCurrent = nullptr;
    QCheckBox* m_invertCurrent = nullptr;
    QCheckBox* m_commonGrid = nullptr;
    QTableWidget* m_curves = nullptr;
    QCustomPlot* m_chart = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_elements = nullptr;
    QLineEdit* m_cellVolume = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace ketra::importer
