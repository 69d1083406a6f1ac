#pragma once
// TAForm_Tunvik, "Настройка": the chart look, the port and named graph sets, with the example chart
// beside the pages following every change, and the language of the interface (kept in the user's
// configuration, taken at the program's next start). The values live in a SettingsSession; the window renders
// them and forwards input.
#include "dialogs/Dialogs.h"
#include "settings_lib/ArchivePage.h"
#include "settings_lib/SettingsSession.h"
#include "settings_lib/windows/FramedDialog.h"

#include <QMap>
#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace ketra::settings {

class ExamplePreview;
class PortPicture;

class TAForm_Tunvik : public FramedDialog {
    Q_OBJECT
public:
    // How the window reports its closing to the caller of the export.
    enum Outcome { kClosedOtherwise = -1, kLeft = 0, kSaved = 1 };

    // Reads the settings files and port.dat of `programDir`.
    TAForm_Tunvik(std::filesystem::path programDir, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

    SettingsSession& session() { return m_session; }
    int outcome() const { return m_outcome; }
    ExamplePreview* preview() const { return m_preview; }
    QTabWidget* tabs() const { return m_tabs; }
    QLabel* heading() const { return m_heading; }
    // Buttons and check boxes by object name (SpdBtn_OK, Btn_Curve2, ChB_3D ...).
    QAbstractButton* button(const QString& objectName) const;
    QSpinBox* spinBox(const QString& objectName) const;
    QComboBox* comboBox(const QString& objectName) const;

    // The line and colour window; tests may answer it themselves.
    using LineEditor = std::function<LineEdit(const LineEdit&, QWidget*)>;
    void setLineEditor(LineEditor editor) { m_lineEditor = std::move(editor); }

    // Port page.
    int chosenPort() const { return m_chosenPort; }
    void choosePort(int port);
    QLabel* chosenPortPanel() const { return m_portPanel; }
    QLabel* portDeviceText() const { return m_deviceText; }
    QComboBox* portDeviceBox() const { return m_deviceBox; }

    // Archive page: the database of the results archive, written to Base_Pr/Archive.ini by "ОК".
    ArchiveSettingPage& archivePage() { return m_archivePage; }
    // The choice as the page's controls hold it.
    ArchiveChoice archiveChoice() const;
    QLineEdit* lineEdit(const QString& objectName) const;

    // Fills every control from the session's records.
    void refreshControls();

private:
    QToolButton* toolButton(const QString& name, const QString& caption, const QString& hint,
                            const QString& status);
    QWidget* buildGraphsPage();
    QWidget* buildMorePage();
    QWidget* buildPortPage();
    QWidget* buildArchivePage();
    void showArchiveChoice(const ArchiveChoice& choice);
    void updateArchiveControls();
    QAbstractButton* lineButton(QWidget* parent, const QString& name, const QString& caption,
                                LineTarget target, const QString& status);
    QToolButton* colourSwatch(QWidget* parent, const QString& name, Colour GraphDesign::*field,
                              const QString& status);
    QAbstractButton* fontButton(QWidget* parent, const QString& name, const QString& caption, ChartFont font,
                                const QString& status);
    QSpinBox* spin(QWidget* parent, const QString& name, int min, int max, const QString& status,
                   std::function<void(int)> store);
    void editLine(LineTarget target);
    void changed();
    void setHeading(int tab, bool clicked);
    void okClick();
    void exitClick();
    void showClick();
    void setPortClick();
    void updatePortDevice();
    QWidget* buildLanguageBox(QWidget* parent);

    SettingsSession m_session;
    dialogs::Dialogs& m_dialogs;
    LineEditor m_lineEditor;
    int m_outcome = kClosedOtherwise;
    bool m_filling = false;
    bool m_tabClicked = false;
    ExamplePreview* m_preview = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_heading = nullptr;
    QMap<QString, QToolButton*> m_swatches;
    QMap<QString, Colour GraphDesign::*> m_swatchFields;
    std::array<QRadioButton*, 4> m_directions{};
    std::array<QRadioButton*, 4> m_portRadios{};
    std::array<PortPicture*, 4> m_portPictures{};
    int m_chosenPort = 0;
    QLabel* m_portPanel = nullptr;
    QLabel* m_deviceText = nullptr;
    QComboBox* m_deviceBox = nullptr;
    ArchiveSettingPage m_archivePage;
    std::filesystem::path m_sqlitePath;
    QRadioButton* m_archiveSqlite = nullptr;
    QRadioButton* m_archiveShared = nullptr;
    QLabel* m_sqliteText = nullptr;
    QWidget* m_sharedBox = nullptr;
    QLineEdit* m_pgHost = nullptr;
    QLineEdit* m_pgPort = nullptr;
    QLineEdit* m_pgDatabase = nullptr;
    QLineEdit* m_pgUser = nullptr;
    QComboBox* m_pgSslMode = nullptr;
    QComboBox* m_language = nullptr;
    int m_storedLanguage = 0; // the language::Choice the user's configuration holds
};

} // namespace ketra::settings
