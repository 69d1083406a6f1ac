#pragma once
// "Результат пробы": the result of a sample from the protocols of the rows chosen in the archive
// window. The protocols are taken as the archive stored them (their images), so the window gives the
// same result on any workstation that reaches the archive. Per element it shows the parallel values,
// the check and X ± Δ (or why there is none); "Печать…" and "PDF…" issue the test report and record
// the issued result in the archive, as `ketra-cli result` does with the same controller.
#include "archive/results/SampleResultController.h"
#include "archive/windows/ArchiveThread.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableWidget;

namespace ketra::dialogs {
class Dialogs;
}

namespace ketra::archive::windows {

// One chosen determination: the protocol image the archive keeps.
struct StoredChoice {
    std::string protocolPath;
    std::string protocolHash;
};

class SampleResultWindow : public QDialog {
    Q_OBJECT
public:
    // Reads the images on the archive's thread and shows the result when they are in (resultLoaded()).
    SampleResultWindow(std::vector<StoredChoice> chosen, std::filesystem::path programDir, ArchiveThread& thread,
                       dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    // The controller of the result shown (null until loaded, or when the choice was refused).
    const results::SampleResultController* controller() const { return m_controller.get(); }
    // What the window says above the table: the refusal of the choice, or what was issued.
    QString status() const;
    int elements() const;
    // The text of a cell of the element table (row per element, columns as shown).
    QString cell(int row, int column) const;

    // Issue the test report: false after saying why. Each records the result in the archive unless
    // the same result was recorded from this window already.
    bool savePdf(const std::filesystem::path& out);
    bool print(QPrinter& printer);

    // Sets up the printer as the print dialog does; false when cancelled. The window shows Qt's
    // print dialog; a test sets a printer of its own.
    std::function<bool(QPrinter&)> choosePrinter;

signals:
    void resultLoaded(bool ok);
    // The issued result reached the archive (true) or not (false).
    void recorded(bool ok);

private:
    struct Prepared {
        std::shared_ptr<results::SampleResultController> controller;
        std::string error;
    };
    void showPrepared(Prepared prepared);
    void askPdf();
    void askPrint();
    // After an issued report: records it unless this very result was recorded already.
    void record();
    bool refusedSaid();

    ArchiveThread& m_thread;
    dialogs::Dialogs& m_dialogs;
    std::shared_ptr<results::SampleResultController> m_controller;
    bool m_loaded = false;
    std::string m_recordedDetail;
    QLineEdit* m_sample = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
};

} // namespace ketra::archive::windows
