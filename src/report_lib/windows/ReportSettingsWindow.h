#pragma once
// " Настройка визуальных компонент отчета": renders the settings record and forwards every control
// to ReportSettingsEditor.
#include "dialogs/Dialogs.h"
#include "report_lib/ReportSettingsEditor.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QSpinBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QGroupBox;
class QToolBar;
class QVBoxLayout;

namespace ketra::report {

class ReportSettingsWindow : public QDialog {
    Q_OBJECT
public:
    ReportSettingsWindow(ReportSettings& settings, std::filesystem::path programDir, dialogs::Dialogs& dialogs,
                         QWidget* parent = nullptr);

    ReportSettingsEditor& editor() { return m_editor; }
    // Called after every change so that an open report shows it at once.
    void setPreview(std::function<void()> preview) { m_preview = std::move(preview); }
    // Colour and font choice; replaceable in tests.
    std::function<std::optional<Colour>(Colour)> chooseColour;
    std::function<std::optional<RFont>(const RFont&)> chooseFont;

    // Fills every control from the record.
    void refresh();
    void saveToFile();
    void loadFromFile();
    void restoreDefaults();
    void cancel();

protected:
    bool event(QEvent* e) override;

private:
    enum Page { kGraphsPage = 0, kGeneralPage = 1 };
    QToolBar* buildToolBar();
    QWidget* buildPage(int page);
    // The line and the fill of the curve kinds, and the fill switch, at the top of the graphs page.
    void buildCurveFrames(QVBoxLayout* to);
    QPushButton* swatch(const QString& hint, std::function<Colour()> get, std::function<void(Colour)> set);
    QPushButton* fontButton(const QString& hint, QLabel* sample, RFont ReportSettings::*font);
    QSpinBox* widthBox(int max, const QString& hint, std::function<int()> get, std::function<void(int)> set);
    void changed();

    ReportSettingsEditor m_editor;
    std::filesystem::path m_programDir;
    dialogs::Dialogs& m_dialogs;
    std::function<void()> m_preview;
    std::vector<std::function<void()>> m_refreshers;
    QGroupBox* m_lineGroup = nullptr;
    QGroupBox* m_fillGroup = nullptr;
    QCheckBox* m_fillBox = nullptr;
    QStatusBar* m_status = nullptr;
    bool m_refreshing = false;
};

} // namespace ketra::report
