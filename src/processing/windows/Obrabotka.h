#pragma once
// TForm_Obrabotka: the processing window of one protocol file. It owns the processing session (the
// object `ketra-cli process` drives), renders what the session reports — the raw and the processed
// peak, the marks, the concentration chart and the result texts — and forwards clicks and commands.
#include "dialogs/Dialogs.h"
#include "processing/ProcessingChoice.h"
#include "processing/ProcessingSession.h"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

class QCPItemLine;
class QCustomPlot;
class QLabel;
class QSplitter;
class QStackedWidget;

namespace ketra::processing {

class ProtocolDialogs;

class TForm_Obrabotka : public QWidget {
    Q_OBJECT
public:
    // Opens `processingPath` for the kind and elements of `choice` (FormCreate). The element result
    // files are cleared first; a protocol that cannot be read leaves the window open and empty.
    TForm_Obrabotka(std::filesystem::path programDir, std::string processingPath,
                    const ProcessingChoice& choice, dialogs::Dialogs& dialogs, ProtocolDialogs& protocolDialogs,
                    QWidget* parent = nullptr);
    ~TForm_Obrabotka() override;

    bool loaded() const { return m_session != nullptr; }
    ProcessingSession* session() const { return m_session.get(); }
    const std::string& processingPath() const { return m_path; }

    // Operations of the window, reached from the main window's menu and panels.
    // The curve of `kind` (1 "Фон" .. 6 "Добавка 4") becomes the one shown and marked.
    void selectKind(int kind);
    // The peak's marks are set by hand: the next three clicks on the raw chart place them.
    void fixPeak();
    // Takes the marks back and returns to the peak as it was.
    void restorePeak();
    // The signal of a peak is its height, or its area.
    void signalByHeight();
    void signalByArea();
    // Finds the peak of the current curve automatically.
    void processCurrentCurve();
    // Finds the peaks of every curve of every selected element, computes and stores the results.
    void processAllElements();
    // Hints while marks are placed by hand; notices before results are stored.
    void setPeakMessages(bool on);
    void setStoreNotices(bool on);
    void setBackgroundZeroing(bool on);
    // Smoothing of the curves (the smoothing dialog); the protocol keeps the smoothed curves.
    void smoothCurves();
    // Writes the protocol under a name the user chooses.
    void saveProtocolAs();
    // The element processed: 1 "Оэ", 2..5 "Сэ1".."Сэ4".
    void selectElement(int element);
    void moveChart(Qt::Orientation orientation, double percent);
    void zoom(double percent);
    // Values at the points of the concentration chart.
    void showValueMarks(bool on);
    // Shows or hides the concentration chart beside the peak.
    void toggleConcentrationChart();
    // The application's error box, for a failure of a command from outside the window.
    void showError(const std::string& text) { m_dialogs.errorBox(text); }
    // A click on the raw-peak chart at a potential (volts): places the next hand mark.
    void placeHandMark(double potential);

    bool valueMarks() const { return m_valueMarks; }
    bool concentrationShown() const;

    // For the views and tests.
    QCustomPlot* rawChart() const { return m_raw; }
    QCustomPlot* processedChart() const { return m_processed; }
    QCustomPlot* concentrationChart() const { return m_concentration; }
    bool processedPageShown() const;
    QString indicatorText() const;
    QString concentrationText() const;
    QString errorText() const;
    QString noteText() const;
    // The quality panel beside the result: its text and whether it warns (red).
    QString qualityText() const;
    bool qualityWarns() const;
    QString kindLabelText() const;
    QString elementLabelText() const;
    QString crossText() const;
    bool zeroOverlayShown() const;
    QLabel* zeroOverlay() const { return m_zeroOverlay; }
    // Pixel of the raw-peak chart for a potential (volts) and a current.
    QPoint rawPixel(double potential, double current) const;

signals:
    // Something the main window shows changed: the element, the signal mode, the zeroing.
    void stateChanged();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void render();
    void renderRaw();
    void placeZeroOverlay();
    void renderProcessed();
    void renderConcentration();
    void renderTexts();
    void renderQuality();
    void showPage(bool processed);
    void showStoredPage();
    void crossHair(const QPoint& pos);
    QString kindName(int kind) const;

    std::filesystem::path m_programDir;
    std::string m_path;
    ProcessingChoice m_choice;
    dialogs::Dialogs& m_dialogs;
    ProtocolDialogs& m_protocolDialogs;
    std::unique_ptr<ProcessingSession> m_session;

    QLabel* m_kindLabel = nullptr;
    QLabel* m_elementLabel = nullptr;
    QLabel* m_indicator = nullptr;
    QLabel* m_cross = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_zeroOverlay = nullptr;
    QSplitter* m_splitter = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_right = nullptr;
    QCustomPlot* m_raw = nullptr;
    QCustomPlot* m_processed = nullptr;
    QCustomPlot* m_concentration = nullptr;
    QCPItemLine* m_crossV = nullptr;
    QCPItemLine* m_crossH = nullptr;
    QLabel* m_concentrationText = nullptr;
    QLabel* m_errorText = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_quality = nullptr;
    bool m_qualityWarns = false;
    std::string m_impossible; // why the concentration shown cannot be a result ("" when it can)
    bool m_clippedResult = false; // the result shown rests on a clipped peak: not valid
    QString m_noteText;
    bool m_valueMarks = false;
    bool m_splitOnce = false;
    bool m_resultFilesCleared = false; // by closing; otherwise the destructor clears them
};

} // namespace ketra::processing
